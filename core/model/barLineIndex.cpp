#include "core/model/barLineIndex.h"

#include <algorithm>

BarLineIndex::BarLineIndex(const std::vector<u64>& barLines) : lines_(barLines) {
  if (std::is_sorted(barLines.begin(), barLines.end())) return;
  reach_.reserve(barLines.size());
  for (u64 line : barLines) reach_.push_back(reach_.empty() ? line : std::max(reach_.back(), line));
}

u64 BarLineIndex::barAt(u64 tick) const {
  if (lines_.empty() || tick < lines_.front()) return 0;
  const std::vector<u64>& keys = reach_.empty() ? lines_ : reach_;
  // The first key is at or before the tick, so the first past it is never the first.
  const auto past = std::upper_bound(keys.begin(), keys.end(), tick);
  return static_cast<u64>(past - keys.begin()) - 1;
}
