#include "app/qml/WindowPlacement.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

int heightOf(const SeparateWindowShape& shape, int width) {
  return static_cast<int>(static_cast<float>(width) * shape.heightPerWidth);
}

// The widest width up to `width` whose height stays within `height`.
int widthWithin(const SeparateWindowShape& shape, int width, int height) {
  int fitting =
      std::min(width, static_cast<int>(static_cast<float>(height) / shape.heightPerWidth));
  while (fitting > 0 && heightOf(shape, fitting) > height) --fitting;
  return fitting;
}

qint64 coveredArea(const QRect& a, const QRect& b) {
  const QRect both = a.intersected(b);
  return both.isEmpty() ? 0 : static_cast<qint64>(both.width()) * both.height();
}

}  // namespace

QRect placeBesideMainWindow(const MainWindowPlace& main, const SeparateWindowShape& shape) {
  QMargins margins = main.frameMargins;
  margins.setTop(std::max(margins.top(), shape.titlebarHeight));
  // Content inside `area` keeps the whole frame on the display.
  const QRect area = main.available.marginsRemoved(margins);
  const auto contentAt = [&](int x, int y, int width) {
    const int height = heightOf(shape, width);
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - width));
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - height));
    return QRect(x, y, width, height);
  };

  // The window keeps its width where the display allows it; only a display too small for it
  // narrows it, down to its smallest.
  const int width = std::max(widthWithin(shape, std::min(shape.width, area.width()), area.height()),
                             shape.minWidth);
  const int height = heightOf(shape, width);

  // Beside on the right, title bars level.
  const int rightX = main.frame.right() + 1 + margins.left();
  if (rightX >= area.left() && rightX + width - 1 <= area.right() && height <= area.height()) {
    return contentAt(rightX, main.frame.top() + margins.top(), width);
  }

  // Below, left edges level.
  const int belowY = main.frame.bottom() + 1 + margins.top();
  if (belowY >= area.top() && belowY + height - 1 <= area.bottom()) {
    return contentAt(main.frame.left() + margins.left(), belowY, width);
  }

  // Over the main window: the place that hides the least of the sections, then of the window.
  const QRect& keep = main.sectionArea;
  std::vector<QRect> places = {
      contentAt(area.right() + 1 - width, area.top(), width),
      contentAt(area.right() + 1 - width, area.bottom() + 1 - height, width),
      contentAt(area.left(), area.bottom() + 1 - height, width),
      contentAt(area.left(), area.top(), width),
  };
  if (!keep.isEmpty()) {
    places.push_back(contentAt(keep.left(), keep.bottom() + 1 + margins.top(), width));
    places.push_back(contentAt(keep.left(), keep.top() - margins.bottom() - height, width));
    places.push_back(contentAt(keep.right() + 1 + margins.left(), keep.top(), width));
    places.push_back(contentAt(keep.left() - margins.right() - width, keep.top(), width));
  }
  const auto cost = [&](const QRect& content) {
    const QRect frame = content.marginsAdded(margins);
    return std::array<qint64, 2>{coveredArea(frame, keep), coveredArea(frame, main.frame)};
  };
  return *std::min_element(places.begin(), places.end(),
                           [&](const QRect& a, const QRect& b) { return cost(a) < cost(b); });
}
