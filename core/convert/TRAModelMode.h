#pragma once

// The smaller keyboards: two-variation QLF1.0 styles with the small fill set,
// one meter and a fixed size limit.

#include "core/convert/ModelMode.h"

class TRAModelMode : public ModelMode {
 public:
  std::string getName() const override { return "TRA"; }
  u32 getStyleEnvPrm() const override { return 0x01010000; }
  bool isMutableStyleSizeLimit() const override { return false; }
  int getStyleSizeLimit() const override { return 50; }
};
