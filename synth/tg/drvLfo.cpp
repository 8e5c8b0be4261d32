/*
 * Computes the LFO fields of a channel's voice-generator record from the voice's LFO bytes, the
 * part's settings and the controller values. SetKeyOn takes each depth and the frequency from a
 * fixed value through a voice stage and a controller stage, and keeps the earlier results in
 * entries. The ChgRealTime methods rerun the last two stages from there and send one result to
 * unit 0. Init must precede key on, and the left channel's key on must precede the right's copy.
 * The stages are virtual, so a subclass can replace one and keep the limits around it.
 */
#include "synth/tg/drvLfo.h"

#include <algorithm>

#include "synth/tg/internal/drvCh.h"
#include "synth/tg/internal/part.h"
#include "synth/tg/internal/utgTables.h"
#include "synth/voice/vtg.h"

namespace {

// Limits in 32 bits before narrowing, so a large value saturates instead of wrapping: 40000 with
// limits 0 and 400 gives 400.
template <typename T>
T clampTo(int32_t v, int32_t lo, int32_t hi) {
  return static_cast<T>(std::clamp(v, lo, hi));
}
}  // namespace

const uint8_t DRV_LFO::tCnvLfoWaveType[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0};
const int32_t DRV_LFO::tCnvVceLfoFrequency[94] = {
    0,   3,   6,   9,   13,  16,  19,  22,  25,  28,  31,  34,  38,  41,  44,  47,  50,  53,   56,
    59,  63,  66,  69,  72,  75,  78,  81,  84,  88,  91,  94,  97,  100, 103, 106, 109, 113,  116,
    119, 122, 125, 128, 131, 134, 138, 141, 144, 147, 150, 153, 156, 159, 163, 166, 169, 172,  175,
    178, 181, 184, 188, 191, 194, 197, 200, 228, 256, 284, 313, 341, 369, 397, 425, 453, 481,  509,
    538, 566, 594, 622, 650, 678, 706, 734, 763, 791, 819, 847, 875, 903, 931, 959, 988, 1016,
};
const uint16_t DRV_LFO::tCnvPartLfoDelayFadeInTime[128] = {
    1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   1,   2,   2,   2,
    2,   2,   2,   2,   2,   2,   2,   2,   2,   2,   2,   3,   3,   3,   3,   3,   3,   3,   3,
    4,   4,   4,   4,   4,   4,   5,   5,   5,   5,   6,   6,   6,   6,   7,   7,   7,   8,   8,
    9,   9,   10,  10,  11,  11,  12,  12,  13,  14,  14,  15,  16,  17,  18,  18,  20,  21,  22,
    23,  24,  25,  27,  28,  30,  32,  33,  35,  37,  39,  42,  44,  47,  49,  52,  55,  59,  62,
    66,  69,  74,  78,  83,  88,  93,  98,  104, 111, 117, 124, 132, 140, 149, 158, 168, 178, 189,
    201, 213, 227, 241, 256, 272, 290, 308, 327, 348, 371, 394, 420, 447,
};
const int32_t DRV_LFO::tCnvPartLfoFrequency[128] = {
    15,  20,  25,  30,  35,  40,  46,  51,  57,  63,  68,  74,  80,  86,   92,  99,  105, 111, 118,
    124, 130, 137, 144, 150, 157, 164, 171, 177, 184, 191, 198, 205, 212,  219, 226, 234, 241, 248,
    255, 263, 270, 277, 285, 292, 300, 307, 315, 322, 330, 338, 345, 353,  361, 368, 376, 384, 392,
    400, 408, 415, 423, 431, 439, 447, 455, 463, 471, 479, 488, 496, 504,  512, 520, 529, 537, 545,
    553, 562, 570, 578, 587, 595, 603, 612, 620, 629, 637, 646, 654, 663,  671, 680, 689, 697, 706,
    715, 723, 732, 741, 749, 758, 767, 776, 784, 793, 802, 811, 820, 829,  837, 846, 855, 864, 873,
    882, 891, 900, 909, 918, 927, 936, 945, 954, 963, 973, 982, 991, 1000,
};

