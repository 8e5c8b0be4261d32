/*
 * Writes a channel's filter fields at key on, or copies them from the left channel, which must be
 * set first.
 */
#include "synth/tg/drvDcf.h"

#include "synth/tg/drvCh.h"

void DRV_DCF::Init(DRV_CH_C* channel, UTG_C* owner, unsigned char count) {
  ch = channel;
  tg = owner;
  dcfCount = count;
  // At most 2, so a count of 3 gives 2; SetKeyOn tests dcfCount instead.
  served = count < 2 ? count : 2;
}

void DRV_DCF::SetKeyOn() {
  _VTG_CHNL& r = *ch->chnl;
  r.dcfWideRange = 0;
  r.dcfConnection = 0;
  r.dcfReserved = 0;
  // The record holds one unit in this model.
  if (dcfCount == 0) return;
  r.dcfUnit[0] = VTG_VR_DCF_UNIT{};
  r.dcfUnit[0].cutoff = 19200;
  r.dcfUnit[0].cutoffRate = 68;
}

void DRV_DCF::SetKeyOnRt(DRV_CH_C* left) {
  _VTG_CHNL& r = *ch->chnl;
  r.dcfWideRange = left->chnl->dcfWideRange;
  r.dcfConnection = left->chnl->dcfConnection;
  r.dcfReserved = left->chnl->dcfReserved;
  r.dcfUnit[0] = left->chnl->dcfUnit[0];
}
