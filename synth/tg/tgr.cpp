/*
 * Keeps the tone generator's pointer; Reset and ChgPart change nothing.
 */
#include "synth/tg/tgr.h"

void TGR_M::Init(UTG_C* tg) {
  owner = tg;
}

void TGR_M::Reset() {}

void TGR_M::ChgPart(uint8_t, uint8_t, APART_C*) {}
