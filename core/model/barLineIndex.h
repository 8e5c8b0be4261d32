#pragma once

// The bar that holds any tick, found by a binary search over the bar lines after one pass
// over them: for callers that ask of many ticks (every time signature, every note), where
// infoCommonDecorator::convTimeToBar's walk for each would cost ticks times bars. The answers
// are convTimeToBar's for any list, one out of order included.

#include <vector>

#include "core/model/types.h"

class BarLineIndex {
 public:
  // The list is read in place: it must outlive the index and stay unchanged.
  explicit BarLineIndex(const std::vector<u64>& barLines);

  // As infoCommonDecorator::convTimeToBar over the list.
  u64 barAt(u64 tick) const;

 private:
  const std::vector<u64>& lines_;
  // For a list out of order only: reach_[k], the latest of bar lines 0..k. The walk stops at
  // the first bar line past the tick, which is the first whose reach passes it.
  std::vector<u64> reach_;
};
