/*
 * Works out the rates and levels of a channel's amplitude envelope and writes them to its
 * voice-generator registers. At key on each rate passes through a fixed stage, a voice stage and a
 * controller stage, and the results of the first two are kept. The real-time changes start again
 * from the stored fixed values, so a key on must come first; they write through the vtg_ setters,
 * while key on and key off fill the registers directly. A legato key on takes over the source
 * channel's rates and levels instead. The derived drivers replace single stages, which the base
 * class reaches through virtual calls.
 */
#include "synth/tg/internal/drvAeg.h"

#include <algorithm>
#include <cstdlib>

#include "synth/tg/internal/apart.h"
#include "synth/tg/internal/drvCh.h"
#include "synth/tg/internal/nkey.h"
#include "synth/tg/internal/part.h"
#include "synth/tg/internal/utgTables.h"
#include "synth/tg/utg.h"
#include "synth/voice/vtg.h"

namespace {
constexpr int kPrmAttack = 36, kPrmDecay = 37, kPrmRelease = 38, kPrmProgram = 13;
constexpr uint8_t kDrumAttack = 13;  // drum set-up values 13, 14, 15: attack, decay 1, decay 2
// The fastest attack a legato takeover uses, and the one it uses once the source has passed its
// attack.
constexpr int16_t kLegatoAttack = 112;

int16_t clampRate(int v, int lo, int hi) {
  return static_cast<int16_t>(std::clamp(v, lo, hi));
}
// A release byte as a rate: 0 reads as 1, 128 and above as 127.
int releaseByte(uint8_t x) {
  return x >= 128 ? 127 : x == 0 ? 1 : x;
}
}  // namespace

const uint8_t DRV_AEG::tCnvDrvAEGSegment[8] = {1, 2, 3, 4, 5, 6, 7, 0};
// Upper limits for the attack rate, indexed by the part setting minus 64. Only settings above 64
// read the table, so 65 gives 88 and entry 0 is not used.
const uint8_t DRV_AEG::tCnvPartAEGAtkRate[64] = {
    127, 88, 81, 76, 72, 69, 66, 63, 60, 58, 56, 53, 51, 49, 47, 45, 43, 42, 40, 39, 37, 36,
    34,  33, 32, 31, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 20, 19, 18, 17, 16, 16, 15, 14,
    13,  13, 12, 11, 11, 10, 9,  9,  9,  9,  8,  7,  7,  6,  5,  5,  4,  4,  3,  3};
const uint8_t DRV_AEG::tCnvPartAEGRlsRate[64] = {
    127, 90, 89, 87, 85, 83, 82, 80, 79, 77, 76, 75, 74, 73, 72, 72, 71, 69, 67, 66, 65, 64,
    63,  61, 60, 59, 57, 57, 56, 54, 53, 52, 51, 50, 49, 48, 48, 46, 45, 44, 43, 42, 41, 41,
    40,  39, 38, 37, 36, 36, 35, 34, 33, 33, 32, 32, 31, 30, 29, 28, 27, 27, 26, 26};
const uint8_t DRV_AEG_GS::tGSAttackTimeToRate[64] = {
    127, 84, 77, 72, 68, 66, 62, 58, 56, 54, 52, 50, 48, 46, 46, 44, 44, 42, 42, 40, 40, 38,
    36,  34, 34, 34, 32, 30, 30, 28, 28, 26, 26, 26, 24, 24, 24, 22, 22, 20, 20, 18, 18, 18,
    16,  16, 16, 14, 14, 12, 12, 12, 10, 10, 8,  8,  6,  6,  6,  4,  4,  4,  2,  2};
const uint8_t DRV_AEG_GS::tGSReleaseTimeToRate[112] = {
    92, 92, 90, 88, 88, 85, 83, 82, 82, 82, 80, 75, 74, 73, 72, 70, 68, 68, 66, 66, 66, 64, 64,
    62, 62, 60, 60, 58, 58, 56, 56, 54, 54, 52, 52, 50, 50, 50, 48, 48, 46, 46, 44, 44, 42, 42,
    40, 40, 40, 38, 36, 36, 34, 34, 34, 32, 32, 30, 28, 28, 28, 26, 26, 24, 24, 22, 22, 20, 20,
    18, 18, 18, 16, 16, 14, 14, 12, 12, 10, 10, 8,  8,  6,  6,  4,  4,  2,  2,  2,  2,  2,  2,
    2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  2,  0};
