/*
 * Sends transport keys to a running main window and checks that each has the same effect whichever
 * of three windows holds the keyboard. Every test takes one row of the table at the end plus one
 * holder. It brings playback and the palette to the row's starting state, gives the holder the
 * keyboard, notes the song's place, presses the key, and then compares playback, palette and place
 * with the row. The order matters: the palette is settled before the holder is raised, and the
 * place is read just before the key. The waits poll the live window and player state.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTest>
#include <ostream>
#include <string>
#include <tuple>

#include "app/detail/ChordPaletteWindow.h"
#include "app/playback/CMidiAccessor.h"
#include "app/playback/SmfPlayer.h"
#include "app/shell/MainWindow.h"
#include "tests/qml/SceneProbe.h"
#include "tests/qml/SceneWindowTest.h"
#include "tests/support/QtTestHarness.h"

// Named: the suites share unity sources, where the anonymous namespaces meet.
namespace desktopplaykeys {
namespace {

const QString kSong = QStringLiteral("/usr/share/planetblupi/music/music009.mid");
// An upper bound for each wait, not a delay: qWaitFor returns as soon as its condition holds, so
// only a failing wait costs the full ten seconds.
constexpr int kDeadlineMs = 10000;

enum class Holder { kMainWindow, kChordPalette, kDetailEditWindow };
// The enum is scoped, so Playing::kSong does not clash with the path constant kSong above.
enum class Playing { kNothing, kSong, kSection };

// A transport key pressed in some state, and what it leaves.
struct PlayKeyCase {
  const char* name;
  Playing before;
  // Overruled when the palette itself is the holder: ShiftSpaceStartsTheSection says false here,
  // yet its ChordPalette variant starts with the palette open.
  bool paletteOpenBefore;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  Playing after;
  // Expected for all three holders alike, even where the holder changed the state the palette
  // started in.
  bool paletteOpenAfter;
  // Bars the song's place moves: 1 forward, -1 back, 0 none.
  int moves;
};

const char* holderName(Holder holder) {
  switch (holder) {
    case Holder::kMainWindow:
      return "MainWindow";
    case Holder::kChordPalette:
      return "ChordPalette";
    case Holder::kDetailEditWindow:
      return "DetailEditWindow";
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler that
  // checks enum switches can point out a holder added without a name.
  return "";
}

using PlayKeyParam = std::tuple<PlayKeyCase, Holder>;

// Builds the test's suffix, such as SpaceStopsTheSongFromMainWindow. GoogleTest needs these to be
// unique and free of spaces and punctuation, so row names must be too.
std::string caseName(const PlayKeyParam& param) {
  return std::string(std::get<0>(param).name) + "From" + holderName(std::get<1>(param));
}

// GoogleTest finds this through the tuple's template arguments, which belong to this namespace,
// and so prints the case name instead of the raw bytes of the row.
void PrintTo(const PlayKeyParam& param, std::ostream* out) {
  *out << caseName(param);
}

// The transport keys did one thing from one window and another from the next. Each key acts
// alike whichever window holds the keyboard: a song start closes the palette that opens by
// itself with section play, a section start opens it and a section stop closes it again.
class SceneScreensDesktopPlayKeysTest : public qmltest::SceneWindowTest,
                                        public testing::WithParamInterface<PlayKeyParam> {
 protected:
  void SetUp() override {
    setUpPlaying(kSong);
    if (!windowIsUp()) return;
    if (!hasWindowManager()) GTEST_SKIP() << "a new window gets the keyboard from a window manager";
    // The expected palette states hold only with this preference on. A fatal failure in SetUp
    // keeps the test body from running.
    ASSERT_TRUE(window_->appPreference().openChordPalleteAutomatically());
  }
  void TearDown() override { tearDownPlaying(); }

  QQuickWindow* sceneWindow(const char* name) const {
    return window_->quickWidget()->rootObject()->findChild<QQuickWindow*>(name);
  }
  ChordPaletteWindow& palette() const { return *window_->chordPaletteWindow(); }
  // The song is asked first, so a song started over a section counts as kSong whatever the
  // section's state says. A section counts only when its play flag and the sequencer agree; with
  // just one of them true the answer is kNothing.
  Playing playing() const {
    if (SmfPlayer_isRunning()) return Playing::kSong;
    return window_->sectionPlayInfo().isPlaying() && gMidiAccessor.isSequencerRunning()
               ? Playing::kSection
               : Playing::kNothing;
  }
  // The tests compare two of these values only by order or equality, so nothing here depends on
  // the unit.
  int songPlace() const { return window_->playerController().curSeqPlayTime(); }
  // As the user opens it: the Easy page's button, which raises it with the keyboard.
  void openPaletteWithItsButton() {
    qmltest::SceneProbe(*window_->quickWidget()).click("easyChordPaletteButton");
  }
  // The window in front with the keyboard; the key goes to it.
  QWindow* raise(Holder holder) {
    // Stays null if a step fails, and the test asserts on that before it waits for the keyboard.
    QWindow* window = nullptr;
    switch (holder) {
      case Holder::kMainWindow:
        window_->raise();
        window_->activateWindow();
        window = window_->windowHandle();
        break;
      case Holder::kChordPalette: {
        QQuickWindow* palette = sceneWindow("chord_palette");
        palette->raise();
        palette->requestActivate();
        // As the user picks a chord type there, with the palette in front.
        if (!waitForKeyboard(palette)) return nullptr;
        auto* type = qobject_cast<QQuickItem*>(
            findQuickItemByObjectName(palette->contentItem(), QStringLiteral("chordType3")));
        if (type == nullptr) return nullptr;
        // Clicks the middle of the item, in the palette's scene coordinates: an item 60 by 20 is
        // clicked at its own (30, 10).
        QTest::mouseClick(
            palette, Qt::LeftButton, Qt::NoModifier,
            type->mapToScene(QPointF(type->width() / 2, type->height() / 2)).toPoint());
        window = palette;
        break;
      }
      // Opening is all that is done here; the caller's waitForKeyboard establishes that the window
      // really got the keyboard.
      case Holder::kDetailEditWindow:
        window_->slotOpenDetailEditWindow();
        window = sceneWindow("detailEditWindow");
        break;
    }
    return window;
  }
};

TEST_P(SceneScreensDesktopPlayKeysTest, AKeyDoesTheSameWhicheverWindowHoldsTheKeyboard) {
  const PlayKeyCase& row = std::get<0>(GetParam());
  const Holder holder = std::get<1>(GetParam());
  if (row.before == Playing::kSong) window_->toggleSongPlay();
  if (row.before == Playing::kSection) window_->toggleSectionPlay();
  ASSERT_TRUE(QTest::qWaitFor([&] { return playing() == row.before; }, kDeadlineMs));
  // Steps one bar forward first, so that the key has a bar to go back over. This comes before
  // placeBefore is read and so is not counted as the key's move.
  if (row.moves < 0) window_->releasedBtnBarFwrdSmfPlay();
  // The palette holds the keyboard only while it is open.
  const bool paletteOpenBefore = row.paletteOpenBefore || holder == Holder::kChordPalette;
  // Clicked only when the palette is closed, because the same button closes an open one.
  if (paletteOpenBefore && !palette().isOpen()) openPaletteWithItsButton();
  if (!paletteOpenBefore && palette().isOpen()) palette().hide();
  // Waits for the window itself, as the palette's isOpen and the scene window's visibility are
  // separate states; the check after the key compares both.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return sceneWindow("chord_palette")->isVisible() == paletteOpenBefore; }, kDeadlineMs));

  QWindow* window = raise(holder);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(waitForKeyboard(window)) << "the window never had the keyboard";
  const int placeBefore = songPlace();
  // The main window's content is a widget, so the key goes through the widget overload of
  // keyClick, while the other two holders are plain windows.
  if (holder == Holder::kMainWindow) {
    QTest::keyClick(window_->quickWidget(), row.key, row.modifiers);
  } else {
    QTest::keyClick(window, row.key, row.modifiers);
  }

  // In the period and comma rows playback is kNothing before and after, so this wait can end at
  // once. The place checks below do not wait, and so rely on the move being done by then.
  EXPECT_TRUE(QTest::qWaitFor([&] { return playing() == row.after; }, kDeadlineMs))
      << static_cast<int>(playing());
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return palette().isOpen() == row.paletteOpenAfter &&
               sceneWindow("chord_palette")->isVisible() == row.paletteOpenAfter;
      },
      kDeadlineMs))
      << "palette open: " << palette().isOpen();
  if (row.moves > 0) {
    EXPECT_GT(songPlace(), placeBefore);
  } else if (row.moves < 0) {
    // The unmoved place is checked only where nothing plays afterwards, which means the two rows
    // that stop playback; a running song or section may change it.
    EXPECT_LT(songPlace(), placeBefore);
  } else if (row.after == Playing::kNothing) {
    EXPECT_EQ(songPlace(), placeBefore);
  }
}

// Combine pairs each of the seven rows with each of the three holders, giving 21 tests, so a new
// row is tried from every window without further code. Designated initializers must keep the order
// of the struct's fields.
INSTANTIATE_TEST_SUITE_P(
    SceneScreensDesktopPlayKeys, SceneScreensDesktopPlayKeysTest,
    testing::Combine(testing::Values(PlayKeyCase{.name = "SpaceStartsTheSong",
                                                 .before = Playing::kNothing,
                                                 .paletteOpenBefore = true,
                                                 .key = Qt::Key_Space,
                                                 .modifiers = Qt::NoModifier,
                                                 .after = Playing::kSong,
                                                 .paletteOpenAfter = false,
                                                 .moves = 0},
                                     PlayKeyCase{.name = "SpaceStopsTheSong",
                                                 .before = Playing::kSong,
                                                 .paletteOpenBefore = true,
                                                 .key = Qt::Key_Space,
                                                 .modifiers = Qt::NoModifier,
                                                 .after = Playing::kNothing,
                                                 .paletteOpenAfter = true,
                                                 .moves = 0},
                                     PlayKeyCase{.name = "SpaceStartsTheSongOverASection",
                                                 .before = Playing::kSection,
                                                 .paletteOpenBefore = true,
                                                 .key = Qt::Key_Space,
                                                 .modifiers = Qt::NoModifier,
                                                 .after = Playing::kSong,
                                                 .paletteOpenAfter = false,
                                                 .moves = 0},
                                     PlayKeyCase{.name = "ShiftSpaceStartsTheSection",
                                                 .before = Playing::kNothing,
                                                 .paletteOpenBefore = false,
                                                 .key = Qt::Key_Space,
                                                 .modifiers = Qt::ShiftModifier,
                                                 .after = Playing::kSection,
                                                 .paletteOpenAfter = true,
                                                 .moves = 0},
                                     PlayKeyCase{.name = "ShiftSpaceStopsTheSection",
                                                 .before = Playing::kSection,
                                                 .paletteOpenBefore = true,
                                                 .key = Qt::Key_Space,
                                                 .modifiers = Qt::ShiftModifier,
                                                 .after = Playing::kNothing,
                                                 .paletteOpenAfter = false,
                                                 .moves = 0},
                                     PlayKeyCase{.name = "PeriodMovesABarOn",
                                                 .before = Playing::kNothing,
                                                 .paletteOpenBefore = true,
                                                 .key = Qt::Key_Period,
                                                 .modifiers = Qt::NoModifier,
                                                 .after = Playing::kNothing,
                                                 .paletteOpenAfter = true,
                                                 .moves = 1},
                                     PlayKeyCase{.name = "CommaMovesABarBack",
                                                 .before = Playing::kNothing,
                                                 .paletteOpenBefore = true,
                                                 .key = Qt::Key_Comma,
                                                 .modifiers = Qt::NoModifier,
                                                 .after = Playing::kNothing,
                                                 .paletteOpenAfter = true,
                                                 .moves = -1}),
                     testing::Values(Holder::kMainWindow, Holder::kChordPalette,
                                     Holder::kDetailEditWindow)),
    [](const auto& info) { return caseName(info.param); });

}  // namespace
}  // namespace desktopplaykeys