void DRV_LFO::Init(DRV_CH_C* channel, UTG_C* owner, unsigned char count) {
  ch = channel;
  tg = owner;
  lfoCount = count;
  // One LFO is computed however many the channel has; a count of 0 turns the unit's computation
  // off.
  served = count > 0 ? 1 : 0;
}

uint8_t DRV_LFO::PartPrm(int number) const {
  return ch->PartPrm(number);
}

// With the delay table, part value 127 (entry 447) raises a delay of 50 to 447, and part value 0
// (entry 1) lowers it to 1.
int32_t DRV_LFO::Limit(int32_t value, int v, int32_t entry) {
  if (v > 64) return std::max(value, entry);
  if (v < 64) return std::min(value, entry);
  return value;
}

int16_t DRV_LFO::CalcVceFixedEgDelayTime() {
  // The top three bits of this word are the envelope enables read in SetKeyOn, so the mask keeps
  // them out of the time.
  return static_cast<int16_t>(le_U16(ch->lfo->b + 8) & 0x7FF);
}

int16_t DRV_LFO::CalcVceFixedEgFadeInTime() {
  return static_cast<int16_t>(le_U16(ch->lfo->b + 10) & 0x7FF);
}

int16_t DRV_LFO::ReflectCtrlrEgDelayTime(short delay) {
  const int v = PartPrm(part_prm::kLfoDelay) & 0x7F;
  return static_cast<int16_t>(Limit(delay, v, tCnvPartLfoDelayFadeInTime[v]));
}

int16_t DRV_LFO::ReflectVceVariableEgPmd(short fixed) {
  // The depth is signed: a negative one counts as 0, and one above 400 as 400.
  const int16_t depth = static_cast<int16_t>(le_U16(ch->lfo->b + 4));
  return static_cast<int16_t>(fixed + std::clamp<int16_t>(depth, 0, 400));
}

int16_t DRV_LFO::ReflectCtrlrEgPmd(short depth) {
  const int v = PartPrm(part_prm::kLfoDepth);
  if (v == 64) return depth;
  // Multiplying before dividing keeps the factor of 6.25 accurate to a whole unit: a table entry
  // of 10 adds 62, and -10 takes 62 away.
  return static_cast<int16_t>(depth + utgd_tCnv0_127ToPm64[v & 0x7F] * 25 / 4);
}

int16_t DRV_LFO::ReflectVceVariableEgAmd(short fixed) {
  return static_cast<int16_t>(fixed + std::min<int>(ch->lfo->b[3], 128));
}

int32_t DRV_LFO::ReflectVceVariableEgCmd(int fixed) {
  return fixed + std::min<int>(le_U16(ch->lfo->b + 6), 4800);
}

// The frequency index is the voice's alone; the fixed value adds nothing.
int32_t DRV_LFO::ReflectVceVariableFreq(int) {
  return ch->lfo->b[1];
}

int32_t DRV_LFO::ReflectCtrlrFreq(int frequency) {
  const int v = PartPrm(part_prm::kLfoRate) & 0x7F;
  return Limit(frequency, v, tCnvPartLfoFrequency[v]);
}

int16_t DRV_LFO::ReflectCtrlrPmd(short depth) {
  // The sum is formed wider than 16 bits and saturates, so 32000 plus 1000 gives 32767 rather than
  // a negative depth.
  return clampTo<int16_t>(depth + ch->CtrlrValue(DRV_CH_C::kCtrlPmd), -32768, 32767);
}

int16_t DRV_LFO::ReflectCtrlrAmd(short depth) {
  return clampTo<int16_t>(depth + ch->CtrlrValue(DRV_CH_C::kCtrlAmd), -32768, 32767);
}

int32_t DRV_LFO::ReflectCtrlrCmd(int depth) {
  return depth + ch->CtrlrValue(DRV_CH_C::kCtrlCmd);
}