// Added to the release table's index by program number, so the same part setting slows some
// programs more than others.
const uint8_t DRV_AEG_GS::tGSPCReleaseTimeOffset[128] = {
    21, 20, 23, 24, 18, 15, 14, 10, 34, 47, 36, 30, 29, 39, 46, 32, 5,  3,  6,  18, 6,  4,
    4,  2,  7,  11, 12, 11, 17, 1,  1,  2,  4,  9,  6,  6,  7,  2,  10, 9,  16, 16, 18, 15,
    28, 0,  40, 35, 28, 36, 29, 36, 25, 18, 28, 0,  12, 11, 13, 8,  19, 4,  15, 19, 3,  1,
    2,  3,  5,  5,  3,  9,  5,  8,  4,  3,  9,  11, 19, 6,  2,  14, 6,  10, 8,  17, 28, 8,
    36, 34, 25, 37, 37, 36, 25, 36, 33, 39, 38, 36, 40, 40, 42, 37, 36, 26, 25, 38, 28, 14,
    15, 6,  40, 0,  0,  0,  0,  0,  0,  0,  0,  0,  34, 22, 9,  30, 26, 0};

void DRV_AEG::Init(DRV_CH_C* channel, UTG_C* owner, unsigned short time) {
  ch = channel;
  tg = owner;
  detectTime = time;
}

uint8_t DRV_AEG::PartPrm(int number) const {
  // Without a part every offset reads as 64, the value the controller stages treat as no change.
  return ch->part ? ch->part->GetPartPrm(number) : 64;
}

uint8_t DRV_AEG::Damper() const {
  return ch->part ? ch->part->GetPartPrm(part_prm::kHold) : 0;
}

bool DRV_AEG::IsDrum() const {
  return ch->drumFlag != 0;
}

int32_t DRV_AEG::KeyOffMode(uint8_t damper) const {
  if (sustainMode == 1) return 1;
  // Sustain mode 1 gives key-off mode 1 at any pedal position; mode 2 gives it only from the
  // damper threshold up, which is 64 here and 120 for natural voices.
  return sustainMode == 2 && damper >= DamperThreshold() ? 1 : 0;
}

int32_t DRV_AEG_NTRL::KeyOffMode(uint8_t damper) const {
  // Counts only while keyOffState is 0, so SetKeyOn has to clear that before it calls SetModes.
  if (keyOffState == 0 && ch->bnk && (ch->bnk->conditionLow & 0x02)) return 2;
  return DRV_AEG::KeyOffMode(damper);
}

void DRV_AEG::SetModes() {
  // The sustain mode is the high four bits of the voice byte. KeyOffMode and the release stage
  // read the stored copy, so it is refreshed first.
  sustainMode = ch->voice ? static_cast<uint8_t>(ch->voice->sustainMode >> 4) : 0;
  const uint8_t damper = Damper();
  _VTG_CHNL& r = *ch->chnl;
  r.aegKeyOffMode = KeyOffMode(damper);
  r.aegPianoDamperMode = sustainMode == 2 && damper >= DamperThreshold() ? 1 : 0;
}

void DRV_AEG::UpdateAscending() {
  const _VTG_CHNL& r = *ch->chnl;
  // Levels are attenuations, so levels that never decrease mean a sound that never gets louder
  // after its attack. The result is cached, and must be renewed whenever the levels are rewritten.
  ascending = r.aegAttackLevel <= r.aegDecay1Level && r.aegDecay1Level <= r.aegDecay2Level;
}

