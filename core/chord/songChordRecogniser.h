#pragma once

#include "core/model/types.h"

// The four calls song chord detection makes of a chord recogniser, so the
// detection can be driven by the keyboard's recogniser or by a test double.
// Implementations may keep process-wide state: ChordDetect runs one at a time.
class songChordRecogniser {
 public:
  virtual ~songChordRecogniser() = default;

  // Forget every held key and report root 0, type 34 (no chord), bass root 0.
  virtual void if_ias_VInitialize() = 0;
  // One key event; velocity 0 releases the key.
  virtual void if_ias_VSendKeyOnOff(u8 note, u8 velocity) = 0;
  // One recognition job: beat 0-3 in quarter notes, offBeat 1 in the second
  // half of the beat, timing 0 on an eighth, 1 early in it, 2 later.
  virtual void if_ias_VMailJobIas(u8 beat, u8 offBeat, u8 timing) = 0;
  // The current chord: root and bass root 0-11, the chord type.
  virtual void if_ias_getChord(u8& root, u8& type, u8& bassRoot) = 0;
};
