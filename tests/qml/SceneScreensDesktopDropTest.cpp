#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QVariant>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "app/qml/PositionConverter.h"
#include "app/qml/ScreenArrangement.h"
#include "app/qml/SectionEditor.h"
#include "app/qml/SectionLabelViewModel.h"
#include "app/qml/SectionViewModel.h"
#include "app/qml/modelModeEditor.h"
#include "app/shell/MainWindow.h"
#include "core/convert/ModelMode.h"
#include "tests/qml/EditScreenWindowTest.h"
#include "tests/support/QtTestHarness.h"
#include "tests/support/sectionNumbers.h"

// Named: the suites share unity sources, where the anonymous namespaces meet.
namespace partdrop {
namespace {

// Its Main D carries parts on channels 5 to 10 (indexes 4 to 9).
const QString kSong = QStringLiteral("/usr/share/planetblupi/music/music005.mid");
constexpr int kDeadlineMs = 10000;
constexpr int kPageWidth = PositionConverter::kViewWidth;
constexpr int kEditPageWidth = 1600;

struct ViewCase {
  const char* name;
  int windowWidth;
  int zoom;
};

void PrintTo(const ViewCase& row, std::ostream* out) {
  *out << row.name;
}

// One drag of a part tile from its channel to another, let go at a height of the target row
// (0 its top, 1 its bottom).
struct Drag {
  const char* name;
  int from;
  int to;
  double at;
};

// No rhythm part moves: a Fill carries rhythm parts on those channels, which a Main's other parts
// may not share.
constexpr Drag kDrags[] = {
    {.name = "down to the middle", .from = 4, .to = 7, .at = 0.5},
    {.name = "down near the top", .from = 4, .to = 7, .at = 0.1},
    {.name = "down near the bottom", .from = 4, .to = 7, .at = 0.9},
    {.name = "one row down to the middle", .from = 7, .to = 8, .at = 0.5},
    {.name = "up to the middle", .from = 8, .to = 5, .at = 0.5},
    {.name = "up near the top", .from = 8, .to = 5, .at = 0.1},
    {.name = "up near the bottom", .from = 8, .to = 5, .at = 0.9},
};

// The main window over the song on the edit screen, where part tiles are dragged by real mouse
// events through the window under a window manager.
class PartLaneTest : public qmltest::EditScreenWindowTest {
 protected:
  void SetUp() override {
    SceneWindowTest::SetUp();
    if (windowIsUp()) openOnEditScreen(kSong);
  }

  QQuickItem* tile(int section, int channel) const {
    return item(QStringLiteral("partLabel%1_%2").arg(section).arg(channel));
  }
  QList<int> parts(int section) const {
    QList<int> list;
    for (const QVariant& part :
         window_->sectionLabelViewModel().sectionPartList()[section].toList()) {
      list.append(part.toInt());
    }
    return list;
  }
  // The window at its width, the scene scaled to it, and the section selected at the zoom step,
  // a quarter of a page from the left edge; its tile on the channel shown.
  void showSection(int section, int windowWidth, int zoom, int channel) {
    window_->resize(windowWidth, window_->height());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return window_->width() == windowWidth &&
                 std::abs(window_->screenArrangement().editScale() -
                          windowWidth / static_cast<double>(kEditPageWidth)) < 1e-9;
        },
        kDeadlineMs))
        << "width " << window_->width();
    window_->sectionEditor().selectSection(section);
    PositionConverter& converter = window_->positionConverter();
    while (converter.zoom() < zoom) {
      QQuickItem* plus = item("zoomIn");
      ASSERT_NE(plus, nullptr);
      const int before = converter.zoom();
      QTest::mouseClick(handle(), Qt::LeftButton, {},
                        inWindow(plus, {plus->width() / 2, plus->height() / 2}).toPoint());
      ASSERT_EQ(converter.zoom(), before + 1);
    }
    const int range = converter.pianoRollWidth() - kPageWidth;
    const int left = converter.timeToX(static_cast<int>(
                         window_->sectionViewModel().sections()[section].startTick)) -
                     kPageWidth / 4;
    if (range > 0) {
      window_->screenArrangement().setScrollPosition(std::clamp(left, 0, range) /
                                                     static_cast<double>(range));
    }
    ASSERT_EQ(window_->sectionViewModel().selectedSectionId(), section);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          QQuickItem* shown = tile(section, channel);
          return shown != nullptr && shown->isVisible();
        },
        kDeadlineMs));
  }
  // Presses at start, moves slowly to end, a few pixels an event, and lets go there; `dragging`
  // runs before the release.
  void dragSlowly(QPointF start, QPointF end, const std::function<void()>& dragging = {}) {
    QTest::mousePress(handle(), Qt::LeftButton, {}, start.toPoint());
    const int steps = static_cast<int>(
        std::ceil(std::max(std::abs(end.y() - start.y()), std::abs(end.x() - start.x())) / 3));
    for (int step = 1; step <= steps; ++step) {
      const QPointF at = start + (end - start) * step / steps;
      QTest::mouseMove(handle(), at.toPoint());
    }
    if (dragging) dragging();
    QTest::mouseRelease(handle(), Qt::LeftButton, {}, end.toPoint());
  }
};

