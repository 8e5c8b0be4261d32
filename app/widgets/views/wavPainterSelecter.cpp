/*
 * Maps the two selection ticks to pixels and fills between them at half opacity, so the surfaces
 * below stay visible.
 */
#include "app/widgets/views/wavPainterSelecter.h"

#include <QPainter>

wavPainterSelecter::wavPainterSelecter(s64 length, int horZoom, double horOffset, int y1Zoom,
                                       double y1Offset, QWidget* parent, Qt::WindowFlags flags)
    : wavPainter(horZoom, horOffset, y1Zoom, y1Offset, parent, flags) {
  mLength = length;
}

void wavPainterSelecter::drawContents(QPainter* painter) {
  if (!mSelVisible) return;
  const int left = indexToX(mSelStart, false);
  const int right = indexToX(mSelEnd, false) - 1;
  // Equal ticks put right one pixel before left, so an empty selection paints nothing.
  if (right < left) return;
  painter->setOpacity(0.5);
  painter->fillRect(QRect(QPoint(left, 0), QPoint(right, height() - 1)), Qt::yellow);
}
