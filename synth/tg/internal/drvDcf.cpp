/*
 * Works out cutoff and resonance for up to two filters of a channel and writes them to its filter
 * units. Each value is built in layers: a cutoff part fixed at key on, a voice and drum part kept
 * in the filter state, and a part and controller layer added just before the value goes out. A key
 * on fills the channel record, while real-time changes redo the later layers and send the result
 * directly. Starting again from the stored layers keeps repeated changes from adding up.
 */
#include "synth/tg/internal/drvDcf.h"

#include <algorithm>

#include "synth/tg/internal/drvCh.h"
#include "synth/tg/internal/part.h"
#include "synth/tg/internal/utgTables.h"
#include "synth/voice/vtg.h"

namespace {
constexpr int kPrmResonance = 35, kPrmHighPass = 121;
constexpr uint8_t kDrumCutoff = 11, kDrumResonance = 12, kDrumHighPass = 21, kDrumVelSens = 23;
// Positions in the filter block; a filter's own fields follow its base, the
// second filter's 0x14 bytes after the first's.
constexpr int kConnection = 0x25, kSoftTable = 0x26, kSoftDepth = 0x2B, kFilterBase = 0x2C,
              kFilterStride = 0x14, kVelResTable = 0x3C, kVelResDepth = 0x3F;
constexpr int kResonanceAt = 1, kCutoffAt = 2, kGainAt = 4, kInputAt = 5, kOutputAt = 6,
              kKeyTableAt = 0x0A, kVelTableAt = 0x0C, kSoftVelTableAt = 0x0E, kDepthsAt = 0x12,
              kSoftVelDepthAt = 0x13;
constexpr int kCutoffRate = 68, kOpen = 19200;

bool isHighPass(uint8_t raw) {
  return raw == 2 || raw == 10;
}
}  // namespace

// Raw types 2 and 10 both select unit type 2; what sets them apart is the special handling of type
// 10 in the methods below.
const uint8_t DRV_DCF::tCnvDcfFilterType[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 0, 0, 0, 0, 6};

void DRV_DCF::Init(DRV_CH_C* channel, UTG_C* owner, unsigned char count) {
  ch = channel;
  tg = owner;
  dcfCount = count;
  served = count < 2 ? count : 2;
}

int32_t DRV_DCF::OffsetTerm(int tableAt, int index, int depth) const {
  // In cents: a signed entry of 16 at depth 3 gives 16 x 4 x 75 / 16 = 300.
  const uint8_t t = ch->OfsByte(ch->flt->b + tableAt, index);
  return t == 0 ? 0 : utgd_tCnv8bit2compToPm128[t] * (depth + 1) * 75 / 16;
}

// Key scaling and velocity; with the soft pedal down at key on also the soft-pedal
// terms. Kept for the note: later cutoff changes start from it.
int32_t DRV_DCF::CalcVceFixedCutoff(int i, int16_t softScaling) const {
  const uint8_t* b = ch->flt->b;
  const int base = kFilterBase + i * kFilterStride;
  const int vel = ch->velocity - 1;
  // One byte holds both depths, key scaling in the upper four bits and velocity in the lower four.
  int32_t f = OffsetTerm(base + kKeyTableAt, ch->elementNote, b[base + kDepthsAt] >> 4) +
              OffsetTerm(base + kVelTableAt, vel, b[base + kDepthsAt] & 15);
  if (ch->PartPrm(part_prm::kSoftPedal) >= 64) {
    const int32_t g =
        softScaling + OffsetTerm(base + kSoftVelTableAt, vel, b[base + kSoftVelDepthAt] >> 4);
    f += g + g * p64(ch->PartPrm(part_prm::kSoftDepth)) / 64;
  }
  return f;
}

