#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTest>
#include <QWindow>
#include <ostream>
#include <string>
#include <vector>

#include "app/detail/ChordPaletteWindow.h"
#include "app/playback/CMidiAccessor.h"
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
  // Until the previewed section stands past the first beat of a measure and short of its last:
  // a change asked for in a measure's first beat is made at once, later ones wait for the
  // measure's end.
  bool waitForTheMeasuresMiddle() {
    const std::vector<u64>& bars = gTavirelCore.getInfoSmf().master.barLine;
    const int bar = static_cast<int>(bars[1] - bars[0]);
    return QTest::qWaitFor(
        [&] {
          const int start = window_->sectionViewModel().sectionStartTick(play().playSectionNo());
          const int inMeasure = (window_->playerController().curStylePlayTime() - start) % bar;
          return inMeasure > bar * 3 / 8 && inMeasure < bar * 5 / 8;
        },
        kDeadlineMs);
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

  previewFromThePlayer(kMainA);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitForTheMeasuresMiddle());
  clickOn(label(kMainB));
  EXPECT_TRUE(selected(kMainB));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return play().nextSectionNo() == kMainB && play().playSectionNo() == kMainA; },
      kDeadlineMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return previewing(kMainB); }, kChangeDeadlineMs));

  clickOn(label(kMainB));
  EXPECT_TRUE(engineWentOn());
  EXPECT_TRUE(previewing(kMainB)) << play().playSectionNo();
}

}  // namespace
}  // namespace editplayer
