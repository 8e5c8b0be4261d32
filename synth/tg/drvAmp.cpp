/*
 * Sets a channel's volume and its rate at key on, or copies both from a left channel already set.
 */
#include "synth/tg/drvAmp.h"

#include "synth/core/vtg.h"
#include "synth/tg/drvCh.h"

namespace {
constexpr int16_t kRate = 80;
}

void DRV_AMP::Init(DRV_CH_C* channel, UTG_C* owner) {
  ch = channel;
  tg = owner;
}

void DRV_AMP::SetKeyOn(UTG_D_CNCTN* connection) {
  ch->chnl->volume = ReflectCtrlrAmp(0, connection, 0);
  ch->chnl->volumeRate = kRate;
}

void DRV_AMP::SetKeyOnRt(UTG_D_CNCTN*, DRV_CH_C* left) {
  ch->chnl->volume = left->chnl->volume;
  ch->chnl->volumeRate = left->chnl->volumeRate;
}

void DRV_AMP::ChgRealTimeAmp(UTG_D_CNCTN* connection) {
  // Event 1 marks a real-time change; the rate from key on is left alone.
  vtg_SetVolume(ch->chnl, ReflectCtrlrAmp(0, connection, 1));
}
