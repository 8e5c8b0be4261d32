/*
 * Resets the mode and first EQ unit at key on, or copies them from a left channel that has already
 * been set.
 */
#include "synth/tg/drvCeq.h"

#include "synth/tg/drvCh.h"

void DRV_CEQ::Init(DRV_CH_C* channel, UTGD_FS rate, unsigned char count) {
  ch = channel;
  fs = rate;
  stages = count;
}

void DRV_CEQ::SetKeyOnMono() {
  ch->chnl->ceqMode = 0;
  ch->chnl->ceqUnit[0] = VTG_VR_CEQ_UNIT{};
}

void DRV_CEQ::SetKeyOnRt(DRV_CH_C* left) {
  ch->chnl->ceqMode = left->chnl->ceqMode;
  ch->chnl->ceqUnit[0] = left->chnl->ceqUnit[0];
}
