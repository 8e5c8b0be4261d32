#pragma once

// Merges runs of single notes that start and end within a short time of the
// run's first note into one grace-note group.

#include <cstddef>
#include <vector>

#include "core/chord/noteGroups.h"
#include "core/model/CTrk.h"
#include "core/model/result.h"

class groupingNoteGrace {
 public:
  using EvntList = CTrk::EvntList;

  virtual ~groupingNoteGrace() = default;

  // Code 1 (nested) when a run cannot be read.
  Result makeGroupList(EvntList& events, u64 threshold, std::vector<_tGrpEvntList>& groups) const;
  // Merges the groups first..last that fit within threshold of the first note;
  // last comes back as the last group merged (first when none). Codes: 1 a
  // tick unreadable, 2 (nested) a note-off not found.
  Result makeGroupListArea(EvntList& events, u64 threshold, size_t first, size_t& last,
                           std::vector<_tGrpEvntList>& groups) const;
  static void gatherGroupListArea(size_t first, size_t last, std::vector<_tGrpEvntList>& groups);
};
