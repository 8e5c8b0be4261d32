#include "core/model/meterIndex.h"

#include <algorithm>

MeterIndex::MeterIndex(const std::vector<tTS>& list, u16 division)
    : list_(list), division_(division) {
  reach_.reserve(list.size());
  walks_.reserve(list.size() + 1);
  walks_.emplace_back(division);
  for (const tTS& sig : list) {
    reach_.push_back(reach_.empty() ? sig.time : std::max(reach_.back(), sig.time));
    walks_.push_back(walks_.back());
    walks_.back().take(division, sig);
  }
}

const tTS* MeterIndex::signatureAt(u64 tick) const {
  const auto past = std::upper_bound(reach_.begin(), reach_.end(), tick);
  return past == reach_.begin() ? nullptr : &list_[static_cast<size_t>(past - reach_.begin()) - 1];
}

MeasurePosition MeterIndex::positionOf(u64 tick) const {
  // Every signature before the stop lies before the tick and is taken; the one it stops at
  // is taken too when it lies on the tick.
  const auto stop = std::lower_bound(reach_.begin(), reach_.end(), tick);
  size_t taken = static_cast<size_t>(stop - reach_.begin());
  if (stop != reach_.end() && *stop == tick) ++taken;
  return walks_[taken].positionOf(tick);
}
