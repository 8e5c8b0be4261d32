#pragma once

#include <cstdint>

#include "synth/effect/internal/upPrm.h"

namespace weff::rk30 {

// Defaults and ranges of the chorus types 0..17 (type 0 has no parameters).
class CChoUpPrm : public CUpPrm {
 public:
  explicit CChoUpPrm(uint16_t type);

  static bool isFlanger(uint16_t type);
};

}  // namespace weff::rk30
