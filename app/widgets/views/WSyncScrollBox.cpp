/*
 * Keeps a grid of scroll areas in step with one shared scroll bar per row and per column. Changing
 * a count creates or deletes cells and lines, then rewires the bars and lays everything out again.
 * A moved bar, shared or inside a cell, reaches a slot that reads the line number from the
 * sender's "index" property and copies the value to the other bars of that line. Zoom clicks take
 * a similar path through zoomStep, which works out the new magnification, and end in a signal. The
 * grid and the two line lists must always agree in size, since the rest indexes them together.
 */
#include "app/widgets/views/WSyncScrollBox.h"

#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

namespace {
// Sizes of the lines from the free length: fixed lines take theirs, the others share what is
// left, the first ones one pixel more while the rest does not divide evenly.
std::vector<int> shareLength(const std::vector<std::unique_ptr<ScrollLine>>& lines, int free) {
  std::vector<int> sizes;
  int rest = free;
  int sharing = 0;
  for (const auto& l : lines) {
    if (l->size >= 0) {
      rest -= l->size;
    } else {
      ++sharing;
    }
  }
  // A second pass is needed because the shares depend on all fixed sizes having been subtracted
  // first.
  for (const auto& l : lines) {
    if (l->size >= 0) {
      sizes.push_back(l->size);
      continue;
    }
    // Each step divides what is left by the lines still waiting: 100 over three lines gives 34, 33
    // and 33, which adds up exactly. The divisor is at least 1 here, as this line is itself still
    // counted.
    const int share = rest / sharing + (rest % sharing != 0 ? 1 : 0);
    sizes.push_back(share);
    rest -= share;
    --sharing;
  }
  return sizes;
}

// Sets a bar without the value signal reaching the box again.
template <typename Slot>
void setQuietly(QScrollBar* bar, int value, WSyncScrollBox* box, Slot slot) {
  if (bar->value() == value) return;
  // Only the box's own slot is taken off. Blocking all signals of the bar would also keep a scroll
  // area from hearing its bar, and its content would not move.
  QObject::disconnect(bar, &QScrollBar::valueChanged, box, slot);
  bar->setValue(value);
  QObject::connect(bar, &QScrollBar::valueChanged, box, slot);
}
}  // namespace

WSyncScrollBox::WSyncScrollBox(QWidget* parent) : QWidget(parent) {}

// Lines and cells are children of the box; the cells take their widgets with them.
WSyncScrollBox::~WSyncScrollBox() = default;

// Null for an index outside the list. The setters rely on this to ignore such an index, and the
// getters to fall back to 1 or null.
ScrollLine* WSyncScrollBox::line(const Lines& lines, int index) const {
  if (index < 0 || index >= static_cast<int>(lines.size())) return nullptr;
  return lines[static_cast<size_t>(index)].get();
}

QScrollArea* WSyncScrollBox::makeCell(int row, int column) {
  auto* cell = new QScrollArea(this);
  cell->setFrameShape(QFrame::NoFrame);
  // The scroll slots find their line through this property: the horizontal bar carries its column,
  // the vertical one its row.
  cell->horizontalScrollBar()->setProperty("index", column);
  cell->verticalScrollBar()->setProperty("index", row);
  // Qt does not show a child by itself when it is added to a parent that is already visible.
  cell->setVisible(true);
  return cell;
}

// Rows are added and removed at the end, so the remaining cells keep their index and their
// content. A negative count is taken as 0.
void WSyncScrollBox::setRowCount(int count) {
  count = std::max(count, 0);
  if (count == rowCount()) return;
  while (rowCount() < count) {
    // The number is read before the new line is stored, because rowCount() is the size of
    // rowLines_ and grows with it.
    const int row = rowCount();
    std::vector<QScrollArea*> cells;
    for (int column = 0; column < columnCount(); ++column) cells.push_back(makeCell(row, column));
    grid_.push_back(std::move(cells));
    rowLines_.push_back(std::make_unique<ScrollLine>(this, Qt::Vertical, row));
    connect(rowLines_.back()->zoomIn, &QPushButton::clicked, this,
            &WSyncScrollBox::verticalZoomButtonClicked);
    connect(rowLines_.back()->zoomOut, &QPushButton::clicked, this,
            &WSyncScrollBox::verticalZoomButtonClicked);
  }
  while (rowCount() > count) {
    // Deleting a cell also deletes the view placed in it, so pointers to views of a removed row
    // become invalid.
    for (QScrollArea* cell : grid_.back()) delete cell;
    grid_.pop_back();
    rowLines_.pop_back();
  }
  // New bars have no connection to the scroll slots until this runs.
  rewire();
  layoutGrid();
}

