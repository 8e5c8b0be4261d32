#pragma once

// Bar-list helpers of the rhythm analysis: positions in the effective bar
// list and the fill flags (4 marks a fill bar; the list grows when marking).

#include <algorithm>
#include <vector>

#include "core/analysis/rhythmBarScores.h"

namespace rhythmbars {

constexpr unsigned char kFillMark = 4;

// Standard scores of a bar's pattern distance: below kSimilar alike, above kDifferent apart.
constexpr double kSimilar = 45.0;
constexpr double kDifferent = 55.0;

// Position of the bar in the ascending effective bar list, -1 when absent.
inline int positionOf(const std::vector<int>& effectiveBars, int bar) {
  const auto it = std::lower_bound(effectiveBars.begin(), effectiveBars.end(), bar);
  if (it == effectiveBars.end() || *it != bar) return -1;
  return static_cast<int>(it - effectiveBars.begin());
}

inline bool isFillBar(const std::vector<unsigned char>& flags, int bar) {
  return bar >= 0 && static_cast<size_t>(bar) < flags.size() && flags[bar] == kFillMark;
}

inline void markFill(std::vector<unsigned char>& flags, int bar) {
  if (bar < 0) return;
  if (flags.size() <= static_cast<size_t>(bar)) flags.resize(static_cast<size_t>(bar) + 1, 0);
  flags[bar] = kFillMark;
}

// Share of scores below 45 in row `row`, columns first..last; 0 for an empty range.
inline double shareSimilar(const rhythmBarScores& scores, int row, int first, int last) {
  if (last < first) return 0.0;
  int similar = 0;
  for (int i = first; i <= last; ++i) similar += scores(row, i) < 45.0 ? 1 : 0;
  return static_cast<double>(similar) / (last - first + 1);
}

}  // namespace rhythmbars
