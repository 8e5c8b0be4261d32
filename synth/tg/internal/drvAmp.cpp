/*
 * Computes a channel's volume as a sum of level offsets limited to 0..255. A key on first settles
 * the part that stays constant for the note in fixedAmp, then derives variableAmp from it, and
 * last adds the part's controller value through the virtual ReflectCtrlrAmp. The results go into
 * the channel record at key on, while a real-time change repeats just the later two steps from the
 * stored fixedAmp and sends the volume to the voice generator. A key on must therefore come before
 * a real-time change, and the left channel's key on before the right one copies it.
 */
#include "synth/tg/internal/drvAmp.h"

#include <algorithm>

#include "synth/tg/internal/drvCh.h"
#include "synth/tg/internal/drvMixer.h"
#include "synth/tg/internal/part.h"
#include "synth/tg/internal/utgTables.h"
#include "synth/tg/utg.h"
#include "synth/voice/vtg.h"

namespace {
constexpr int kPrmSoftPedal = 138;
constexpr uint8_t kDrumLevel = 2;

// The first key-on time of each index 0..127.
constexpr uint16_t kTimeOfIndex[128] = {
    0,    2,    3,    4,    6,    7,    9,    11,   13,   15,   17,   20,   22,   25,   27,   30,
    33,   36,   39,   42,   45,   49,   52,   56,   60,   63,   67,   72,   76,   80,   85,   89,
    94,   99,   104,  109,  114,  120,  125,  131,  137,  143,  150,  156,  163,  169,  176,  183,
    191,  198,  206,  214,  222,  230,  239,  248,  257,  266,  275,  285,  295,  305,  316,  327,
    338,  349,  360,  372,  384,  397,  410,  423,  436,  450,  464,  478,  493,  508,  524,  540,
    556,  572,  589,  607,  625,  643,  662,  681,  701,  721,  742,  763,  785,  807,  829,  853,
    876,  901,  926,  951,  978,  1004, 1032, 1060, 1089, 1118, 1148, 1179, 1211, 1243, 1276, 1310,
    1345, 1380, 1416, 1454, 1492, 1531, 1571, 1611, 1653, 1696, 1740, 1785, 1830, 1877, 1925, 1974};

// Inverts kTimeOfIndex: an entry is the highest index whose first time is not above the given
// time. Both run upward, so k carries over from one time to the next. Time 5 lies between 4 (index
// 3) and 6 (index 4) and yields 3; times from 1974 on yield 127.
constexpr std::array<uint8_t, 2000> timeIndex() {
  std::array<uint8_t, 2000> t{};
  int k = 0;
  for (int time = 0; time < 2000; ++time) {
    while (k < 127 && time >= kTimeOfIndex[k + 1]) ++k;
    t[time] = static_cast<uint8_t>(k);
  }
  return t;
}

// A null connection counts as not feeding the insertion.
bool feedsInsertion(const UTG_D_CNCTN* c) {
  return c && (c->type == 2 || c->type == 3);
}
}  // namespace

const std::array<uint8_t, 2000> DRV_AMP::tCnvTimeToTableIndex = timeIndex();

void DRV_AMP::Init(DRV_CH_C* channel, UTG_C* owner) {
  ch = channel;
  tg = owner;
  naturalAdjust = 0;
}

// Without a part a parameter reads as 0, which the soft pedal tests below take as a released
// pedal.
uint8_t DRV_AMP::PartPrm(int number) const {
  return ch->part ? ch->part->GetPartPrm(number) : 0;
}

// Yields 0 for an absent table, a zero entry or an index outside 0..127, so callers may pass
// velocity - 1 even for velocity 0. Otherwise the converted entry is weighted by (depth + 1) / 8
// and negated: a converted value of 20 at depth 3 gives -(4 * 20 / 8) = -10, and depth 7 passes
// the value at full size.
int16_t DRV_AMP::Term(const uint8_t* tableNumber, int index, int depth) const {
  const uint16_t n = le_U16(tableNumber);
  if (n == kVdNone || index < 0 || index > 127) return 0;
  const uint8_t* table = tg->vd.GetOfsTable(ch->voice, n);
  const uint8_t t = table ? table[index] : 0;
  if (t == 0) return 0;
  return static_cast<int16_t>(-((depth + 1) * utgd_tCnv8bit2compToPm128[t] / 8));
}

// Indexes the curve by note. The upper four bits of depthRateLevel are the depth used here.
int16_t DRV_AMP::ReflectLvlScaling(short amplitude) {
  const VCE_AEG* a = ch->aeg;
  return static_cast<int16_t>(amplitude +
                              Term(a->levelScaling, ch->elementNote, a->depthRateLevel >> 4));
}