void DRV_AEG::SetKeyOn() {
  holdFlags = 0;
  keyOffState = 0;
  SetModes();
  const VCE_AEG* a = ch->aeg;
  _VTG_CHNL& r = *ch->chnl;
  // Without an amplitude block the envelope opens quickly to zero attenuation and stays there,
  // with decay 3 at rate 0. Key off and the real-time rate changes then leave these values alone.
  if (!a) {
    r.aegAttackRate = 126;
    r.aegDecay1Rate = r.aegDecay2Rate = 127;
    r.aegDecay3Rate = 0;
    r.aegReleaseRate = 64;
    r.aegInitialLevel = 255;
    r.aegAttackLevel = r.aegDecay1Level = r.aegDecay2Level = 0;
    UpdateAscending();
    return;
  }
  const int vel = ch->velocity - 1;
  // rs and vor are shared by the decay and release stages below, so they must be set before any of
  // those run.
  rs = ch->OfsScaling(a->rateScaling, ch->elementNote, a->depthRateLevel & 15);
  vor = ch->OfsScaling(a->velOtherRates, vel, a->depthVelOtherDecay1 & 15);
  fixed[kAtk] = CalcVceFixedAtkRate();
  // The attack may reach 128 here, one above the decays, because 128 and more later selects a
  // start without a ramp.
  variable[kAtk] = clampRate(ReflectVceVariableAtk(fixed[kAtk]), 0, 128);
  // Kept unclamped for the choice of initial level further down; only the register is limited to
  // 126. A voice attack of 120 with a part setting of 50 gives 120 + 14 = 134, written as 126.
  const int16_t attack = ReflectCtrlrAtkRate(variable[kAtk]);
  r.aegAttackRate = clampRate(attack, 0, 126);
  fixed[kDcy1] = CalcVceFixedDcy1Rate();
  variable[kDcy1] = clampRate(ReflectVceVariableDcy1Rate(fixed[kDcy1]), 1, 127);
  r.aegDecay1Rate = clampRate(ReflectCtrlrDcy1Rate(variable[kDcy1]), 1, 127);
  fixed[kDcy2] = CalcVceFixedDcy2Rate();
  variable[kDcy2] = clampRate(ReflectVceVariableDcy2Rate(fixed[kDcy2]), 1, 127);
  r.aegDecay2Rate = clampRate(ReflectCtrlrDcy2Rate(variable[kDcy2]), 1, 127);
  fixed[kDcy3] = CalcVceFixedDcy3Rate();
  variable[kDcy3] = clampRate(ReflectVceVariableDcy3Rate(fixed[kDcy3]), 0, 127);
  // Decay 3 may be 0, unlike the other decays, whose lower limit is 1.
  r.aegDecay3Rate = clampRate(ReflectCtrlrDcy3Rate(variable[kDcy3]), 0, 127);
  // The release is written at key off; until then the damper-up rate stands.
  fixed[kRls] = CalcVceFixedRlsRate();
  variable[kRls] = clampRate(ReflectVceVariableReleaseRate(fixed[kRls]), 1, 127);
  r.aegReleaseRate = clampRate(ReflectCtrlrRlsRate(variable[kRls]), 1, 127);
  // At 128 or above the envelope starts at its attack level, so there is no distance left to ramp.
  // In the example of 134 the initial level is therefore level1.
  r.aegInitialLevel = attack < 128 ? a->initialLevel : a->level1;
  r.aegAttackLevel = a->level1;
  r.aegDecay1Level = a->level2;
  r.aegDecay2Level = a->level3;
  UpdateAscending();
}

int16_t DRV_AEG::CalcVceFixedAtkRate() {
  const VCE_AEG* a = ch->aeg;
  // The attack's fixed part depends on velocity alone; note scaling is not added, as it is for the
  // decays and the release.
  return ch->OfsScaling(a->velAttack, ch->velocity - 1, a->depthVelAttackLevel & 15);
}

int16_t DRV_AEG::CalcVceFixedDcy1Rate() {
  const VCE_AEG* a = ch->aeg;
  // Decay 1 has its own velocity curve, with its depth in the high four bits. The low four bits of
  // the same byte are the depth of vor, which serves the later rates.
  return static_cast<int16_t>(
      rs + ch->OfsScaling(a->velDecay1, ch->velocity - 1, a->depthVelOtherDecay1 >> 4));
}

int16_t DRV_AEG::CalcVceFixedDcy2Rate() {
  return static_cast<int16_t>(rs + vor);
}

int16_t DRV_AEG::ReflectVceVariableAtk(short f) {
  int v = ch->aeg->attack + f;
  // The drum value is read at each call, so an edited set-up takes effect at the next real-time
  // change as well as at key on.
  if (IsDrum()) v += p64(ch->GetDrumMessage(kDrumAttack));
  return static_cast<int16_t>(v);
}

