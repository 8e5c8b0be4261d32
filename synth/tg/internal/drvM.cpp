/*
 * Resets the shared driver parts and passes on the two triggers; key on needs an owner.
 */
#include "synth/tg/internal/drvM.h"

#include "synth/tg/utg.h"
#include "synth/voice/vtg.h"

void DRV_M::Init(UTG_C* tg) {
  owner = tg;
  rnd.Init();
  damp.Init();
  cycle.Init(10);
}

void DRV_M::KeyOnTrigger() {
  if (owner) vtg_KeyOn(owner->voiceGenerator);
}

void DRV_M::DampTrigger() {
  damp.DampCh();
}
