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
};
