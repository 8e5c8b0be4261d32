/*
 * Turns the envelope fields of a voice's filter block into the cutoff envelope of a channel. A key
 * on writes hold time, rates and levels into the channel record, and a key off adds the release
 * rate and level. A rate passes from fixed to variable to the virtual controller stage, and
 * real-time changes run that path again from fixed before sending the result to the voice
 * generator. A channel can also continue the envelope of one already sounding, or copy its left
 * partner's. Key off and real-time changes rely on the state that one of the key-on methods left
 * behind.
 */
#include "synth/tg/internal/drvCeg.h"

#include <algorithm>

#include "synth/tg/internal/drvCh.h"
#include "synth/tg/internal/part.h"
#include "synth/tg/internal/utgTables.h"
#include "synth/voice/vtg.h"

namespace {
// Positions in the filter block.
constexpr int kAtDepth = 1, kAtHold = 2, kAtRate1 = 4, kAtRlsUp = 7, kAtRlsDown = 8,
              kAtInitLevel = 10, kAtLevel1 = 12, kAtRlsLevelUp = 18, kAtRlsLevelDown = 20,
              kAtRsTable = 22, kAtVelLevelTable = 24, kAtVelHoldTable = 26, kAtVelRate1Table = 28,
              kAtVorTable = 30, kAtRsDepth = 32, kAtVelHoldDepth = 33, kAtVorDepth = 34;

int16_t s16At(const VCE_FLT* f, int at) {
  return static_cast<int16_t>(le_U16(f->b + at));
}
// Carries the release fields too, so the copy is complete even if the source has already been
// released.
void copyCegBlock(_VTG_CHNL& r, const _VTG_CHNL& f) {
  r.cegOn = f.cegOn;
  r.cegHoldTime = f.cegHoldTime;
  r.cegRate1 = f.cegRate1;
  r.cegRate2 = f.cegRate2;
  r.cegRate3 = f.cegRate3;
  r.cegReleaseRate = f.cegReleaseRate;
  r.cegInitialLevel = f.cegInitialLevel;
  r.cegLevel1 = f.cegLevel1;
  r.cegLevel2 = f.cegLevel2;
  r.cegLevel3 = f.cegLevel3;
  r.cegReleaseLevel = f.cegReleaseLevel;
}
}  // namespace

const uint8_t DRV_CEG::tCnvDrvCegSegment[8] = {1, 2, 3, 4, 5, 6, 7, 0};
// Entries below 64 serve Limit as floors and those above 64 as caps, hence the jump in the middle;
// entry 64 has no effect. Part value 0 lifts a rate of 60 to 119, and part value 127 cuts it to 9.
const int16_t DRV_CEG::tCnvPartRate[128] = {
    119, 119, 119, 119, 119, 119, 119, 119, 119, 119, 119, 119, 119, 119, 119, 119, 119, 119, 119,
    119, 119, 119, 119, 119, 119, 96,  90,  86,  83,  81,  79,  77,  75,  74,  73,  72,  72,  70,
    69,  67,  66,  65,  64,  62,  61,  60,  59,  58,  57,  56,  55,  54,  53,  52,  51,  50,  49,
    49,  48,  47,  46,  46,  45,  44,  127, 110, 103, 98,  93,  90,  87,  84,  82,  80,  78,  76,
    75,  73,  73,  72,  70,  68,  67,  65,  64,  63,  61,  60,  59,  58,  57,  56,  55,  54,  52,
    51,  51,  51,  51,  51,  51,  50,  50,  49,  49,  48,  48,  47,  46,  45,  44,  43,  43,  42,
    41,  40,  40,  39,  37,  36,  34,  32,  30,  27,  24,  20,  15,  9};
const uint8_t DRV_CEG_GS::tGSPartTimeToCegRate[128] = {
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127,
    127, 127, 127, 127, 127, 127, 91,  88,  83,  82,  81,  80,  79,  77,  75,  74,  73,  72,  72,
    70,  68,  67,  66,  64,  63,  61,  59,  57,  55,  53,  50,  49,  48,  46,  45,  44,  43,  43,
    43,  42,  42,  41,  41,  40,  40,  127, 91,  88,  83,  82,  81,  80,  79,  78,  77,  76,  75,
    74,  74,  73,  72,  72,  70,  68,  67,  66,  64,  63,  61,  60,  59,  57,  56,  55,  53,  51,
    50,  49,  48,  46,  45,  44,  43,  43,  43,  42,  42,  41,  41,  40,  40,  39,  38,  38,  37,
    36,  35,  34,  33,  32,  31,  30,  28,  26,  24,  22,  18,  14,  6};

void DRV_CEG::Init(DRV_CH_C* channel, UTG_C* owner) {
  ch = channel;
  tg = owner;
}

