/*
 * Supplies the bass and treble shelves of a channel's equalizer. Frequency and gain select a row
 * and column in two coefficient tables calculated at program start, and the coefficients go either
 * into the channel record at key on or to the voice generator while it sounds. Bass always
 * occupies stage 0 and treble stage 1; further stages get default coefficients. The base class
 * reads the part's settings, the drum variant those of the drum set-up when the channel plays a
 * drum. Init must run first, since sampling rate and stage count steer the rest.
 */
#include "synth/tg/internal/drvCeq.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "synth/tg/internal/drvCh.h"
#include "synth/tg/internal/utgTables.h"
#include "synth/voice/vtg.h"

namespace {
constexpr int kPrmBassGain = 114, kPrmTrebleGain = 115, kPrmBassFreq = 116, kPrmTrebleFreq = 117;
constexpr uint8_t kDrumBassGain = 16, kDrumTrebleGain = 17, kDrumBassFreq = 18,
                  kDrumTrebleFreq = 19;
constexpr UTGD_FS kFs44100 = 2;
constexpr uint32_t kLowShelf = 1, kHighShelf = 2;
// Taken from the record's own array, so SetCeqThru cannot write past its end.
constexpr int kRecordStages = static_cast<int>(std::size(_VTG_CHNL{}.ceqUnit));
constexpr double kCorners[28] = {32,   40,   50,   63,   80,   100,   125,   160,  200,  250,
                                 315,  400,  500,  630,  800,  1000,  1200,  1600, 2000, 2500,
                                 3200, 4000, 5000, 6300, 8000, 10000, 12000, 16000};

// First-order shelves by the bilinear transform at 44.1 kHz; a cut uses the
// inverse of the matching boost so the two stay mirror images.
CeqShelfTable shelfTable(bool high) {
  CeqShelfTable t{};
  for (int r = 0; r < 28; ++r)
    for (int c = 0; c < 65; ++c) {
      const double k = std::tan(std::numbers::pi * kCorners[r] / 44100.0);
      // Integer division makes the gain a whole number of decibels from -12 (column 0) to 12
      // (column 64). Columns 30..34 all give 0, and column 48 gives 16 * 3 / 8 = 6.
      const double g = std::pow(10.0, ((c - 32) * 3 / 8) / 20.0);
      double b0, b1, a1;
      // Unity gain takes this form too: b1 is then the negative of a1 and the filter passes the
      // signal unchanged.
      if (!high && g >= 1) {
        b0 = (1 + g * k) / (1 + k), b1 = (g * k - 1) / (1 + k), a1 = (1 - k) / (1 + k);
      } else if (!high) {
        const double d = 1 + k / g;
        b0 = (1 + k) / d, b1 = (k - 1) / d, a1 = (1 - k / g) / d;
      } else if (g >= 1) {
        b0 = (g + k) / (1 + k), b1 = (k - g) / (1 + k), a1 = (1 - k) / (1 + k);
      } else {
        const double d = 1 / g + k;
        b0 = (1 + k) / d, b1 = (k - 1) / d, a1 = (1 / g - k) / d;
      }
      // The largest gain is about 3.98, and 3.98 * 8192 still fits 16 bits. a1 stays below 1 in
      // size and can use the finer scale of 16384.
      t[r][c] = {static_cast<int16_t>(std::lround(b0 * 8192)),
                 static_cast<int16_t>(std::lround(b1 * 8192)),
                 static_cast<int16_t>(std::lround(a1 * 16384))};
    }
  return t;
}

void put(VTG_VR_CEQ_UNIT& unit, const UTG_D_CEQ_COEF& c) {
  std::copy_n(c.w, 4, unit.coef);
  unit.word = c.w[4];
}
}  // namespace

// Both tables use tan and pow and are filled during static initialization, so initializers of
// other static objects should not depend on them.
const CeqShelfTable DRV_CEQ::tCnvCeqLsfCoef1Dim = shelfTable(false);
const CeqShelfTable DRV_CEQ::tCnvCeqHsfCoef1Dim = shelfTable(true);

void DRV_CEQ::Init(DRV_CH_C* channel, UTGD_FS rate, unsigned char count) {
  ch = channel;
  fs = rate;
  stages = count;
}

// Frequency values below the table (0..3) take its first row rather than
// wrapping around to the top.
void DRV_CEQ::CalcCeq1DimCoef(const UTG_D_CEQ_INPUT* in, UTG_D_CEQ_COEF* coef) const {
  *coef = UTG_D_CEQ_COEF{};
  // Another sampling rate or filter type keeps the default coefficients set above.
  if (in->fs != kFs44100 || (in->type != kLowShelf && in->type != kHighShelf)) return;
  // Two frequency steps share a row: 24 gives row 10, 315 Hz, and values from 58 on give the last
  // row, 16 kHz.
  const int row = std::clamp((in->frequency - 4) / 2, 0, 27);
  // Gain 64 gives column 32, the 0 dB centre; 128 gives the last column.
  const int column = std::min(in->gain / 2, 64);
  const auto& t = in->type == kLowShelf ? tCnvCeqLsfCoef1Dim : tCnvCeqHsfCoef1Dim;
  std::copy_n(t[row][column].begin(), 3, coef->w);
}

