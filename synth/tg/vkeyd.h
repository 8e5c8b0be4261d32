#pragma once

#include "synth/tg/vkey.h"

// The voice key of a part that plays a drum voice.
class VKEYD_C : public VKEY_BASE_C {
 public:
  VKEYD_C() : VKEY_BASE_C(1) {}
};
