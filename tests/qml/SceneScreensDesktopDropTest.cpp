#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>
#include <QUndoStack>
#include <QVariant>
#include <QWindow>
#include <cmath>
#include <ostream>
#include <string>

#include "app/qml/PositionConverter.h"
#include "app/qml/ScreenArrangement.h"
#include "app/qml/SectionEditor.h"
#include "app/qml/SectionLabelViewModel.h"
#include "app/qml/SectionViewModel.h"
#include "app/shell/MainWindow.h"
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

// A part tile dragged onto another channel of the selected section swaps the two channels'
// parts. The tile lagged the pointer by the drag threshold and the drop took the tile's centre:
// let go over a row's label, it landed one row above going down and one row below going up.
// Real mouse events through the main window under a window manager, at two window widths
// (the scene is scaled to the window) and two zoom steps; the grabs go to
// screenshots/drop-*.png.
class SceneScreensDesktopDropTest : public qmltest::EditScreenWindowTest,
                                    public testing::WithParamInterface<ViewCase> {
 protected:
  void SetUp() override {
    SceneWindowTest::SetUp();
    if (windowIsUp()) openOnEditScreen(kSong);
  }

  QQuickItem* tile(int channel) const {
    return item(QStringLiteral("partLabel%1_%2").arg(kMainD).arg(channel));
  }
  QList<int> parts() const {
    QList<int> list;
    for (const QVariant& part :
         window_->sectionLabelViewModel().sectionPartList()[kMainD].toList()) {
      list.append(part.toInt());
    }
    return list;
  }
  // The window at its width, the scene scaled to it, and Main D selected at the zoom step, a
  // quarter of a page from the left edge.
  void showMainD(const ViewCase& view) {
    window_->resize(view.windowWidth, window_->height());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return window_->width() == view.windowWidth &&
                 std::abs(window_->screenArrangement().editScale() -
                          view.windowWidth / static_cast<double>(kEditPageWidth)) < 1e-9;
        },
        kDeadlineMs))
        << "width " << window_->width();
    window_->sectionEditor().selectSection(kMainD);
    PositionConverter& converter = window_->positionConverter();
    while (converter.zoom() < view.zoom) {
      QQuickItem* plus = item("zoomIn");
      ASSERT_NE(plus, nullptr);
      const int before = converter.zoom();
      QTest::mouseClick(handle(), Qt::LeftButton, {},
                        inWindow(plus, {plus->width() / 2, plus->height() / 2}).toPoint());
      ASSERT_EQ(converter.zoom(), before + 1);
    }
    const int range = converter.pianoRollWidth() - kPageWidth;
    const int left = converter.timeToX(static_cast<int>(
                         window_->sectionViewModel().sections()[kMainD].startTick)) -
                     kPageWidth / 4;
    if (range > 0) {
      window_->screenArrangement().setScrollPosition(std::clamp(left, 0, range) /
                                                     static_cast<double>(range));
    }
    ASSERT_EQ(window_->sectionViewModel().selectedSectionId(), kMainD);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          QQuickItem* first = tile(kDrags[0].from);
          return first != nullptr && first->isVisible() && first->parentItem()->width() >= 40;
        },
        kDeadlineMs));
  }
};

TEST_P(SceneScreensDesktopDropTest, ATileLandsOnTheRowUnderThePointerAndFollowsIt) {
  const ViewCase& view = GetParam();
  showMainD(view);
  if (HasFatalFailure()) return;
  const QList<int> before = parts();
  ASSERT_EQ(before.size(), 16);
  for (const Drag& drag : kDrags) {
    SCOPED_TRACE(drag.name);
    ASSERT_GE(before[drag.from], 8) << "no part on channel " << drag.from + 1;
    ASSERT_LT(before[drag.from], 16) << "no part on channel " << drag.from + 1;
    QQuickItem* grabbed = tile(drag.from);
    QQuickItem* target = tile(drag.to);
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

    QTest::mousePress(handle(), Qt::LeftButton, {}, start.toPoint());
    // Slowly, a few pixels an event.
    const int steps = static_cast<int>(std::ceil(std::abs(end.y() - start.y()) / 3));
    for (int step = 1; step <= steps; ++step) {
      const QPointF at = start + (end - start) * step / steps;
      QTest::mouseMove(handle(), at.toPoint());
    }
    const QPointF held = inWindow(grabbed, hold);
    EXPECT_NEAR(held.x(), end.toPoint().x(), 1.0) << "the grabbed point strays from the pointer";
    EXPECT_NEAR(held.y(), end.toPoint().y(), 1.0) << "the grabbed point strays from the pointer";
    if (&drag == &kDrags[0]) {
      EXPECT_TRUE(testsupport::saveScreenshot(window_->quickWidget()->grabFramebuffer(),
                                              QStringLiteral("drop-dragging-") + view.name));
    }
    QTest::mouseRelease(handle(), Qt::LeftButton, {}, end.toPoint());

    QList<int> swapped = before;
    std::swap(swapped[drag.from], swapped[drag.to]);
    EXPECT_EQ(parts(), swapped);
    // The tile went back to its slot.
    EXPECT_NEAR(inWindow(grabbed, hold).y(), start.y(), 1.0);
    if (parts() != before) window_->undoStack().undo();
    ASSERT_EQ(parts(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    SceneScreensDesktopDrop, SceneScreensDesktopDropTest,
    testing::Values(ViewCase{.name = "NarrowThirdZoom", .windowWidth = 1280, .zoom = 2},
                    ViewCase{.name = "NarrowFifthZoom", .windowWidth = 1280, .zoom = 4},
                    ViewCase{.name = "WideThirdZoom", .windowWidth = 1800, .zoom = 2},
                    ViewCase{.name = "WideFifthZoom", .windowWidth = 1800, .zoom = 4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace partdrop
