#pragma once

// One portamento control (control change 84) of a track during chord
// adaptation, and the notes it ties together: the note A it names as the note
// to glide from, and the note-on B that follows it while A sounds. The track
// owns the events.

#include "core/model/CEvnt.h"

struct CPortCtrlInfo {
  bool effective = false;  // linked to a note A and its follower B
  CEvnt* ctrl = nullptr;
  CEvnt* srcNoteOn = nullptr;  // A's note-on
  CEvnt* srcNoteOff = nullptr;
  CEvnt* nextNoteOn = nullptr;  // B's note-on

  // Forgets the link; the control stays where it is until the clean-up.
  void reset() {
    effective = false;
    srcNoteOn = nullptr;
    srcNoteOff = nullptr;
    nextNoteOn = nullptr;
  }
  // Whether the record names the event in any role.
  bool refers(const CEvnt* e) const {
    return e != nullptr && (srcNoteOn == e || srcNoteOff == e || nextNoteOn == e);
  }
};
