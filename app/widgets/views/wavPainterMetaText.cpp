/*
 * Places each item by its tick through indexToX, in the order given, so items must ascend by tick.
 * A line is drawn only where the item itself is on screen, while its name may be pinned to the
 * left edge.
 */
#include "app/widgets/views/wavPainterMetaText.h"

#include <QPainter>

#include <utility>

wavPainterMetaText::wavPainterMetaText(std::vector<wavMetaItem> items, s64 length, int horZoom,
                                       double horOffset, int y1Zoom, double y1Offset,
                                       QWidget* parent, Qt::WindowFlags flags)
    : wavPainter(horZoom, horOffset, y1Zoom, y1Offset, parent, flags), mItems(std::move(items)) {
  mLength = length;
}

void wavPainterMetaText::drawBackground(QPainter* painter) {
  drawStandardBackground(painter);
}

// An empty song has no axis to place items on: the lane stays empty.
void wavPainterMetaText::drawContents(QPainter* painter) {
  if (mLength <= 0) return;
  painter->setCompositionMode(QPainter::CompositionMode_Multiply);
  painter->setPen(linePen(mForeColor, 1));
  const int right = width() - 1;
  for (size_t k = 0; k < mItems.size(); ++k) {
    const int x = indexToX(static_cast<int>(mItems[k].tick), false);
    // An item lasts until the next one starts and the last lasts to the right edge, so the last
    // name stays pinned however far it has scrolled off.
    const int next =
        k + 1 < mItems.size() ? indexToX(static_cast<int>(mItems[k + 1].tick), false) : right;
    if (x > right) continue;
    int labelX = x;
    if (x >= 0) {
      painter->drawLine(x, 0, x, height() - 1);
    } else if (next >= 0) {
      labelX = 0;
    } else {
      continue;
    }
    painter->drawText(QPoint(labelX + 2, height() - 1), QString::fromStdString(mItems[k].label));
  }
}
