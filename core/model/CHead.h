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
  // Ticks per quarter note; a value with the top bit set (SMPTE timing) is kept
  // and written back unchanged.
  s16 division = 480;
};
