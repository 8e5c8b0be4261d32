#pragma once

#include "core/model/CSmf.h"
#include "core/model/result.h"
#include "core/model/types.h"

// Whole-song edits on a song the caller owns: a deep copy and the division rescale.
class CSmfAccessor {
 public:
  // Divisions the rest of the system handles; others are rescaled on reading.
  static constexpr s16 kMinDivision = 48;
  static constexpr s16 kMaxDivision = 1920;

  explicit CSmfAccessor(CSmf* song) : song_(song) {}
  virtual ~CSmfAccessor() = default;

  // The song becomes a copy of source, made by writing source out and reading
  // it back, so the copy is exactly what a save and load would give.
  enum CopyStep : unsigned { kStore = 1, kLoad = 2, kNoCopyTarget = 3 };
  Result copyFrom(const CSmf& source);
  // Brings the division into kMinDivision..kMaxDivision, scaling every tick by
  // new / old and dropping the fraction. A division of 0 or an SMPTE time base
  // (top bit set) has no ticks per quarter to scale.
  enum DivisionStep : unsigned { kNoSong = 1, kNoTicksPerQuarter = 2 };
  Result remakeDivision();

 private:
  CSmf* song_;
};
