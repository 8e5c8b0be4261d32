/*
 * Writes one channel's amplitude envelope into its voice-generator record at key on, and reads
 * level and segment back from the voice generator. Init must run first, since the other methods
 * reach the record through ch. A right channel copies its envelope from the left, whose key on
 * must therefore come earlier.
 */
#include "synth/tg/drvAeg.h"

#include <cstring>

#include "synth/core/vtg.h"
#include "synth/tg/drvCh.h"

const uint8_t DRV_AEG::tCnvDrvAEGSegment[8] = {1, 2, 3, 4, 5, 6, 7, 0};

void DRV_AEG::Init(DRV_CH_C* channel, UTG_C* owner, unsigned short time) {
  ch = channel;
  tg = owner;
  detectTime = time;
}

void DRV_AEG::SetKeyOn() {
  _VTG_CHNL& r = *ch->chnl;
  r.aegPianoDamperMode = 0;
  r.aegKeyOffMode = 0;
  r.aegAttackRate = 126;
  r.aegDecay1Rate = r.aegDecay2Rate = 127;
  r.aegDecay3Rate = 0;
  r.aegReleaseRate = 64;
  r.aegInitialLevel = 255;
  r.aegAttackLevel = r.aegDecay1Level = r.aegDecay2Level = 0;
}

// The envelope block runs from the piano-damper mode to the last level.
void DRV_AEG::SetKeyOnRt(DRV_CH_C* left) {
  _VTG_CHNL& r = *ch->chnl;
  const _VTG_CHNL& l = *left->chnl;
  r.aegPianoDamperMode = l.aegPianoDamperMode;
  r.aegKeyOffMode = l.aegKeyOffMode;
  r.aegAttackRate = l.aegAttackRate;
  r.aegDecay1Rate = l.aegDecay1Rate;
  r.aegDecay2Rate = l.aegDecay2Rate;
  r.aegDecay3Rate = l.aegDecay3Rate;
  r.aegReleaseRate = l.aegReleaseRate;
  r.aegInitialLevel = l.aegInitialLevel;
  r.aegAttackLevel = l.aegAttackLevel;
  r.aegDecay1Level = l.aegDecay1Level;
  r.aegDecay2Level = l.aegDecay2Level;
}

// The source channel is ignored, so the note starts a fresh envelope.
void DRV_AEG::SetKeyOnPrtm(DRV_CH_C*) {
  SetKeyOn();
}

int DRV_AEG::CalcAegLvl(UTGD_DRCTN* direction) {
  if (direction) *direction = 0;
  return vtg_GetAegLevel(ch->chnl);
}

int DRV_AEG::CalcWaveAegLvl(UTGD_DRCTN* direction) {
  if (direction) *direction = 0;
  return vtg_GetWaveAegLevel(ch->chnl);
}

// A status of 0 gives 0, and so does a segment outside 0..7, which would overrun the table.
// Segment 3 gives 4.
int DRV_AEG::CalcSegment() {
  if (vtg_GetStatus(ch->chnl) == 0) return 0;
  const int s = vtg_GetAegSegment(ch->chnl);
  return s >= 0 && s < 8 ? tCnvDrvAEGSegment[s] : 0;
}
