#pragma once

#include "core/model/types.h"

// The times at which song chord detection asks the recogniser for a chord:
// three per eighth note, just after the eighth, mid-way and on the next one.
class ScheduleMngrForChordDetect {
 public:
  explicit ScheduleMngrForChordDetect(u64 unit) : unit_(unit) {}
  virtual ~ScheduleMngrForChordDetect() = default;

  // Advances to the next detection time and returns it. From a new schedule:
  // D/12, 3D/8, D/2, D/2 + D/12 ... for D ticks per quarter note. The boundary
  // step rounds to the nearest eighth, so a drifting sum never skips one.
  u64 nextTime();
  // just: the last eighth-note boundary at or before t; pre: D/8 before it,
  // 0 when that would be negative.
  void getLastJustPre(u64 t, u64& pre, u64& just) const;

 private:
  enum class Phase { kAfterBoundary, kMid, kBoundary };

  u64 unit_;
  u64 time_ = 0;
  Phase phase_ = Phase::kAfterBoundary;
};
