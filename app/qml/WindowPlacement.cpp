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

// The gap between two rectangles, across plus down; 0 where they touch or overlap.
int gapBetween(const QRect& a, const QRect& b) {
  const int across = std::max({0, a.left() - b.right() - 1, b.left() - a.right() - 1});
  const int down = std::max({0, a.top() - b.bottom() - 1, b.top() - a.bottom() - 1});
  return across + down;
}

}  // namespace

QRect placeBesideMainWindow(const MainWindowPlace& main, const SeparateWindowShape& shape,
                            const QRect& otherWindow) {
  QMargins margins = shape.frameMargins;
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

  // Frames that touch `frame` on its right and its left, tops level, then below and above it,
  // left edges level; moved onto the display.
  const auto around = [&](const QRect& frame) {
    return std::array<QRect, 4>{
        contentAt(frame.right() + 1 + margins.left(), frame.top() + margins.top(), width),
        contentAt(frame.left() - margins.right() - width, frame.top() + margins.top(), width),
        contentAt(frame.left() + margins.left(), frame.bottom() + 1 + margins.top(), width),
        contentAt(frame.left() + margins.left(), frame.top() - margins.bottom() - height, width)};
  };

  std::vector<QRect> places;
  // Beside the main window: only where the display leaves room for the whole frame there.
  for (const QRect& beside : around(main.frame)) {
    if (!beside.marginsAdded(margins).intersects(main.frame)) places.push_back(beside);
  }
  // Over the main window: the display's corners, and beside what the window should not hide.
  places.push_back(contentAt(area.right() + 1 - width, area.top(), width));
  places.push_back(contentAt(area.right() + 1 - width, area.bottom() + 1 - height, width));
  places.push_back(contentAt(area.left(), area.bottom() + 1 - height, width));
  places.push_back(contentAt(area.left(), area.top(), width));
  const QRect& keep = main.sectionArea;
  const QRect other = otherWindow.isEmpty() ? QRect() : otherWindow.marginsAdded(margins);
  for (const QRect& clear : {keep, other}) {
    if (clear.isEmpty()) continue;
    for (const QRect& beside : around(clear)) places.push_back(beside);
  }

  // Ties go to the earlier place.
  const auto cost = [&](const QRect& content) {
    const QRect frame = content.marginsAdded(margins);
    return std::array<qint64, 4>{coveredArea(frame, keep), coveredArea(frame, other),
                                 coveredArea(frame, main.frame), gapBetween(frame, main.frame)};
  };
  return *std::min_element(places.begin(), places.end(),
                           [&](const QRect& a, const QRect& b) { return cost(a) < cost(b); });
}
