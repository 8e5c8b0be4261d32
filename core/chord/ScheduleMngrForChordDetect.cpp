/*
 * Steps a running tick through three phases per eighth note, and separately maps a given tick to
 * its eighth boundary without touching that state.
 */
#include "core/chord/ScheduleMngrForChordDetect.h"

#include <cmath>

u64 ScheduleMngrForChordDetect::nextTime() {
  switch (phase_) {
    case Phase::kAfterBoundary:
      time_ += unit_ / 12;
      phase_ = Phase::kMid;
      break;
    case Phase::kMid:
      time_ += 7 * unit_ / 24;
      phase_ = Phase::kBoundary;
      break;
    case Phase::kBoundary: {
      const u64 eighth = unit_ / 2;
      if (eighth == 0) break;  // no grid to step on; the caller refuses such units
      // With unit 100 the steps truncate to 8 and 37; (37 + 12) / 50 rounds to 1, giving 50.
      const double eighths = static_cast<double>(time_ + unit_ / 8) / static_cast<double>(eighth);
      time_ = static_cast<u64>(std::round(eighths)) * eighth;
      phase_ = Phase::kAfterBoundary;
      break;
    }
  }
  return time_;
}

void ScheduleMngrForChordDetect::getLastJustPre(u64 t, u64& pre, u64& just) const {
  just = unit_ == 0 ? 0 : (2 * t / unit_) * unit_ / 2;
  pre = just < unit_ / 8 ? 0 : just - unit_ / 8;
}
