#pragma once

#include <cstdint>

namespace weff::rk30 {

class CUpCalc;

inline constexpr int kVarRegisterSetCount = 20;

// Loads initial register set `set` (0..19) into the variation registers:
// coefficient words 109..187 and address words 36..62, zero where the set names
// none. Address words are samples at 44.1 kHz. A set outside the table loads 0.
void varLoadRegisterSet(CUpCalc& calc, int set);

}  // namespace weff::rk30
