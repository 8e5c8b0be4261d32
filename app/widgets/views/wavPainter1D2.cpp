/*
 * Draws two points per pixel row, the ends of the profile's range there. profileRangeAt() fetches
 * samples through the lambda, so the bit copy stays in the view. Rows without samples stay empty,
 * and values beyond the width land on its edge.
 */
#include "app/widgets/views/wavPainter1D2.h"

#include <QPainter>

#include "app/widgets/views/wavProfileRange.h"

void wavPainter1D2::drawContents(QPainter* painter) {
  const wavChromaView view = chroma();
  const int size = view.profile2Size();
  if (size == 0 || height() <= 0) return;
  painter->setCompositionMode(QPainter::CompositionMode_Multiply);
  painter->setPen(linePen(Qt::black, 2));
  for (int row = 0; row < height(); ++row) {
    const wavProfileRange range =
        profileRangeAt(row, height(), mY1Zoom, mY1Offset, size, view.profile2Scale(),
                       [&view](int j) { return view.profile2(j); });
    if (!range.sampled) continue;
    painter->drawPoint(fractionToX(range.lo, true), row);
    painter->drawPoint(fractionToX(range.hi, true), row);
  }
}
