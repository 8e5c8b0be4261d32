/*
 * Keeps the owning part; every source and note reads as 0.
 */
#include "synth/tg/ctrlr.h"

void CTRLR_C::Init(PART_C* owner, uint8_t) {
  part = owner;
}

int16_t CTRLR_C::GetCtrlrValue(uint8_t, uint8_t) {
  return 0;
}
