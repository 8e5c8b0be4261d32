#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWidget>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "app/playback/SmfPlayer.h"
#include "app/qml/AreaSelectorViewModel.h"
#include "app/qml/PositionConverter.h"
#include "app/qml/ScreenArrangement.h"
#include "app/shell/MainWindow.h"
#include "core/convert/TavirelCore.h"
#include "core/project/CInfoSmf.h"
#include "tests/qml/EditScreenWindowTest.h"
#include "tests/qml/SceneProbe.h"
#include "tests/support/QtTestHarness.h"

// Named: the suites share unity sources, where the anonymous namespaces meet.
namespace pianoroll {
namespace {

// 263 bars of 4/4; no section starts between bars 130 and 200.
const QString kSong = QStringLiteral("/usr/share/planetblupi/music/music004.mid");
constexpr int kDeadlineMs = 10000;
// A song bar lasts about 2.3 seconds: long enough for a loop of one bar to come round twice.
constexpr int kLoopDeadlineMs = 20000;
const QRgb kSongCursor = qRgb(0xff, 0x54, 0x70);
// The note row the pointer works in, and the height in it below its part tile and buttons.
constexpr int kRow = 12;
constexpr int kRowPitch = 32;
constexpr int kBelowTheTiles = 24;
// Where the song stands before a gesture that does not play.
constexpr int kStartBar = 60;

// The main window on the edit screen over a real song, playing to a fake MIDI port; the pointer
// works the piano roll through the window under a window manager.
class PianoRollTest : public qmltest::EditScreenWindowTest {
 protected:
  void SetUp() override {
    setUpPlayingOnEditScreen(kSong);
    if (!windowIsUp()) return;
    ASSERT_NE(item("selectDragArea"), nullptr);
  }
  void TearDown() override { tearDownPlaying(); }

  PositionConverter& converter() const { return window_->positionConverter(); }
  ScreenArrangement& screen() const { return window_->screenArrangement(); }
  AreaSelectorViewModel& band() const { return window_->areaSelectorViewModel(); }
  // Bars with a length: the bar lines end with one at the song's end.
  static int barCount() {
    const std::vector<u64>& lines = gTavirelCore.getInfoSmf().master.barLine;
    const bool endLine = !lines.empty() && lines.back() >= gTavirelCore.getSongLength();
    return static_cast<int>(lines.size()) - (endLine ? 1 : 0);
  }
  int pageX() const { return qRound(item("pianoRollScrollView")->property("contentX").toDouble()); }
  // Where the pointer stands over a content x of the piano roll, in the window.
  QPoint atX(int x) const {
    return inWindow(item("selectDragArea"), QPointF(x, kRow * kRowPitch + kBelowTheTiles))
        .toPoint();
  }
  // A little way into the bar, where its start is the nearest bar line.
  QPoint inBar(int bar) const { return atX(converter().timeToX(barStart(bar)) + 1); }
  // Past the right edge of the visible page, off the timeline.
  QPoint pastThePage(int further) const {
    QQuickItem* view = item("pianoRollScrollView");
    return inWindow(view, QPointF(view->width() + 20 + further, kRow * kRowPitch + kBelowTheTiles))
        .toPoint();
  }

