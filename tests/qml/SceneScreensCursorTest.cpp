#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRgb>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/playback/CMidiAccessor.h"
#include "app/playback/SmfPlayer.h"
#include "app/shell/MainWindow.h"
#include "app/shell/appReset.h"
#include "core/convert/TavirelCore.h"
#include "tests/qml/SceneProbe.h"
#include "tests/qml/SceneWindowTest.h"
#include "tests/support/QtTestHarness.h"

// Named: the suites share one unity source, where the anonymous namespaces meet.
namespace playcursors {
namespace {

const QString kSong = QStringLiteral("/usr/share/planetblupi/music/music003.mid");
constexpr double kScale = 0.8;
constexpr int kPageWidth = PositionConverter::kViewWidth;
constexpr int kTopZoom = 8;
constexpr int kDeadlineMs = 10000;
// Long enough for a section to come round once more at 40 beats a minute.
constexpr int kLoopDeadlineMs = 60000;
const QRgb kSongCursor = qRgb(0xff, 0x54, 0x70);
const QRgb kStyleCursor = qRgb(0x5c, 0xe1, 0xff);

// One grab of the page and what the models said at that moment.
struct Look {
  QImage image;
  int tick = 0;
  int x = 0;       // the cursor's content x
  int sceneX = 0;  // where that x stood on the grab
  qint64 at = 0;   // milliseconds since the case began
};

// The edit screen over a real song while the song or a section plays to a fake MIDI port, on
// a virtual display under OpenGL. The grabs go to screenshots/cursor-*.png.
class SceneScreensCursorTest : public qmltest::SceneWindowTest {
 protected:
  void SetUp() override {
    setUpPlaying(kSong);
    if (!windowIsUp()) return;
    window_->screenArrangement().setEditScale(kScale);
    window_->screenArrangement().setFtMode(1);
    window_->resize(1600 * kScale + 40, 900 * kScale + 60);
    probe_ = std::make_unique<qmltest::SceneProbe>(*window_->quickWidget());
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("pianoRollTrack15") != nullptr; }, 3000));
    contents_ = item("pianoRollContents");
    view_ = item("pianoRollScrollView");
    ASSERT_NE(contents_, nullptr);
    ASSERT_NE(view_, nullptr);
    clock_.start();
  }
  void TearDown() override {
    probe_.reset();
    tearDownPlaying();
  }

  QQuickItem* item(const char* name) const {
    return qobject_cast<QQuickItem*>(
        findQuickItemByObjectName(window_->quickWidget()->rootObject(), name));
  }
  static QRect sceneRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect();
  }
  PositionConverter& converter() { return window_->positionConverter(); }
  PlayerController& player() { return window_->playerController(); }
  int pageX() const { return qRound(view_->property("contentX").toDouble()); }
  bool inPage(int x) const { return x >= pageX() && x + 2 < pageX() + kPageWidth; }

  // Presses "+" or "-" as the user does until the zoom is reached.
  void zoomTo(int zoom) {
    while (converter().zoom() != zoom) {
      const int before = converter().zoom();
      const bool in = before < zoom;
      probe_->click(in ? "zoomIn" : "zoomOut");
      ASSERT_EQ(converter().zoom(), before + (in ? 1 : -1));
    }
  }
  // Runs what the players' threads posted before they stopped.
  static void flushReports() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }

  // Grabs the screen and reads, at the same moment, the position and the cursor's place.
  Look look(const char* cursor, const std::function<int()>& tick, const QString& shot) {
    // Read before the grab, which runs no events but may take long: the position was the
    // last one the window took in at this moment.
    Look seen;
    seen.tick = tick();
    seen.at = clock_.elapsed();
    seen.x = qRound(item(cursor)->x());
    seen.sceneX = qRound(contents_->mapToScene(QPointF(seen.x, 0)).x());
    seen.image = window_->quickWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(testsupport::saveScreenshot(seen.image, shot)) << shot.toStdString();
    return seen;
  }

  // The line stands where the converter places the position, in every row from the ruler down
  // through the markers, the section lanes and the note rows; nothing else on the page has
  // its colour.
  void expectLineAt(const Look& seen, const char* cursor, QRgb colour) {
    EXPECT_EQ(seen.x, converter().timeToX(seen.tick)) << "tick " << seen.tick;
    const QRect page = sceneRect(view_).intersected(seen.image.rect());
    const QRect line = sceneRect(item(cursor)).intersected(page).adjusted(0, 1, 0, -1);
    ASSERT_FALSE(line.isEmpty()) << "tick " << seen.tick << " off the page";
    int rowsCrossed = 0;
    int strays = 0;
    for (int y = page.top(); y <= page.bottom(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(seen.image.constScanLine(y));
      bool crossed = false;
      for (int x = page.left(); x <= page.right(); ++x) {
        if (row[x] != colour) continue;
        const bool onLine = x >= seen.sceneX - 1 && x <= seen.sceneX + 2;
        crossed = crossed || onLine;
        strays += !onLine;
      }
      rowsCrossed += crossed && y >= line.top() && y <= line.bottom();
    }
    EXPECT_EQ(rowsCrossed, line.height()) << "tick " << seen.tick;
    EXPECT_EQ(strays, 0) << "tick " << seen.tick;
  }

  // Two grabs at least a second apart while the position runs: both show the line at the
  // position, the second further on.
  std::pair<Look, Look> follow(const char* cursor, QRgb colour, const std::function<int()>& tick,
                               const QString& shot) {
    QQuickItem* line = item(cursor);
    // Clear of the other cursor, which waits at the song's start.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return line->x() > 8 && inPage(qRound(line->x())); }, kDeadlineMs));
    const Look first = look(cursor, tick, shot + "-1");
    // A section that came round in between takes a loop to pass the first place again.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return clock_.elapsed() >= first.at + 1000 && line->x() > first.x &&
                 inPage(qRound(line->x()));
        },
        kLoopDeadlineMs));
    const Look second = look(cursor, tick, shot + "-2");
    expectLineAt(first, cursor, colour);
    expectLineAt(second, cursor, colour);
    EXPECT_GT(second.tick, first.tick);
    return {first, second};
  }

  std::unique_ptr<qmltest::SceneProbe> probe_;
  QQuickItem* contents_ = nullptr;
  QQuickItem* view_ = nullptr;
  QElapsedTimer clock_;
};

