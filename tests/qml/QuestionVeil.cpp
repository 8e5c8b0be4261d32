/*
 * Counts the pixels that differ from an earlier picture darkened to half, leaving out given
 * rectangles.
 */
#include "tests/qml/QuestionVeil.h"

#include <QColor>
#include <algorithm>
#include <cstdlib>

namespace qmltest {

int changedBehind(const QImage& shown, const QImage& before, const std::vector<QRect>& left) {
  // Pictures of different size count as changed throughout.
  if (shown.size() != before.size()) return shown.width() * shown.height();
  int changed = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      if (std::any_of(left.begin(), left.end(), [&](const QRect& r) { return r.contains(x, y); }))
        continue;
      const QRgb now = shown.pixel(x, y);
      const QRgb was = before.pixel(x, y);
      // Two steps of rounding are allowed per channel: 201 halves to 100, so 98 to 102 pass.
      changed += std::abs(qRed(now) - qRed(was) / 2) > 2 ||
                 std::abs(qGreen(now) - qGreen(was) / 2) > 2 ||
                 std::abs(qBlue(now) - qBlue(was) / 2) > 2;
    }
  }
  return changed;
}

}  // namespace qmltest
