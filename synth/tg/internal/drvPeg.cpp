/*
 * Computes the pitch envelope of a channel from the voice's pitch block and writes it to the
 * channel record. Key on derives the key and velocity scalings first, since levels and rates are
 * built on them, and key off does the same for the release. Pairs of members hold a value as
 * computed and as clamped; part offsets are applied to the clamped one each time, so that repeated
 * controller changes do not add up. A legato key on reads the previous channel's running envelope,
 * and a right channel copies its left one.
 */
#include "synth/tg/internal/drvPeg.h"

#include <algorithm>
#include <cstdlib>

#include "synth/tg/internal/drvCh.h"
#include "synth/tg/internal/part.h"
#include "synth/tg/internal/utgTables.h"
#include "synth/voice/vtg.h"

namespace {
constexpr int kPrmInitLevel = 108, kPrmPegAtk = 109, kPrmRlsLevel = 110, kPrmPegRls = 111;
constexpr int kMaxLevel = 2400;

int16_t clampLevel(int v) {
  return static_cast<int16_t>(std::clamp(v, -kMaxLevel, kMaxLevel));
}
void copyPegBlock(_VTG_CHNL& r, const _VTG_CHNL& f) {
  r.pegOn = f.pegOn;
  r.pegHoldTime = f.pegHoldTime;
  r.pegRate1 = f.pegRate1;
  r.pegRate2 = f.pegRate2;
  r.pegRate3 = f.pegRate3;
  r.pegReleaseRate = f.pegReleaseRate;
  r.pegInitialLevel = f.pegInitialLevel;
  r.pegLevel1 = f.pegLevel1;
  r.pegLevel2 = f.pegLevel2;
  r.pegLevel3 = f.pegLevel3;
  r.pegReleaseLevel = f.pegReleaseLevel;
}
int16_t s16At(const VCE_PIT* p, int at) {
  return static_cast<int16_t>(le_U16(p->b + at));
}
}  // namespace

const uint8_t DRV_PEG::tCnvPartPegRate[65] = {
    127, 49, 43, 41, 38, 36, 35, 33, 33, 32, 31, 30, 29, 28, 28, 27, 27, 26, 26, 25, 25, 25,
    24,  24, 24, 24, 24, 24, 24, 23, 23, 23, 23, 22, 22, 22, 22, 21, 21, 21, 21, 20, 20, 19,
    19,  18, 18, 17, 17, 16, 15, 14, 13, 12, 11, 10, 9,  8,  6,  5,  4,  2,  1,  0,  0};
const int32_t DRV_PEG::tCnvDrvPegSegment[8] = {1, 2, 3, 4, 5, 6, 7, 0};

void DRV_PEG::Init(DRV_CH_C* channel, UTG_C* owner) {
  ch = channel;
  tg = owner;
}

// Flat voice levels need no envelope; a melodic part's start offset still does.
bool DRV_PEG::CalcHoldTo3rdEnable() const {
  // The caller has to check the pitch block first. The release level at offset 16 is not looked at
  // here, because SetKeyOff writes it in either case.
  const VCE_PIT* p = ch->pit;
  const bool flat = s16At(p, 8) == 0 && s16At(p, 10) == 0 && s16At(p, 12) == 0 && s16At(p, 14) == 0;
  return !flat || (!ch->drumFlag && ch->PartPrm(kPrmInitLevel) != 64);
}

void DRV_PEG::CalcScalings() {
  const VCE_PIT* p = ch->pit;
  const int ks = utgd_tCnv6bit2compToSigned[p->b[23] & 0x3F];
  // The factor 128 / 2032 is close to 1/16: a sensitivity of 16 and a note 24 keys above the break
  // point give 16 * 24 * 128 / 2032 = 24.
  rateScaling = static_cast<int16_t>(ks * (ch->elementNote - (p->b[0] & 0x7F)) * 128 / 2032);
  const int s = utgd_tCnv6bit2compToSigned[p->b[24] & 0x3F];
  // A negative sensitivity reverses the velocity instead of lowering the rate: with -8, velocity 1
  // adds 8 * 128 / 16 = 64 and velocity 127 adds 1.
  velRateSens =
      static_cast<int16_t>(std::abs(s) * (s < 0 ? 129 - ch->velocity : ch->velocity) / 16);
  velLevelSens = ch->VelocitySens(p->b + 18, p->b[22] & 15);
}

int16_t DRV_PEG::CalcLvl(int raw) const {
  const int depth = static_cast<int8_t>(ch->pit->b[1]);
  if (raw == 0 || depth == 0 || velLevelSens == 0) return 0;
  // Full velocity level 128 with depth 64 leaves the raw level as it is; at 64 and 64 a raw 1000
  // becomes 500. A negative depth turns the envelope over.
  return static_cast<int16_t>(raw * velLevelSens * depth / 8192);
}