// A part tile dragged onto another channel of the selected section swaps the two channels'
// parts. The tile lagged the pointer by the drag threshold and the drop took the tile's centre:
// let go over a row's label, it landed one row above going down and one row below going up.
// At two window widths (the scene is scaled to the window) and two zoom steps; the grabs go to
// screenshots/drop-*.png.
class SceneScreensDesktopDropTest : public PartLaneTest,
                                    public testing::WithParamInterface<ViewCase> {};

TEST_P(SceneScreensDesktopDropTest, ATileLandsOnTheRowUnderThePointerAndFollowsIt) {
  const ViewCase& view = GetParam();
  showSection(kMainD, view.windowWidth, view.zoom, kDrags[0].from);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return tile(kMainD, kDrags[0].from)->parentItem()->width() >= 40; }, kDeadlineMs));
  const QList<int> before = parts(kMainD);
  ASSERT_EQ(before.size(), 16);
  for (const Drag& drag : kDrags) {
    SCOPED_TRACE(drag.name);
    ASSERT_GE(before[drag.from], 8) << "no part on channel " << drag.from + 1;
    ASSERT_LT(before[drag.from], 16) << "no part on channel " << drag.from + 1;
    QQuickItem* grabbed = tile(kMainD, drag.from);
    QQuickItem* target = tile(kMainD, drag.to);
    ASSERT_NE(grabbed, nullptr);
    ASSERT_NE(target, nullptr);
    // Off the tile's centre, as a hand grabs it.
    const QPointF hold(grabbed->width() * 0.3, grabbed->height() * 0.7);
    const QPointF start = inWindow(grabbed, hold);
    // The target channel's row, the slot the tile sits in.
    const QQuickItem* row = target->parentItem();
    const QPointF rowTop = inWindow(row, {0, 0});
    const QPointF rowBottom = inWindow(row, {0, row->height()});
    const QPointF end(start.x() + 4, rowTop.y() + drag.at * (rowBottom.y() - rowTop.y()));

    dragSlowly(start, end, [&] {
      const QPointF held = inWindow(grabbed, hold);
      EXPECT_NEAR(held.x(), end.toPoint().x(), 1.0) << "the grabbed point strays from the pointer";
      EXPECT_NEAR(held.y(), end.toPoint().y(), 1.0) << "the grabbed point strays from the pointer";
      if (&drag == &kDrags[0]) {
        EXPECT_TRUE(testsupport::saveScreenshot(window_->quickWidget()->grabFramebuffer(),
                                                QStringLiteral("drop-dragging-") + view.name));
      }
    });

    QList<int> swapped = before;
    std::swap(swapped[drag.from], swapped[drag.to]);
    // The swap follows the release.
    ASSERT_TRUE(QTest::qWaitFor([&] { return parts(kMainD) != before; }, kDeadlineMs)) << "none";
    EXPECT_EQ(parts(kMainD), swapped);
    // The tile went back to its slot.
    EXPECT_NEAR(inWindow(grabbed, hold).y(), start.y(), 1.0);
    if (parts(kMainD) != before) window_->undoStack().undo();
    ASSERT_EQ(parts(kMainD), before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    SceneScreensDesktopDrop, SceneScreensDesktopDropTest,
    testing::Values(ViewCase{.name = "NarrowThirdZoom", .windowWidth = 1280, .zoom = 2},
                    ViewCase{.name = "NarrowFifthZoom", .windowWidth = 1280, .zoom = 4},
                    ViewCase{.name = "WideThirdZoom", .windowWidth = 1800, .zoom = 2},
                    ViewCase{.name = "WideFifthZoom", .windowWidth = 1800, .zoom = 4}),
    [](const auto& info) { return std::string(info.param.name); });

struct NarrowCase {
  const char* name;
  int windowWidth;
  int zoom;
  int section;
  int from;
  int to;
  // How far the hand strays sideways on the way, in the window's pixels: out of the section's
  // column, which is narrower than a tile.
  int drift;
};

void PrintTo(const NarrowCase& row, std::ostream* out) {
  *out << row.name;
}

// Where a section's column is narrower than a tile (a one-bar Fill, or any section at the first
// zoom steps), the column cut the dragged tile off: out of it the tile vanished under the
// pointer, and let go a few pixels beside the column it landed nowhere.
class SceneScreensDesktopNarrowDropTest : public PartLaneTest,
                                          public testing::WithParamInterface<NarrowCase> {
 protected:
  // The colour drawn at a point of a tile, in the scene's grab.
  QRgb shownAt(const QImage& grab, const QQuickItem* shown, QPointF local) const {
    return grab.pixel(shown->mapToScene(local).toPoint());
  }
  static bool alike(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 24 && std::abs(qGreen(a) - qGreen(b)) <= 24 &&
           std::abs(qBlue(a) - qBlue(b)) <= 24;
  }
};

TEST_P(SceneScreensDesktopNarrowDropTest, ATileDraggedOutOfItsColumnIsShownWholeAndLands) {
  const NarrowCase& row = GetParam();
  showSection(row.section, row.windowWidth, row.zoom, row.from);
  if (HasFatalFailure()) return;
  QQuickItem* grabbed = tile(row.section, row.from);
  const QQuickItem* column = item(QStringLiteral("partLabels%1").arg(row.section));
  ASSERT_NE(column, nullptr);
  ASSERT_LT(column->width(), grabbed->width()) << "the column holds the whole tile";
  const QList<int> before = parts(row.section);
  ASSERT_GE(before[row.from], 8);
  ASSERT_LT(before[row.from], 16);
  // Its colour where the column shows it, clear of its rounded corner and of its name.
  const QPointF seen(4, 2);
  const QRgb colour = shownAt(window_->quickWidget()->grabFramebuffer(), grabbed, seen);
  const QPointF hold(4, grabbed->height() * 0.7);
  const QPointF start = inWindow(grabbed, hold);
  const QQuickItem* target = tile(row.section, row.to)->parentItem();
  const QPointF end(start.x() + row.drift, inWindow(target, {0, target->height() / 2}).y());

  dragSlowly(start, end, [&] {
    const QImage grab = window_->quickWidget()->grabFramebuffer();
    EXPECT_TRUE(testsupport::saveScreenshot(grab, QStringLiteral("drop-narrow-") + row.name));
    // Its far end, out of the column.
    EXPECT_TRUE(alike(shownAt(grab, grabbed, {grabbed->width() - 4, 2}), colour))
        << "the tile is cut off";
  });

  QList<int> swapped = before;
  std::swap(swapped[row.from], swapped[row.to]);
  ASSERT_TRUE(QTest::qWaitFor([&] { return parts(row.section) != before; }, kDeadlineMs))
      << "no swap";
  EXPECT_EQ(parts(row.section), swapped);
}

INSTANTIATE_TEST_SUITE_P(SceneScreensDesktopNarrowDrop, SceneScreensDesktopNarrowDropTest,
                         testing::Values(NarrowCase{.name = "FillDriftingRight",
                                                    .windowWidth = 1280,
                                                    .zoom = 2,
                                                    .section = kFillBB,
                                                    .from = 5,
                                                    .to = 8,
                                                    .drift = 30},
                                         NarrowCase{.name = "FillDriftingLeft",
                                                    .windowWidth = 1800,
                                                    .zoom = 2,
                                                    .section = kFillBB,
                                                    .from = 8,
                                                    .to = 6,
                                                    .drift = -20},
                                         NarrowCase{.name = "MainAtTheFirstZoomDriftingFar",
                                                    .windowWidth = 1280,
                                                    .zoom = 0,
                                                    .section = kMainD,
                                                    .from = 4,
                                                    .to = 7,
                                                    .drift = 200}),
                         [](const auto& info) { return std::string(info.param.name); });

class SceneScreensDesktopRefusedDropTest : public PartLaneTest {};

// With two Mains, a Main's rhythm tile dropped on its bass channel, where a Fill carries a rhythm
// part, is refused with a message and nothing changes. The tile hung over the bass tile, where
// it was let go, for as long as the message waited, as if the two had swapped.
TEST_F(SceneScreensDesktopRefusedDropTest, ARefusedDropShowsTheTileBackInItsSlotWithTheMessage) {
  window_->modeEditor().changeModelMode(kModelModeTra);
  constexpr int kRhythm = 9;
  constexpr int kBass = 8;
  showSection(kMainB, 1600, 3, kRhythm);
  if (HasFatalFailure()) return;
  const QList<int> before = parts(kMainB);
  ASSERT_EQ(before[kRhythm], 9);
  ASSERT_EQ(before[kBass], 10);
  const int steps = window_->undoStack().index();
  QQuickItem* grabbed = tile(kMainB, kRhythm);
  const QPointF slot = grabbed->position();
  const QQuickItem* target = tile(kMainB, kBass)->parentItem();
  const QPointF start = inWindow(grabbed, {12, grabbed->height() / 2});
  const QPointF end(start.x(), inWindow(target, {0, target->height() / 2}).y());

  // The message waits in the release; what the user sees then is checked from a timer.
  bool answered = false;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QQuickItem* message = item("alertDialog");
    if (answered || message == nullptr || !message->isVisible()) return;
    answered = true;
    EXPECT_EQ(message->property("message").toString().toStdString(),
              "This Part cannot be assigned. \nFor this selected format mode, Rhythm Parts of Fill "
              "Sections and non-Rhythm Parts of Main Sections cannot be assigned to the same "
              "Channel.");
    EXPECT_EQ(message->property("captions").toStringList(), QStringList{"OK"});
    EXPECT_EQ(grabbed->position(), slot) << "the tile hangs where it was let go";
    EXPECT_EQ(parts(kMainB), before);
    EXPECT_TRUE(testsupport::saveScreenshot(window_->quickWidget()->grabFramebuffer(),
                                            "drop-refused-message"));
    QTest::keyClick(handle(), Qt::Key_Return);
  });
  answer.start(20);
  dragSlowly(start, end);
  EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, kDeadlineMs)) << "no message";
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const QQuickItem* message = item("alertDialog");
        return message == nullptr || !message->isVisible();
      },
      kDeadlineMs));
  EXPECT_EQ(parts(kMainB), before);
  EXPECT_EQ(window_->undoStack().index(), steps);
  EXPECT_EQ(grabbed->position(), slot);
}

}  // namespace
}  // namespace partdrop
