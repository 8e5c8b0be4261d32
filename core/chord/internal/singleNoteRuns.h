#pragma once

// Runs of consecutive one-note groups, the material of the grace and arpeggio
// groupings, and the merge both of them end in.

#include <cstddef>
#include <iterator>
#include <vector>

#include "core/chord/noteGroups.h"

namespace singleNoteRuns {

// Runs shorter than this are never merged.
inline constexpr size_t kMinRun = 3;

inline bool isSingle(const _tGrpEvntList& g) {
  return g.events.size() == 1;
}

// The last index of the run of single-note groups that starts at first.
inline size_t runEnd(const std::vector<_tGrpEvntList>& groups, size_t first) {
  size_t last = first;
  while (last + 1 < groups.size() && isSingle(groups[last + 1])) ++last;
  return last;
}

// Appends the notes of groups first+1..last to group first and removes them.
inline void gather(size_t first, size_t last, u8 kind, std::vector<_tGrpEvntList>& groups) {
  if (first >= last || last >= groups.size()) return;
  auto& into = groups[first].events;
  const auto from = groups.begin() + static_cast<std::ptrdiff_t>(first) + 1;
  const auto to = groups.begin() + static_cast<std::ptrdiff_t>(last) + 1;
  for (auto it = from; it != to; ++it)
    into.insert(into.end(), it->events.begin(), it->events.end());
  groups[first].kind = kind;
  groups.erase(from, to);
}

}  // namespace singleNoteRuns