// Starts from the kept fixed value at every call, so repeated real-time changes do not add up. A
// voice depth of 300 with a controller addition of 125 makes 425, which is limited to 400.
int16_t DRV_LFO::EgPmd(Entry& e) {
  e.egPmd[1] = clampTo<int16_t>(ReflectVceVariableEgPmd(e.egPmd[0]), 0, 400);
  return clampTo<int16_t>(ReflectCtrlrEgPmd(e.egPmd[1]), 0, 400);
}

int16_t DRV_LFO::EgAmd(Entry& e) {
  e.egAmd[1] = clampTo<int16_t>(ReflectVceVariableEgAmd(e.egAmd[0]), 0, 128);
  return clampTo<int16_t>(ReflectCtrlrEgAmd(e.egAmd[1]), 0, 128);
}

int16_t DRV_LFO::EgCmd(Entry& e) {
  e.egCmd[1] = std::clamp(ReflectVceVariableEgCmd(e.egCmd[0]), 0, 4800);
  return clampTo<int16_t>(ReflectCtrlrEgCmd(e.egCmd[1]), 0, 4800);
}

// An index beyond the table's 2..93 counts as its nearest end.
int32_t DRV_LFO::Frequency(Entry& e) {
  // Index 0 reads as 2 and gives 6, and index 120 reads as 93 and gives 1016. The final clamp has
  // the same two ends, for a controller stage that leaves them.
  e.frequency = tCnvVceLfoFrequency[std::clamp(ReflectVceVariableFreq(e.freqIndex), 2, 93)];
  return std::clamp(ReflectCtrlrFreq(e.frequency), 6, 1016);
}

int16_t DRV_LFO::Pmd(Entry& e) {
  e.pmd[1] = clampTo<int16_t>(ReflectVceVariablePmd(e.pmd[0]), 0, 1280);
  return clampTo<int16_t>(ReflectCtrlrPmd(e.pmd[1]), 0, 1280);
}

int16_t DRV_LFO::Amd(Entry& e) {
  e.amd[1] = clampTo<int16_t>(ReflectVceVariableAmd(e.amd[0]), 0, 64);
  return clampTo<int16_t>(ReflectCtrlrAmd(e.amd[1]), 0, 64);
}

int16_t DRV_LFO::Cmd(Entry& e) {
  e.cmd[1] = std::clamp(ReflectVceVariableCmd(e.cmd[0]), 0, 4800);
  return clampTo<int16_t>(ReflectCtrlrCmd(e.cmd[1]), 0, 4800);
}

void DRV_LFO::SetKeyOn() {
  _VTG_CHNL& r = *ch->chnl;
  const VCE_LFO* l = ch->lfo;
  Entry& e = entries[0];
  // Drops what the previous note left, so no kept value outlives its voice.
  e = Entry{};
  // Without an LFO record every unit is reset, and the real-time methods later do nothing because
  // they test the same pointer.
  if (!l) {
    r.lfoEgDelayTime = r.lfoEgFadeInTime = 0;
    for (VTG_VR_LFO_UNIT& u : r.lfoUnit) u = VTG_VR_LFO_UNIT{};
    return;
  }
  e.delay[0] = CalcVceFixedEgDelayTime();
  e.delay[1] = clampTo<int16_t>(e.delay[0], 0, 500);
  r.lfoEgDelayTime = clampTo<int16_t>(ReflectCtrlrEgDelayTime(e.delay[1]), 0, 500);
  e.fade[0] = CalcVceFixedEgFadeInTime();
  e.fade[1] = clampTo<int16_t>(e.fade[0], 0, 500);
  r.lfoEgFadeInTime = clampTo<int16_t>(ReflectCtrlrEgFadeInTime(e.fade[1]), 0, 500);
  // The delay and fade-in belong to the channel rather than to a unit, so they are written even
  // when no LFO is served.
  if (!served) return;
  VTG_VR_LFO_UNIT& u = r.lfoUnit[0];
  const uint16_t enables = le_U16(l->b + 8);
  // The low four bits pick the wave and bit 6 the key-on sync: 0x42 gives wave type 2 with sync
  // on.
  u.wave = tCnvLfoWaveType[l->b[0] & 15];
  u.initialPhase = l->b[2];
  u.keyOnSync = (l->b[0] >> 6) & 1;
  u.invertPm = (l->b[15] >> 7) & 1;
  u.invertAm = (l->b[15] >> 6) & 1;
  u.invertCm = (l->b[15] >> 5) & 1;
  u.egPmEnable = (enables >> 15) & 1;
  u.egAmEnable = (enables >> 14) & 1;
  u.egCmEnable = (enables >> 13) & 1;
  // Each fixed value must be stored before its helper runs, because the helper reads it from the
  // entry.
  e.egPmd[0] = CalcVceFixedEgPmd(0);
  u.egPmDepth = EgPmd(e);
  e.egAmd[0] = CalcVceFixedEgAmd(0);
  u.egAmDepth = EgAmd(e);
  e.egCmd[0] = CalcVceFixedEgCmd(0);
  u.egCmDepth = EgCmd(e);
  e.freqIndex = CalcVceFixedFreq();
  u.frequency = Frequency(e);
  e.pmd[0] = CalcVceFixedPmd();
  u.pmDepth = Pmd(e);
  e.amd[0] = CalcVceFixedAmd();
  u.amDepth = Amd(e);
  e.cmd[0] = CalcVceFixedCmd();
  u.cmDepth = Cmd(e);
  u.amDepthRate = 80;
  // These three ranges equal the upper limits that EgPmd, EgAmd and EgCmd apply, so a change to
  // one side needs the other.
  u.pmRange = 400;
  u.amRange = 128;
  u.cmRange = 4800;
}

