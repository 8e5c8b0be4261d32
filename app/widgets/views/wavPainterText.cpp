/*
 * Draws the text at a fixed point, whatever the zoom or offset; Multiply blending darkens what
 * lies beneath instead of covering it.
 */
#include "app/widgets/views/wavPainterText.h"

#include <QPainter>

wavPainterText::wavPainterText(const QString& text, s64 length, int horZoom, double horOffset,
                               int y1Zoom, double y1Offset, QWidget* parent, Qt::WindowFlags flags)
    : wavPainter(horZoom, horOffset, y1Zoom, y1Offset, parent, flags), mText(text) {
  mLength = length;
}

void wavPainterText::drawContents(QPainter* painter) {
  painter->setCompositionMode(QPainter::CompositionMode_Multiply);
  painter->setPen(linePen(mForeColor, 1));
  painter->drawText(QPoint(10, 12), mText);
}
