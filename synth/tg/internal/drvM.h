#pragma once

#include "synth/tg/internal/drvCycle.h"
#include "synth/tg/internal/drvDamp.h"
#include "synth/tg/internal/drvRnd.h"

class UTG_C;

// The driver manager: the shared random source, damping list and driver cycle,
// and the triggers that start registered key-ons and listed damps together.
class DRV_M {
 public:
  void Init(UTG_C* tg);
  void KeyOnTrigger();
  void DampTrigger();

  DRV_RND rnd;
  DRV_CYCLE cycle;
  DRV_DAMP damp;
  UTG_C* owner = nullptr;
};
