/*
 * Keeps address and namer pairs in a sorted list without duplicates, so that of can find an
 * address's namers by binary search; seal must run after the last addition and before lookups.
 */
#include "core/chord/internal/eventNamers.h"

#include <algorithm>
#include <functional>

namespace {

bool byAddressThenNamer(const eventNamers::Name& a, const eventNamers::Name& b) {
  // std::less orders unrelated pointers consistently, which the built-in operator does not
  // guarantee.
  if (a.first != b.first) return std::less<const void*>()(a.first, b.first);
  return a.second < b.second;
}

}  // namespace

void eventNamers::seal() {
  std::sort(names_.begin(), names_.end(), byAddressThenNamer);
  names_.erase(std::unique(names_.begin(), names_.end()), names_.end());
}

std::span<const eventNamers::Name> eventNamers::of(const void* address) const {
  const auto [first, last] = std::equal_range(
      names_.begin(), names_.end(), Name{address, 0},
      [](const Name& a, const Name& b) { return std::less<const void*>()(a.first, b.first); });
  return {first, last};
}
