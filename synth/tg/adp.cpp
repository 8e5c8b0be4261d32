/*
 * Keeps the part's owner, number and setting pointer; message reads answer 0 and received messages
 * are dropped.
 */
#include "synth/tg/adp.h"

const AD_PART_SETTING tAdpSetting = {0};

void ADP_C::Init(UTG_C* tg, uint8_t number, const AD_PART_SETTING* adSetting) {
  owner = tg;
  partNumber = number;
  setting = adSetting;
}

uint8_t ADP_C::GetMessage(uint8_t, uint8_t) {
  return 0;
}

void ADP_C::RcvMessage(uint8_t, uint8_t, uint8_t) {}