// The mask keeps the gain within the 128 entries of the conversion table.
void DRV_CEQ::CalcShelf(uint32_t type, uint8_t frequency, uint8_t gain,
                        UTG_D_CEQ_COEF* coef) const {
  const UTG_D_CEQ_INPUT in{type, fs, frequency, tCnv127To128[gain & 0x7F]};
  CalcCeq1DimCoef(&in, coef);
}

void DRV_CEQ::CalcPartBassEq(UTG_D_CEQ_COEF* coef) const {
  CalcShelf(kLowShelf, ch->PartPrm(kPrmBassFreq), ch->PartPrm(kPrmBassGain), coef);
}

void DRV_CEQ::CalcPartTrebleEq(UTG_D_CEQ_COEF* coef) const {
  CalcShelf(kHighShelf, ch->PartPrm(kPrmTrebleFreq), ch->PartPrm(kPrmTrebleGain), coef);
}

// Fills from stage first up to the smaller of the configured count and the record's size; nothing
// happens if first is already beyond that.
void DRV_CEQ::SetCeqThru(unsigned char first) {
  const UTG_D_CEQ_COEF flat;
  for (int i = first; i < std::min<int>(stages, kRecordStages); ++i)
    put(ch->chnl->ceqUnit[i], flat);
}

// Stages 0 and 1 are written whatever the configured count; only a count of 3 or more leaves
// stages to fill.
void DRV_CEQ::WriteKeyOn(const UTG_D_CEQ_COEF& bass, const UTG_D_CEQ_COEF& treble) {
  _VTG_CHNL& r = *ch->chnl;
  r.ceqMode = 0;
  put(r.ceqUnit[0], bass);
  put(r.ceqUnit[1], treble);
  if (stages >= 3) SetCeqThru(2);
}

// For a sounding voice: just the two shelf stages are sent, and the channel record is not updated
// here.
void DRV_CEQ::Send(const UTG_D_CEQ_COEF& bass, const UTG_D_CEQ_COEF& treble) {
  vtg_SetCeqCoef(ch->chnl, 0, bass.w);
  vtg_SetCeqCoef(ch->chnl, 1, treble.w);
}

void DRV_CEQ::SetKeyOnMono() {
  UTG_D_CEQ_COEF bass, treble;
  CalcPartBassEq(&bass);
  CalcPartTrebleEq(&treble);
  WriteKeyOn(bass, treble);
}

// Copies the finished stages, so the left channel's key on has to come first.
void DRV_CEQ::SetKeyOnRt(DRV_CH_C* left) {
  _VTG_CHNL& r = *ch->chnl;
  r.ceqMode = left->chnl->ceqMode;
  std::copy(std::begin(left->chnl->ceqUnit), std::end(left->chnl->ceqUnit), r.ceqUnit);
}

void DRV_CEQ::ChgRealTimePtEq() {
  UTG_D_CEQ_COEF bass, treble;
  CalcPartBassEq(&bass);
  CalcPartTrebleEq(&treble);
  Send(bass, treble);
}

void DRV_CEQ_TQ_DRUM::CalcSetupInstBassEq(UTG_D_CEQ_COEF* coef) const {
  CalcShelf(kLowShelf, ch->GetDrumMessage(kDrumBassFreq), ch->GetDrumMessage(kDrumBassGain), coef);
}

void DRV_CEQ_TQ_DRUM::CalcSetupInstTrebleEq(UTG_D_CEQ_COEF* coef) const {
  CalcShelf(kHighShelf, ch->GetDrumMessage(kDrumTrebleFreq), ch->GetDrumMessage(kDrumTrebleGain),
            coef);
}

// The drum flag decides the source of both shelves; a drum channel does not mix in the part's
// settings.
void DRV_CEQ_TQ_DRUM::SetKeyOnMono() {
  if (!ch->drumFlag) {
    DRV_CEQ::SetKeyOnMono();
    return;
  }
  UTG_D_CEQ_COEF bass, treble;
  CalcSetupInstBassEq(&bass);
  CalcSetupInstTrebleEq(&treble);
  WriteKeyOn(bass, treble);
}

// Part changes are ignored on drum channels and drum set-up changes on the others, matching the
// source chosen at key on.
void DRV_CEQ_TQ_DRUM::ChgRealTimePtEq() {
  if (!ch->drumFlag) DRV_CEQ::ChgRealTimePtEq();
}

void DRV_CEQ_TQ_DRUM::ChgRealTimeSetupInstEq() {
  if (!ch->drumFlag) return;
  UTG_D_CEQ_COEF bass, treble;
  CalcSetupInstBassEq(&bass);
  CalcSetupInstTrebleEq(&treble);
  Send(bass, treble);
}
