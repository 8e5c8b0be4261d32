#pragma once

#include <cstdint>

namespace wsyn::sopw::suef {

// Level tables of the effect unit. Levels are integers in 1/64 octave, 0 = unity;
// set 0 holds exact curves, set 1 the same curves in steps of 4 with a linear
// exponent, set 2 mixes the exponent of set 0 with the rest of set 1.
struct UefLevelTables {
  float exponent[64];
  int32_t attenuation[256];
  int32_t pan[132];
  int32_t ret[128];
};

// The tables of set 0, 1 or 2 (any other number is treated as 2). Built once.
const UefLevelTables& uef_LevelTables(int set);

// lin(L): 2^(L/64) through the set's exponent table; 0 below -1023.
float uef_LevelToLinear(const UefLevelTables& tables, int32_t level);

// GM2 effect-control conversions from a 0..127 value to a processor parameter.
struct UefGm2Tables {
  uint8_t reverbTime[128];
  uint8_t chorusRate[128];
  uint8_t chorusDepth41[128];
  uint8_t chorusDepth43[128];
  uint8_t chorusFeedback41[128];
  uint8_t chorusFeedback43[128];
};

const UefGm2Tables& uef_Gm2Tables();

}  // namespace wsyn::sopw::suef
