/*
 * Computes a channel's pitch in cents and the glide between notes. The pitch is built in three
 * stages: a fixed one from wave, key and voice, one that adds the drum tuning, and one that adds
 * part detune and controllers. The first two results are stored, so a change can start again at
 * the stage it affects. The GS variant replaces the drum tuning and the detune with its own rules.
 * A glide is held as an offset from the new note's pitch that runs towards 0, and its rate comes
 * from the part's time setting, with or without the distance.
 */
#include "synth/tg/internal/drvPitch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "synth/tg/internal/drvCh.h"
#include "synth/tg/internal/part.h"
#include "synth/tg/internal/utgTables.h"
#include "synth/tg/utg.h"
#include "synth/voice/vtg.h"

namespace {
constexpr int kPitchLimit = 9600;
constexpr int kPrmDetuneHigh = 19, kPrmDetuneLow = 20, kPrmScaleC = 68, kPrmPrtmTimeMode = 184;
constexpr uint8_t kDrumPitchCoarse = 0, kDrumPitchFine = 1, kDrumVelPitch = 22;

int s7(uint8_t v) {
  return utgd_tCnv7bit2compToSigned[v & 0x7F];
}
// 1/128 semitone in cents, truncated toward zero.
int toCents(int x) {
  return x * 25 / 32;
}

struct FixedFs {
  uint32_t rate;
  int8_t semitones, fine;
};
// Semitones and 1/128 semitones away from 44100 Hz: 48000 Hz is 1 and 59, or 146 cents. A match
// here takes precedence over the formula in ConvFsToTune, which would give 5512 Hz a fine value of
// 0 instead of -1.
constexpr FixedFs kFixedFs[13] = {
    {4000, -42, 57}, {5512, -36, -1},  {5513, -36, 0},   {6000, -35, 59}, {8000, -30, 57},
    {11025, -24, 0}, {12000, -23, 59}, {16000, -18, 57}, {22050, -12, 0}, {24000, -11, 59},
    {32000, -6, 57}, {44100, 0, 0},    {48000, 1, 59}};

// Cents for an 8-bit detune value, about 0.39 cents a step, with 128 as the neutral middle. The
// row is the high nibble and the column the low one: 9 and 0 give 6 cents.
constexpr std::array<int8_t, 256> detuneTable() {
  constexpr int8_t rows[16][16] = {
      {-50, -50, -49, -49, -49, -48, -48, -48, -47, -47, -46, -46, -46, -45, -45, -44},
      {-44, -44, -43, -43, -42, -42, -42, -41, -41, -40, -40, -40, -39, -39, -38, -38},
      {-38, -37, -37, -36, -36, -36, -35, -35, -34, -34, -34, -33, -33, -32, -32, -32},
      {-31, -31, -30, -30, -30, -29, -29, -28, -28, -28, -27, -27, -26, -26, -26, -25},
      {-25, -24, -24, -24, -23, -23, -23, -22, -22, -21, -21, -21, -20, -20, -19, -19},
      {-19, -18, -18, -17, -17, -17, -16, -16, -15, -15, -15, -14, -14, -13, -13, -13},
      {-12, -12, -11, -11, -11, -10, -10, -9, -9, -9, -8, -8, -7, -7, -7, -6},
      {-6, -5, -5, -5, -4, -4, -3, -3, -3, -2, -2, -1, -1, -1, 0, 0},
      {0, 0, 0, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 5, 5},
      {6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 10, 10, 10, 11, 11, 12},
      {12, 12, 13, 13, 14, 14, 14, 15, 15, 15, 16, 16, 17, 17, 17, 18},
      {18, 19, 19, 19, 20, 20, 21, 21, 21, 22, 22, 22, 23, 23, 24, 24},
      {24, 25, 25, 26, 26, 26, 27, 27, 28, 28, 28, 29, 29, 29, 30, 30},
      {31, 31, 31, 32, 32, 33, 33, 33, 34, 34, 35, 35, 35, 36, 36, 36},
      {37, 37, 38, 38, 38, 39, 39, 40, 40, 40, 41, 41, 42, 42, 42, 43},
      {43, 43, 44, 44, 45, 45, 45, 46, 46, 47, 47, 47, 48, 48, 49, 49}};
  std::array<int8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = rows[i / 16][i % 16];
  return t;
}

// Glide rates: three rows are pinned and the rest follow one rule, a rate that
// falls exponentially with the time value between each pinned row's ends, and
// rows in between interpolated in the logarithm of the distance. Rows never rise
// along the time value and never fall as the distance grows.
struct PinnedRow {
  int distance;
  std::array<double, 128> rate;
};

std::array<double, 128> pinned(std::initializer_list<int> head, int fromCol, double fromRate,
                               int toCol, double toRate, std::initializer_list<int> tail,
                               int headFill) {
  // The last value of `head` has to sit at column `fromCol` and equal `fromRate`, so that the
  // curve joins on. Without a fill, `head` therefore needs fromCol + 1 values; with one, the
  // columns before it all get `headFill`. The `tail` starts at `toCol`, must fit in the 128
  // columns, and zeros follow it.
  std::array<double, 128> r{};
  int c = 0;
  for (; c <= fromCol - static_cast<int>(head.size()) && headFill >= 0; ++c) r[c] = headFill;
  for (int v : head) r[c++] = v;
  for (; c < toCol; ++c)
    r[c] = fromRate * std::pow(toRate / fromRate, double(c - fromCol) / (toCol - fromCol));
  for (int v : tail) r[c++] = v;
  for (; c < 128; ++c) r[c] = 0;
  return r;
}

std::array<std::array<uint8_t, 128>, 128> prtmTable() {
  const PinnedRow rows[3] = {
      {1, pinned({127, 120, 109, 103, 99}, 4, 99, 119, 1, {1}, -1)},
      {12, pinned({127, 127, 126, 125}, 3, 125, 120, 8, {8, 7, 6, 5, 4, 3, 2, 1}, -1)},
      {127, pinned({127}, 12, 127, 120, 47, {47, 44, 41, 38, 34, 31, 26, 21}, 127)}};
  std::array<std::array<uint8_t, 128>, 128> t{};
  for (int d = 0; d < 128; ++d)
    for (int c = 0; c < 128; ++c) {
      double v;
      // No distance or a time value of 0 means an immediate change.
      if (d == 0 || c == 0) {
        v = 127;
      } else if (d <= 1) {
        v = rows[0].rate[c];
      } else {
        const PinnedRow& lo = d <= 12 ? rows[0] : rows[1];
        const PinnedRow& hi = d <= 12 ? rows[1] : rows[2];
        // The weight is 0 at the lower pinned row and 1 at the upper one. For distance 4 and time
        // 3 it is ln 4 / ln 12 = 0.558, which gives 103 + 0.558 * (125 - 103) = 115.
        const double w =
            std::log(double(d) / lo.distance) / std::log(double(hi.distance) / lo.distance);
        v = lo.rate[c] + w * (hi.rate[c] - lo.rate[c]);
      }
      t[d][c] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 127L));
    }
  // Keep both directions monotone after rounding; row 0 (no distance) is instant.
  for (int d = 1; d < 128; ++d)
    for (int c = 1; c < 128; ++c) {
      t[d][c] = std::min(t[d][c], t[d][c - 1]);
      // Raising an entry to the one above cannot undo the step before, because that entry is
      // itself no larger than its left neighbour, which is no larger than the one here. Row 1 is
      // left out, since row 0 is all 127 and would wipe out its curve.
      if (d > 1) t[d][c] = std::max(t[d][c], t[d - 1][c]);
    }
  return t;
}
}  // namespace

