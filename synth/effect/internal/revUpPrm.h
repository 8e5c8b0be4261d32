#pragma once

#include <cstdint>

#include "synth/effect/internal/upPrm.h"

namespace weff::rk30 {

// Defaults and ranges of the reverb types 0..18 (type 0 has no parameters); the
// room simulators 9..12 add their room dimensions.
class CRevUpPrm : public CUpPrm {
 public:
  explicit CRevUpPrm(uint16_t type);

  static bool isRoomSimulator(uint16_t type);
};

}  // namespace weff::rk30