TEST_F(SceneScreensCursorTest, TheSongCursorRunsWithTheSongAndStaysWhereItStopped) {
  const auto songTick = [&] { return player().curSeqPlayTime(); };
  // From a quarter of the way in, as a click on the timeline sets it: clear of the style's
  // line at the start.
  const int from = converter().xToTime(kPageWidth / 4);
  player().setSequencePlayArea(from, from);
  probe_->click("editPlayButton");
  ASSERT_TRUE(SmfPlayer_isRunning());
  follow("songPlayCursor", kSongCursor, songTick, "cursor-song-zoom0");
  zoomTo(kTopZoom);
  const Look second = follow("songPlayCursor", kSongCursor, songTick, "cursor-song-top").second;

  probe_->click("editPlayButton");
  ASSERT_TRUE(QTest::qWaitFor([] { return !SmfPlayer_isRunning(); }, kDeadlineMs));
  flushReports();
  // Stopped, the line stays at the song's last place, not at the start of the play range.
  const int last = songTick();
  EXPECT_GE(last, second.tick);
  EXPECT_GT(last, from);
  window_->screenArrangement().scrollToTick(last);
  const Look stopped = look("songPlayCursor", songTick, "cursor-song-stopped");
  EXPECT_EQ(stopped.tick, last);
  expectLineAt(stopped, "songPlayCursor", kSongCursor);
}