const std::array<int8_t, 256> DRV_PITCH::tDetune = detuneTable();
const std::array<std::array<uint8_t, 128>, 128> DRV_PRTM::tCnvAbsPrtmTime = prtmTable();

// Cents per detune step times 4096, by note. The values roughly halve with each octave, so a
// detune shifts high and low notes by about the same frequency rather than the same interval.
const uint16_t DRV_PITCH_GS::tGSCnvtNoteToPitchPlusHz[128] = {
    57369, 55095, 52883, 50732, 48643, 46616, 44650, 42745, 40900, 39116, 37392, 35726, 34119,
    32570, 31076, 29639, 28256, 26926, 25648, 24422, 23246, 22118, 21037, 20002, 19012, 18065,
    17161, 16296, 15471, 14683, 13932, 13216, 12534, 11884, 11265, 10676, 10116, 9584,  9077,
    8596,  8140,  7706,  7294,  6903,  6532,  6181,  5847,  5531,  5231,  4947,  4678,  4423,
    4182,  3953,  3737,  3532,  3338,  3155,  2981,  2817,  2662,  2515,  2376,  2245,  2121,
    2003,  1892,  1787,  1688,  1594,  1506,  1422,  1343,  1268,  1198,  1131,  1068,  1008,
    952,   899,   849,   801,   757,   714,   675,   637,   601,   568,   536,   506,   478,
    451,   426,   402,   379,   358,   338,   319,   301,   284,   268,   253,   239,   226,
    213,   201,   190,   179,   169,   160,   151,   142,   134,   127,   120,   113,   107,
    101,   95,    90,    85,    80,    75,    71,    67,    63,    60,    57};
