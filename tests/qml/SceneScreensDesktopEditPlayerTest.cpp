#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "app/detail/ChordPaletteWindow.h"
#include "app/playback/CMidiAccessor.h"
#include "app/playback/PlayerController.h"
#include "app/playback/SmfPlayer.h"
#include "app/qml/ScreenArrangement.h"
#include "app/qml/SectionViewModel.h"
#include "app/shell/MainWindow.h"
#include "core/convert/TavirelCore.h"
#include "core/project/CInfoSmf.h"
#include "tests/qml/EditScreenWindowTest.h"
#include "tests/support/QtTestHarness.h"
#include "tests/support/sectionNumbers.h"

// Named: the suites share unity sources, where the anonymous namespaces meet.
namespace editplayer {
namespace {

// Its Main A and Main B labels stand apart at the overview zoom; it has no Intro I.
const QString kSong = QStringLiteral("/usr/share/planetblupi/music/music004.mid");
constexpr int kDeadlineMs = 10000;
// A change point can lie a few bars on at the song's 104 beats a minute.
constexpr int kChangeDeadlineMs = 30000;
constexpr int kIntroI = 8;

// The main window on the edit screen over a real song, previewing to a fake MIDI port; the
// pointer works the screen through the window under a window manager.
class EditPlayerTest : public qmltest::EditScreenWindowTest {
 protected:
  void SetUp() override {
    setUpPlayingOnEditScreen(kSong);
    if (!windowIsUp()) return;
    ASSERT_NE(button(kMainA), nullptr);
    ASSERT_NE(label(kMainB), nullptr);
  }
  void TearDown() override { tearDownPlaying(); }

  SectionPlayInfo& play() const { return window_->sectionPlayInfo(); }
  QQuickItem* button(int section) const {
    return item(QStringLiteral("editSectionButton%1").arg(section));
  }
  QQuickItem* label(int section) const {
    return item(QStringLiteral("sectionLabel%1").arg(section));
  }
  int notesSent() const {
    int notes = 0;
    for (const auto& sent : midi_->sent()) {
      notes += sent.bytes.size() == 3 && (sent.bytes[0] & 0xF0) == 0x90 && sent.bytes[2] > 0;
    }
    return notes;
  }
  bool previewing(int section) const {
    return play().isPlaying() && play().playSectionNo() == section &&
           gMidiAccessor.isSequencerRunning();
  }
  bool paletteShown() const {
    auto* window = window_->quickWidget()->rootObject()->findChild<QQuickWindow*>("chord_palette");
    return window_->chordPaletteWindow()->isOpen() && window != nullptr && window->isVisible();
  }
  // Starts a section from the edit screen's player and waits until it is heard.
  void previewFromThePlayer(int section) {
    const int notes = notesSent();
    clickOn(button(section));
    ASSERT_TRUE(QTest::qWaitFor([&] { return previewing(section); }, kDeadlineMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return notesSent() > notes; }, kDeadlineMs));
  }
  // The length of the open song's bar and beat, in the player's ticks.
  static int barLength() {
    const std::vector<u64>& bars = gTavirelCore.getInfoSmf().master.barLine;
    return static_cast<int>(bars[1] - bars[0]);
  }
  static int beatLength() {
    std::vector<tTS> meters;
    gTavirelCore.getInfoSmf().getTimeSignatures(meters);
    return barLength() / meters.front().numerator;
  }
  // Where in its measure the previewed section stands.
  int inMeasure() const {
    const int start = window_->sectionViewModel().sectionStartTick(play().playSectionNo());
    return (window_->playerController().curStylePlayTime() - start) % barLength();
  }
  // Until the previewed section stands past the first beat of a measure and short of its last:
  // a change asked for in a measure's first beat is made at once, later ones wait for the
  // measure's end.
  bool waitForTheMeasuresMiddle() {
    const int bar = barLength();
    return QTest::qWaitFor(
        [&] {
          const int at = inMeasure();
          return at > bar * 3 / 8 && at < bar * 5 / 8;
        },
        kDeadlineMs);
  }