bool DRV_CEG::IsDrum() const {
  return ch->drumFlag != 0;
}

uint8_t DRV_CEG::PartPrm(int number) const {
  return ch->PartPrm(number);
}

// At v = 64 the rate passes unchanged, as it does below 64 when raise is false. A cap never speeds
// a rate up and a floor never slows it down.
int16_t DRV_CEG::Limit(int rate, int v, int16_t entry, bool raise) {
  if (v > 64) return static_cast<int16_t>(std::min<int>(rate, entry));
  if (v < 64 && raise) return static_cast<int16_t>(std::max<int>(rate, entry));
  return static_cast<int16_t>(rate);
}

// Needs a filter block. Two of the depth bytes are split: the upper half of kAtVelHoldDepth
// belongs to the level factor g, its lower half to the hold time, and the lower half of
// kAtVorDepth to vor, its upper half to the first rate.
void DRV_CEG::CalcScalings() {
  const VCE_FLT* f = ch->flt;
  rs = ch->OfsScaling(f->b + kAtRsTable, ch->elementNote, f->b[kAtRsDepth] & 15);
  vor = ch->OfsScaling(f->b + kAtVorTable, ch->velocity - 1, f->b[kAtVorDepth] & 15);
  g = ch->VelocitySens(f->b + kAtVelLevelTable, f->b[kAtVelHoldDepth] >> 4);
}

