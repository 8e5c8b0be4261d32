#pragma once

// The range of a chroma profile under one pixel row of a profile surface, which follows the
// colour map's vertical axis (index 0 at the bottom).

#include <algorithm>
#include <cmath>

struct wavProfileRange {
  bool sampled = false;
  double lo = 1;  // the smallest of 1 and every scaled sample
  double hi = 0;  // the largest of 0 and every scaled sample
};

// sample(j) gives sample j unscaled; a scale of 0 gives no samples, so nothing is divided by it.
template <typename Sample>
wavProfileRange profileRangeAt(int row, int height, int y1Zoom, double y1Offset, int size,
                               double scale, Sample sample) {
  wavProfileRange range;
  if (height <= 0 || y1Zoom <= 0 || scale == 0) return range;
  const double g =
      (static_cast<double>(height - row) / height + y1Zoom - 1 - y1Offset) * size / y1Zoom;
  const int first = std::max(static_cast<int>(std::floor(g)), 0);
  const int last = std::min(static_cast<int>(std::ceil(g)), size - 1);
  for (int j = first; j <= last; ++j) {
    const double value = sample(j) / scale;
    range.sampled = true;
    range.lo = std::min(range.lo, value);
    range.hi = std::max(range.hi, value);
  }
  return range;
}
