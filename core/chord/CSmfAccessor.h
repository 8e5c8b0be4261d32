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
  // it back, so the copy is exactly what a save and load would give. Codes:
  // 1 writing, 2 reading (nested), 3 no song.
  Result copyFrom(const CSmf& source);
  // Brings the division into kMinDivision..kMaxDivision, scaling every tick by
  // new / old and dropping the fraction. Codes: 1 no song, 2 a division of 0 or
  // an SMPTE time base (top bit set), which has no ticks per quarter to scale.
  Result remakeDivision();

 private:
  CSmf* song_;
};
