/*
 * Starts a channel with its pitch envelope off, or copies the envelope registers from the left
 * channel of a stereo pair, whose own key-on must have run first.
 */
#include "synth/tg/drvPeg.h"

#include "synth/tg/drvCh.h"

void DRV_PEG::Init(DRV_CH_C* channel, UTG_C* owner) {
  ch = channel;
  tg = owner;
}

void DRV_PEG::SetKeyOn() {
  ch->chnl->pegOn = 0;
}

void DRV_PEG::SetKeyOnRt(DRV_CH_C* left) {
  _VTG_CHNL& r = *ch->chnl;
  const _VTG_CHNL& l = *left->chnl;
  r.pegOn = l.pegOn;
  r.pegHoldTime = l.pegHoldTime;
  r.pegRate1 = l.pegRate1;
  r.pegRate2 = l.pegRate2;
  r.pegRate3 = l.pegRate3;
  r.pegReleaseRate = l.pegReleaseRate;
  r.pegInitialLevel = l.pegInitialLevel;
  r.pegLevel1 = l.pegLevel1;
  r.pegLevel2 = l.pegLevel2;
  r.pegLevel3 = l.pegLevel3;
  r.pegReleaseLevel = l.pegReleaseLevel;
}