  // The page shows the bar a few bars from its left edge.
  void showBar(int bar) {
    const int range = converter().pianoRollWidth() - PositionConverter::kViewWidth;
    if (range <= 0) return;
    const int left = std::max(0, converter().timeToX(barStart(bar)) - 40);
    screen().setScrollPosition(std::min(left, range) / static_cast<double>(range));
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(pageX() - std::min(left, range)) <= 1; },
                                kDeadlineMs));
  }

  void press(QPoint at) { QTest::mousePress(handle(), Qt::LeftButton, {}, at); }
  // Through a few points on the way, as a hand moves.
  void moveTo(QPoint from, QPoint to) {
    constexpr int kSteps = 6;
    for (int step = 1; step <= kSteps; ++step) {
      QTest::mouseMove(handle(), from + (to - from) * step / kSteps);
    }
  }
  void release(QPoint at) { QTest::mouseRelease(handle(), Qt::LeftButton, {}, at); }
  void drag(QPoint from, QPoint to) {
    press(from);
    moveTo(from, to);
    release(to);
  }

  struct Area {
    int begin = 0;
    int end = 0;  // -1 for a position alone
  };
  static Area playArea() {
    Area area;
    SmfPlayer_getPlayArea(area.begin, area.end);
    return area;
  }
  int songPosition() const { return window_->playerController().curSeqPlayTime(); }
  QString shownPosition() const {
    return window_->playerController().transportInfo()->positionString();
  }
  // The song cursor is drawn at its position: a column of its colour on the grab there, unless
  // the style cursor stands on it.
  bool cursorDrawnAt(int tick) const {
    QQuickItem* cursor = item("songPlayCursor");
    if (qRound(cursor->x()) != converter().timeToX(tick)) return false;
    if (qRound(item("stylePlayCursor")->x()) == qRound(cursor->x())) return true;
    const QImage image = grab();
    const QRect line = onGrab(image, cursor);
    return pixelsOf(image, line, kSongCursor) >= line.height() / 2;
  }
  bool waitForSongPlaying() {
    window_->toggleSongPlay();
    return QTest::qWaitFor([&] { return SmfPlayer_isRunning() && songPosition() > 0; },
                           kDeadlineMs);
  }
};

// A gesture over the piano roll and where it leaves the song: the bars are counted from 1,
// a drag from inside its first bar to inside its last; the range covers both whole bars.
struct Gesture {
  const char* name;
  int zoom;
  int fromBar;
  int toBar;  // 0: a plain click
  bool playing;
  // Where a click lands, as a share of its bar's width (0: just past the bar line); past 1, in
  // the empty lane after the song's end.
  double intoTheBar = 0;
  // A drag to the right from where the click lands, by so many pixels, that marks no bars.
  int dragOn = 0;
};

void PrintTo(const Gesture& row, std::ostream* out) {
  *out << row.name;
}

class SceneScreensDesktopPianoRollTest : public PianoRollTest,
                                         public testing::WithParamInterface<Gesture> {};