// The same for detunes below the middle, where an equal frequency step is a larger interval; the
// lowest eleven notes stay at the 16-bit limit.
const uint16_t DRV_PITCH_GS::tGSCnvtNoteToPitchMinusHz[128] = {
    65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 62565, 57735,
    53389, 49460, 45894, 42645, 39677, 36957, 34459, 32159, 30038, 28078, 26265, 24583, 23023,
    21574, 20225, 18970, 17799, 16708, 15689, 14737, 13847, 13014, 12235, 11506, 10822, 10181,
    9580,  9016,  8487,  7990,  7524,  7085,  6674,  6286,  5922,  5580,  5258,  4955,  4670,
    4402,  4150,  3912,  3688,  3477,  3279,  3092,  2915,  2749,  2593,  2446,  2307,  2176,
    2052,  1936,  1826,  1723,  1625,  1533,  1447,  1365,  1288,  1215,  1146,  1082,  1021,
    963,   909,   858,   809,   764,   721,   680,   642,   606,   571,   539,   509,   480,
    453,   428,   404,   381,   360,   339,   320,   302,   285,   269,   254,   240,   226,
    214,   202,   190,   180,   170,   160,   151,   143,   135,   127,   120,   113,   107,
    101,   95,    90,    85,    80,    75,    71,    67,    63,    60,    57};

void DRV_PITCH::Init(DRV_CH_C* channel, UTG_C* owner) {
  ch = channel;
  tg = owner;
}

uint8_t DRV_PITCH::PartPrm(int number) const {
  return ch->part ? ch->part->GetPartPrm(number) : 64;
}

int DRV_PITCH::KeyNumber() const {
  return ch->keyNote;
}

int DRV_PITCH::CheckFixedFs(uint32_t rate) {
  for (int i = 0; i < 13; ++i)
    if (kFixedFs[i].rate == rate) return i;
  return -1;
}

void DRV_PITCH::ConvFsToTune(uint32_t rate, int* semitones, int* fine) {
  const int row = CheckFixedFs(rate);
  if (row >= 0) {
    *semitones = kFixedFs[row].semitones;
    *fine = kFixedFs[row].fine;
    return;
  }
  // The logarithm has no finite value for a rate of 0, so the wave counts as untransposed.
  if (rate == 0) {
    *semitones = *fine = 0;
    return;
  }
  const double x = 12.0 * std::log2(rate / 44100.0);
  double i = std::trunc(x), r = x - i;
  // Moves to the nearest semitone, which keeps the fine part within half a semitone. 37800 Hz
  // gives -2.669, so -2 and -0.669 become -3 and 0.331, a fine value of 42.
  if (r >= 0.5) {
    r -= 1;
    i += 1;
  } else if (r < -0.5) {
    r += 1;
    i -= 1;
  }
  *semitones = static_cast<int>(i);
  *fine = static_cast<int>(r * 128);
}

