#include "core/model/meterGeometry.h"

#include <algorithm>

BarGeometry barGeometry(u16 division, u8 numerator, u8 denominator) {
  const u64 quarter = std::max<u64>(division, 1);
  if (numerator != 0 && denominator != 0) {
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
