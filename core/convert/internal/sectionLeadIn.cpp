/*
 * Sorts the starts and removes repeats once, so that binary searches can answer each range query.
 */
#include "core/convert/internal/sectionLeadIn.h"

#include <algorithm>
#include <utility>

sectionLeadIns::sectionLeadIns(std::vector<u64> starts) : starts_(std::move(starts)) {
  std::sort(starts_.begin(), starts_.end());
  starts_.erase(std::unique(starts_.begin(), starts_.end()), starts_.end());
}

std::span<const u64> sectionLeadIns::startsBetween(u64 from, u64 to) const {
  const auto first = std::upper_bound(starts_.begin(), starts_.end(), from);
  // Searching from first keeps the range empty, not reversed, when to is not above from. Starts 0,
  // 480, 960 between 0 and 960 give 480.
  const auto last = std::lower_bound(first, starts_.end(), to);
  return {first, last};
}