// The piano roll's click and drag did nothing to the song: the header kept its place, the
// cursor stayed at bar 1 and the next play started where the song stood before. A click moves
// the song to the bar start nearest it and a drag gives the song its range, which the header,
// the cursor and the player then take, stopped or playing. A click late in the last bar or past
// the song's end put the song at its end, where Play played nothing: it stands at the last
// bar's start. A drag that marks no bars is such a click.
TEST_P(SceneScreensDesktopPianoRollTest, AClickMovesTheSongAndADragGivesItsRange) {
  const Gesture& row = GetParam();
  const int lastBar = barCount();
  const int fromBar = row.fromBar > 0 ? row.fromBar : lastBar;
  zoomTo(row.zoom);
  // The song stands elsewhere before, a bar ahead of the gesture while it plays: the page
  // follows the cursor and shows the gesture's bars.
  const int firstBar = std::min(fromBar, row.toBar > 0 ? row.toBar : fromBar);
  const int startBar = row.playing ? firstBar - 1 : kStartBar;
  window_->playerController().setSequencePlayArea(barStart(startBar), barStart(startBar));
  if (row.playing) {
    ASSERT_TRUE(waitForSongPlaying());
  }
  showBar(firstBar);
  // An earlier band, which a plain click clears.
  band().setBegTime(barStart(2));
  band().setEndTime(barStart(4));

  if (row.toBar == 0) {
    const int barX = converter().timeToX(barStart(fromBar));
    const int barWidth = converter().timeToX(barStart(fromBar + 1)) - barX;
    const QPoint at =
        row.intoTheBar > 0 ? atX(barX + qRound(barWidth * row.intoTheBar)) : inBar(fromBar);
    if (row.dragOn > 0) {
      drag(at, at + QPoint(row.dragOn, 0));
    } else {
      QTest::mouseClick(handle(), Qt::LeftButton, {}, at);
    }
  } else {
    drag(inBar(fromBar), inBar(row.toBar));
  }

  const int begin = barStart(std::min(fromBar, row.toBar > 0 ? row.toBar : fromBar));
  const int end = row.toBar > 0 ? barStart(std::max(fromBar, row.toBar) + 1) : begin;
  EXPECT_EQ(band().begTime(), row.toBar > 0 ? begin : 0);
  EXPECT_EQ(band().endTime(), row.toBar > 0 ? end : 0);
  const Area area = playArea();
  EXPECT_EQ(area.begin, begin);
  EXPECT_EQ(area.end, row.toBar > 0 ? end : -1);
  EXPECT_EQ(window_->playerController().seqPlayBegTime(), begin);
  EXPECT_EQ(window_->playerController().seqPlayEndTime(), end);
  if (!row.playing) {
    EXPECT_EQ(songPosition(), begin);
    EXPECT_EQ(shownPosition(), converter().positionText(begin));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cursorDrawnAt(begin); }, kDeadlineMs));
    EXPECT_TRUE(testsupport::saveScreenshot(window_->quickWidget()->grabFramebuffer(),
                                            QStringLiteral("pianoroll-%1").arg(row.name)));
    // The next play starts there.
    ASSERT_TRUE(waitForSongPlaying());
  }
  // The player's reports come from the new place on, within the range when there is one.
  EXPECT_TRUE(QTest::qWaitFor([&] { return songPosition() > begin; }, kDeadlineMs));
  if (row.toBar > 0) {
    EXPECT_LE(songPosition(), end);
  } else {
    EXPECT_LT(songPosition(), begin + (barStart(3) - barStart(1)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    SceneScreensDesktopPianoRoll, SceneScreensDesktopPianoRollTest,
    testing::Values(
        Gesture{.name = "ClickAtBarOne", .zoom = 0, .fromBar = 1, .toBar = 0, .playing = false},
        Gesture{
            .name = "ClickInTheMiddle", .zoom = 2, .fromBar = 150, .toBar = 0, .playing = false},
        Gesture{.name = "ClickAtTheLastBar", .zoom = 3, .fromBar = 0, .toBar = 0, .playing = false},
        // Its nearest bar line is the song's end, from where the song played nothing.
        Gesture{.name = "ClickLateInTheLastBar",
                .zoom = 3,
                .fromBar = 0,
                .toBar = 0,
                .playing = false,
                .intoTheBar = 0.8},
        Gesture{.name = "ClickPastTheSongsEnd",
                .zoom = 0,
                .fromBar = 0,
                .toBar = 0,
                .playing = false,
                .intoTheBar = 1.5},
        // The lane holds no bar to mark: the song stood at its end, as a click there left it.
        Gesture{.name = "DragOnPastTheSongsEnd",
                .zoom = 0,
                .fromBar = 0,
                .toBar = 0,
                .playing = false,
                .intoTheBar = 1.5,
                .dragOn = 40},
        Gesture{
            .name = "ClickWhilePlaying", .zoom = 2, .fromBar = 150, .toBar = 0, .playing = true},
        Gesture{.name = "DragRight", .zoom = 3, .fromBar = 140, .toBar = 143, .playing = false},
        Gesture{.name = "DragLeft", .zoom = 3, .fromBar = 143, .toBar = 140, .playing = false}),
    [](const auto& info) { return std::string(info.param.name); });

class SceneScreensDesktopPianoRollRangeTest : public PianoRollTest {};

// A range dragged out while the song plays is played over and over, and a later plain click
// gives the song back its whole length from the clicked bar.
TEST_F(SceneScreensDesktopPianoRollRangeTest, ARangePlaysInALoopUntilAClickEndsIt) {
  zoomTo(3);
  window_->playerController().setSequencePlayArea(barStart(169), barStart(169));
  ASSERT_TRUE(waitForSongPlaying());
  showBar(170);
  drag(inBar(170), inBar(170) + QPoint(QGuiApplication::styleHints()->startDragDistance() + 2, 0));
  const int begin = barStart(170);
  const int end = barStart(171);
  ASSERT_EQ(playArea().begin, begin);
  ASSERT_EQ(playArea().end, end);
  int last = songPosition();
  bool cameRound = false;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const int now = songPosition();
        EXPECT_GE(now, begin);
        EXPECT_LE(now, end);
        cameRound = cameRound || now < last;
        last = now;
        return cameRound;
      },
      kLoopDeadlineMs))
      << "the range never came round";
  EXPECT_TRUE(SmfPlayer_isLoop());

  QTest::mouseClick(handle(), Qt::LeftButton, {}, inBar(175));
  EXPECT_FALSE(SmfPlayer_isLoop());
  EXPECT_EQ(band().begTime(), band().endTime());
  EXPECT_TRUE(QTest::qWaitFor([&] { return songPosition() > barStart(175); }, kDeadlineMs));
}

