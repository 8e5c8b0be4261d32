/*
 * Exercises a grid of scroll areas in which the cells of a column share one horizontal bar and the
 * cells of a row share one vertical bar. The tests set up rows and columns first, then fill cells,
 * then size and show the box, because page steps and cell geometry depend on the final size.
 * Expected sizes take the bars' size hints into account, so they hold for whatever bar thickness
 * the style uses. Zooming is observed through the magnification signal, scrolling through the
 * values of the shared and the inner bars.
 */
#include "app/widgets/views/WSyncScrollBox.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>

#include <string>
#include <vector>

#include "tests/support/DeviceTestEnvironment.h"

namespace {

class WSyncScrollBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ensureQtApplication(); }

  // The zoom buttons of the column: the only ones shown.
  static QPushButton* columnZoom(WSyncScrollBox& box, int offset) {
    // The search covers all descendants. The zoom tests never show the box, so isVisible() would
    // be false for each button; isVisibleTo() asks whether it would appear once the box does. A
    // button without the property reads as offset 0 and matches neither direction.
    for (QPushButton* button : box.findChildren<QPushButton*>()) {
      if (button->isVisibleTo(&box) && button->property("offset").toInt() == offset) return button;
    }
    return nullptr;
  }
};

struct ZoomCase {
  const char* name;
  // Mode 1 doubles or halves the magnification, mode 0 changes it by one.
  int mode;
  int start;
  int minimum;
  int maximum;
  int offset;  // 1 zoom in, -1 zoom out
  // The values the signal must report, in order; their number also decides how often the button is
  // clicked.
  std::vector<int> announced;
};

class ZoomSteps : public WSyncScrollBoxTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomSteps, StayWithinTheLimitsAndAnnounceOnlyChanges) {
  const ZoomCase& c = GetParam();
  WSyncScrollBox box;
  box.setRowCount(1);
  box.setColumnCount(1);
  // Needed before the button is looked up, since columnZoom() skips hidden buttons.
  box.setHorizontalZoomVisible(0, true);
  box.setMode(c.mode);
  box.setHorizontalMagnification(0, c.start);
  box.setHorizontalMinimum(0, c.minimum);
  box.setHorizontalMaximum(0, c.maximum);
  QPushButton* button = columnZoom(box, c.offset);
  ASSERT_NE(button, nullptr);
  std::vector<int> announced;
  // Connected after the set-up calls, so that only changes caused by clicks are recorded.
  QObject::connect(&box, &WSyncScrollBox::horizontalMagnificationChanged,
                   [&](int column, int magnification) {
                     EXPECT_EQ(column, 0);
                     announced.push_back(magnification);
                   });
  // One click more than there are expected changes: the last one meets the limit and must stay
  // silent. With no expected change, the single click must do nothing.
  for (size_t i = 0; i < c.announced.size() + 1; ++i) button->click();
  EXPECT_EQ(announced, c.announced);
  EXPECT_EQ(box.getHorizontalMagnification(0), c.announced.empty() ? c.start : c.announced.back());
}

