#pragma once

// A grid of frameless scroll areas whose rows scroll together vertically and whose columns
// scroll together horizontally, through one shared scroll bar per row and per column. Each
// line may show zoom buttons; the box only keeps and announces the magnification, its owner
// decides what it means.

#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <memory>
#include <vector>

#include "app/widgets/views/ScrollLine.h"

class WSyncScrollBox : public QWidget {
  Q_OBJECT

 public:
  explicit WSyncScrollBox(QWidget* parent = nullptr);
  ~WSyncScrollBox() override;

  void setRowCount(int count);
  void setColumnCount(int count);
  int rowCount() const { return static_cast<int>(rowLines_.size()); }
  int columnCount() const { return static_cast<int>(columnLines_.size()); }

  // Null outside the grid.
  QScrollArea* getScrollArea(int row, int column) const;
  // -1 and -1 when the widget is no cell of the grid.
  void findCell(const QWidget* widget, int& row, int& column) const;

  void setRowHeight(int row, int height);
  void setColumnWidth(int column, int width);
  void setHorizontalZoomVisible(int column, bool visible);
  void setVerticalZoomVisible(int row, bool visible);

  void setHorizontalMagnification(int column, int value);
  void setHorizontalMinimum(int column, int value);
  void setHorizontalMaximum(int column, int value);
  void setVerticalMagnification(int row, int value);
  void setVerticalMinimum(int row, int value);
  void setVerticalMaximum(int row, int value);
  int getHorizontalMagnification(int column) const;
  int getHorizontalMinimum(int column) const;
  int getHorizontalMaximum(int column) const;
  int getVerticalMagnification(int row) const;
  int getVerticalMinimum(int row) const;
  int getVerticalMaximum(int row) const;

  QScrollBar* getHorizontalScrollBar(int column) const;
  QScrollBar* getVerticalScrollBar(int row) const;
  void setVerticalScrollValue(int row, int value);
  void setRowContentHeight(int row, int height);
  void setColumnContentWidth(int column, int width, int position);

  // Mode 1: the zoom buttons multiply by 2 and 0.5; otherwise they add 1 and -1.
  void setMode(int mode);

 signals:
  void horizontalMagnificationChanged(int column, int magnification);
  void verticalMagnificationChanged(int row, int magnification);

 public slots:
  void horizontalScrollBarValueChanged(int value);
  void verticalScrollBarValueChanged(int value);
  void horizontalZoomButtonClicked();
  void verticalZoomButtonClicked();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  using Lines = std::vector<std::unique_ptr<ScrollLine>>;

  ScrollLine* line(const Lines& lines, int index) const;
  QScrollArea* makeCell(int row, int column);
  void rewire();
  void layoutGrid();
  // Range, step and the cells' minimum width for a content this wide; the value stays.
  void fitColumnToContent(int column, int width);
  // The zoom step of a line's button; false when the sender is no zoom button.
  bool zoomStep(const Lines& lines, int& index, int& magnification) const;

  Lines rowLines_;
  Lines columnLines_;
  std::vector<std::vector<QScrollArea*>> grid_;  // grid_[row][column]
};