int32_t DRV_DCF::ReflectVceVariableCutoff(int i) {
  Filter& e = filters[i];
  const int base = kFilterBase + i * kFilterStride;
  // The voice's own cutoff is limited before the offsets are added, and the sum is limited again
  // at the end to the wider range 4800..19200.
  int32_t v =
      e.fixedCutoff + std::clamp<int32_t>(le_U16(ch->flt->b + base + kCutoffAt), 9600, 19200);
  if (ch->drumFlag) {
    if (e.rawType == 0) v += p64(ch->GetDrumMessage(kDrumCutoff)) * 75;
    if (isHighPass(e.rawType)) v += p64(ch->GetDrumMessage(kDrumHighPass)) * 150;
    const uint8_t sens = ch->GetDrumMessage(kDrumVelSens);
    // This term scales with the cutoff reached so far, so it must follow the drum cutoff offset.
    // It is zero at velocity 100. With v at 16000, a p64 value of 16 and velocity 86 it is 16000 x
    // 16 x -14 / 1792 = -2000, giving 14000.
    if (e.rawType == 0 && sens != 64) v += v * p64(sens) * (ch->velocity - 100) / 1792;
  }
  e.variableCutoff = std::clamp<int32_t>(v, 4800, 19200);
  return e.variableCutoff;
}

// Type 10 closes completely (-1) under 9601 cents.
int16_t DRV_DCF::ReflectCtrlrCutoff(int i) const {
  const Filter& e = filters[i];
  // Reads the stored value, so ReflectVceVariableCutoff has to run first.
  int32_t c = e.variableCutoff;
  if (e.rawType == 0) c += ch->CtrlrValue(1);
  const uint8_t hp = ch->PartPrm(kPrmHighPass);
  if (isHighPass(e.rawType) && hp != 64) c += p64(hp) * 150;
  if (e.rawType == 10) return static_cast<int16_t>(c > 19200 ? 19200 : c < 9601 ? -1 : c);
  return static_cast<int16_t>(std::clamp<int32_t>(c, 4800, 19200));
}

int16_t DRV_DCF::ReflectVceVariableResonance(int i) {
  Filter& e = filters[i];
  // A fixed 32 becomes 32 - 32 = 0 at the unit, since the part's resonance applies to raw type 0
  // alone.
  if (e.rawType == 10) return e.resonance = 32;
  const uint8_t* b = ch->flt->b;
  int r = std::clamp<int>(b[kFilterBase + i * kFilterStride + kResonanceAt], 16, 140);
  // The table and depth sit at fixed places in the block, so both filters share one velocity
  // curve.
  if (const uint8_t t = ch->OfsByte(b + kVelResTable, ch->velocity - 1))
    r += utgd_tCnv8bit2compToPm128[t] * ((b[kVelResDepth] & 15) + 1) * 124 / 2048;
  if (ch->drumFlag && e.rawType == 0) r += p64(ch->GetDrumMessage(kDrumResonance)) * 124 / 128;
  return e.resonance = static_cast<int16_t>(std::clamp(r, 16, 140));
}

// Above 64 the part puts a floor under the resonance instead of adding to it.
// The unit takes 32 - R.
int16_t DRV_DCF::ReflectCtrlrResonance(int i) const {
  const Filter& e = filters[i];
  int r = e.resonance;
  const uint8_t prm = ch->PartPrm(kPrmResonance);
  if (e.rawType == 0 && prm != 64) {
    // With v = 32, a is 62 and the floor 78: a resonance of 40 rises to 78 and one of 100 stays.
    // With v = -16, a is -31, so 40 drops to 9 and is then held at 16.
    const int v = p64(prm), a = v * 124 / 64;
    r = v < 0 ? r + a : std::max(r, a + 16);
  }
  return static_cast<int16_t>(32 - std::clamp(r, 16, 140));
}

