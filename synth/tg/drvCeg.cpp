/*
 * Switches one channel's cutoff envelope off at key on, or copies the whole envelope from a left
 * channel already set, and reports the running segment.
 */
#include "synth/tg/drvCeg.h"

#include "synth/core/vtg.h"
#include "synth/tg/drvCh.h"

const uint8_t DRV_CEG::tCnvDrvCegSegment[8] = {1, 2, 3, 4, 5, 6, 7, 0};

void DRV_CEG::Init(DRV_CH_C* channel, UTG_C* owner) {
  ch = channel;
  tg = owner;
}

void DRV_CEG::SetKeyOn() {
  // The rates and levels keep their old values; SetKeyOnRt copies them along with the switch.
  ch->chnl->cegOn = 0;
}

void DRV_CEG::SetKeyOnRt(DRV_CH_C* left) {
  _VTG_CHNL& r = *ch->chnl;
  const _VTG_CHNL& l = *left->chnl;
  r.cegOn = l.cegOn;
  r.cegHoldTime = l.cegHoldTime;
  r.cegRate1 = l.cegRate1;
  r.cegRate2 = l.cegRate2;
  r.cegRate3 = l.cegRate3;
  r.cegReleaseRate = l.cegReleaseRate;
  r.cegInitialLevel = l.cegInitialLevel;
  r.cegLevel1 = l.cegLevel1;
  r.cegLevel2 = l.cegLevel2;
  r.cegLevel3 = l.cegLevel3;
  r.cegReleaseLevel = l.cegReleaseLevel;
}

int DRV_CEG::CalcSegment() {
  if (vtg_GetStatus(ch->chnl) == 0) return 0;
  const int s = vtg_GetCegSegment(ch->chnl);
  return s >= 0 && s < 8 ? tCnvDrvCegSegment[s] : 0;
}
