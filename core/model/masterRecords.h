#pragma once

// The single records of a song's master record: time signatures, key
// signatures, tempo changes and markers. Every time is an absolute tick in the
// master record's division.

#include <string>

#include "core/model/types.h"

struct tTS {
  u64 time = 0;
  u8 numerator = 4;    // beats per bar, 1-255
  u8 denominator = 4;  // note value of a beat as a plain number (8 = eighth), not an exponent
};

struct tKS {
  u64 time = 0;
  u8 key = 0;   // root pitch class 0-11, 0 = C
  u8 mode = 0;  // 0 major, 1 minor; keyName row mode * 12 + key
};

struct tTempo {
  u64 time = 0;
  u64 tempo = 500000;  // microseconds per quarter note
};

struct tAllMarker {
  u64 time = 0;
  std::string text;  // as it stood in the song
};
