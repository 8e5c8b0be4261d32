/*
 * Stores its owner; both polyphony reads answer 0 whatever is sounding.
 */
#include "synth/tg/asgn.h"

void ASGN_M::Init(UTG_C* tg) {
  owner = tg;
}

uint8_t ASGN_M::GetPolyNum() {
  return 0;
}

uint8_t ASGN_M::GetPolyMax() {
  return 0;
}
