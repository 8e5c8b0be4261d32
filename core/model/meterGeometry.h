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

// The last signature at or before tick; null before the first and for an empty list.
const tTS* signatureAt(const std::vector<tTS>& list, u64 tick);