int16_t DRV_AMP::CalcVelocityToLvl() {
  const VCE_AEG* a = ch->aeg;
  // Velocities 1..127 map to entries 0..126. The depth byte is shared: its upper half serves this
  // curve, its lower half the soft pedal's velocity curve.
  return Term(a->velLevel, ch->velocity - 1, a->depthVelAttackLevel >> 4);
}

int16_t DRV_AMP::CalcSoftPedalLevelScaling() {
  const VCE_AEG* a = ch->aeg;
  return Term(a->softLevelScaling, ch->elementNote, a->depthSoftLevel >> 4);
}

int16_t DRV_AMP::CalcSoftPedalVelocityToLevel() {
  const VCE_AEG* a = ch->aeg;
  return Term(a->softVelLevel, ch->velocity - 1, a->depthVelAttackLevel & 15);
}

// Adds the soft pedal terms at full size, without the part's depth setting. The velocity term goes
// into the amplitude and is also accumulated in velocity, which may be null.
int16_t DRV_AMP::ReflectSoftPedalAmp(short amplitude, short* velocity, UTG_D_CNCTN*) {
  if (PartPrm(kPrmSoftPedal) < 64) return amplitude;
  const int16_t w = CalcSoftPedalVelocityToLevel();
  if (velocity) *velocity = static_cast<int16_t>(*velocity + w);
  return static_cast<int16_t>(amplitude + CalcSoftPedalLevelScaling() + w);
}

int16_t DRV_AMP::ReflectSoftPedalAmpWithSoftPedalDepth(short amplitude, short* velocity,
                                                       UTG_D_CNCTN*) {
  if (PartPrm(kPrmSoftPedal) < 64) return amplitude;
  // s holds both pedal terms for the amplitude, w the velocity term alone, so that the caller's
  // velocity share grows by just that portion.
  int s = CalcSoftPedalLevelScaling() + CalcSoftPedalVelocityToLevel();
  int w = CalcSoftPedalVelocityToLevel();
  const int k = utgd_tCnv0_127ToPm64[PartPrm(part_prm::kSoftDepth) & 0x7F];
  // The part's depth setting scales the terms around their plain size: with s = -20, k = 32 gives
  // -20 - 10 = -30, and k = -64 cancels the terms.
  if (k != 0) {
    s += s * k / 64;
    w += w * k / 64;
  }
  if (velocity) *velocity = static_cast<int16_t>(*velocity + w);
  return static_cast<int16_t>(amplitude + s);
}

int16_t DRV_AMP::ReflectKeyOnTimeToLvl(short amplitude) {
  const VCE_AEG* a = ch->aeg;
  // Held to 1999, the last entry of the index table, so longer times use the end of the curve.
  const uint32_t time = std::min<uint32_t>(ch->keyOnTime, 1999);
  return static_cast<int16_t>(
      amplitude + Term(a->keyOnTimeLevel, tCnvTimeToTableIndex[time], a->depthKeyOnTime >> 4));
}

// Starts from the bank and wave levels, a missing one counting as 0, then adds note scaling,
// velocity, soft pedal and key-on time. velocity may be null; otherwise it receives the
// velocity-dependent share of the sum.
int16_t DRV_AMP::CalcVceFixedAmp(short* velocity, UTG_D_CNCTN* connection) {
  int16_t base =
      static_cast<int16_t>((ch->bnk ? ch->bnk->level : 0) + (ch->wave ? ch->wave->level : 0));
  // The curve methods below read ch->aeg unchecked, so a channel without it must leave here with
  // the base level alone.
  if (!ch->aeg) {
    if (velocity) *velocity = 0;
    return base;
  }
  base = ReflectLvlScaling(base);
  const int16_t e = CalcVelocityToLvl();
  // Starts at the plain velocity term because the soft pedal method adds to the value instead of
  // replacing it.
  short v = e;
  int16_t amplitude =
      ReflectSoftPedalAmpWithSoftPedalDepth(static_cast<int16_t>(base + e), &v, connection);
  amplitude = ReflectKeyOnTimeToLvl(amplitude);
  if (velocity) *velocity = v;
  return amplitude;
}

int16_t DRV_AMP::ReflectDrumSupLvl(short amplitude) {
  if (!ch->drumFlag) return amplitude;
  // The mask keeps the level inside 0..127 before it indexes the conversion table.
  const uint8_t level = ch->GetDrumMessage(kDrumLevel) & 0x7F;
  return static_cast<int16_t>(amplitude + tCnvSquareDB[tCnv127To255[level]]);
}

// Applies to connection types 2 and 3 only; other connections, or a channel without a voice, keep
// the amplitude.
int16_t DRV_AMP::ReflectInsInputVol(short amplitude, UTG_D_CNCTN* connection) {
  if (!feedsInsertion(connection) || !ch->voice) return amplitude;
  return static_cast<int16_t>(amplitude + ch->voice->insertionLevel);
}