int16_t DRV_AEG::ReflectVceVariableDcy1Rate(short f) {
  int v = ch->aeg->decay1 + f;
  if (IsDrum()) v += p64(ch->GetDrumMessage(kDrumAttack + 1));
  return static_cast<int16_t>(v);
}

int16_t DRV_AEG::ReflectVceVariableDcy2Rate(short f) {
  int v = ch->aeg->decay2 + f;
  if (IsDrum()) v += p64(ch->GetDrumMessage(kDrumAttack + 2));
  return static_cast<int16_t>(v);
}

int16_t DRV_AEG::ReflectVceVariableDcy3Rate(short) {
  const uint8_t d3 = ch->aeg->decay3;
  // A voice value of 0 stays 0 whatever the scaling, so note and velocity cannot start a decay the
  // voice does not have. The fixed argument is unused, since rs and vor are added here.
  return static_cast<int16_t>(d3 == 0 ? 0 : d3 + rs + vor);
}

int16_t DRV_AEG::ReleaseRate(int16_t r5, int16_t r6, int damper) const {
  // Sustain mode 3 treats the damper as a switch at 64; the other modes blend between the two
  // bytes.
  if (sustainMode == 3) return static_cast<int16_t>(rs + vor + (damper >= 64 ? r6 : r5));
  if (damper == 0) return static_cast<int16_t>(rs + vor + r5);
  if (damper == 127) return static_cast<int16_t>(rs + vor + r6);
  // Half pedalling, linear from r5 at 0 to r6 at 127. With r5 60, r6 20 and damper 64 the step is
  // -40 * 64 / 127 = -20, giving 40 before scaling.
  return static_cast<int16_t>(rs + vor + r5 + (r6 - r5) * damper / 127);
}

int16_t DRV_AEG::ReflectVceVariableReleaseRate(short) {
  const VCE_AEG* a = ch->aeg;
  return ReleaseRate(static_cast<int16_t>(releaseByte(a->releaseUp)),
                     static_cast<int16_t>(releaseByte(a->releaseDown)), Damper());
}

// The piano voice key's note keys follow their key's own damper; other notes the
// part's damper pedal.
const NKEY_C* DRV_AEG_NTRL::PianoNkey() const {
  // The cast gives null for a part of another class, so a non-null result also proves that the
  // part is a PART_C. The release stage relies on this for its static_cast.
  PART_C* p = dynamic_cast<PART_C*>(ch->part);
  return p && ch->nkey && ch->nkey->owner == &p->pianoKey ? ch->nkey : nullptr;
}

int16_t DRV_AEG_NTRL::ReflectVceVariableReleaseRate(short) {
  const VCE_AEG* a = ch->aeg;
  const int r5 = releaseByte(a->releaseUp), r6 = releaseByte(a->releaseDown);
  // Either of these two bank bits fixes the release at the damper-up byte, whatever the pedal or
  // felt position.
  if (ch->bnk && (ch->bnk->conditionLow & 0x0A)) return static_cast<int16_t>(rs + vor + r5);
  const NKEY_C* piano = PianoNkey();
  const int h =
      piano ? static_cast<PART_C*>(ch->part)->pianoKey.vf.keys[piano->note & 0x7F].felt : Damper();
  if (h == 127) return static_cast<int16_t>(rs + vor + r6);
  if (h == 0 && piano) {
    // A short press lets the damper fall a little slower, by its velocity.
    const int k = piano->shortPressVel;
    // Adds one step for values 1 to 31, up to four for 96 to 127, and none for 0.
    return static_cast<int16_t>(rs + vor + r5 + (k == 0 ? 0 : k / 32 + 1));
  }
  // For other notes a damper of 0 also ends here, where the blend adds nothing and leaves r5.
  return static_cast<int16_t>(rs + vor + r5 + (r6 - r5) * h / 127);
}

int16_t DRV_AEG::ReflectCtrlrAtkRate(short rate) {
  const int v = PartPrm(kPrmAttack);
  if (v < 64) return static_cast<int16_t>(rate + (64 - v));
  // The table only limits: at setting 84 the limit is 37, so a rate of 80 drops to 37 while a
  // voice already at 30 keeps its 30.
  if (v > 64) return std::min<int16_t>(rate, tCnvPartAEGAtkRate[v - 64]);
  return rate;
}

