#include "core/project/SectionMarkers.h"

#include <array>

namespace {

// Bit number of a marker kind; kinds outside 2-15 map to bit 0.
constexpr std::array<int, 14> kKindBit = {1, 2, 3, 4, 5, 6, 7, 17, 8, 9, 10, 12, 13, 14};

int kindBit(s32 kind) {
  return kind >= 2 && kind <= 15 ? kKindBit[kind - 2] : 0;
}

// Bits of the kinds that name a section of each variation set.
constexpr u32 kTwoVariationMask = 1u << 0 | 1u << 1 | 1u << 4 | 1u << 5 | 1u << 9 | 1u << 13;
constexpr u32 kFourVariationMask = 0x7FFu | 1u << 12 | 1u << 13 | 1u << 14 | 1u << 17;

}  // namespace

bool SectionMarkers::isExist(int variationMode) const {
  if (variationMode != 0 && variationMode != 1) return false;
  const u32 mask = variationMode == 0 ? kTwoVariationMask : kFourVariationMask;
  for (const SectionMarker& marker : markers_) {
    if (marker.type == 0 || marker.type == 16) continue;
    if (mask >> kindBit(marker.type) & 1u) return true;
  }
  return false;
}
