#pragma once

#include <vector>

#include "core/model/CSmf.h"
#include "core/model/types.h"

// Tick <-> microsecond conversion of one song, built from the tempo events of its first track.
// Before the first tempo event the song runs at that first tempo (or 500000 us without any).
class TempoMap {
 public:
  struct Entry {
    u64 tick = 0;
    u64 time = 0;   // microseconds from tick 0
    u64 tempo = 0;  // microseconds per quarter note
  };

  // A tempo event with other than three data bytes is skipped, not the end of the walk.
  void build(const CSmf& song);
  // time(a) - time(b), 0 when b lies after a.
  u64 microsecondsBetween(u64 toTick, u64 fromTick) const;
  // The tick reached at now for a pass that started at startTime from offsetTick.
  u64 tickAt(u64 now, u64 startTime, u64 offsetTick) const;

  s16 division() const { return division_; }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  u64 timeAt(u64 tick) const;
  u64 divisor() const { return division_ > 0 ? static_cast<u64>(division_) : 1; }

  s16 division_ = 1920;
  std::vector<Entry> entries_;
};