void WSyncScrollBox::setColumnCount(int count) {
  count = std::max(count, 0);
  if (count == columnCount()) return;
  while (columnCount() < count) {
    const int column = columnCount();
    // Each row gets one more cell, which keeps all rows as long as columnLines_. Without rows only
    // the line is added, and setRowCount creates the cells later, so the two counts can be set in
    // either order.
    for (int row = 0; row < rowCount(); ++row) {
      grid_[static_cast<size_t>(row)].push_back(makeCell(row, column));
    }
    columnLines_.push_back(std::make_unique<ScrollLine>(this, Qt::Horizontal, column));
    connect(columnLines_.back()->zoomIn, &QPushButton::clicked, this,
            &WSyncScrollBox::horizontalZoomButtonClicked);
    connect(columnLines_.back()->zoomOut, &QPushButton::clicked, this,
            &WSyncScrollBox::horizontalZoomButtonClicked);
  }
  while (columnCount() > count) {
    for (auto& cells : grid_) {
      delete cells.back();
      cells.pop_back();
    }
    columnLines_.pop_back();
  }
  rewire();
  layoutGrid();
}

QScrollArea* WSyncScrollBox::getScrollArea(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
  return grid_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

// Compares with the scroll areas themselves; a view inside a cell is not found.
void WSyncScrollBox::findCell(const QWidget* widget, int& row, int& column) const {
  row = -1;
  column = -1;
  for (int r = 0; r < rowCount(); ++r) {
    for (int c = 0; c < columnCount(); ++c) {
      if (getScrollArea(r, c) != widget) continue;
      row = r;
      column = c;
      return;
    }
  }
}

// Only stores the size, which takes effect at the next layoutGrid, for example on a resize. A
// negative size makes the row share the free height.
void WSyncScrollBox::setRowHeight(int row, int height) {
  if (ScrollLine* l = line(rowLines_, row)) l->size = height;
}

void WSyncScrollBox::setColumnWidth(int column, int width) {
  if (ScrollLine* l = line(columnLines_, column)) l->size = width;
}

void WSyncScrollBox::setHorizontalZoomVisible(int column, bool visible) {
  ScrollLine* l = line(columnLines_, column);
  if (l == nullptr) return;
  l->zoomVisible = visible;
  l->zoomIn->setVisible(visible);
  l->zoomOut->setVisible(visible);
  // The scroll bar gives up or regains the room of the two buttons, so the layout must follow.
  layoutGrid();
}

void WSyncScrollBox::setVerticalZoomVisible(int row, bool visible) {
  ScrollLine* l = line(rowLines_, row);
  if (l == nullptr) return;
  l->zoomVisible = visible;
  l->zoomIn->setVisible(visible);
  l->zoomOut->setVisible(visible);
  layoutGrid();
}

// The value is stored as given, without applying the limits and without a signal; the limits count
// only when a zoom button is clicked.
void WSyncScrollBox::setHorizontalMagnification(int column, int value) {
  if (ScrollLine* l = line(columnLines_, column)) l->magnification = value;
}
void WSyncScrollBox::setHorizontalMinimum(int column, int value) {
  if (ScrollLine* l = line(columnLines_, column)) l->minimum = value;
}
void WSyncScrollBox::setHorizontalMaximum(int column, int value) {
  if (ScrollLine* l = line(columnLines_, column)) l->maximum = value;
}
void WSyncScrollBox::setVerticalMagnification(int row, int value) {
  if (ScrollLine* l = line(rowLines_, row)) l->magnification = value;
}
void WSyncScrollBox::setVerticalMinimum(int row, int value) {
  if (ScrollLine* l = line(rowLines_, row)) l->minimum = value;
}
void WSyncScrollBox::setVerticalMaximum(int row, int value) {
  if (ScrollLine* l = line(rowLines_, row)) l->maximum = value;
}

int WSyncScrollBox::getHorizontalMagnification(int column) const {
  const ScrollLine* l = line(columnLines_, column);
  return l != nullptr ? l->magnification : 1;
}
int WSyncScrollBox::getHorizontalMinimum(int column) const {
  const ScrollLine* l = line(columnLines_, column);
  return l != nullptr ? l->minimum : 1;
}
int WSyncScrollBox::getHorizontalMaximum(int column) const {
  const ScrollLine* l = line(columnLines_, column);
  return l != nullptr ? l->maximum : 1;
}
int WSyncScrollBox::getVerticalMagnification(int row) const {
  const ScrollLine* l = line(rowLines_, row);
  return l != nullptr ? l->magnification : 1;
}
int WSyncScrollBox::getVerticalMinimum(int row) const {
  const ScrollLine* l = line(rowLines_, row);
  return l != nullptr ? l->minimum : 1;
}
int WSyncScrollBox::getVerticalMaximum(int row) const {
  const ScrollLine* l = line(rowLines_, row);
  return l != nullptr ? l->maximum : 1;
}

QScrollBar* WSyncScrollBox::getHorizontalScrollBar(int column) const {
  const ScrollLine* l = line(columnLines_, column);
  return l != nullptr ? l->scrollBar : nullptr;
}

QScrollBar* WSyncScrollBox::getVerticalScrollBar(int row) const {
  const ScrollLine* l = line(rowLines_, row);
  return l != nullptr ? l->scrollBar : nullptr;
}

void WSyncScrollBox::setVerticalScrollValue(int row, int value) {
  // Set with its signal on, so that the slot moves the row's cells along. The bar itself cuts off
  // values above its range.
  if (QScrollBar* bar = getVerticalScrollBar(row)) bar->setValue(std::max(value, 0));
}

void WSyncScrollBox::setRowContentHeight(int row, int height) {
  QScrollBar* bar = getVerticalScrollBar(row);
  if (bar == nullptr) return;
  // A content of 500 with a page of 300 scrolls from 0 to 200. For a content smaller than the page
  // the maximum is negative, and Qt then leaves 0 as the only value.
  bar->setRange(0, height - bar->pageStep());
  for (QScrollArea* cell : grid_[static_cast<size_t>(row)]) {
    if (QWidget* content = cell->widget()) content->setMinimumHeight(height);
  }
}

void WSyncScrollBox::setColumnContentWidth(int column, int width, int position) {
  ScrollLine* l = line(columnLines_, column);
  if (l == nullptr) return;
  // Remembered so that layoutGrid can restore the range after a resize.
  l->contentWidth = width;
  fitColumnToContent(column, width);
  // Must follow the new range, or the bar would cut the value off at the old one. The position
  // ends up a quarter page from the left edge: 1000 with a page of 400 scrolls to 900.
  l->scrollBar->setValue(std::max(position - l->scrollBar->pageStep() / 4, 0));
}

void WSyncScrollBox::fitColumnToContent(int column, int width) {
  // Not checked for null: callers must pass an existing column, and its page step must already be
  // up to date.
  QScrollBar* bar = getHorizontalScrollBar(column);
  const int page = bar->pageStep();
  bar->setRange(0, width - page);
  bar->setSingleStep(page / 2);
  for (const auto& cells : grid_) {
    if (QWidget* content = cells[static_cast<size_t>(column)]->widget()) {
      content->setMinimumWidth(width);
    }
  }
}

// The mode lives on the buttons, where zoomStep reads it, so a call reaches only the lines that
// exist at that moment.
void WSyncScrollBox::setMode(int mode) {
  for (const Lines* lines : {&rowLines_, &columnLines_}) {
    for (const auto& l : *lines) {
      l->zoomIn->setProperty("mode", mode);
      l->zoomOut->setProperty("mode", mode);
    }
  }
}

void WSyncScrollBox::rewire() {
  const auto horizontal = &WSyncScrollBox::horizontalScrollBarValueChanged;
  const auto vertical = &WSyncScrollBox::verticalScrollBarValueChanged;
  const auto wire = [this](QScrollBar* bar, auto slot) {
    // Runs after every count change, also for bars wired earlier. Without removing the old
    // connection first, those would call the slot several times per move. The null slot clears
    // only connections to this box.
    disconnect(bar, &QScrollBar::valueChanged, this, nullptr);
    connect(bar, &QScrollBar::valueChanged, this, slot);
  };
  for (const auto& l : rowLines_) wire(l->scrollBar, vertical);
  for (const auto& l : columnLines_) wire(l->scrollBar, horizontal);
  for (const auto& cells : grid_) {
    for (QScrollArea* cell : cells) {
      // The cells' own bars are hidden but still hold the scroll position and report changes, such
      // as those from the mouse wheel.
      cell->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      cell->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      wire(cell->horizontalScrollBar(), horizontal);
      wire(cell->verticalScrollBar(), vertical);
    }
  }
}

void WSyncScrollBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutGrid();
}

