#include "app/widgets/views/wavPainter2D.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Index 0 is the colour above threshold 1, index 7 the one above threshold 8.
constexpr QRgb kLevelColor[8] = {qRgb(200, 200, 200), qRgb(160, 160, 160), qRgb(100, 100, 100),
                                 qRgb(64, 64, 64),    qRgb(0, 0, 0),       qRgb(0, 200, 0),
                                 qRgb(0, 0, 200),     qRgb(255, 0, 0)};

// The data indices under a pixel run from floor(p) to ceil(p), none when floor(p) lies outside
// 0 .. count - 1, and never past count - 1.
struct IndexSpan {
  int first = 0;
  int last = -1;
};

IndexSpan spanAt(double position, int count) {
  const double low = std::floor(position);
  if (low < 0 || low > count - 1) return {};
  return {static_cast<int>(low), std::min(static_cast<int>(std::ceil(position)), count - 1)};
}

}  // namespace

// The points go into one image drawn once: a pen change per point costs seconds on a long song.
// A point above threshold 8 is two pixels wide and high, written as such: drawn as pen points
// their round caps took more time than the rest of the map.
void wavPainter2D::drawContents(QPainter* painter) {
  const wavChromaView view = chroma();
  const int n = view.rows();
  const int w = width(), h = height();
  if (n == 0 || w <= 0 || h <= 0 || mHorZoom <= 0 || mY1Zoom <= 0) return;

  std::vector<IndexSpan> columnsOfRow(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    const double u = (static_cast<double>(h - y) / h + mY1Zoom - 1 - mY1Offset) * n / mY1Zoom;
    columnsOfRow[static_cast<size_t>(y)] = spanAt(u, n);
  }
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  for (int x = 0; x < w; ++x) {
    const IndexSpan rows = spanAt((mHorOffset + static_cast<double>(x) / w) * n / mHorZoom, n);
    if (rows.last < rows.first) continue;
    const int lastColumn[2] = {view.rowLength(rows.first) - 1, view.rowLength(rows.last) - 1};
    for (int y = 0; y < h; ++y) {
      const IndexSpan columns = columnsOfRow[static_cast<size_t>(y)];
      double largest = 0;
      for (int i = rows.first; i <= rows.last; ++i) {
        const int last = std::min(columns.last, lastColumn[i == rows.first ? 0 : 1]);
        for (int j = columns.first; j <= last; ++j) largest = std::max(largest, view.cell(i, j));
      }
      if (!(largest > mThresh[0])) continue;
      int level = 7;
      while (!(largest > mThresh[static_cast<size_t>(level)])) --level;
      if (level < 7) {
        reinterpret_cast<QRgb*>(image.scanLine(y))[x] = kLevelColor[level];
        continue;
      }
      for (int dy = std::max(y - 1, 0); dy <= y; ++dy) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(dy));
        for (int dx = std::max(x - 1, 0); dx <= x; ++dx) line[dx] = kLevelColor[7];
      }
    }
  }
  painter->setCompositionMode(QPainter::CompositionMode_Multiply);
  painter->drawImage(0, 0, image);
}
