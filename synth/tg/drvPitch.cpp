/*
 * Sets a channel's pitch and portamento registers at key-on. Plain starts write fixed values,
 * while the right channel of a stereo pair copies its left one, which must have been started
 * first.
 */
#include "synth/tg/drvPitch.h"

#include "synth/tg/drvCh.h"

void DRV_PITCH::Init(DRV_CH_C* channel, UTG_C* owner) {
  ch = channel;
  tg = owner;
}

void DRV_PITCH::SetKeyOn() {
  ch->chnl->pitch = 0;
}

void DRV_PITCH::SetKeyOnRt(DRV_CH_C* left) {
  ch->chnl->pitch = left->chnl->pitch;
}

void DRV_PRTM::Init(DRV_CH_C* channel, UTG_D_MVMNT_TYPE kind) {
  ch = channel;
  movement = kind;
}

void DRV_PRTM::SetKeyOn() {
  _VTG_CHNL& r = *ch->chnl;
  r.portaOn = 1;
  // Source and target are equal, so there is no distance left to glide.
  r.portaSourceLevel = r.portaTargetLevel = 0;
  r.portaRate = 127;
}

void DRV_PRTM::SetKeyOnPrtm(DRV_CH_C*) {
  SetKeyOn();
}

void DRV_PRTM::SetKeyOnRt(DRV_CH_C* left) {
  ch->chnl->portaOn = left->chnl->portaOn;
  ch->chnl->portaSourceLevel = left->chnl->portaSourceLevel;
  ch->chnl->portaTargetLevel = left->chnl->portaTargetLevel;
  ch->chnl->portaRate = left->chnl->portaRate;
}

void DRV_PRTM::SetKeyOnRtPrtm(DRV_CH_C*, DRV_CH_C* left) {
  SetKeyOnRt(left);
}
