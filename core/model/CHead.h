#pragma once

#include "core/model/types.h"

// The header of a Standard MIDI File as last read or set. It is not kept in step
// with the track list: callers set it after reshaping the tracks.
class CHead {
 public:
  CHead() = default;
  CHead(const CHead&) = default;
  CHead& operator=(const CHead&) = default;
  CHead(CHead&&) noexcept = default;
  CHead& operator=(CHead&&) noexcept = default;
  virtual ~CHead() = default;

  s16 format = 0;
  s16 numTrks = 0;
  // Musical time resolution; time-code values are stored as found so a round trip
  // does not alter them.
  s16 division = 480;
};