void WSyncScrollBox::layoutGrid() {
  const int boxWidth = width();
  const int boxHeight = height();
  // The size hint of the first bar stands for all of them: horizontal bars lie below the grid,
  // vertical ones to its right.
  const int barHeight =
      columnLines_.empty() ? 0 : columnLines_.front()->scrollBar->sizeHint().height();
  const int barWidth = rowLines_.empty() ? 0 : rowLines_.front()->scrollBar->sizeHint().width();
  const std::vector<int> heights =
      shareLength(rowLines_, columnLines_.empty() ? boxHeight : boxHeight - barHeight);
  const std::vector<int> widths =
      shareLength(columnLines_, rowLines_.empty() ? boxWidth : boxWidth - barWidth);

  int y = 0;
  for (int r = 0; r < rowCount(); ++r) {
    const int rowHeight = heights[static_cast<size_t>(r)];
    int x = 0;
    for (int c = 0; c < columnCount(); ++c) {
      const int columnWidth = widths[static_cast<size_t>(c)];
      getScrollArea(r, c)->setGeometry(x, y, columnWidth, rowHeight);
      x += columnWidth;
    }
    ScrollLine& l = *rowLines_[static_cast<size_t>(r)];
    // The buttons are squares as wide as the bar, stacked at the lower end of the row. With a bar
    // width of 16, the bar is 32 pixels shorter.
    const int zoom = l.zoomVisible ? 2 * barWidth : 0;
    l.scrollBar->setGeometry(x, y, boxWidth - x, rowHeight - zoom);
    l.scrollBar->setPageStep(rowHeight);
    if (l.zoomVisible) {
      l.zoomOut->setGeometry(x, y + rowHeight - 2 * barWidth, barWidth, barWidth);
      l.zoomIn->setGeometry(x, y + rowHeight - barWidth, barWidth, barWidth);
    }
    // A row whose first cell shows nothing keeps its range.
    if (columnCount() > 0) {
      if (const QWidget* content = getScrollArea(r, 0)->widget()) {
        // Uses the minimum height because that is where setRowContentHeight stores the content's
        // height.
        l.scrollBar->setRange(0, content->minimumHeight() - rowHeight);
      }
    }
    y += rowHeight;
  }

  // From here y is the lower edge of the last row, where the horizontal bars start; they take the
  // height that remains.
  int x = 0;
  for (int c = 0; c < columnCount(); ++c) {
    const int columnWidth = widths[static_cast<size_t>(c)];
    ScrollLine& l = *columnLines_[static_cast<size_t>(c)];
    const int zoom = l.zoomVisible ? 2 * barHeight : 0;
    l.scrollBar->setGeometry(x, y, columnWidth - zoom, boxHeight - y);
    // Must come before fitColumnToContent, which reads the page step to work out the range.
    l.scrollBar->setPageStep(columnWidth);
    if (l.zoomVisible) {
      l.zoomOut->setGeometry(x + columnWidth - 2 * barHeight, y, barHeight, barHeight);
      l.zoomIn->setGeometry(x + columnWidth - barHeight, y, barHeight, barHeight);
    }
    // The song keeps its width through a resize, and the view stays where it was; a content
    // narrower than the column fills it.
    if (rowCount() > 0) fitColumnToContent(c, std::max(l.contentWidth, columnWidth));
    x += columnWidth;
  }
}

