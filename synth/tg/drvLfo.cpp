#include "synth/tg/drvLfo.h"

#include "synth/tg/drvCh.h"

void DRV_LFO::Init(DRV_CH_C* channel, UTG_C* owner, unsigned char count) {
  ch = channel;
  tg = owner;
  lfoCount = count;
  served = count > 0 ? 1 : 0;
}

void DRV_LFO::SetKeyOn() {
  _VTG_CHNL& r = *ch->chnl;
  r.lfoEgDelayTime = r.lfoEgFadeInTime = 0;
  if (served) r.lfoUnit[0] = VTG_VR_LFO_UNIT{};
}

void DRV_LFO::SetKeyOnRt(DRV_CH_C* left) {
  _VTG_CHNL& r = *ch->chnl;
  r.lfoEgDelayTime = left->chnl->lfoEgDelayTime;
  r.lfoEgFadeInTime = left->chnl->lfoEgFadeInTime;
  r.lfoUnit[0] = left->chnl->lfoUnit[0];
}
