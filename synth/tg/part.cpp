/*
 * Records a part's place in its group and starts its controllers; parameter queries return the
 * caller's fallback and received messages change nothing.
 */
#include "synth/tg/part.h"

void PART_C::Init(TQD_C* owner, uint8_t number, uint8_t index, uint8_t reset) {
  group = owner;
  partNumber = number;
  indexInGroup = index;
  ctrlr.Init(this, reset);
}

uint8_t PART_C::GetMessage(uint8_t, uint8_t, uint8_t fallback) {
  return fallback;
}

void PART_C::RcvMessage(uint8_t, uint8_t, uint8_t, uint8_t) {}