// The band's tag opens the section panel to assign the band's bars. A plain click or a move of
// the transport clears the band, and the panel stayed open with an OK that then assigned no
// bars: the panel goes with the band. A new drag leaves it open for the new bars.
TEST_F(SceneScreensDesktopPianoRollRangeTest, ThePanelToAssignTheBandGoesWithIt) {
  // Bars wide enough to drag, all of them left of the panel in the screen's middle.
  zoomTo(2);
  showBar(140);
  QQuickItem* panel = item("sectionPannel");
  ASSERT_NE(panel, nullptr);
  const auto openThePanel = [&] {
    drag(inBar(140), inBar(141));
    clickOn(shownItem("selectDragAreaLabel"));
    return QTest::qWaitFor([&] { return panel->isVisible(); }, kDeadlineMs);
  };
  ASSERT_TRUE(openThePanel());
  drag(inBar(143), inBar(144));
  QCoreApplication::processEvents();
  EXPECT_TRUE(panel->isVisible()) << "a new drag closed the panel";
  EXPECT_EQ(band().begTime(), barStart(143));

  QTest::mouseClick(handle(), Qt::LeftButton, {}, inBar(147));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, kDeadlineMs))
      << "the panel stays after a click";

  ASSERT_TRUE(openThePanel());
  QTest::keyClick(handle(), Qt::Key_Period);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, kDeadlineMs))
      << "the panel stays after a bar on";
}

// An open that fails puts back the song the user had: its range went, and the band stayed drawn
// over bars the song then played past from its start. The range comes back with the band.
TEST_F(SceneScreensDesktopPianoRollRangeTest, ARangeComesBackWhenAnOpenFails) {
  zoomTo(3);
  showBar(140);
  drag(inBar(140), inBar(142));
  ASSERT_TRUE(SmfPlayer_isLoop());
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile notASong(folder.filePath(QStringLiteral("broken.mid")));
  ASSERT_TRUE(notASong.open(QIODevice::WriteOnly));
  notASong.write("no song at all");
  notASong.close();
  // YES to the question whether to drop the work, then OK to the open's error.
  qmltest::SceneProbe probe(*window_->quickWidget());
  probe.pressWhenShown("alertDialog", Qt::Key_Return);
  probe.pressWhenShown("alertDialog", Qt::Key_Return);
  ASSERT_EQ(window_->openFilesWithConfirmation(0, {QUrl::fromLocalFile(notASong.fileName())}), 0);

  EXPECT_EQ(band().begTime(), barStart(140));
  EXPECT_EQ(band().endTime(), barStart(143));
  EXPECT_EQ(playArea().begin, barStart(140));
  EXPECT_EQ(playArea().end, barStart(143));
  EXPECT_TRUE(SmfPlayer_isLoop());
  EXPECT_EQ(shownPosition(), converter().positionText(barStart(140)));
}