void WSyncScrollBox::horizontalScrollBarValueChanged(int value) {
  // sender() is set only while a signal is being delivered. A direct call therefore finds no index
  // and does nothing.
  const QVariant index = sender() != nullptr ? sender()->property("index") : QVariant();
  if (!index.isValid()) return;
  const int column = index.toInt();
  const auto slot = &WSyncScrollBox::horizontalScrollBarValueChanged;
  if (QScrollBar* bar = getHorizontalScrollBar(column)) setQuietly(bar, value, this, slot);
  if (column < 0 || column >= columnCount()) return;
  for (const auto& cells : grid_) {
    // The bar that sent the signal already has the value and is skipped. Setting the others
    // quietly matters when ranges differ: a cell that ends at 200 would take 500 as 200 and
    // otherwise send 200 back to the whole column.
    setQuietly(cells[static_cast<size_t>(column)]->horizontalScrollBar(), value, this, slot);
  }
}

void WSyncScrollBox::verticalScrollBarValueChanged(int value) {
  const QVariant index = sender() != nullptr ? sender()->property("index") : QVariant();
  if (!index.isValid()) return;
  const int row = index.toInt();
  const auto slot = &WSyncScrollBox::verticalScrollBarValueChanged;
  // The shared bar follows when a cell was scrolled, and the cells follow when the shared bar was
  // moved.
  if (QScrollBar* bar = getVerticalScrollBar(row)) setQuietly(bar, value, this, slot);
  if (row < 0 || row >= rowCount()) return;
  for (QScrollArea* cell : grid_[static_cast<size_t>(row)]) {
    setQuietly(cell->verticalScrollBar(), value, this, slot);
  }
}

