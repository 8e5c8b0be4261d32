/*
 * Answers every group query with 0 and ignores set-up and received values.
 */
#include "synth/tg/sysd.h"

void SYSD_C::Init(TQD_C*, uint8_t, uint8_t) {}

uint8_t SYSD_C::GetMessage(uint8_t, uint8_t) {
  return 0;
}

void SYSD_C::RcvMessage(uint8_t, uint8_t, uint8_t) {}
