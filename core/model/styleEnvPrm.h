#pragma once

// The style environment: which kind of style file the engine builds. Each byte
// holds 0 or 1; a new engine builds QLF2.0 styles with four variations, the
// normal fill set and a time signature per section.

#include "core/model/types.h"

struct styleEnvPrm {
  u8 QlfVersion = 1;  // 0 QLF1.0, 1 QLF2.0 (qlfVersionName)
  u8 VariCount = 1;   // 0 two variations, 1 four (variCountName)
  u8 FillAcmp = 0;    // 0 normal fill set, 1 small fill set (fillAcmpName)
  u8 indivTS = 0;     // 0 each section keeps its own time signature (indivTSName)

  // The form the model modes hand over: byte 0 in the lowest bits. Stored
  // settings and the mode table rely on this order.
  constexpr u32 pack() const {
    return u32{QlfVersion} | u32{VariCount} << 8 | u32{FillAcmp} << 16 | u32{indivTS} << 24;
  }
  static constexpr styleEnvPrm unpack(u32 packed) {
    return styleEnvPrm{static_cast<u8>(packed), static_cast<u8>(packed >> 8),
                       static_cast<u8>(packed >> 16), static_cast<u8>(packed >> 24)};
  }
  // Byte 0-3 of the packed form.
  constexpr u8 byteAt(int index) const { return static_cast<u8>(pack() >> (8 * (index & 3))); }

  bool operator==(const styleEnvPrm&) const = default;
};