int16_t DRV_PEG::PartLevel(int level, int number) const {
  // An offset of 16 adds 150 to the level. Drum channels take no level offset from the part.
  if (!ch->drumFlag) level += p64(ch->PartPrm(number)) * 75 / 8;
  return clampLevel(level);
}

// A slower part setting caps the rate from the table; a faster one adds to it.
int16_t DRV_PEG::PartRate(int rate, int number) const {
  // For a rate of 60, an offset of -10 gives 70 and an offset of 1 gives min(60, 49) = 49. The sum
  // is not limited here; the callers clamp it.
  const int v = p64(ch->PartPrm(number));
  if (v < 0) return static_cast<int16_t>(rate - v);
  if (v > 0) return static_cast<int16_t>(std::min<int>(rate, tCnvPartPegRate[v]));
  return static_cast<int16_t>(rate);
}

int16_t DRV_PEG::Ctrlr1stRate() const {
  int r = rate1[1];
  if (!ch->drumFlag) r = PartRate(r, kPrmPegAtk);
  // The general attack control also acts on drums, unlike the envelope's own part setting above,
  // and counts half.
  return clampRate(r - p64(ch->PartPrm(part_prm::kEgAttack)) / 2);
}

int16_t DRV_PEG::CtrlrRlsRate() const {
  int r = releaseRate[1];
  if (!ch->drumFlag) r = PartRate(r, kPrmPegRls);
  return clampRate(r - p64(ch->PartPrm(part_prm::kEgRelease)) / 2);
}

void DRV_PEG::SetKeyOn() {
  prtmState = 0;
  keyOff = 0;
  _VTG_CHNL& r = *ch->chnl;
  const VCE_PIT* p = ch->pit;
  pegOn = p && CalcHoldTo3rdEnable() ? 1 : 0;
  r.pegOn = static_cast<int16_t>(pegOn);
  // With the envelope off, the other fields of the record and the scalings keep their old
  // contents, which is why SetKeyOff may have to compute the scalings itself.
  if (!pegOn) return;
  CalcScalings();
  initialLevel[0] = CalcLvl(s16At(p, 8));
  initialLevel[1] = clampLevel(initialLevel[0]);
  r.pegInitialLevel = PartLevel(initialLevel[1], kPrmInitLevel);
  r.pegLevel1 = clampLevel(CalcLvl(s16At(p, 10)));
  r.pegLevel2 = clampLevel(CalcLvl(s16At(p, 12)));
  r.pegLevel3 = clampLevel(CalcLvl(s16At(p, 14)));
  // The 11-bit field can hold up to 2047, but a hold at key on stops at 1000.
  holdTime[0] = holdTime[1] = static_cast<int16_t>(std::min(le_U16(p->b + 2) & 0x7FF, 1000));
  r.pegHoldTime = holdTime[1];
  const int ks = rateScaling + velRateSens;
  rate1[0] = static_cast<int16_t>(p->b[4] + ks);
  rate1[1] = clampRate(rate1[0]);
  r.pegRate1 = Ctrlr1stRate();
  rate2[0] = static_cast<int16_t>(p->b[5] + ks);
  rate2[1] = clampRate(rate2[0]);
  r.pegRate2 = rate2[1];
  rate3[0] = static_cast<int16_t>(p->b[6] + ks);
  rate3[1] = clampRate(rate3[0]);
  r.pegRate3 = clampRate(rate3[1] - p64(ch->PartPrm(part_prm::kEgDecay)) / 2);
}

// Written whether or not the envelope ran at key on: a release level alone may
// still bend the pitch.
void DRV_PEG::SetKeyOff() {
  keyOff = 1;
  const VCE_PIT* p = ch->pit;
  if (!p) return;
  // With the envelope running, the scalings from key on stay in force; after a legato key on they
  // are those of the previous channel and must not be replaced.
  if (!pegOn) CalcScalings();
  _VTG_CHNL& r = *ch->chnl;
  releaseLevel[0] = CalcLvl(s16At(p, 16));
  releaseLevel[1] = clampLevel(releaseLevel[0]);
  r.pegReleaseLevel = PartLevel(releaseLevel[1], kPrmRlsLevel);
  releaseRate[0] = static_cast<int16_t>((p->b[7] & 0x7F) + rateScaling + velRateSens);
  releaseRate[1] = clampRate(releaseRate[0]);
  r.pegReleaseRate = CtrlrRlsRate();
}

void DRV_PEG::ChgRealTimePegAtk() {
  // A nonzero state means the note joined at the second segment or later. Its first rate is then a
  // jump of 127 that a controller must not slow down.
  if (prtmState != 0 || !pegOn) return;
  vtg_SetPeg1stRate(ch->chnl, Ctrlr1stRate());
}

void DRV_PEG::ChgRealTimeRls() {
  // Before key off nothing needs doing, as SetKeyOff reads the part's release settings itself.
  if (!keyOff || !ch->pit) return;
  vtg_SetPegReleaseRate(ch->chnl, CtrlrRlsRate());
}

