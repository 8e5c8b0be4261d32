#pragma once

// One row or column of the synchronised scroll box: its size, its zoom state and the shared
// scroll bar with the two zoom buttons. The widgets are children of the box; the line deletes
// them when the grid shrinks, so a removed line leaves nothing behind on screen.

#include <QPushButton>
#include <QScrollBar>

class ScrollLine {
 public:
  // A row line has a vertical bar, a column line a horizontal one. The buttons start hidden.
  ScrollLine(QWidget* box, Qt::Orientation orientation, int index);
  ~ScrollLine();
  ScrollLine(const ScrollLine&) = delete;
  ScrollLine& operator=(const ScrollLine&) = delete;

  int size = -1;  // fixed pixels; below 0 the line shares the free space
  bool zoomVisible = false;
  int magnification = 1;
  int minimum = 1;
  int maximum = 13;
  int contentWidth = -1;  // a column's content as its owner last set it; below 0 never set
  QScrollBar* scrollBar;
  QPushButton* zoomIn;
  QPushButton* zoomOut;
};
