/*
 * Takes the key-on delay from the bank's low 11 bits, 0 without a bank, caps it at 2000 and writes
 * it to the channel record; a right channel copies its left one.
 */
#include "synth/tg/internal/drvKdly.h"

#include "synth/tg/internal/drvCh.h"

void DRV_KDLY::Init(DRV_CH_C* channel) {
  ch = channel;
  fixedDelay = delayUsed = 0;
}

int16_t DRV_KDLY::CalcVceFixedKeyOnDelayTime() const {
  return ch->bnk ? static_cast<int16_t>(le_U16(ch->bnk->keyOnDelay) & 0x7FF) : 0;
}

void DRV_KDLY::SetKeyOn() {
  fixedDelay = CalcVceFixedKeyOnDelayTime();
  delayUsed = fixedDelay < kMaxDelay ? fixedDelay : kMaxDelay;
  ch->chnl->keyOnDelay = delayUsed;
}

void DRV_KDLY::SetKeyOnRt(DRV_CH_C* left) {
  fixedDelay = left->kdly.fixedDelay;
  delayUsed = left->kdly.delayUsed;
  ch->chnl->keyOnDelay = left->chnl->keyOnDelay;
}