int16_t DRV_AMP::ReflectVceVariableAmp(short fixed, UTG_D_CNCTN* connection) {
  int sum = fixed;
  if (ch->voice) sum += ch->voice->level;
  if (ch->asgn) sum += ch->asgn->level;
  sum += ch->amplitudeOffset;
  sum = ReflectDrumSupLvl(static_cast<int16_t>(sum));
  sum = ReflectInsInputVol(static_cast<int16_t>(sum), connection);
  // Limited before the controller value is added, so the controller works from a value within
  // 0..255: a sum of -12 enters that stage as 0, a sum of 300 as 255.
  return static_cast<int16_t>(std::clamp<int>(static_cast<int16_t>(sum), 0, 255));
}

// Key on asks the part for value 255, a real-time change for value 0. Without a part the amplitude
// passes unchanged.
int16_t DRV_AMP::ReflectPartAmp(short amplitude, UTG_D_EVENT event) {
  PART_C* part = static_cast<PART_C*>(ch->part);
  if (!part) return amplitude;
  return static_cast<int16_t>(amplitude +
                              part->ctrlr.GetPartValue(event == 0 ? 255 : 0, ch->keyNote));
}

int16_t DRV_AMP::ReflectCtrlrAmp(short amplitude, UTG_D_CNCTN*, UTG_D_EVENT event) {
  return ReflectPartAmp(amplitude, event);
}

int16_t DRV_AMP_NTRL::ReflectCtrlrAmp(short amplitude, UTG_D_CNCTN* connection, UTG_D_EVENT event) {
  PART_C* part = static_cast<PART_C*>(ch->part);
  if (!part) return amplitude;
  // For these connections value 252 is used at key on and on real-time changes alike; the others
  // take the common path.
  if (connection && connection->type == 5 && connection->block >= 240)
    return static_cast<int16_t>(amplitude + part->ctrlr.GetPartValue(252, ch->keyNote));
  return ReflectPartAmp(amplitude, event);
}

// Expects fixedAmp to be set already. The volume is limited a second time since the controller
// value can push it out of range again, whereas variableAmp keeps the value from before the
// controller.
void DRV_AMP::WriteKeyOn(UTG_D_CNCTN* connection) {
  variableAmp = ReflectVceVariableAmp(fixedAmp, connection);
  ch->chnl->volume =
      static_cast<int16_t>(std::clamp<int>(ReflectCtrlrAmp(variableAmp, connection, 0), 0, 255));
  ch->chnl->volumeRate = CalcRateAmp();
}

void DRV_AMP::SetKeyOn(UTG_D_CNCTN* connection) {
  short v = 0;
  fixedAmp = CalcVceFixedAmp(&v, connection);
  velocityPart = v;
  WriteKeyOn(connection);
}

// The voice image holds no natural-voice record naming the velocity and note
// curves, so the adjustment stays 0.
void DRV_AMP_NTRL::SetKeyOn(UTG_D_CNCTN* connection) {
  short v = 0;
  fixedAmp = CalcVceFixedAmp(&v, connection);
  // The element level joins velocityPart only; the amplitude gets it separately in
  // ReflectVceVariableAmp.
  velocityPart = static_cast<int16_t>((ch->asgn ? ch->asgn->level : 0) + v);
  naturalAdjust = 0;
  WriteKeyOn(connection);
}

// Takes the finished values over instead of calculating them, so both sides start at the same
// volume. fixedAmp comes along because later real-time changes of this channel start from it.
void DRV_AMP::SetKeyOnRt(UTG_D_CNCTN*, DRV_CH_C* left) {
  const DRV_AMP& l = *left->amp;
  fixedAmp = l.fixedAmp;
  variableAmp = l.variableAmp;
  velocityPart = l.velocityPart;
  ch->chnl->volume = left->chnl->volume;
  ch->chnl->volumeRate = left->chnl->volumeRate;
}

void DRV_AMP_NTRL::SetKeyOnRt(UTG_D_CNCTN* connection, DRV_CH_C* left) {
  DRV_AMP::SetKeyOnRt(connection, left);
  // The base method does not copy this field.
  naturalAdjust = left->amp->naturalAdjust;
}

// Voice, element, drum and controller levels are read anew, but velocity, soft pedal and key-on
// time stay as they were at key on, being part of fixedAmp.
void DRV_AMP::ChgRealTimeAmp(UTG_D_CNCTN* connection) {
  variableAmp = ReflectVceVariableAmp(fixedAmp, connection);
  vtg_SetVolume(ch->chnl, static_cast<int16_t>(std::clamp<int>(
                              ReflectCtrlrAmp(variableAmp, connection, 1), 0, 255)));
}
