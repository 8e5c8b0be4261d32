#pragma once

// Runs of consecutive one-note groups, the material of the grace and arpeggio
// groupings, and the merge both of them end in.

#include <cstddef>
#include <iterator>
#include <vector>

#include "core/chord/noteGroups.h"
#include "core/model/result.h"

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

// Calls area(first, last, resume) for every run of at least kMinRun single-note
// groups; area sets resume to the index the search goes on from.
template <typename Area>
Result forEachRun(std::vector<_tGrpEvntList>& groups, Area area) {
  enum Step : unsigned { kRunArea = 1 };
  size_t i = 0;
  while (i < groups.size()) {
    if (!isSingle(groups[i])) {
      ++i;
      continue;
    }
    const size_t last = runEnd(groups, i);
    if (last - i + 1 < kMinRun) {
      i = last + 1;
      continue;
    }
    size_t resume = last + 1;
    const Result r = area(i, last, resume);
    if (failed(r)) return failStep(kRunArea, r);
    i = resume;
  }
  return kOk;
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