bool WSyncScrollBox::zoomStep(const Lines& lines, int& index, int& magnification) const {
  const auto* button = qobject_cast<const QPushButton*>(sender());
  if (button == nullptr) return false;
  const QVariant lineIndex = button->property("index");
  const QVariant offset = button->property("offset");
  if (!lineIndex.isValid() || !offset.isValid()) return false;
  index = lineIndex.toInt();
  const ScrollLine* l = line(lines, index);
  const int current = l != nullptr ? l->magnification : 1;
  // The product is cut to an integer, so halving 3 gives 1 and halving 1 gives 0, which the
  // minimum then raises.
  int next = button->property("mode").toInt() == 1
                 ? static_cast<int>(button->property("magni").toDouble() * current)
                 : current + offset.toInt();
  // The maximum wins over a minimum above it.
  next = std::max(next, l != nullptr ? l->minimum : 1);
  next = std::min(next, l != nullptr ? l->maximum : 1);
  // At a limit the clamped value equals the current one, so the click changes nothing and no
  // signal is sent.
  if (next == current) return false;
  magnification = next;
  // True guarantees an index inside the list, which is why the two click slots use it unchecked.
  return l != nullptr;
}

void WSyncScrollBox::horizontalZoomButtonClicked() {
  int column = 0, magnification = 0;
  if (!zoomStep(columnLines_, column, magnification)) return;
  // Stored before the signal, so a receiver that asks the box for the magnification already gets
  // the new value. The content width is not touched here.
  columnLines_[static_cast<size_t>(column)]->magnification = magnification;
  emit horizontalMagnificationChanged(column, magnification);
}

void WSyncScrollBox::verticalZoomButtonClicked() {
  int row = 0, magnification = 0;
  // Both results are filled in only on success; otherwise the click ends here.
  if (!zoomStep(rowLines_, row, magnification)) return;
  rowLines_[static_cast<size_t>(row)]->magnification = magnification;
  emit verticalMagnificationChanged(row, magnification);
}