// Doubling from 8 gives 16, which is cut to 13. Halving drops the remainder, so 13 goes to 6, 3
// and 1, and the next click is held at 1. With minimum 8 and maximum 3, the step from 5 to 6 ends
// at 3 because the maximum has the last word; the step from 3 to 4 is cut back to 3 and not
// announced.
INSTANTIATE_TEST_SUITE_P(Cases, ZoomSteps,
                         ::testing::Values(ZoomCase{.name = "DoublingUpToThirteen",
                                                    .mode = 1,
                                                    .start = 1,
                                                    .minimum = 1,
                                                    .maximum = 13,
                                                    .offset = 1,
                                                    .announced = {2, 4, 8, 13}},
                                           ZoomCase{.name = "HalvingFromThirteen",
                                                    .mode = 1,
                                                    .start = 13,
                                                    .minimum = 1,
                                                    .maximum = 13,
                                                    .offset = -1,
                                                    .announced = {6, 3, 1}},
                                           ZoomCase{.name = "StepOutAtOneDoesNothing",
                                                    .mode = 0,
                                                    .start = 1,
                                                    .minimum = 1,
                                                    .maximum = 13,
                                                    .offset = -1,
                                                    .announced = {}},
                                           ZoomCase{.name = "StepsOfOne",
                                                    .mode = 0,
                                                    .start = 11,
                                                    .minimum = 1,
                                                    .maximum = 13,
                                                    .offset = 1,
                                                    .announced = {12, 13}},
                                           ZoomCase{.name = "MaximumBelowMinimumWins",
                                                    .mode = 0,
                                                    .start = 5,
                                                    .minimum = 8,
                                                    .maximum = 3,
                                                    .offset = 1,
                                                    .announced = {3}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The stray button is wired to the same slot as a zoom button and carries an offset, but nothing
// that tells which column it belongs to. The slot must then leave column 0 at its initial
// magnification of 1.
TEST_F(WSyncScrollBoxTest, AZoomButtonWithoutIndexDoesNothing) {
  WSyncScrollBox box;
  box.setRowCount(1);
  box.setColumnCount(1);
  QPushButton stray;
  stray.setProperty("offset", 1);
  QObject::connect(&stray, &QPushButton::clicked, &box,
                   &WSyncScrollBox::horizontalZoomButtonClicked);
  int announced = 0;
  QObject::connect(&box, &WSyncScrollBox::horizontalMagnificationChanged,
                   [&](int, int) { ++announced; });
  stray.click();
  EXPECT_EQ(announced, 0);
  EXPECT_EQ(box.getHorizontalMagnification(0), 1);
}

TEST_F(WSyncScrollBoxTest, FixedLinesTakeTheirSizeAndStretchLinesShareTheRest) {
  WSyncScrollBox rows;
  rows.setRowCount(4);
  rows.setColumnCount(1);
  // A height of -1 marks the row that stretches; the others are fixed.
  for (int row = 0; row < 4; ++row) rows.setRowHeight(row, std::vector{20, 23, -1, 20}[row]);
  rows.resize(300, 600);
  // A hidden widget gets its resize event only when it is about to be shown, so the geometry is
  // read after show().
  rows.show();
  const int bar = rows.getHorizontalScrollBar(0)->sizeHint().height();
  // The fixed rows take 20 + 23 + 20 = 63 pixels, and the stretch row gets what these and the
  // horizontal bar leave.
  EXPECT_EQ(rows.getScrollArea(2, 0)->height(), 600 - bar - 63);
  EXPECT_EQ(rows.getScrollArea(3, 0)->y(), 600 - bar - 20);

  WSyncScrollBox columns;
  columns.setRowCount(1);
  columns.setColumnCount(3);
  const int side = columns.getVerticalScrollBar(0)->sizeHint().width();
  columns.resize(100 + side, 50);
  columns.show();
  // No widths were set, so all three columns stretch. 100 / 3 leaves one pixel over, which goes to
  // the first column; the third therefore starts at 34 + 33 = 67.
  EXPECT_EQ(columns.getScrollArea(0, 0)->width(), 34);
  EXPECT_EQ(columns.getScrollArea(0, 1)->width(), 33);
  EXPECT_EQ(columns.getScrollArea(0, 2)->width(), 33);
  EXPECT_EQ(columns.getScrollArea(0, 2)->x(), 67);
}

TEST_F(WSyncScrollBoxTest, ContentWidthSetsRangeStepValueAndEveryShownWidget) {
  WSyncScrollBox box;
  box.setRowCount(2);
  box.setColumnCount(1);
  auto* content = new QWidget;
  box.getScrollArea(0, 0)->setWidget(content);  // the second cell shows nothing
  // Adding the vertical bar's width leaves exactly 400 pixels for the column.
  box.resize(400 + box.getVerticalScrollBar(0)->sizeHint().width(), 200);
  box.show();
  QScrollBar* bar = box.getHorizontalScrollBar(0);
  // The figures below rest on this page width, so the test stops here if it differs.
  ASSERT_EQ(bar->pageStep(), 400);
  box.setColumnContentWidth(0, 2000, 300);
  EXPECT_EQ(bar->minimum(), 0);
  // The range ends where the last page begins: 2000 - 400.
  EXPECT_EQ(bar->maximum(), 1600);
  EXPECT_EQ(bar->singleStep(), 200);
  // The view opens 100 pixels ahead of the requested place 300, leaving some context on the left.
  EXPECT_EQ(bar->value(), 200);
  EXPECT_EQ(content->minimumWidth(), 2000);
  // The value never goes below the start.
  box.setColumnContentWidth(0, 2000, 50);
  // 50 - 100 would be negative, so the value is held at 0.
  EXPECT_EQ(bar->value(), 0);
}

// The song's width outlives a window resize: the view still scrolls over the whole song and
// stays where the user left it. A column wider than the song is filled and does not scroll.
TEST_F(WSyncScrollBoxTest, AResizeKeepsTheContentWidthAndTheScrolledPlace) {
  WSyncScrollBox box;
  box.setRowCount(1);
  box.setColumnCount(1);
  auto* content = new QWidget;
  box.getScrollArea(0, 0)->setWidget(content);
  const int side = box.getVerticalScrollBar(0)->sizeHint().width();
  box.resize(400 + side, 200);
  box.show();
  QScrollBar* bar = box.getHorizontalScrollBar(0);
  box.setColumnContentWidth(0, 2000, 500);
  ASSERT_EQ(bar->value(), 400);

  box.resize(600 + side, 200);
  EXPECT_EQ(bar->pageStep(), 600);
  // The wider page shortens the range to 2000 - 600, and the place 400 still lies within it.
  EXPECT_EQ(bar->maximum(), 1400);
  EXPECT_EQ(bar->value(), 400);
  EXPECT_EQ(content->minimumWidth(), 2000);

  box.resize(2500 + side, 200);
  // The column is now wider than the 2000 pixels of content, so the range collapses to 0 and the
  // widget is stretched to fill it.
  EXPECT_EQ(bar->maximum(), 0);
  EXPECT_EQ(content->minimumWidth(), 2500);

  box.resize(400 + side, 200);
  EXPECT_EQ(bar->maximum(), 1600);
  // The width returns to 2000, so the stretched 2500 must not replace the remembered content
  // width.
  EXPECT_EQ(content->minimumWidth(), 2000);
}

TEST_F(WSyncScrollBoxTest, ScrollingOneCellMovesItsWholeColumnAndNothingElse) {
  WSyncScrollBox box;
  box.setRowCount(2);
  box.setColumnCount(2);
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 2; ++column) {
      auto* content = new QWidget;
      // Larger than any cell in both directions, so that each inner bar has room to move and a
      // value of 0 means it was not driven.
      content->setMinimumSize(3000, 3000);
      box.getScrollArea(row, column)->setWidget(content);
    }
  }
  box.resize(400, 300);
  box.show();
  // Gives the shared bar of column 0 a range; without one it could not take the value 120.
  box.setColumnContentWidth(0, 3000, 0);
  int zooms = 0;
  QObject::connect(&box, &WSyncScrollBox::horizontalMagnificationChanged,
                   [&](int, int) { ++zooms; });
  // Moves a cell's own inner bar, not the shared one: the change has to travel up to the shared
  // bar and from there to the other row.
  box.getScrollArea(1, 0)->horizontalScrollBar()->setValue(120);
  EXPECT_EQ(box.getHorizontalScrollBar(0)->value(), 120);
  EXPECT_EQ(box.getScrollArea(0, 0)->horizontalScrollBar()->value(), 120);
  EXPECT_EQ(box.getScrollArea(0, 1)->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(box.getHorizontalScrollBar(1)->value(), 0);
  EXPECT_EQ(box.getScrollArea(0, 0)->verticalScrollBar()->value(), 0);
  EXPECT_EQ(zooms, 0);

  // The row's bar drives its cells the same way.
  box.setRowContentHeight(1, 3000);
  // The row's content height has to be set first, because a scroll bar clamps its value to its
  // range.
  box.setVerticalScrollValue(1, 70);
  EXPECT_EQ(box.getScrollArea(1, 0)->verticalScrollBar()->value(), 70);
  EXPECT_EQ(box.getScrollArea(1, 1)->verticalScrollBar()->value(), 70);
  EXPECT_EQ(box.getScrollArea(0, 1)->verticalScrollBar()->value(), 0);
  box.setVerticalScrollValue(1, -5);
  EXPECT_EQ(box.getVerticalScrollBar(1)->value(), 0);
}

TEST_F(WSyncScrollBoxTest, ShrinkingDeletesTheRemovedCellsAndTheirWidgets) {
  WSyncScrollBox box;
  box.setRowCount(2);
  box.setColumnCount(2);
  QPointer<QScrollArea> cell = box.getScrollArea(1, 1);
  // The scroll area takes ownership of its widget, so the content must go when the cell does.
  QPointer<QWidget> content = new QWidget;
  cell->setWidget(content);
  QPointer<QScrollBar> rowBar = box.getVerticalScrollBar(1);
  box.setRowCount(1);
  // A QPointer turns null when its object is destroyed. No event loop runs in between, so the cell
  // must be deleted at once and not by deleteLater().
  EXPECT_TRUE(cell.isNull());
  EXPECT_TRUE(content.isNull());
  EXPECT_TRUE(rowBar.isNull());
  EXPECT_EQ(box.getScrollArea(1, 0), nullptr);
  EXPECT_NE(box.getScrollArea(0, 1), nullptr);
  QPointer<QScrollArea> lastColumn = box.getScrollArea(0, 1);
  box.setColumnCount(1);
  EXPECT_TRUE(lastColumn.isNull());

  int row = 0, column = 0;
  box.findCell(box.getScrollArea(0, 0), row, column);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 0);
  // The box itself is not a cell; both outputs are overwritten with -1, so earlier values do not
  // linger.
  box.findCell(&box, row, column);
  EXPECT_EQ(row, -1);
  EXPECT_EQ(column, -1);
  // A column outside the grid is answered with a maximum of 1 and a null bar.
  EXPECT_EQ(box.getHorizontalMaximum(5), 1);
  EXPECT_EQ(box.getHorizontalScrollBar(5), nullptr);
}

}  // namespace