  // The preview as the window took it in, from its signals. The engine's position reports and
  // its reservations reach the window through one queue in the order the engine made them, so
  // the reservation a click makes lies between the places played before and after the click.
  struct Seen {
    int playing;
    int next;
    // Where in its measure the engine played, for a position report; -1 for a section change.
    int inMeasure;
  };
  void recordThePreview() {
    const auto note = [this](bool position) {
      if (play().playSectionNo() < 0) return;
      seen_.push_back(
          {play().playSectionNo(), play().nextSectionNo(), position ? inMeasure() : -1});
    };
    QObject::connect(&play(), &SectionPlayInfo::playSectionNoChanged, &recorder_,
                     [note] { note(false); });
    QObject::connect(&play(), &SectionPlayInfo::nextSectionNoChanged, &recorder_,
                     [note] { note(false); });
    QObject::connect(&window_->playerController(), &PlayerController::curStylePlayTimeChanged,
                     &recorder_, [note] { note(true); });
  }
  // How the preview went on from one section to another.
  struct Change {
    // The second one was reserved while the first one played.
    bool reserved = false;
    // The last place the engine reported before it took the request, -1 when none was seen.
    int askedAfter = -1;
    // The places the first one played on with the second one reserved.
    std::vector<int> whileReserved;
  };
  Change changeFrom(int from, int to) const {
    Change change;
    for (const Seen& seen : seen_) {
      if (seen.playing == to) break;
      if (seen.playing != from) continue;
      change.reserved = change.reserved || seen.next == to;
      if (seen.inMeasure < 0) continue;
      if (change.reserved) {
        change.whileReserved.push_back(seen.inMeasure);
      } else {
        change.askedAfter = seen.inMeasure;
      }
    }
    return change;
  }
  // The request was held for the change point that follows it: the section played on with the
  // next one reserved up to the end of the measure it was asked in, and no further. Without a
  // place played while reserved the engine switched at once or at its next step: right only
  // where the request landed in a measure's first beat (before its second beat, as the steps
  // reach each half beat) or where that next step was the bar line.
  static testing::AssertionResult waitedForTheChangePoint(const Change& change) {
    if (!change.reserved) return testing::AssertionFailure() << "never reserved";
    if (change.askedAfter < 0) return testing::AssertionFailure() << "no place seen before";
    const int bar = barLength();
    const int beat = beatLength();
    if (change.whileReserved.empty()) {
      if (change.askedAfter < beat || change.askedAfter >= bar - beat / 2) {
        return testing::AssertionSuccess();
      }
      return testing::AssertionFailure() << "switched at once, asked " << change.askedAfter
                                         << " ticks into a " << bar << "-tick measure";
    }
    const std::vector<int>& places = change.whileReserved;
    if (places.front() >= change.askedAfter && std::is_sorted(places.begin(), places.end())) {
      return testing::AssertionSuccess();
    }
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << "a bar line passed while reserved, asked at " << change.askedAfter << ", then";
    for (const int place : places) failure << " " << place;
    return failure;
  }

  // The engine has gone on through a few of its position reports.
  bool engineWentOn() {
    int reports = 0;
    int last = window_->playerController().curStylePlayTime();
    return QTest::qWaitFor(
        [&] {
          const int now = window_->playerController().curStylePlayTime();
          if (now != last) ++reports;
          last = now;
          return reports >= 4;
        },
        kDeadlineMs);
  }

  QObject recorder_;
  std::vector<Seen> seen_;
};

class SceneScreensDesktopEditPlayerTest : public EditPlayerTest {};

// On the edit screen a section could be played only by Shift+Space. The screen's own player
// plays it as the Easy page's does: heard on the output with the palette opened, the next one
// reserved and taken at the change point, a second click on the playing one stopping it.
TEST_F(SceneScreensDesktopEditPlayerTest, ThePlayerPlaysReservesAndStopsAsTheEasyPagesDoes) {
  ASSERT_TRUE(window_->appPreference().openChordPalleteAutomatically());
  ASSERT_FALSE(button(kIntroI)->property("valid").toBool());
  clickOn(button(kIntroI));
  EXPECT_FALSE(play().isPlaying());

  previewFromThePlayer(kMainA);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(button(kMainA)->property("playing").toBool());
  EXPECT_TRUE(QTest::qWaitFor([&] { return paletteShown(); }, kDeadlineMs));
  window_->raise();
  window_->activateWindow();
  ASSERT_TRUE(waitForKeyboard(handle()));

  ASSERT_TRUE(waitForTheMeasuresMiddle());
  clickOn(button(kMainB));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return play().nextSectionNo() == kMainB && play().playSectionNo() == kMainA; },
      kDeadlineMs));
  EXPECT_TRUE(button(kMainB)->property("reserved").toBool());
  EXPECT_TRUE(testsupport::saveScreenshot(window_->quickWidget()->grabFramebuffer(),
                                          QStringLiteral("edit-player-reserved")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return previewing(kMainB); }, kChangeDeadlineMs));
  EXPECT_FALSE(button(kMainA)->property("playing").toBool());
  EXPECT_TRUE(button(kMainB)->property("playing").toBool());

  clickOn(button(kMainB));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !play().isPlaying(); }, kDeadlineMs));
  EXPECT_FALSE(gMidiAccessor.isSequencerRunning());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !paletteShown(); }, kDeadlineMs));
}

// While Main A previewed, a click on Main B's label selected Main B and Main A kept playing.
// The preview moves on to the clicked section at the engine's next change point, as a section
// button moves it; with nothing playing a click only selects, and the playing section's own
// label leaves it playing.
TEST_F(SceneScreensDesktopEditPlayerTest, AClickOnALabelSwitchesAPlayingPreview) {
  const auto selected = [&](int section) {
    return QTest::qWaitFor(
        [&] { return window_->sectionViewModel().selectedSectionId() == section; }, kDeadlineMs);
  };
  clickOn(label(kMainB));
  EXPECT_TRUE(selected(kMainB));
  EXPECT_FALSE(play().isPlaying());
  EXPECT_FALSE(gMidiAccessor.isSequencerRunning());

  recordThePreview();
  previewFromThePlayer(kMainA);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitForTheMeasuresMiddle());
  clickOn(label(kMainB));
  EXPECT_TRUE(selected(kMainB));
  EXPECT_TRUE(QTest::qWaitFor([&] { return previewing(kMainB); }, kChangeDeadlineMs));
  EXPECT_TRUE(waitedForTheChangePoint(changeFrom(kMainA, kMainB)));

  clickOn(label(kMainB));
  EXPECT_TRUE(engineWentOn());
  EXPECT_TRUE(previewing(kMainB)) << play().playSectionNo();
}

}  // namespace
}  // namespace editplayer
