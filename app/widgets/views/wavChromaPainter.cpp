/*
 * Keeps the borrowed chroma record for derived painters and fills the shared background; the
 * record must stay valid while they draw.
 */
#include "app/widgets/views/wavChromaPainter.h"

wavChromaPainter::wavChromaPainter(const tAnalyzedCroma* croma, int horZoom, double horOffset,
                                   int y1Zoom, double y1Offset, QWidget* parent,
                                   Qt::WindowFlags flags)
    : wavPainter(horZoom, horOffset, y1Zoom, y1Offset, parent, flags), croma_(croma) {}

void wavChromaPainter::drawBackground(QPainter* painter) {
  drawStandardBackground(painter);
}
