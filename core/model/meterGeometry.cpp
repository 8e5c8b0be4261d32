/*
 * Turns a signature into beat and bar lengths and counts measures with them. A MeasureWalk begins
 * in 4/4 at tick 0; signatures are fed through take in list order, and positionOf then divides
 * what lies past the last one.
 */
#include "core/model/meterGeometry.h"

#include <algorithm>

BarGeometry barGeometry(u16 division, u8 numerator, u8 denominator) {
  const u64 quarter = std::max<u64>(division, 1);
  if (numerator != 0 && denominator != 0) {
    // Integer division: at 480 ticks a quarter, 6/8 gives a beat of 240 and a bar of 1440.
    const u64 beat = 4 * quarter / denominator;
    if (beat != 0) return {beat, beat * numerator, numerator};
  }
  return {quarter, 4 * quarter, 4};
}

BarGeometry barGeometry(u16 division, const tTS& ts) {
  return barGeometry(division, ts.numerator, ts.denominator);
}

const tTS* signatureAt(const std::vector<tTS>& list, u64 tick) {
  const tTS* found = nullptr;
  for (const tTS& ts : list) {
    if (ts.time > tick) break;
    found = &ts;
  }
  return found;
}

MeasureWalk::MeasureWalk(u16 division) : geometry(barGeometry(division, 4, 4)) {}

void MeasureWalk::take(u16 division, const tTS& sig) {
  // Measured with the old geometry, so this must precede the next line; an unfinished bar is
  // dropped from the count.
  if (sig.time > from) measure += (sig.time - from) / geometry.bar;
  geometry = barGeometry(division, sig);
  from = sig.time;
}

MeasurePosition MeasureWalk::positionOf(u64 tick) const {
  const u64 bars = (tick - from) / geometry.bar;
  const u64 barStart = from + bars * geometry.bar;
  const u64 beats = (tick - barStart) / geometry.beat;
  return {measure + bars, static_cast<u16>(beats + 1),
          static_cast<u16>(tick - barStart - beats * geometry.beat)};
}
