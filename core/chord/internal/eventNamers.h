#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

// Which schedules or records name which event of a track: pairs of an address
// (an event's list node or the event itself) and the index of one that names
// it. A walk over the track looks up each event's namers instead of asking
// every schedule. Names dropped after sealing stay listed, so a user checks a
// namer before acting on it.
class eventNamers {
 public:
  using Name = std::pair<const void*, size_t>;

  void add(const void* address, size_t namer) { names_.emplace_back(address, namer); }
  // Orders the names for lookup; add nothing after it.
  void seal();
  // The namers of address, each once, in index order.
  std::span<const Name> of(const void* address) const;

 private:
  std::vector<Name> names_;
};
