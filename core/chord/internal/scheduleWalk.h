#pragma once

// The schedules of a group that a conversion method works on, and the
// arithmetic shared by the candidate rules.

#include <vector>

#include "core/chord/noteGroups.h"

namespace scheduleWalk {

inline bool inZone(int note, u8 low, u8 high) {
  // A candidate must also be a MIDI note, whatever the zone's bounds.
  return note >= low && note <= high && note >= 0 && note <= 127;
}

// The pitch class of any signed note value.
inline int pitchClass(int v) {
  return ((v % 12) + 12) % 12;
}

// Live schedules of a note in low..high that start in from..to, in group
// order; the walk ends at the first note in the zone that starts at to or later.
inline std::vector<adaptChordSchedule*> collect(const _tNoteGrpSchedule& group, u64 from, u64 to,
                                                u8 low, u8 high) {
  std::vector<adaptChordSchedule*> out;
  for (const auto& s : group.schedules) {
    if (!s) continue;
    const bool zoned = s->noteNo >= low && s->noteNo <= high;
    if (zoned && s->onTime >= to) break;
    if (s->choice == adaptChordSchedule::kRemoved || !zoned || s->onTime < from) continue;
    out.push_back(s.get());
  }
  return out;
}

}  // namespace scheduleWalk