int DRV_PITCH::GetWaveFixedPitch() const {
  return ch->wave ? (ch->wave->flags & 1) : 0;
}

int DRV_PITCH::CalcWavePitch() const {
  const WAVE_PRM* w = ch->wave;
  if (!w) return 0;
  int semitones = 0, fine = 0;
  ConvFsToTune(le_U32(w->rate), &semitones, &fine);
  // The fine parts are added before the conversion to cents, so truncation happens just once.
  return (s7(w->coarse) + semitones) * 100 + toCents(s7(w->fine) + fine);
}

int DRV_PITCH::CalcVceFixedPitch() {
  fixedPitchFlag = GetWaveFixedPitch();
  int pitch = CalcWavePitch();
  // A fixed-pitch wave ignores the key and the voice's tuning; drum velocity or the scale tuning
  // below still moves it.
  if (!fixedPitchFlag && ch->wave) {
    // Distance from the key the wave was recorded at: target note 72 over root key 60 gives 1200
    // cents.
    pitch += (ch->targetNote - (ch->wave->rootKey & 0x7F)) * 100 + ch->targetFraction;
    if (ch->asgn) {
      pitch += toCents(s7(ch->asgn->fineTune));
      const uint16_t table = le_U16(ch->asgn->pitchKeyTable);
      if (table != kVdNone)
        if (const uint8_t* t = tg->vd.GetOfsTable(ch->voice, table))
          pitch += static_cast<int8_t>(t[ch->elementNote & 0x7F]);
    }
    if (ch->pit) pitch += s7(ch->pit->b[0x1A]) * 100 + toCents(s7(ch->pit->b[0x1B]));
  }
  if (ch->drumFlag) {
    const uint8_t depth = ch->GetDrumMessage(kDrumVelPitch);
    // Velocity 100 is neutral. With a converted depth of 32, velocity 114 gives 1400 * 32 / 448 =
    // 100 cents up.
    if (depth != 64)
      pitch += (ch->velocity * 100 - 10000) * utgd_tCnv0_127ToPm64[depth & 0x7F] / 448;
    return pitch;
  }
  // Twelve consecutive part parameters tune the notes of the octave in cents around 64. The
  // sounding key selects one, so C takes the first.
  return pitch + PartPrm(kPrmScaleC + KeyNumber() % 12) - 64;
}

int DRV_PITCH::ReflectVceVariablePitch(int pitch) {
  if (ch->drumFlag)
    pitch += (ch->GetDrumMessage(kDrumPitchCoarse) - 64) * 100 +
             (ch->GetDrumMessage(kDrumPitchFine) - 64);
  return std::clamp(pitch, -kPitchLimit, kPitchLimit);
}

// Here the coarse drum pitch names a note instead of an offset from 64: 62 for a target note of 60
// raises the drum by 200 cents.
int DRV_PITCH_GS::ReflectVceVariablePitch(int pitch) {
  if (ch->drumFlag)
    pitch += (ch->GetDrumMessage(kDrumPitchCoarse) - ch->targetNote) * 100 +
             (ch->GetDrumMessage(kDrumPitchFine) - 64);
  return std::clamp(pitch, -kPitchLimit, kPitchLimit);
}

int DRV_PITCH::CalcPartDetune() const {
  return tDetune[(PartPrm(kPrmDetuneHigh) & 15) * 16 + (PartPrm(kPrmDetuneLow) & 15)];
}

