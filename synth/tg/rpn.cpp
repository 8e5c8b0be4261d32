/*
 * Clears a part's parameter-number selection at set-up and on controller 127; 255 in the data
 * bytes lies outside the 7-bit MIDI range.
 */
#include "synth/tg/rpn.h"

void RPN_C::Init(PART_C* owner) {
  part = owner;
  RpnReset();
}

void RPN_C::RcvMsg(uint8_t controller, uint8_t) {
  if (controller == 127) RpnReset();
}

void RPN_C::RpnReset() {
  nrpnMsb = nrpnLsb = rpnMsb = rpnLsb = 127;
  dataMsb = dataLsb = 255;
  rpnState = 0;
}
