#pragma once

// Beat and bar lengths of a time signature, and the signature in force at a tick:
// the ground of every tick/measure conversion and of the per-bar readers.

#include <vector>

#include "core/model/masterRecords.h"
#include "core/model/types.h"

// Lengths are 64-bit so that long bars at fine divisions keep their length. A
// signature that measures no tick (numerator or denominator 0, or a beat shorter
// than one tick) counts as 4/4, and a division of 0 as one tick per quarter note:
// every caller divides by these lengths.
struct BarGeometry {
  u64 beat;
  u64 bar;
  u8 numerator;
};

BarGeometry barGeometry(u16 division, u8 numerator, u8 denominator);
BarGeometry barGeometry(u16 division, const tTS& ts);

// The last signature at or before tick; null before the first and for an empty list. A list
// out of time order is read as the walk reads it: up to its first signature past tick.
const tTS* signatureAt(const std::vector<tTS>& list, u64 tick);

// Measure and beat from 1, tick within the beat from 0.
struct MeasurePosition {
  u64 measure = 1;
  u16 beat = 1;
  u16 tick = 0;
};

// The walk of the tick to measure conversion: whole bars counted up to the last signature
// taken, then the position of a tick at or after that signature.
struct MeasureWalk {
  u64 measure = 1;  // of the bar that starts at `from`
  u64 from = 0;
  BarGeometry geometry{};

  explicit MeasureWalk(u16 division);
  // A signature out of time order counts no bars before it.
  void take(u16 division, const tTS& sig);
  MeasurePosition positionOf(u64 tick) const;
};
