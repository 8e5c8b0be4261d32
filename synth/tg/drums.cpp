/*
 * Records the kit's group and number; every parameter read answers 0.
 */
#include "synth/tg/drums.h"

void DRUMS_C::Init(TQD_C* owner, uint8_t kit, uint8_t) {
  group = owner;
  kitNumber = kit;
}

uint8_t DRUMS_C::GetParameter(uint8_t, uint8_t) {
  return 0;
}
