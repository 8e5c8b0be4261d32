/*
 * Draws each pixel row's range of the profile as a line with a point at both ends, over the
 * background already painted.
 */
#include "app/widgets/views/wavPainter1D3.h"

#include <QPainter>

#include "app/widgets/views/wavProfileRange.h"

// A profile whose scale is 0 is not drawn at all: its rows would all be full-width lines.
void wavPainter1D3::drawContents(QPainter* painter) {
  const wavChromaView view = chroma();
  const int size = view.profile1Size();
  const double scale = view.profile1Scale();
  if (size == 0 || height() <= 0 || scale == 0) return;
  painter->setCompositionMode(QPainter::CompositionMode_Multiply);
  painter->setPen(linePen(Qt::black, 2));
  for (int row = 0; row < height(); ++row) {
    const wavProfileRange range = profileRangeAt(row, height(), mY1Zoom, mY1Offset, size, scale,
                                                 [&view](int j) { return view.profile1(j); });
    // At width 200, a range of 0.25 to 1.0 runs from x 50 to 199, since clamping pulls 200 back
    // inside.
    const QPoint lo(fractionToX(range.lo, true), row), hi(fractionToX(range.hi, true), row);
    painter->drawPoint(lo);
    painter->drawPoint(hi);
    painter->drawLine(lo, hi);
  }
}
