#pragma once

// Groups a guitar part's notes by what rings together (a group gathers every
// note that starts while one of its notes sounds) and assigns each note the
// strings it can lie on, from how many notes above and below it sound with it.

#include <vector>

#include "core/chord/noteGroups.h"
#include "core/model/CTrk.h"
#include "core/model/result.h"

class groupingNoteGtrNTT {
 public:
  using EvntList = CTrk::EvntList;
  using Pos = EvntList::iterator;
  static constexpr unsigned kStringCount = 6;

  virtual ~groupingNoteGtrNTT() = default;

  // Codes: 2 (nested) a new group cannot be made, 3 (nested) a note cannot be added.
  Result makeGroupList(EvntList& events, std::vector<_tNoteGrpSchedule>& groups) const;
  // A new single-note group. Codes: 1 the note-on unreadable, 2 (nested) no note-off.
  Result createNewGrp(EvntList& events, std::vector<_tNoteGrpSchedule>& groups,
                      const Pos& noteOn) const;
  // Adds every later note that starts while the note at noteOn sounds. Codes:
  // 1 the note is not in the group, 2 a tick unreadable, 3 (nested) no note-off.
  Result addOverlapNote(EvntList& events, _tNoteGrpSchedule& group, const Pos& noteOn) const;
  static _tNoteGrpSchedule* getFindInSchedule(std::vector<_tNoteGrpSchedule>& groups,
                                              const Pos& noteOn);
  static adaptChordSchedule* getFindInGrpSchedule(
      const std::vector<std::unique_ptr<adaptChordSchedule>>& schedules, const Pos& noteOn);

  // The string masks of every schedule of a note within low..high; needs the
  // schedules' overlap lists.
  Result assignString(u8 low, u8 high, std::vector<_tNoteGrpSchedule>& groups) const;
  // One string for each schedule that has none yet and whose neighbours leave it free.
  Result assignString_sub(u8 low, u8 high, const std::vector<adaptChordSchedule*>& schedules) const;
  // The most notes above (upper) and below (lower) the schedule's note that ring
  // at one moment with it, among its overlapping schedules within low..high.
  void searchCrossoverUpperLower(const adaptChordSchedule& s, u8 low, u8 high, unsigned& upper,
                                 unsigned& lower) const;
  static bool isVacantString(const adaptChordSchedule& s, u8 mask);
};
