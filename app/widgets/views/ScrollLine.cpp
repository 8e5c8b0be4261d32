/*
 * Creates a scroll bar and two hidden zoom buttons as children of the box and deletes them with
 * the line.
 */
#include "app/widgets/views/ScrollLine.h"

#include <QIcon>

namespace {
QPushButton* makeZoomButton(QWidget* box, int index, int offset, double magni, const char* off,
                            const char* on) {
  auto* button = new QPushButton(box);
  // The dynamic properties let a handler tell from the button alone which line it belongs to and
  // which step it stands for: +1 and 2.0 for zooming in, -1 and 0.5 for zooming out.
  button->setProperty("index", index);
  button->setProperty("offset", offset);
  button->setProperty("magni", magni);
  button->setProperty("mode", 0);
  button->setFocusPolicy(Qt::NoFocus);
  button->setFlat(true);
  button->setCheckable(false);
  QIcon icon;
  icon.addFile(off, QSize(), QIcon::Normal, QIcon::Off);
  icon.addFile(on, QSize(), QIcon::Normal, QIcon::On);
  button->setIcon(icon);
  button->setVisible(false);
  return button;
}
}  // namespace

ScrollLine::ScrollLine(QWidget* box, Qt::Orientation orientation, int index)
    : scrollBar(new QScrollBar(orientation, box)),
      zoomIn(makeZoomButton(box, index, 1, 2.0, ":/newPrefix/img/btn_zoom_in_off.png",
                            ":/newPrefix/img/btn_zoom_in_on.png")),
      zoomOut(makeZoomButton(box, index, -1, 0.5, ":/newPrefix/img/btn_zoom_out_off.png",
                             ":/newPrefix/img/btn_zoom_out_on.png")) {
  scrollBar->setProperty("index", index);
  scrollBar->setVisible(true);
}

// Deleting a child takes it out of its parent, so the box will not delete it again. The line must
// go before the box, which would otherwise destroy the widgets first and leave these pointers
// dangling.
ScrollLine::~ScrollLine() {
  delete scrollBar;
  delete zoomIn;
  delete zoomOut;
}