int DRV_PITCH_GS::CalcPartDetuneGs() const {
  const int d = (PartPrm(kPrmDetuneHigh) & 15) * 16 + (PartPrm(kPrmDetuneLow) & 15);
  const int n = (ch->drumFlag ? ch->GetDrumMessage(kDrumPitchCoarse) : KeyNumber()) & 0x7F;
  const int step = d > 127 ? tGSCnvtNoteToPitchPlusHz[n] : tGSCnvtNoteToPitchMinusHz[n];
  // A detune of 192 on note 60 gives 64 * 2662 / 4096 = 41 cents. Values up to 128 use the other
  // table, and at 128 itself the product is 0.
  return (d - 128) * step / 4096;
}

namespace {
int controllerPitch(DRV_CH_C* ch) {
  // The cast is unchecked, so the part of a channel has to be a PART_C in fact.
  PART_C* part = static_cast<PART_C*>(ch->part);
  if (!part) return 0;
  return part->ctrlr.GetPartValue(ch->drumFlag ? 253 : 2, ch->keyNote);
}
}  // namespace

int DRV_PITCH::ReflectCtrlrPitch(int pitch) {
  // The limit is applied again after the last stage; 9600 cents, eight octaves, also fits the
  // record's 16 bits.
  return std::clamp(pitch + CalcPartDetune() + controllerPitch(ch), -kPitchLimit, kPitchLimit);
}

int DRV_PITCH_GS::ReflectCtrlrPitch(int pitch) {
  return std::clamp(pitch + CalcPartDetuneGs() + controllerPitch(ch), -kPitchLimit, kPitchLimit);
}

void DRV_PITCH::SetKeyOn() {
  fixedPitch = CalcVceFixedPitch();
  variablePitch = ReflectVceVariablePitch(fixedPitch);
  ch->chnl->pitch = static_cast<int16_t>(ReflectCtrlrPitch(variablePitch));
}

void DRV_PITCH::SetKeyOnRt(DRV_CH_C* left) {
  const DRV_PITCH& l = *left->pitch;
  fixedPitchFlag = l.fixedPitchFlag;
  fixedPitch = l.fixedPitch;
  variablePitch = l.variablePitch;
  // Taking the finished value from the left record keeps both halves of a stereo pair at exactly
  // the same pitch. The left channel must have been keyed on before.
  ch->chnl->pitch = left->chnl->pitch;
}

// For a change of the note itself: the fixed stage runs again with the new target, while the voice
// keeps sounding.
void DRV_PITCH::ChgPitch() {
  fixedPitch = CalcVceFixedPitch();
  variablePitch = ReflectVceVariablePitch(fixedPitch);
  vtg_SetPitch(ch->chnl, static_cast<int16_t>(ReflectCtrlrPitch(variablePitch)));
}

void DRV_PITCH::ChgRealTimePitch() {
  // Drum tuning, detune and controllers are added afresh to the stored fixed pitch, so repeated
  // changes do not pile up.
  variablePitch = ReflectVceVariablePitch(fixedPitch);
  vtg_SetPitch(ch->chnl, static_cast<int16_t>(ReflectCtrlrPitch(variablePitch)));
}

void DRV_PRTM::Init(DRV_CH_C* channel, UTG_D_MVMNT_TYPE kind) {
  ch = channel;
  movement = kind;
  sourceLevel = targetLevel = 0;
}

void DRV_PRTM::StoreNotes() {
  pitchNote = ch->targetNote;
  sourceNote = ch->prtmSourceNote;
  // A source note of 255 stands for none.
  flag = ch->prtmSourceNote != 255 ? 1 : 0;
}

void DRV_PRTM::SetKeyOn() {
  StoreNotes();
  sourceLevel = targetLevel = 0;
  _VTG_CHNL& r = *ch->chnl;
  // The glide unit is on but has nothing to do: both levels are 0, at the highest rate.
  r.portaOn = 1;
  r.portaSourceLevel = r.portaTargetLevel = 0;
  r.portaRate = 127;
}

int16_t DRV_PRTM::CalcCtrlrPrtmTime() {
  return ch->part ? ch->part->GetPartPrm(part_prm::kPortamentoTime) : 0;
}