// With the page unlocked a drag past the page's edge scrolls it on and the range reaches
// beyond; locked, the page holds and the range ends at its edge.
TEST_F(SceneScreensDesktopPianoRollRangeTest, ADragPastThePageScrollsItUnlessItIsLocked) {
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "unlocked");
    zoomTo(3);
    showBar(150);
    screen().setPageLockOn(locked);
    const int pageBefore = pageX();
    const int pageEndTick = converter().xToTime(pageBefore + PositionConverter::kViewWidth);
    const QPoint from = inBar(160);
    press(from);
    moveTo(from, pastThePage(0));
    for (int further = 1; further <= 6; ++further) QTest::mouseMove(handle(), pastThePage(further));
    release(pastThePage(6));

    EXPECT_EQ(band().begTime(), barStart(160));
    EXPECT_EQ(playArea().begin, band().begTime());
    EXPECT_EQ(playArea().end, band().endTime());
    if (locked) {
      EXPECT_EQ(pageX(), pageBefore);
      EXPECT_GE(band().endTime(), pageEndTick);
      EXPECT_LE(band().endTime(), converter().getSnapTime(pageEndTick, 1, 0));
    } else {
      EXPECT_GT(pageX(), pageBefore);
      EXPECT_GT(band().endTime(), converter().getSnapTime(pageEndTick, 1, 0));
    }
  }
}

// A move of the song by the transport, a shortcut key or a header button, after a drag over
// bars 140 to 142, and the bar the song then stands at.
struct TransportMove {
  const char* name;
  Qt::Key key;         // Qt::Key_unknown: the button
  const char* button;  // the header button's object name
  int toBar;
};

void PrintTo(const TransportMove& row, std::ostream* out) {
  *out << row.name;
}

class SceneScreensDesktopPianoRollMoveTest : public PianoRollTest,
                                             public testing::WithParamInterface<TransportMove> {};

// The transport's moves give the song a position in place of the dragged range, which it no
// longer plays over: the band and its tag stayed drawn over bars the song then played past.
TEST_P(SceneScreensDesktopPianoRollMoveTest, ATransportMoveEndsTheRangeWithItsBand) {
  const TransportMove& row = GetParam();
  zoomTo(3);
  showBar(140);
  drag(inBar(140), inBar(142));
  ASSERT_TRUE(SmfPlayer_isLoop());
  QQuickItem* shownBand = item("selectBand");
  ASSERT_TRUE(shownBand->isVisible());

  if (row.key != Qt::Key_unknown) {
    QTest::keyClick(handle(), row.key);
  } else {
    clickOn(shownItem(QString::fromLatin1(row.button)));
  }

  EXPECT_EQ(playArea().begin, barStart(row.toBar));
  EXPECT_EQ(playArea().end, -1);
  EXPECT_EQ(songPosition(), barStart(row.toBar));
  EXPECT_EQ(band().begTime(), band().endTime());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shownBand->isVisible(); }, kDeadlineMs))
      << "the band stays drawn";
  EXPECT_FALSE(item("selectDragAreaLabel")->isVisible()) << "the band's tag stays drawn";
}

