#pragma once

// Note groups of one track as chord adaptation judges them: notes struck
// together, grace notes, arpeggios and single notes by their note-on
// positions, and the guitar strategy's groups that own their notes' schedules.

#include <memory>
#include <vector>

#include "core/chord/adaptChordSchedule.h"
#include "core/model/CTrk.h"
#include "core/model/types.h"

namespace grpKind {
inline constexpr u8 kChord = 0;  // two or more notes struck together
inline constexpr u8 kGrace = 1;
inline constexpr u8 kArpeggio = 2;
inline constexpr u8 kSingle = 3;
}  // namespace grpKind

struct _tGrpEvntList {
  u8 kind = grpKind::kSingle;
  std::vector<CTrk::EvntList::iterator> events;  // note-ons in tick order
};

// Owns its schedules. Operations that work "on a copy" of a group take it by
// const reference: they change the schedules, never the group itself.
struct _tNoteGrpSchedule {
  u8 kind = grpKind::kSingle;
  std::vector<std::unique_ptr<adaptChordSchedule>> schedules;
};
