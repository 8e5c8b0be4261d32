#pragma once

#include <cstdint>

#include "synth/tg/vkey.h"

// The voice key of a part that plays a piano voice.
class VKPC_C : public VKEY_BASE_C {
 public:
  VKPC_C() : VKEY_BASE_C(2) {}
  // A piano parameter (special command 99).
  void RcvPrm(uint8_t, uint8_t) {}
};
