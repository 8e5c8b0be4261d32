#pragma once

// Groups a track's notes by onset: notes that start within the capture window
// of one grid point and finish before the next note starts form a chord; every
// other note stands alone.

#include <vector>

#include "core/chord/noteGroups.h"
#include "core/model/CTrk.h"
#include "core/model/result.h"
#include "core/model/tQntData.h"
#include "core/project/tMasterInfo.h"

class groupingNoteChord {
 public:
  using EvntList = CTrk::EvntList;
  using Pos = EvntList::iterator;

  virtual ~groupingNoteChord() = default;

  // Appends the groups of every note-on. Code 2 (nested) when a group fails.
  Result makeGroupList(EvntList& events, const tMasterInfo& master, const tQntPrmForWrk& window,
                       std::vector<_tGrpEvntList>& groups) const;
  // The notes in all of makeGroupList's groups of three notes or more, without
  // building them; the same codes as makeGroupList, notes untouched on failure.
  Result countNotesInChordsOfThreeOrMore(EvntList& events, const tQntPrmForWrk& window,
                                         s64& notes) const;
  // The group that starts at the note-on first; next is the first note-on after
  // it (or the end). Codes: 1 a tick unreadable, 2 (nested) a note-off not found.
  Result makeGroupListInSlit(EvntList& events, const Pos& first, Pos& next,
                             std::vector<_tGrpEvntList>& groups, const tQntPrmForWrk& window) const;
};