INSTANTIATE_TEST_SUITE_P(
    SceneScreensDesktopPianoRollMove, SceneScreensDesktopPianoRollMoveTest,
    testing::Values(
        TransportMove{.name = "BarBackKey", .key = Qt::Key_Comma, .button = "", .toBar = 139},
        TransportMove{.name = "BarOnKey", .key = Qt::Key_Period, .button = "", .toBar = 141},
        TransportMove{.name = "RewindButton",
                      .key = Qt::Key_unknown,
                      .button = "editSongRewind",
                      .toBar = 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The page lock set or cleared by its button, before the song plays or while it does, and
// whether the page then follows the song cursor off its edge.
struct LockCase {
  const char* name;
  bool lockedAtStart;
  // Clicked once while the song plays: before the cursor leaves the page, or after.
  enum class Click { kNone, kBeforeTheEdge, kPastTheEdge } click;
  bool pageHolds;
};

void PrintTo(const LockCase& row, std::ostream* out) {
  *out << row.name;
}

class SceneScreensDesktopPageLockTest : public PianoRollTest,
                                        public testing::WithParamInterface<LockCase> {
 protected:
  QQuickItem* lockButton() const { return item("pageLock"); }
  void clickTheLock() { clickOn(lockButton()); }
  // The padlock is lit while the lock is on, and only then.
  bool lockShownLit() const {
    const QImage image = grab();
    return pixelsOf(image, onGrab(image, lockButton()), kLitLock) > 20;
  }
  int cursorX() const { return converter().timeToX(songPosition()); }
  bool cursorPastThePage(int page) const {
    return cursorX() > page + PositionConverter::kViewWidth + 4;
  }
  static constexpr QRgb kLitLock = qRgb(0xf0, 0x7c, 0x22);
};

// Nothing wrote the lock, so the page always jumped to follow the cursors while music played.
// Its button sets it and shows it; locked, the page stays where it is while the song plays
// off its edge, and unlocked again it follows at the song's next report.
TEST_P(SceneScreensDesktopPageLockTest, TheLockHoldsThePageStillWhileTheSongPlays) {
  const LockCase& row = GetParam();
  ASSERT_NE(lockButton(), nullptr);
  EXPECT_FALSE(lockShownLit());
  if (row.lockedAtStart) {
    clickTheLock();
    ASSERT_TRUE(screen().pageLockOn());
    EXPECT_TRUE(QTest::qWaitFor([&] { return lockShownLit(); }, kDeadlineMs));
    EXPECT_TRUE(testsupport::saveScreenshot(window_->quickWidget()->grabFramebuffer(),
                                            QStringLiteral("pagelock-on")));
  }
  zoomTo(3);
  showBar(150);
  const int page = pageX();
  // The song starts a bar before the page's end.
  const int lastBarShown =
      converter().timeToMeasure(converter().xToTime(page + PositionConverter::kViewWidth));
  window_->playerController().setSequencePlayArea(barStart(lastBarShown - 1),
                                                  barStart(lastBarShown - 1));
  ASSERT_TRUE(waitForSongPlaying());
  ASSERT_EQ(pageX(), page);
  if (row.click == LockCase::Click::kBeforeTheEdge) clickTheLock();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return cursorPastThePage(page) || pageX() != page; }, kLoopDeadlineMs));
  if (row.click == LockCase::Click::kPastTheEdge) {
    ASSERT_EQ(pageX(), page);
    clickTheLock();
  }
  EXPECT_EQ(screen().pageLockOn(), row.pageHolds);
  if (row.pageHolds) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return lockShownLit(); }, kDeadlineMs));
  } else {
    EXPECT_FALSE(lockShownLit());
  }

  if (row.pageHolds) {
    // Two more reports of the song past the edge, and the page has not moved.
    const int seen = songPosition();
    ASSERT_TRUE(QTest::qWaitFor([&] { return songPosition() > seen; }, kDeadlineMs));
    const int later = songPosition();
    ASSERT_TRUE(QTest::qWaitFor([&] { return songPosition() > later; }, kDeadlineMs));
    EXPECT_EQ(pageX(), page);
    EXPECT_TRUE(cursorPastThePage(page));
  } else {
    EXPECT_TRUE(QTest::qWaitFor([&] { return pageX() > page; }, kDeadlineMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return cursorX() >= pageX() && cursorX() <= pageX() + PositionConverter::kViewWidth;
        },
        kDeadlineMs));
  }
}

INSTANTIATE_TEST_SUITE_P(SceneScreensDesktopPageLock, SceneScreensDesktopPageLockTest,
                         testing::Values(LockCase{.name = "Unlocked",
                                                  .lockedAtStart = false,
                                                  .click = LockCase::Click::kNone,
                                                  .pageHolds = false},
                                         LockCase{.name = "LockedBeforePlay",
                                                  .lockedAtStart = true,
                                                  .click = LockCase::Click::kNone,
                                                  .pageHolds = true},
                                         LockCase{.name = "LockedWhilePlaying",
                                                  .lockedAtStart = false,
                                                  .click = LockCase::Click::kBeforeTheEdge,
                                                  .pageHolds = true},
                                         LockCase{.name = "UnlockedPastTheEdge",
                                                  .lockedAtStart = true,
                                                  .click = LockCase::Click::kPastTheEdge,
                                                  .pageHolds = false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pianoroll