// Without a running status, or with a segment outside the table, the answer is 0, which
// SetKeyOnPrtm takes as an envelope that has not moved yet.
int DRV_PEG::CalcSegment() {
  if (vtg_GetStatus(ch->chnl) == 0) return 0;
  const int s = vtg_GetPegSegment(ch->chnl);
  return s >= 0 && s < 8 ? tCnvDrvPegSegment[s] : 0;
}

void DRV_PEG::CopyScalings(const DRV_PEG& from) {
  rateScaling = from.rateScaling;
  velRateSens = from.velRateSens;
  velLevelSens = from.velLevelSens;
}

// Rates from `first` on (1..3) are taken over; the earlier ones jump (127).
void DRV_PEG::CopyRates(const DRV_PEG& from, int first) {
  _VTG_CHNL& r = *ch->chnl;
  const _VTG_CHNL& f = *from.ch->chnl;
  int16_t* mine[3][2] = {{&rate1[0], &rate1[1]}, {&rate2[0], &rate2[1]}, {&rate3[0], &rate3[1]}};
  const int16_t* theirs[3] = {from.rate1, from.rate2, from.rate3};
  int16_t* record[3] = {&r.pegRate1, &r.pegRate2, &r.pegRate3};
  const int16_t source[3] = {f.pegRate1, f.pegRate2, f.pegRate3};
  for (int i = 0; i < 3; ++i) {
    const bool keep = i + 1 >= first;
    *mine[i][0] = keep ? theirs[i][0] : 127;
    *mine[i][1] = keep ? theirs[i][1] : 127;
    *record[i] = keep ? source[i] : 127;
  }
}

// Segments 6 (release) and 7 (the previous voice already idle) start anew: the
// block of an idle voice holds nothing worth continuing.
void DRV_PEG::SetKeyOnPrtm(DRV_CH_C* previous) {
  // No previous channel counts as a release, so the envelope starts from the voice data.
  const int segment = previous ? previous->peg.CalcSegment() : 6;
  if (segment >= 6) {
    SetKeyOn();
    return;
  }
  const DRV_PEG& from = previous->peg;
  _VTG_CHNL& r = *ch->chnl;
  const _VTG_CHNL& f = *previous->chnl;
  pegOn = 1;
  keyOff = 0;
  r.pegOn = 1;
  prtmState = 0;
  CopyScalings(from);
  initialLevel[0] = from.initialLevel[0];
  initialLevel[1] = from.initialLevel[1];
  // Nothing has moved yet, so the whole block is taken over, including the full hold time.
  if (segment == 0) {
    holdTime[0] = from.holdTime[0];
    holdTime[1] = from.holdTime[1];
    CopyRates(from, 1);
    copyPegBlock(r, f);
    return;
  }
  r.pegInitialLevel = f.pegInitialLevel;
  r.pegLevel1 = f.pegLevel1;
  r.pegLevel2 = f.pegLevel2;
  r.pegLevel3 = f.pegLevel3;
  if (segment == 1) {
    // Just the rest of the hold is left to run: 100 with 30 already counted gives 70. The rates
    // all stay, as none has been used.
    const int left = f.pegHoldTime - vtg_GetPegCurrentHoldTime(previous->chnl);
    holdTime[0] = holdTime[1] = static_cast<int16_t>(std::clamp(left, 0, 2000));
    r.pegHoldTime = holdTime[1];
    CopyRates(from, 1);
    return;
  }
  // From the first segment on the new envelope starts where the old one is.
  const int16_t now = vtg_GetPegLevel(previous->chnl);
  holdTime[0] = holdTime[1] = 0;
  r.pegHoldTime = 0;
  r.pegInitialLevel = now;
  // Levels already passed are set to the present one, and CopyRates makes their rates jump.
  // Joining at segment 4, levels 1 and 2 equal the present level with rates of 127, and the third
  // rate carries on to the old level 3.
  if (segment >= 3) r.pegLevel1 = now;
  if (segment >= 4) r.pegLevel2 = now;
  if (segment >= 5) r.pegLevel3 = now;
  CopyRates(from, segment - 1);
  // Segment 2 leaves the state at 0, so ChgRealTimePegAtk can still change the first rate.
  prtmState = segment == 5 ? kPrtmSustain : segment >= 3 ? kPrtmMid : 0;
}

void DRV_PEG::SetKeyOnRt(DRV_CH_C* left) {
  const DRV_PEG& l = left->peg;
  keyOff = l.keyOff;
  pegOn = l.pegOn;
  CopyScalings(l);
  std::copy_n(l.initialLevel, 2, initialLevel);
  std::copy_n(l.releaseLevel, 2, releaseLevel);
  std::copy_n(l.holdTime, 2, holdTime);
  std::copy_n(l.rate1, 2, rate1);
  std::copy_n(l.rate2, 2, rate2);
  std::copy_n(l.rate3, 2, rate3);
  std::copy_n(l.releaseRate, 2, releaseRate);
  prtmState = l.prtmState;
  copyPegBlock(*ch->chnl, *left->chnl);
}