void DRV_DCF::SetKeyOn() {
  _VTG_CHNL& r = *ch->chnl;
  const VCE_FLT* f = ch->flt;
  r.dcfWideRange = 0;
  r.dcfConnection = f ? f->b[kConnection] & 1 : 0;
  r.dcfReserved = 0;
  // The soft-pedal key scaling is common to both filters and so is worked out once before the
  // loop.
  const int16_t soft =
      f ? static_cast<int16_t>(OffsetTerm(kSoftTable, ch->elementNote, f->b[kSoftDepth] >> 4)) : 0;
  const int used = f ? std::min<int>(served, kVtgDcfUnits) : 0;
  for (int i = 0; i < used; ++i) {
    Filter& e = filters[i];
    VTG_VR_DCF_UNIT& u = r.dcfUnit[i];
    const uint8_t* b = f->b + kFilterBase + i * kFilterStride;
    e.rawType = b[0] & 15;
    e.softPedalScaling = soft;
    e.ctrlrCutoff = 0;
    // The order matters: the variable cutoff builds on the fixed one, and the values written to
    // the unit below are derived from the stored cutoff and resonance.
    e.fixedCutoff = CalcVceFixedCutoff(i, soft);
    ReflectVceVariableCutoff(i);
    ReflectVceVariableResonance(i);
    const bool hp = e.rawType == 10;
    u.type = tCnvDcfFilterType[e.rawType];
    u.cutoff = ReflectCtrlrCutoff(i);
    u.cutoffRate = kCutoffRate;
    u.resonance = ReflectCtrlrResonance(i);
    u.gain = static_cast<int16_t>(hp ? 0 : 48 - b[kGainAt]);
    u.inputLevel = utgd_tCnv3bit2compToSigned[b[kInputAt] & 7];
    u.outputLevel = static_cast<int16_t>(
        std::clamp<int>(utgd_tCnv9bit2compToSigned[le_U16(b + kOutputAt) & 0x1FF], -255, 48));
    u.cegEnable = hp ? 0 : (b[0] >> 6) & 1;
    u.cmEnable = hp ? 0 : (b[0] >> 7) & 1;
  }
  // Units the voice has no data for stay open.
  for (int i = used; i < std::min<int>(dcfCount, kVtgDcfUnits); ++i) {
    r.dcfUnit[i] = VTG_VR_DCF_UNIT{};
    r.dcfUnit[i].cutoff = kOpen;
    r.dcfUnit[i].cutoffRate = kCutoffRate;
  }
  // The unused filter states are reset too, because a right channel copies both of them whatever
  // the voice uses.
  for (int i = used; i < 2; ++i) filters[i] = Filter{0, soft, kOpen, kOpen, 0, 0};
}

// Copies as many units as both the voice generator and the record have.
void DRV_DCF::SetKeyOnRt(DRV_CH_C* left) {
  // The left channel must have had its key on already; nothing is recalculated here.
  std::copy_n(left->dcf.filters, 2, filters);
  _VTG_CHNL& r = *ch->chnl;
  const _VTG_CHNL& f = *left->chnl;
  r.dcfWideRange = f.dcfWideRange;
  r.dcfConnection = f.dcfConnection;
  r.dcfReserved = f.dcfReserved;
  for (int i = 0; i < std::min<int>(dcfCount, kVtgDcfUnits); ++i) r.dcfUnit[i] = f.dcfUnit[i];
}

void DRV_DCF::ChgRealTimeCutoff() {
  // Without filter data the units stay open as key on left them.
  if (!ch->flt) return;
  for (int i = 0; i < std::min<int>(served, kVtgDcfUnits); ++i) {
    // The fixed part is not redone, so moving the soft pedal during a note does not alter its
    // cutoff.
    ReflectVceVariableCutoff(i);
    vtg_SetDcfCutoff(ch->chnl, static_cast<uint8_t>(i), ReflectCtrlrCutoff(i));
  }
}

void DRV_DCF::ChgRealTimeResonance() {
  if (!ch->flt) return;
  for (int i = 0; i < std::min<int>(served, kVtgDcfUnits); ++i) {
    // The stored resonance is rebuilt from the voice data first, which lets drum set-up changes
    // through as well as those of the part.
    ReflectVceVariableResonance(i);
    vtg_SetDcfResonance(ch->chnl, static_cast<uint8_t>(i), ReflectCtrlrResonance(i));
  }
}
