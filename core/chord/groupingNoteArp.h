#pragma once

// Merges runs of single notes that step through different note numbers at an
// even pace (in whole grid steps) into one arpeggio group.

#include <cstddef>
#include <vector>

#include "core/chord/noteGroups.h"
#include "core/model/CTrk.h"
#include "core/model/result.h"

class groupingNoteArp {
 public:
  using EvntList = CTrk::EvntList;

  virtual ~groupingNoteArp() = default;

  // Code 1 (nested) when a run cannot be read.
  Result makeGroupList(EvntList& events, u64 gridStep, std::vector<_tGrpEvntList>& groups) const;
  // Walks the groups first..last; last comes back as the last group used: first
  // after a merge, else the last accepted one. Codes: 1 a tick unreadable, 2 a
  // grid step of 0.
  Result makeGroupListArea(EvntList& events, u64 gridStep, size_t first, size_t& last,
                           std::vector<_tGrpEvntList>& groups) const;
  static void gatherGroupListArea(size_t first, size_t last, std::vector<_tGrpEvntList>& groups);
};
