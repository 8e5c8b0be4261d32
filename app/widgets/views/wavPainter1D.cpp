/*
 * Draws one point per pixel column at the height of a chroma row's mean. Colour depends on the
 * columns before it, so they must be visited from left to right. A row without non-zero cells lies
 * on the bottom line and counts as low.
 */
#include "app/widgets/views/wavPainter1D.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr double kHighMean = 0.2;
constexpr int kGreenAfter = 4;
constexpr int kRedAfter = 16;
constexpr int kPenWidth = 3;

// The mean of the non-zero cells; a negative value for a row without one.
double nonZeroMean(const wavChromaView& chroma, int row) {
  double sum = 0;
  int count = 0;
  for (int j = 0; j < chroma.rowLength(row); ++j) {
    const double value = chroma.cell(row, j);
    if (value == 0) continue;
    sum += value;
    ++count;
  }
  return count == 0 ? -1.0 : sum / count;
}
}  // namespace

void wavPainter1D::drawContents(QPainter* painter) {
  const wavChromaView view = chroma();
  const int n = view.rows();
  const int w = width();
  if (n == 0 || w <= 0 || mHorZoom <= 0) return;
  painter->setCompositionMode(QPainter::CompositionMode_Multiply);
  painter->setPen(linePen(Qt::black, kPenWidth));
  int lowRun = 0;
  for (int x = 0; x < w; ++x) {
    // At width 800, zoom 2, offset 0.5 and 1000 rows, x 400 reads row 500.
    const int row = std::clamp(
        static_cast<int>((static_cast<double>(x) / w + mHorOffset) * n / mHorZoom), 0, n - 1);
    const double mean = nonZeroMean(view, row);
    const int y = mean < 0 ? height() - 1 : valueToY(mean, true);
    if (mean >= kHighMean) {
      painter->setPen(linePen(Qt::black, kPenWidth));
      lowRun = 0;
    } else {
      // Tested before the count grows, so the fifth low column is the first green one and the
      // seventeenth the first red.
      if (lowRun >= kRedAfter) {
        painter->setPen(linePen(QColor(255, 0, 0), kPenWidth));
      } else if (lowRun >= kGreenAfter) {
        painter->setPen(linePen(QColor(0, 255, 0), kPenWidth));
      }
      ++lowRun;
    }
    painter->drawPoint(x, y);
  }
}
