/*
 * Turns pan positions into a left and a right attenuation for the channel record. Init decides
 * once whether the note has a random pan; key on then either draws a position or adds up the
 * voice, drum and part pans. The value from key on is kept, so that a later change of part pan or
 * connection starts from the same base. Of a stereo pair the left channel must be keyed on first,
 * since the right one copies its result.
 */
#include "synth/tg/internal/drvPan.h"

#include <algorithm>
#include <cmath>

#include "synth/tg/internal/apart.h"
#include "synth/tg/internal/drvCh.h"
#include "synth/tg/internal/drvMixer.h"
#include "synth/tg/internal/drvRnd.h"
#include "synth/tg/internal/utgTables.h"
#include "synth/tg/utg.h"
#include "synth/voice/vtg.h"

namespace {
constexpr int kPrmPan = 24;
constexpr uint8_t kDrumPan = 4;

// Constant-power law in steps of 0.375 dB: position 1 gives 0 and the centre, 64, gives 8, about 3
// dB. At 127 the cosine is practically zero and the result would not fit a byte, so 255 is set by
// hand.
std::array<uint8_t, 128> panLevels() {
  std::array<uint8_t, 128> t{};
  t[0] = 8;
  for (int i = 1; i <= 126; ++i) {
    const double c = std::cos((i - 1) / 126.0 * 3.14159265358979323846 / 2);
    t[i] = static_cast<uint8_t>(std::lround(-20.0 * std::log10(c) / 0.375));
  }
  t[127] = 255;
  return t;
}
}  // namespace

const std::array<uint8_t, 128> DRV_PAN::tCnvPanLevel = panLevels();

uint8_t DRV_PAN::PartPan() const {
  return ch->part ? ch->part->GetPartPrm(kPrmPan) : 64;
}

void DRV_PAN::Init(DRV_CH_C* channel, UTG_C* owner, DRV_RND* source) {
  ch = channel;
  tg = owner;
  random = source;
  randomFlag = (ch->drumFlag && ch->GetDrumMessage(kDrumPan) == 0) || PartPan() == 0;
}

// Shifts the pan by a table entry for the element's note, in sixteenths set by the upper bits of
// panDepth plus one. With 7 there and a converted entry of 32 the shift is 8 * 32 / 16 = 16. A raw
// entry of 0 means no shift.
int16_t DRV_PAN::ReflectPanScaling(short pan) {
  const VCE_ELE_CMN* cmn = ch->cmn;
  if (!cmn) return pan;
  const uint16_t n = le_U16(cmn->panTable);
  if (n == kVdNone) return pan;
  const uint8_t* table = tg->vd.GetOfsTable(ch->voice, n);
  const uint8_t b = table ? table[ch->elementNote & 0x7F] : 0;
  if (b == 0) return pan;
  return static_cast<int16_t>(pan + ((cmn->panDepth >> 4) + 1) * utgd_tCnv8bit2compToPm128[b] / 16);
}

int16_t DRV_PAN::CalcVceFixedPan() {
  const int bank = ch->bnk ? (ch->bnk->pan & 0x7F) : 64;
  const int wave = ch->wave ? ch->wave->pan : 64;
  // The sum is an offset around 0: a bank pan of 80 and a wave pan of 64 give 16.
  // ReflectVceVariablePan adds the assignment's pan, where 64 is the centre, and gets back to a
  // position.
  return ReflectPanScaling(static_cast<int16_t>(bank + wave - 128));
}

int16_t DRV_PAN::ReflectDrumSetupPan(short pan, UTG_D_CNCTN* connection) {
  if (!ch->drumFlag || !connection || connection->type == 4 || connection->type > 5) return pan;
  return static_cast<int16_t>(pan + utgd_tCnv0_127ToPm64[ch->GetDrumMessage(kDrumPan) & 0x7F]);
}

int16_t DRV_PAN::ReflectVceVariablePan(short fixed, UTG_D_CNCTN* connection) {
  int pan = fixed + (ch->asgn ? (ch->asgn->pan & 0x7F) : 64);
  pan = ReflectDrumSetupPan(static_cast<int16_t>(pan), connection);
  // Position 0 must not get through, because the right side is looked up at 128 - pan and the
  // table ends at 127.
  return static_cast<int16_t>(std::clamp(pan, 1, 127));
}