int16_t DRV_AEG::ReflectCtrlrDcy1Rate(short rate) {
  // Decay 1 follows the part's attack setting, not its decay setting, and only when that is above
  // 64. Drum notes are left alone.
  const int v = PartPrm(kPrmAttack);
  if (IsDrum() || v < 65) return rate;
  return std::min<int16_t>(rate, static_cast<int16_t>((64 - p64(static_cast<uint8_t>(v))) / 2 + 4));
}

int16_t DRV_AEG::ReflectCtrlrDcy2Rate(short rate) {
  const int v = PartPrm(kPrmDecay);
  if (v == 64) return rate;
  const int p = p64(static_cast<uint8_t>(v));
  if (p < 0) return static_cast<int16_t>(rate + (-p) / 2);
  // An offset of +32 lowers the rate by 32 * 112 / 128 = 28, while -20 raises it by only 10. The
  // result can leave the valid range, so callers clamp it.
  return static_cast<int16_t>(rate - p * 112 / 128);
}

int16_t DRV_AEG::ReflectCtrlrDcy3Rate(short rate) {
  // A rate of 0 is passed on unchanged, so the part's decay setting cannot set a held level
  // moving. Other rates follow the decay 2 rule.
  return rate == 0 ? 0 : ReflectCtrlrDcy2Rate(rate);
}

int16_t DRV_AEG::ReflectCtrlrRlsRate(short rate) {
  const int v = PartPrm(kPrmRelease);
  if (IsDrum() || v == 64) return rate;
  // Speeding up stops at 110: rate 100 at setting 40 would be 124 and becomes 110. A rate already
  // above 110 is kept, so the limit never slows a release.
  if (v < 64) return rate <= 110 ? static_cast<int16_t>(std::min(rate + (64 - v), 110)) : rate;
  return std::min<int16_t>(rate, tCnvPartAEGRlsRate[v - 64]);
}

int16_t DRV_AEG_GS::ReflectCtrlrAtkRate(short rate) {
  const int v = PartPrm(kPrmAttack);
  if (v < 64) return static_cast<int16_t>(rate + (64 - v));
  if (v > 64) return std::min<int16_t>(rate, tGSAttackTimeToRate[v - 64]);
  return rate;
}

int16_t DRV_AEG_GS::ReflectCtrlrDcy1Rate(short rate) {
  const int v = PartPrm(kPrmAttack);
  if (IsDrum() || v <= 64) return rate;
  // Setting 100 limits the rate to 27 / 2 + 4 = 17.
  return std::min<int16_t>(rate, static_cast<int16_t>((127 - v) / 2 + 4));
}

int16_t DRV_AEG_GS::ReflectCtrlrDcy2Rate(short rate) {
  const int v = PartPrm(kPrmDecay);
  if (v == 64) return rate;
  // Rounds halves up, so setting 61 adds 2, where the base class would add 1.
  if (v < 64) return static_cast<int16_t>(rate + (64 - v + 1) / 2);
  return static_cast<int16_t>(rate - (v - 64) * 7 / 8);
}

int16_t DRV_AEG_GS::ReflectCtrlrRlsRate(short rate) {
  const int v = PartPrm(kPrmRelease);
  if (IsDrum() || v == 64) return rate;
  if (v < 64) return rate <= 110 ? static_cast<int16_t>(std::min(rate + (64 - v), 110)) : rate;
  // Program 0 at setting 74 gives index 10 + 21 = 31 and a limit of 54. The cap keeps the index
  // within the 112 entries, and callers raise a resulting 0 to 1.
  const int index = std::min(111, (v - 64) + tGSPCReleaseTimeOffset[PartPrm(kPrmProgram) & 0x7F]);
  return std::min<int16_t>(rate, tGSReleaseTimeToRate[index]);
}

void DRV_AEG::SetKeyOff() {
  // Set even without an amplitude block; from here on ChgRealTimeRls takes effect.
  keyOffState = 1;
  if (!ch->aeg) return;
  fixed[kRls] = CalcVceFixedRlsRate();
  // Computed again rather than reused from key on, because the damper or the part's release
  // setting may have moved while the note was held.
  variable[kRls] = clampRate(ReflectVceVariableReleaseRate(fixed[kRls]), 1, 127);
  ch->chnl->aegReleaseRate = clampRate(ReflectCtrlrRlsRate(variable[kRls]), 1, 127);
}

