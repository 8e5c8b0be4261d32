#pragma once

// The larger keyboards: four-variation QLF2.0 styles, a meter per section and
// a size limit the user chooses.

#include "core/convert/ModelMode.h"

class TRBModelMode : public ModelMode {
 public:
  std::string getName() const override { return "TRB"; }
  u32 getStyleEnvPrm() const override { return 0x00000101; }
  bool isMutableStyleSizeLimit() const override { return true; }
  int getStyleSizeLimit() const override { return -1; }
};