TEST_F(SceneScreensCursorTest, TheStyleCursorRunsThroughThePlayingSectionWhichIsMarked) {
  // The longest Main: its loop outlasts the two grabs.
  const auto& sections = window_->sectionViewModel().sections();
  int section = -1;
  for (int main = 0; main < 4; ++main) {
    if (!sections[main].valid) continue;
    if (section < 0 || sections[main].endTick - sections[main].startTick >
                           sections[section].endTick - sections[section].startTick) {
      section = main;
    }
  }
  ASSERT_GE(section, 0);
  const int start = static_cast<int>(sections[section].startTick);
  const int end = static_cast<int>(sections[section].endTick);
  const int beat = gTavirelCore.getInfoSmf().master.division;
  ASSERT_GT(end - start, 8 * beat) << "a section of two bars loops between the grabs";
  ASSERT_LT(end - start, 16 * 4 * beat) << "a loop longer than the deadlines";
  window_->sectionEditor().selectSection(section);
  QQuickItem* mark = item("playingSectionMark");
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(mark->isVisible());

  // Where the position stood when the section came round again, and where it went then.
  const auto styleTick = [&] { return player().curStylePlayTime(); };
  int highest = 0;
  int afterLoop = -1;
  QObject::connect(&player(), &PlayerController::curStylePlayTimeChanged, window_.get(), [&] {
    if (afterLoop >= 0 || window_->sectionPlayInfo().playSectionNo() != section) return;
    if (styleTick() < highest - beat) {
      afterLoop = styleTick();
    } else {
      highest = std::max(highest, styleTick());
    }
  });
  window_->toggleSectionPlay();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window_->sectionPlayInfo().playSectionNo() == section && styleTick() > start; },
      kDeadlineMs));
  const auto looks = follow("stylePlayCursor", kStyleCursor, styleTick, "cursor-style-zoom0");
  for (const Look& seen : {looks.first, looks.second}) {
    EXPECT_GE(seen.tick, start);
    EXPECT_LT(seen.tick, end);
  }

  // At the deepest step where the whole section fits the page, with its start near the left.
  int markZoom = 0;
  while (markZoom < kTopZoom &&
         (converter().timeToX(end) - converter().timeToX(start)) * 2 < kPageWidth - 100) {
    zoomTo(++markZoom);
  }
  const int range = converter().pianoRollWidth() - kPageWidth;
  const double scroll =
      range > 0 ? std::max(0, converter().timeToX(start) - 50) / double(range) : 0;
  window_->screenArrangement().setScrollPosition(scroll);
  EXPECT_TRUE(mark->isVisible());
  EXPECT_EQ(qRound(mark->x()), converter().timeToX(start));
  EXPECT_EQ(qRound(mark->x() + mark->width()), converter().timeToX(end));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return inPage(qRound(item("stylePlayCursor")->x())); }, kDeadlineMs));
  const Look marked = look("stylePlayCursor", styleTick, "cursor-style-mark");
  const QRect markArea = sceneRect(mark);

  zoomTo(kTopZoom);
  follow("stylePlayCursor", kStyleCursor, styleTick, "cursor-style-top");

  // The engine's ticks count 1920 a quarter, the song's its own division: scaled right, the
  // line runs through the section's whole area and comes round to its start.
  ASSERT_TRUE(QTest::qWaitFor([&] { return afterLoop >= 0; }, kLoopDeadlineMs));
  EXPECT_NEAR(highest, end, 2 * beat);
  EXPECT_NEAR(afterLoop, start, 2 * beat);

  window_->toggleSectionPlay();
  ASSERT_TRUE(QTest::qWaitFor([] { return !gMidiAccessor.isSequencerRunning(); }, kDeadlineMs));
  flushReports();
  const int last = styleTick();
  EXPECT_GE(last, start);
  EXPECT_FALSE(mark->isVisible());

  // The same page stopped: under the note rows only the section's area and the line's two
  // places differ from the page while the section played.
  zoomTo(markZoom);
  window_->screenArrangement().setScrollPosition(scroll);
  const Look unmarked = look("stylePlayCursor", styleTick, "cursor-style-unmarked");
  const QRect tracks = sceneRect(item("pianoRollTracks")).intersected(sceneRect(view_));
  const QRect area = markArea.intersected(tracks);
  ASSERT_GT(area.width(), 100);
  auto changedShare = [&](const QRect& within) {
    int changed = 0;
    int all = 0;
    for (int y = within.top(); y <= within.bottom(); ++y) {
      for (int x = within.left(); x <= within.right(); ++x) {
        if (std::abs(x - marked.sceneX) <= 3 || std::abs(x - unmarked.sceneX) <= 3) continue;
        ++all;
        changed += marked.image.pixel(x, y) != unmarked.image.pixel(x, y);
      }
    }
    return all > 0 ? static_cast<double>(changed) / all : 0.0;
  };
  EXPECT_GT(changedShare(area.adjusted(3, 1, -3, -1)), 0.9);
  EXPECT_EQ(changedShare(QRect(tracks.topLeft(), QPoint(area.left() - 4, tracks.bottom()))), 0.0);
  EXPECT_EQ(changedShare(QRect(QPoint(area.right() + 4, tracks.top()), tracks.bottomRight())), 0.0);

  // Stopped, both lines keep their places at every step and page.
  const int songTick = player().curSeqPlayTime();
  for (int zoom = kTopZoom; zoom >= 0; --zoom) {
    zoomTo(zoom);
    EXPECT_EQ(qRound(item("songPlayCursor")->x()), converter().timeToX(songTick));
    window_->screenArrangement().scrollToTick(last);
    const Look seen =
        look("stylePlayCursor", styleTick, QString("cursor-style-stopped-zoom%1").arg(zoom));
    EXPECT_EQ(seen.tick, last);
    expectLineAt(seen, "stylePlayCursor", kStyleCursor);
  }
}

// A new song starts both lines at its first bar: the style's last place was a place in the
// song it played on.
TEST_F(SceneScreensCursorTest, ANewSongPutsTheStyleCursorAtItsStart) {
  const auto styleTick = [&] { return player().curStylePlayTime(); };
  window_->toggleSectionPlay();
  ASSERT_TRUE(QTest::qWaitFor([&] { return styleTick() > 0; }, kDeadlineMs));
  window_->toggleSectionPlay();
  ASSERT_TRUE(QTest::qWaitFor([] { return !gMidiAccessor.isSequencerRunning(); }, kDeadlineMs));
  flushReports();
  ASSERT_GT(styleTick(), 0);

  // The user agrees to leave the first song's work when the question shows.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QQuickItem*>(probe_->find("alertDialog"));
    if (dialog == nullptr || !dialog->isVisible()) return;
    answer.stop();
    QTest::keyClick(window_->quickWidget(), Qt::Key_Return);
  });
  answer.start(20);
  const QString second = QStringLiteral("/usr/share/planetblupi/music/music006.mid");
  ASSERT_EQ(window_->openFilesWithConfirmation(0, {QUrl::fromLocalFile(second)}), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("stylePlayCursor") != nullptr; }, kDeadlineMs));
  EXPECT_EQ(styleTick(), 0);
  EXPECT_EQ(player().curSeqPlayTime(), 0);
  window_->screenArrangement().scrollToTick(0);
  const Look seen = look("stylePlayCursor", styleTick, "cursor-style-new-song");
  expectLineAt(seen, "stylePlayCursor", kStyleCursor);
}

}  // namespace
}  // namespace playcursors