void DRV_AEG::ChgRealTimePianoDamperMode() {
  const uint32_t state = keyOffState;
  keyOffState = 1;  // the natural variant consults its bank only at key on
  SetModes();
  keyOffState = state;
  // SetModes has already stored both values in the channel's fields; the setters are then called
  // with those same values.
  vtg_SetAegKeyOffMode(ch->chnl, ch->chnl->aegKeyOffMode);
  vtg_SetAegPianoDamperMode(ch->chnl, ch->chnl->aegPianoDamperMode);
}

void DRV_AEG::ChgRealTimeAtk() {
  // After a legato takeover past the start, the attack rate is a made-up one that only catches up
  // with the source, so a part change must not replace it.
  if (!ch->aeg || (holdFlags & kHoldAtk)) return;
  variable[kAtk] = clampRate(ReflectVceVariableAtk(fixed[kAtk]), 0, 128);
  vtg_SetAegAttackRate(ch->chnl, clampRate(ReflectCtrlrAtkRate(variable[kAtk]), 0, 126));
}

void DRV_AEG::ChgRealTimeDcy() {
  if (!ch->aeg) return;
  if (!(holdFlags & kHoldDcy1)) {
    variable[kDcy1] = clampRate(ReflectVceVariableDcy1Rate(fixed[kDcy1]), 1, 127);
    vtg_SetAegDecay1Rate(ch->chnl, clampRate(ReflectCtrlrDcy1Rate(variable[kDcy1]), 1, 127));
  }
  if (!(holdFlags & kHoldDcy2)) {
    variable[kDcy2] = clampRate(ReflectVceVariableDcy2Rate(fixed[kDcy2]), 1, 127);
    vtg_SetAegDecay2Rate(ch->chnl, clampRate(ReflectCtrlrDcy2Rate(variable[kDcy2]), 1, 127));
  }
  // Decay 3 has no hold flag, as no legato case replaces its rate with an artificial one.
  variable[kDcy3] = clampRate(ReflectVceVariableDcy3Rate(fixed[kDcy3]), 0, 127);
  vtg_SetAegDecay3Rate(ch->chnl, clampRate(ReflectCtrlrDcy3Rate(variable[kDcy3]), 0, 127));
}

void DRV_AEG::ChgRealTimeRls() {
  // Before key off there is nothing to update: SetKeyOff works the release out from the settings
  // of that moment.
  if (!keyOffState || !ch->aeg) return;
  variable[kRls] = clampRate(ReflectVceVariableReleaseRate(fixed[kRls]), 1, 127);
  vtg_SetAegReleaseRate(ch->chnl, clampRate(ReflectCtrlrRlsRate(variable[kRls]), 1, 127));
}

void DRV_AEG::SetKeyOnRt(DRV_CH_C* left) {
  // The right channel copies the left one's stages and registers instead of computing its own, so
  // both run the same envelope. The left channel must have been keyed on first and must have a
  // driver; its pointer is not checked here.
  const DRV_AEG& l = *left->aegDrv;
  keyOffState = l.keyOffState;
  rs = l.rs;
  vor = l.vor;
  std::copy(std::begin(l.fixed), std::end(l.fixed), std::begin(fixed));
  std::copy(std::begin(l.variable), std::end(l.variable), std::begin(variable));
  holdFlags = l.holdFlags;
  sustainMode = l.sustainMode;
  ascending = l.ascending;
  _VTG_CHNL& r = *ch->chnl;
  const _VTG_CHNL& s = *left->chnl;
  r.aegPianoDamperMode = s.aegPianoDamperMode;
  r.aegKeyOffMode = s.aegKeyOffMode;
  r.aegAttackRate = s.aegAttackRate;
  r.aegDecay1Rate = s.aegDecay1Rate;
  r.aegDecay2Rate = s.aegDecay2Rate;
  r.aegDecay3Rate = s.aegDecay3Rate;
  r.aegReleaseRate = s.aegReleaseRate;
  r.aegInitialLevel = s.aegInitialLevel;
  r.aegAttackLevel = s.aegAttackLevel;
  r.aegDecay1Level = s.aegDecay1Level;
  r.aegDecay2Level = s.aegDecay2Level;
}