// Copies as many units as both the voice generator and the record have.
void DRV_LFO::SetKeyOnRt(DRV_CH_C* left) {
  const DRV_LFO& l = *left->lfoDrv;
  // The kept values come along too, so later real-time changes on this channel start from the same
  // fixed values as the left's.
  std::copy_n(l.entries, 2, entries);
  _VTG_CHNL& r = *ch->chnl;
  const _VTG_CHNL& f = *left->chnl;
  r.lfoEgDelayTime = f.lfoEgDelayTime;
  r.lfoEgFadeInTime = f.lfoEgFadeInTime;
  const int units = std::min<int>({lfoCount, 2, kVtgLfoUnits});
  for (int i = 0; i < units; ++i) r.lfoUnit[i] = f.lfoUnit[i];
}

// The pointer test guards the voice stage, which reads the LFO bytes again. The six methods below
// follow the same pattern.
void DRV_LFO::ChgRealTimeEgPmd() {
  if (ch->lfo && served) vtg_SetLfoEgPitchModulationDepth(ch->chnl, 0, EgPmd(entries[0]));
}

void DRV_LFO::ChgRealTimeEgAmd() {
  if (ch->lfo && served) vtg_SetLfoEgAmplitudeModulationDepth(ch->chnl, 0, EgAmd(entries[0]));
}

void DRV_LFO::ChgRealTimeEgCmd() {
  if (ch->lfo && served) vtg_SetLfoEgCutoffModulationDepth(ch->chnl, 0, EgCmd(entries[0]));
}

void DRV_LFO::ChgRealTimeFrq() {
  if (ch->lfo && served) vtg_SetLfoFrequency(ch->chnl, 0, Frequency(entries[0]));
}

// The fixed value is 0 and the voice stage passes it on, so in this class the depth is the
// controller value alone, limited to 0..1280.
void DRV_LFO::ChgRealTimePmd() {
  if (ch->lfo && served) vtg_SetLfoPitchModulationDepth(ch->chnl, 0, Pmd(entries[0]));
}

void DRV_LFO::ChgRealTimeAmd() {
  if (ch->lfo && served) vtg_SetLfoAmplitudeModulationDepth(ch->chnl, 0, Amd(entries[0]));
}

void DRV_LFO::ChgRealTimeCmd() {
  if (ch->lfo && served) vtg_SetLfoCutoffModulationDepth(ch->chnl, 0, Cmd(entries[0]));
}