void DRV_PAN::ReflectCtrlrPan(short pan, UTG_D_CNCTN* connection) {
  const uint32_t t = connection ? connection->type : 0;
  const int p = PartPan() & 0x7F;
  if (t == 0 || t == 1 || t == 5) {
    // Attenuations add up, and the cap of 247 keeps the sum with the offset of 8 within 255. Voice
    // and part both at the centre give 8 + 8 + 8 = 24 on each side.
    left = static_cast<int16_t>(std::min(tCnvPanLevel[pan] + tCnvPanLevel[p], 247) + 8);
    right =
        static_cast<int16_t>(std::min(tCnvPanLevel[128 - pan] + tCnvPanLevel[128 - p], 247) + 8);
  } else if (t == 2 || t == 3) {
    left = static_cast<int16_t>(std::min<int>(tCnvPanLevel[pan], 247) + 8);
    right = static_cast<int16_t>(std::min<int>(tCnvPanLevel[128 - pan], 247) + 8);
  } else if (t == 4) {
    left = right = 24;
  }
}

// The random pan is drawn only for the normal connections; it keeps the sides'
// offset of 16 (24 on an individual output).
void DRV_PAN::ReflectCtrlrPanRndm(short value, UTG_D_CNCTN* connection) {
  const uint32_t t = connection ? connection->type : 0;
  // The stored draw may be 0, and a real-time change passes it on as it is.
  const int pan = std::clamp<int>(value, 1, 127);
  panInUse = static_cast<uint16_t>(pan);
  if (t <= 1) {
    left = static_cast<int16_t>(std::min<int>(tCnvPanLevel[pan], 239) + 16);
    right = static_cast<int16_t>(std::min<int>(tCnvPanLevel[128 - pan], 239) + 16);
  } else if (t <= 3) {
    left = right = 16;
  } else if (t <= 5) {
    left = right = 24;
  }
}

void DRV_PAN::SetKeyOn(UTG_D_CNCTN* connection) {
  const uint32_t t = connection ? connection->type : 0;
  if (randomFlag) {
    fixedOrRandom = t <= 1 ? static_cast<int16_t>(random->GetRandomValue() & 127) : 64;
    ReflectCtrlrPanRndm(fixedOrRandom == 0 ? 1 : fixedOrRandom, connection);
  } else {
    fixedOrRandom = CalcVceFixedPan();
    panInUse = static_cast<uint16_t>(ReflectVceVariablePan(fixedOrRandom, connection));
    ReflectCtrlrPan(static_cast<int16_t>(panInUse), connection);
  }
  ch->chnl->panLeft = left;
  ch->chnl->panRight = right;
}

void DRV_PAN::SetKeyOnLt(UTG_D_CNCTN* connection) {
  SetKeyOn(connection);
  // Only the record loses its right side; the member keeps the computed level, which SetKeyOnRt
  // takes over for the partner.
  ch->chnl->panRight = 255;
}

void DRV_PAN::SetKeyOnRt(UTG_D_CNCTN*, DRV_CH_C* leftChannel) {
  const DRV_PAN& l = leftChannel->pan;
  randomFlag = l.randomFlag;
  fixedOrRandom = l.fixedOrRandom;
  panInUse = l.panInUse;
  left = l.left;
  right = l.right;
  ch->chnl->panLeft = 255;
  ch->chnl->panRight = right;
}

// A part cannot switch between random and fixed pan while its notes sound.
void DRV_PAN::ChgRealTimePan(UTG_D_CNCTN* connection) {
  const bool drumRandom = ch->drumFlag && ch->GetDrumMessage(kDrumPan) == 0;
  const uint8_t p = PartPan();
  if (!drumRandom) {
    if (randomFlag != (p == 0 ? 1u : 0u)) return;
    if (p != 0) {
      panInUse = static_cast<uint16_t>(ReflectVceVariablePan(fixedOrRandom, connection));
      ReflectCtrlrPan(static_cast<int16_t>(panInUse), connection);
    } else {
      ReflectCtrlrPanRndm(fixedOrRandom, connection);
    }
  } else {
    if (!randomFlag) return;
    ReflectCtrlrPanRndm(fixedOrRandom, connection);
  }
  const UTG_D_WAVE_ATTR a = ch->waveAttr;
  // Each half of a stereo pair updates just its own side, so the 255 set at key on stays on the
  // other.
  if (a == WAVE_MONO || a == WAVE_LEFT || a == WAVE_LEFT_PARTNER)
    vtg_SetPanLeftLevel(ch->chnl, left);
  if (a == WAVE_MONO || a == WAVE_RIGHT || a == WAVE_RIGHT_PARTNER)
    vtg_SetPanRightLevel(ch->chnl, right);
}