// A legato key on picks the envelope up where the source channel is: the segments
// already passed are held at rate 112 (attack) or 127 (decays).
void DRV_AEG::SetKeyOnPrtm(DRV_CH_C* source) {
  // With no envelope to continue from, the note starts as an ordinary key on.
  if (!source || !source->aegDrv || !ch->aeg) {
    SetKeyOn();
    return;
  }
  const DRV_AEG& s = *source->aegDrv;
  const int segment = source->aegDrv->CalcSegment();
  if (segment == 6) {
    SetKeyOn();
    return;
  }
  keyOffState = 0;
  SetModes();
  _VTG_CHNL& r = *ch->chnl;
  _VTG_CHNL& src = *source->chnl;
  // The source's level at the takeover; the cases below use it as the point where the new envelope
  // joins.
  const int present = vtg_GetAegLevel(&src);
  auto copyRates = [&](int from) {
    // Stops before the release, which is copied separately below because it applies in whichever
    // segment the source is.
    for (int k = from; k < kRls; ++k) {
      fixed[k] = s.fixed[k];
      variable[k] = s.variable[k];
    }
  };
  rs = s.rs;
  vor = s.vor;
  fixed[kRls] = s.fixed[kRls];
  variable[kRls] = s.variable[kRls];
  r.aegReleaseRate = src.aegReleaseRate;
  auto setAttack = [&](int16_t rate) {
    // Both stored stages get the same value, so neither keeps a rate from an earlier note.
    fixed[kAtk] = variable[kAtk] = rate;
    r.aegAttackRate = rate;
  };
  switch (segment) {
    // Nothing has been passed yet, so the whole envelope is taken over with its own initial level,
    // and no stage is held.
    case 0:
      holdFlags = 0;
      copyRates(kAtk);
      r.aegAttackRate = src.aegAttackRate;
      r.aegDecay1Rate = src.aegDecay1Rate;
      r.aegDecay2Rate = src.aegDecay2Rate;
      r.aegDecay3Rate = src.aegDecay3Rate;
      r.aegInitialLevel = src.aegInitialLevel;
      r.aegAttackLevel = src.aegAttackLevel;
      r.aegDecay1Level = src.aegDecay1Level;
      r.aegDecay2Level = src.aegDecay2Level;
      break;
    case 1: {
      holdFlags = kHoldAtk;
      int16_t rate = kLegatoAttack;
      if (src.aegInitialLevel != src.aegAttackLevel) {
        const int cycles = vtg_GetCycleCountOfAegAttackRate(&src, src.aegAttackRate);
        // The source's cycle count is scaled by the distance still to go, out of 256, and turned
        // back into a rate. With 2048 cycles and a distance of 64 that is 64 * 2048 / 256 = 512
        // cycles. If the initial and attack levels are equal there is no ramp to measure, and 112
        // stands.
        const int delta = std::abs(src.aegAttackLevel - present);
        rate = clampRate(
            vtg_GetAegAttackRateOfCycleCount(&r, static_cast<uint32_t>((delta * cycles) >> 8)), 0,
            kLegatoAttack);
      }
      setAttack(rate);
      copyRates(kDcy1);
      r.aegDecay1Rate = src.aegDecay1Rate;
      r.aegDecay2Rate = src.aegDecay2Rate;
      r.aegDecay3Rate = src.aegDecay3Rate;
      r.aegInitialLevel = 255;
      r.aegAttackLevel = src.aegAttackLevel;
      r.aegDecay1Level = src.aegDecay1Level;
      r.aegDecay2Level = src.aegDecay2Level;
      break;
    }
    case 2:
      holdFlags = kHoldAtk;
      setAttack(kLegatoAttack);
      copyRates(kDcy1);
      r.aegDecay1Rate = src.aegDecay1Rate;
      r.aegDecay2Rate = src.aegDecay2Rate;
      r.aegDecay3Rate = src.aegDecay3Rate;
      r.aegInitialLevel = 255;
      // On a flat decay 1 the exact register level is used. Otherwise the attack aims at the
      // present level, and decay 1 goes on from there to its old target.
      if (src.aegAttackLevel == src.aegDecay1Level) {
        r.aegAttackLevel = r.aegDecay1Level = src.aegAttackLevel;
      } else {
        r.aegAttackLevel = static_cast<int16_t>(present);
        r.aegDecay1Level = src.aegDecay1Level;
      }
      r.aegDecay2Level = src.aegDecay2Level;
      break;
    case 3:
      holdFlags = kHoldAtk | kHoldDcy1;
      setAttack(kLegatoAttack);
      // Decay 1 is over in the source. Here it runs at 127 between two equal levels, so it passes
      // without changing the sound.
      fixed[kDcy1] = variable[kDcy1] = r.aegDecay1Rate = 127;
      copyRates(kDcy2);
      r.aegDecay2Rate = src.aegDecay2Rate;
      r.aegDecay3Rate = src.aegDecay3Rate;
      r.aegInitialLevel = 255;
      if (src.aegDecay1Level == src.aegDecay2Level) {
        r.aegAttackLevel = r.aegDecay1Level = r.aegDecay2Level = src.aegDecay1Level;
      } else {
        r.aegAttackLevel = r.aegDecay1Level = static_cast<int16_t>(present);
        r.aegDecay2Level = src.aegDecay2Level;
      }
      break;
    case 4:
    case 5: {
      holdFlags = kHoldAtk | kHoldDcy1 | kHoldDcy2;
      setAttack(kLegatoAttack);
      fixed[kDcy1] = variable[kDcy1] = r.aegDecay1Rate = 127;
      fixed[kDcy2] = variable[kDcy2] = r.aegDecay2Rate = 127;
      fixed[kDcy3] = s.fixed[kDcy3];
      variable[kDcy3] = s.variable[kDcy3];
      r.aegDecay3Rate = src.aegDecay3Rate;
      r.aegInitialLevel = 255;
      // With decay 3 running, the level has moved on from decay 2's end, so the present one is
      // used. At rate 0 it still stands at the decay 2 level, which is taken from the register.
      const int16_t level =
          src.aegDecay3Rate != 0 ? static_cast<int16_t>(present) : src.aegDecay2Level;
      r.aegAttackLevel = r.aegDecay1Level = r.aegDecay2Level = level;
      break;
    }
    default:
      break;
  }
  // The cases above may have replaced levels, so the cached flag is worked out again.
  UpdateAscending();
}

