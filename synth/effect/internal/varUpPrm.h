#pragma once

#include <cstdint>

#include "synth/effect/internal/upPrm.h"

namespace weff::rk30 {

// Defaults, ranges and controllable parameter of one variation type; types 0 and
// 1 have no ranges, a type above 43 takes the defaults of type 0.
class CVarUpPrm : public CUpPrm {
 public:
  explicit CVarUpPrm(uint16_t type);
};

}  // namespace weff::rk30
