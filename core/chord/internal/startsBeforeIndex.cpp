/*
 * Builds the tree from the leaves up: the starts fill its lower half, then each inner node takes
 * the earlier of its two halves.
 */
#include "core/chord/internal/startsBeforeIndex.h"

#include <algorithm>
#include <limits>

startsBeforeIndex::startsBeforeIndex(const std::vector<u64>& starts) {
  while (leaves_ < starts.size()) leaves_ *= 2;
  // Padding places start never, so no search finds them.
  earliest_.assign(2 * leaves_, std::numeric_limits<u64>::max());
  std::copy(starts.begin(), starts.end(), earliest_.begin() + static_cast<long>(leaves_));
  // A single leaf is itself the root, so the loop does not run.
  for (size_t node = leaves_ - 1; node >= 1; --node) {
    earliest_[node] = std::min(earliest_[2 * node], earliest_[2 * node + 1]);
  }
}