bool DRV_AEG::FallsFrom(int segment) const {
  const _VTG_CHNL& r = *ch->chnl;
  // Up to segment 2 both steps between the levels are still to be judged, in segment 3 only the
  // last one, and later segments always count as falling.
  if (segment <= 2)
    return r.aegAttackLevel <= r.aegDecay1Level && r.aegDecay1Level <= r.aegDecay2Level;
  if (segment == 3) return r.aegDecay1Level <= r.aegDecay2Level;
  return true;
}

int DRV_AEG::CalcAegLvl(UTGD_DRCTN* direction) {
  // The cached flag settles most of it at once; the segment is only looked up when some level step
  // makes the sound louder.
  if (direction) *direction = ascending || FallsFrom(CalcSegment());
  return vtg_GetAegLevel(ch->chnl);
}

// An idle channel (its release finished) only stays silent.
int DRV_AEG::CalcWaveAegLvl(UTGD_DRCTN* direction) {
  if (direction) {
    const int segment = CalcSegment();
    const _VTG_CHNL& r = *ch->chnl;
    if (ascending || segment >= 7)
      *direction = 1;
    else if ((segment <= 2 && !FallsFrom(segment)) ||
             (segment == 3 && r.aegDecay2Level < r.aegDecay1Level))
      *direction = 0;
    else
      *direction = detectTime < vtg_GetAegSegmentElapsedTime(ch->chnl);
  }
  return vtg_GetWaveAegLevel(ch->chnl);
}

int DRV_AEG::CalcSegment() {
  // An idle channel reads as segment 0, the same value the table gives for generator segment 7,
  // and so does a number outside the table. Callers cannot tell these cases apart.
  if (vtg_GetStatus(ch->chnl) == 0) return 0;
  const int s = vtg_GetAegSegment(ch->chnl);
  return s >= 0 && s < 8 ? tCnvDrvAEGSegment[s] : 0;
}
