#pragma once

#include <cstddef>
#include <vector>

#include "core/model/types.h"

// Finds, after a given place of a list, the places whose start lies before a
// given tick without visiting the others: a tree holding the earliest start of
// every stretch of places. Each search costs its finds times the tree's depth.
class startsBeforeIndex {
 public:
  explicit startsBeforeIndex(const std::vector<u64>& starts);

  // Calls visit(place) for every place after `from` whose start is below tick,
  // in list order.
  template <typename Visit>
  void forEachAfter(size_t from, u64 tick, Visit&& visit) const {
    visitSpan(1, 0, leaves_, from + 1, tick, visit);
  }

 private:
  template <typename Visit>
  void visitSpan(size_t node, size_t low, size_t high, size_t from, u64 tick, Visit& visit) const {
    if (high <= from || earliest_[node] >= tick) return;
    if (high - low == 1) {
      visit(low);
      return;
    }
    const size_t middle = low + (high - low) / 2;
    visitSpan(2 * node, low, middle, from, tick, visit);
    visitSpan(2 * node + 1, middle, high, from, tick, visit);
  }

  size_t leaves_ = 1;
  std::vector<u64> earliest_;  // node 1 the root, node n's halves 2n and 2n + 1
};