int16_t DRV_PRTM::CalcCtrlrPrtmRate() {
  const int distance = std::abs(sourceLevel - targetLevel);
  if (movement == 1) {
    if (distance == 0) return 127;
    // Cents are rounded to whole semitones for the table row, so 1250 becomes 13. The limit of
    // 12700 keeps the row at 127 or below, and a distance under 50 falls in row 0, which is
    // immediate.
    const int row = (std::min(distance, 12700) + 50) / 100;
    const int column = ch->part ? ch->part->GetPartPrm(kPrmPrtmTimeMode) & 0x7F : 0;
    return tCnvAbsPrtmTime[row][column];
  }
  // The other movement types ignore the distance, so a wide glide takes longer than a narrow one.
  return static_cast<int16_t>(127 - CalcCtrlrPrtmTime());
}

int16_t DRV_PRTM::CalcPortamentoLevel(DRV_CH_C* previous) {
  if (!flag) return 0;
  int present;
  // An unfinished glide goes on from where it is heard. If the previous channel aims at note 60
  // and is still 200 cents below it, a new note 67 starts at 5800 - 6700 = -900. Without a
  // previous channel the stored source note is used.
  if (previous)
    present = vtg_GetPortamentLevel(previous->chnl) + previous->targetNote * 100 +
              previous->targetFraction;
  else
    present = sourceNote * 100 + ch->prtmSourceFraction;
  const int own = pitchNote * 100 + ch->targetFraction;
  return static_cast<int16_t>(std::clamp(present - own, -12700, 12700));
}

void DRV_PRTM::SetKeyOnPrtm(DRV_CH_C* previous) {
  StoreNotes();
  _VTG_CHNL& r = *ch->chnl;
  r.portaOn = 1;
  // StoreNotes has to run before this, as the level depends on its flag and note, and the level
  // before the rate, which is taken from the distance.
  sourceLevel = CalcPortamentoLevel(previous);
  targetLevel = 0;
  r.portaSourceLevel = sourceLevel;
  r.portaTargetLevel = targetLevel;
  r.portaRate = CalcCtrlrPrtmRate();
}

// Takes over the left channel's notes, levels and finished rate; the movement type stays as Init
// set it.
void DRV_PRTM::SetKeyOnRt(DRV_CH_C* left) {
  const DRV_PRTM& l = left->prtm;
  pitchNote = l.pitchNote;
  sourceNote = l.sourceNote;
  flag = l.flag;
  sourceLevel = l.sourceLevel;
  targetLevel = l.targetLevel;
  _VTG_CHNL& r = *ch->chnl;
  const _VTG_CHNL& s = *left->chnl;
  r.portaOn = s.portaOn;
  r.portaSourceLevel = s.portaSourceLevel;
  r.portaTargetLevel = s.portaTargetLevel;
  r.portaRate = s.portaRate;
}

void DRV_PRTM::SetKeyOnRtPrtm(DRV_CH_C*, DRV_CH_C* left) {
  SetKeyOnRt(left);
}

void DRV_PRTM::ChgPrtm() {
  pitchNote = ch->targetNote;
  sourceNote = ch->prtmSourceNote;
  flag = sourceNote != 255 ? 1 : 0;
  // Without a source note the glide ends at once by putting the source on the target.
  if (!flag) {
    sourceLevel = targetLevel;
    vtg_SetPortamentoSourceLevel(ch->chnl, sourceLevel);
    return;
  }
  // The target has moved under a sounding voice, so the present glide level is carried over: from
  // note 60 to 64 with the old glide finished, the new one starts at -400.
  sourceLevel =
      static_cast<int16_t>((sourceNote - pitchNote) * 100 + vtg_GetPortamentLevel(ch->chnl));
  vtg_SetPortamentoSourceLevel(ch->chnl, sourceLevel);
  vtg_SetPortamentoRate(ch->chnl, CalcCtrlrPrtmRate());
}

void DRV_PRTM::ChgRealTimePrtmRate() {
  // The table row follows from the stored start of the glide, not from the distance still to go.
  vtg_SetPortamentoRate(ch->chnl, CalcCtrlrPrtmRate());
}