// Depth 64 is unity; a negative depth turns the envelope over. Saturated to the
// record's 16 bits.
int16_t DRV_CEG::CalcCegLevel(int level) const {
  const int depth = static_cast<int8_t>(ch->flt->b[kAtDepth]);
  if (level == 0 || depth == 0 || g == 0) return 0;
  // Both forms agree, as 8192 is 128 * 64. Level 1000 with g = 64 gives 500 at depth 64 and -250
  // at depth -32. Level 30000 with g = 128 and depth 127 comes to 59531 and is held at 32767.
  const int v = depth == 64 ? level * g / 128 : level * g * depth / 8192;
  return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

// rates points at three consecutive stages, first to third. The controller stage is virtual and
// its result is limited afterwards, so an override may return a value out of range.
void DRV_CEG::SetRecordRates(int16_t hold, const int16_t* rates) {
  _VTG_CHNL& r = *ch->chnl;
  r.cegHoldTime = static_cast<int16_t>(std::clamp<int>(ReflectCtrlrHoldTime(hold), 0, 2000));
  r.cegRate1 = clampRate(ReflectCtrlr1stRate(rates[0]));
  r.cegRate2 = clampRate(ReflectCtrlr2ndRate(rates[1]));
  r.cegRate3 = clampRate(ReflectCtrlr3rdRate(rates[2]));
}

void DRV_CEG::SetKeyOn() {
  holdFlags = 0;
  keyOff = 0;
  _VTG_CHNL& r = *ch->chnl;
  const VCE_FLT* f = ch->flt;
  // The envelope runs only if at least one of the four levels is nonzero. Otherwise just cegOn is
  // written, and the scalings are left for SetKeyOff to calculate.
  enabled = f && (s16At(f, kAtInitLevel) || s16At(f, kAtLevel1) || s16At(f, kAtLevel1 + 2) ||
                  s16At(f, kAtLevel1 + 4))
                ? 1
                : 0;
  r.cegOn = static_cast<int16_t>(enabled);
  if (!enabled) return;
  CalcScalings();
  r.cegInitialLevel = CalcCegLevel(s16At(f, kAtInitLevel));
  r.cegLevel1 = CalcCegLevel(s16At(f, kAtLevel1));
  r.cegLevel2 = CalcCegLevel(s16At(f, kAtLevel1 + 2));
  r.cegLevel3 = CalcCegLevel(s16At(f, kAtLevel1 + 4));
  // Compares the scaled levels, so a negative depth reverses the answer. A falling first segment
  // is not sped up by the part's attack setting.
  firstLevelFalls = r.cegLevel1 < r.cegInitialLevel;

  // Velocity shortens the hold by the converted entry times (depth + 1) * 125 / 256: a converted
  // value of 16 at depth 7 takes off 62, turning 500 into 438. A zero entry leaves the hold alone.
  int hold = std::min(le_U16(f->b + kAtHold) & 0x7FF, 1000);
  if (const uint8_t t = ch->OfsByte(f->b + kAtVelHoldTable, ch->velocity - 1))
    hold -= utgd_tCnv8bit2compToPm128[t] * ((f->b[kAtVelHoldDepth] & 15) + 1) * 125 / 256;
  // The velocity term can carry the hold past either end, so it is limited again.
  fixed[kHold] = variable[kHold] = static_cast<int16_t>(std::clamp(hold, 0, 1000));
  // The fixed sums stay unlimited; clampRate acts only on the way to variable. The first rate has
  // a velocity table of its own, while the second and third share vor.
  fixed[kRate1] = static_cast<int16_t>(
      f->b[kAtRate1] + rs +
      ch->OfsScaling(f->b + kAtVelRate1Table, ch->velocity - 1, f->b[kAtVorDepth] >> 4));
  fixed[kRate2] = static_cast<int16_t>(f->b[kAtRate1 + 1] + rs + vor);
  fixed[kRate3] = static_cast<int16_t>(f->b[kAtRate1 + 2] + rs + vor);
  for (int s = kRate1; s <= kRate3; ++s) variable[s] = clampRate(fixed[s]);
  SetRecordRates(variable[kHold], variable + kRate1);
}

// Written also for a voice without a key-on envelope: its release level may
// still move the cutoff.
void DRV_CEG::SetKeyOff() {
  // Set even without a filter block, since ChgRealTimeRls tests it.
  keyOff = 1;
  const VCE_FLT* f = ch->flt;
  if (!f) return;
  // A key on that found no envelope returned before calculating rs, vor and g, which the release
  // needs.
  if (!enabled) CalcScalings();
  // The block has two sets of release rate and level; a part hold value of 64 or more selects the
  // second.
  const bool down = ch->PartPrm(part_prm::kHold) >= 64;
  _VTG_CHNL& r = *ch->chnl;
  r.cegReleaseLevel = CalcCegLevel(s16At(f, down ? kAtRlsLevelDown : kAtRlsLevelUp));
  fixed[kRls] = static_cast<int16_t>((f->b[down ? kAtRlsDown : kAtRlsUp] & 0x7F) + rs + vor);
  variable[kRls] = clampRate(fixed[kRls]);
  r.cegReleaseRate = clampRate(ReflectCtrlrRlsRate(variable[kRls]));
}

void DRV_CEG::ChgRealTimeAtk() {
  // Once the first segment has been passed in a takeover, its rate must stay as set there, so the
  // change is dropped.
  if (!enabled || (holdFlags & kHeld1st)) return;
  variable[kRate1] = clampRate(fixed[kRate1]);
  vtg_SetCeg1stRate(ch->chnl, clampRate(ReflectCtrlr1stRate(variable[kRate1])));
}

// Only the third rate follows the decay setting; the second has no controller influence in either
// class.
void DRV_CEG::ChgRealTimeDcy() {
  if (!enabled || (holdFlags & kHeld3rd)) return;
  variable[kRate3] = clampRate(fixed[kRate3]);
  vtg_SetCeg3rdRate(ch->chnl, clampRate(ReflectCtrlr3rdRate(variable[kRate3])));
}

void DRV_CEG::ChgRealTimeRls() {
  // The release stages are filled in by SetKeyOff. enabled is not tested, because a release is
  // also written for a voice without a key-on envelope.
  if (!keyOff) return;
  variable[kRls] = clampRate(fixed[kRls]);
  vtg_SetCegReleaseRate(ch->chnl, clampRate(ReflectCtrlrRlsRate(variable[kRls])));
}

// Status 0 and segments outside 0..7 are reported as 0, which SetKeyOnPrtm treats as an envelope
// that can be copied whole.
int DRV_CEG::CalcSegment() {
  if (vtg_GetStatus(ch->chnl) == 0) return 0;
  const int s = vtg_GetCegSegment(ch->chnl);
  return s >= 0 && s < 8 ? tCnvDrvCegSegment[s] : 0;
}

int16_t DRV_CEG::ReflectCtrlr1stRate(short rate) {
  const int v = PartPrm(part_prm::kEgAttack);
  return Limit(rate, v, tCnvPartRate[v & 0x7F], !firstLevelFalls);
}

int16_t DRV_CEG::ReflectCtrlr3rdRate(short rate) {
  const int v = PartPrm(part_prm::kEgDecay);
  return Limit(rate, v, tCnvPartRate[v & 0x7F], true);
}

// With the damper down the part's release setting does not reach the cutoff.
int16_t DRV_CEG::ReflectCtrlrRlsRate(short rate) {
  if (PartPrm(part_prm::kHold) >= 64) return rate;
  const int v = PartPrm(part_prm::kEgRelease);
  return Limit(rate, v, tCnvPartRate[v & 0x7F], true);
}

int16_t DRV_CEG_GS::ReflectCtrlr1stRate(short rate) {
  // Drum channels keep the voice's own rate here and at release.
  if (IsDrum()) return rate;
  const int v = PartPrm(part_prm::kEgAttack);
  const VCE_FLT* f = ch->flt;
  // Unlike firstLevelFalls this compares the levels as stored, before depth and velocity; equal
  // levels count as rising.
  const bool rises = f && s16At(f, kAtLevel1) >= s16At(f, kAtInitLevel);
  return Limit(rate, v, tGSPartTimeToCegRate[v & 0x7F], rises);
}

// There is no drum exception here: the decay setting also acts on drum channels.
int16_t DRV_CEG_GS::ReflectCtrlr3rdRate(short rate) {
  const int v = PartPrm(part_prm::kEgDecay);
  return Limit(rate, v, tGSPartTimeToCegRate[v & 0x7F], true);
}

int16_t DRV_CEG_GS::ReflectCtrlrRlsRate(short rate) {
  if (IsDrum()) return rate;
  const int v = PartPrm(part_prm::kEgRelease);
  return Limit(rate, v, tGSPartTimeToCegRate[v & 0x7F], true);
}

// Segments 6 (release) and 7 (the source voice already idle) start anew.
void DRV_CEG::SetKeyOnPrtm(DRV_CH_C* source) {
  // Without a source the call becomes a plain key on.
  const int segment = source ? source->ceg->CalcSegment() : 6;
  if (segment >= 6) {
    SetKeyOn();
    return;
  }
  const DRV_CEG& from = *source->ceg;
  _VTG_CHNL& r = *ch->chnl;
  const _VTG_CHNL& f = *source->chnl;
  keyOff = 0;
  enabled = 1;
  // The source's scalings and stages are taken over, so a later key off or rate change continues
  // with the note and velocity factors of the source.
  rs = from.rs;
  vor = from.vor;
  g = from.g;
  firstLevelFalls = from.firstLevelFalls;
  // From segment 2 on attack changes are blocked, and at segment 5 decay changes as well;
  // otherwise they would overwrite the rates set below for segments already passed.
  holdFlags = segment <= 1 ? 0 : segment == 5 ? kHeld1st | kHeld3rd : kHeld1st;
  std::copy_n(from.fixed, kStages, fixed);
  std::copy_n(from.variable, kStages, variable);
  if (segment == 0) {
    copyCegBlock(r, f);
    // Set after the copy, which brings along the source's own cegOn.
    r.cegOn = 1;
    return;
  }
  r.cegOn = 1;
  r.cegInitialLevel = f.cegInitialLevel;
  r.cegLevel1 = f.cegLevel1;
  r.cegLevel2 = f.cegLevel2;
  r.cegLevel3 = f.cegLevel3;
  r.cegRate1 = f.cegRate1;
  r.cegRate2 = f.cegRate2;
  r.cegRate3 = f.cegRate3;
  if (segment == 1) {
    // Only the rest of the hold remains: 800 with a current hold time of 300 leaves 500.
    const int left = std::clamp(f.cegHoldTime - vtg_GetCegCurrentHoldTime(source->chnl), 0, 2000);
    fixed[kHold] = variable[kHold] = r.cegHoldTime = static_cast<int16_t>(left);
    return;
  }
  // From the first rate on the new envelope starts where the old one is; the
  // rates already passed jump.
  const int16_t now = vtg_GetCegLevel(source->chnl);
  fixed[kHold] = variable[kHold] = r.cegHoldTime = 0;
  r.cegInitialLevel = now;
  // Levels already passed are set to the current one, so the jumps through them do not move the
  // cutoff. In segment 4 levels 1 and 2 equal now and the third rate leads on to level 3; in
  // segment 5 the envelope stays where it is.
  if (segment >= 3) r.cegLevel1 = now;
  if (segment >= 4) r.cegLevel2 = now;
  if (segment >= 5) r.cegLevel3 = now;
  int16_t* rates[3] = {&r.cegRate1, &r.cegRate2, &r.cegRate3};
  // Affects segment - 2 rates: none in segment 2, the first in segment 3, all three in segment 5.
  // fixed is changed too, so that a recalculation from it gives the same rate.
  for (int i = 0; i + 2 < segment && i < 3; ++i)
    fixed[kRate1 + i] = variable[kRate1 + i] = *rates[i] = 127;
}

// The left channel must have been keyed on first. holdFlags is copied as well, so a right channel
// following a takeover ignores the same rate changes.
void DRV_CEG::SetKeyOnRt(DRV_CH_C* left) {
  const DRV_CEG& l = *left->ceg;
  keyOff = l.keyOff;
  enabled = l.enabled;
  rs = l.rs;
  vor = l.vor;
  g = l.g;
  firstLevelFalls = l.firstLevelFalls;
  std::copy_n(l.fixed, kStages, fixed);
  std::copy_n(l.variable, kStages, variable);
  holdFlags = l.holdFlags;
  copyCegBlock(*ch->chnl, *left->chnl);
}
