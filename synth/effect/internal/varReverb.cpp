/*
 * Computes the register words of the reverbs and the karaoke echo and runs the delay network that
 * both share. The up_ functions turn parameters into coefficient and address words; the Calc
 * functions read the same register numbers when they render. CalcReverb takes its input from the
 * left buffer and writes the wet signal over both sides in place, between the input stage and the
 * final mix. Several delays are added to addresses already in the registers, so the initial
 * register set must be loaded before a calculator runs.
 */
#include "synth/effect/internal/varReverb.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "synth/effect/internal/upTables.h"
#include "synth/effect/internal/var.h"

namespace weff::rk30 {

namespace {

// Three words a comb, in comb order: input gain, gain of the current read, gain of the previous
// read.
constexpr uint8_t kVarReverbCombGains[12] = {167, 166, 165, 170, 169, 168,
                                             181, 180, 179, 184, 183, 182};
// Four words a comb: write address, read address, left tap, right tap.
constexpr uint8_t kVarReverbCombAddresses[16] = {56, 52, 43, 47, 58, 53, 44, 48,
                                                 61, 57, 45, 49, 62, 59, 46, 50};
constexpr uint8_t kVarReverbTaps[8] = {43, 47, 44, 48, 45, 49, 46, 50};
// Four words an all-pass: the gains of input and delayed sample for the output, then the same two
// for what goes into the line. The last two groups belong to the left and right output all-passes.
constexpr uint8_t kVarReverbApfCoefs[16] = {121, 120, 119, 118, 125, 124, 123, 122,
                                            178, 177, 176, 175, 164, 163, 162, 161};
// Write and read address of each all-pass, in the order of the coefficient groups.
constexpr uint8_t kVarReverbApfAddresses[8] = {40, 37, 41, 38, 60, 55, 54, 51};
constexpr uint8_t kLowCut[3] = {112, 111, 113};
constexpr uint8_t kHighCut[3] = {115, 114, 116};

void reverbDryWet(CVarUpCalc& c) {
  const uint16_t w = c.dryWetIndex();
  // w is at most 128, so the mirrored index 128 - w cannot go negative. CalcInputRev uses 185 and
  // 172, CalcOutputRev 187 and 174.
  c.coef(172) = c.coef(185) = upTables().wet2[128 - w];
  c.coef(174) = c.coef(187) = upTables().wet2[w];
  static constexpr uint8_t kSend[4] = {185, 187, 174, 172};
  c.SendCoef(4, kSend);
}

void filters(CVarUpCalc& c, uint8_t index, uint8_t lowCutParam, uint8_t highCutParam) {
  if (index == lowCutParam) c.set_iir(1, kUpHighPass1, c.parameters[lowCutParam], 64, 0, kLowCut);
  if (index == highCutParam) c.set_iir(1, kUpLowPass1, c.parameters[highCutParam], 64, 0, kHighCut);
}

// Karaoke delays in 0.1 ms: 0.1 to 400 ms over the parameter's range.
uint16_t karaokeDelay(uint16_t p) {
  // For example 64 gives 1 + 2015 = 2016, or 201.6 ms; values above 127 are held at 127.
  return static_cast<uint16_t>(1 + std::lround(3999.0 * std::min<uint16_t>(p, 127) / 127.0));
}

}  // namespace

void up_vreverb(CVarUpCalc& c, uint8_t index, uint8_t variant) {
  const uint16_t* p = c.parameters;
  const uint16_t row = rev_fixprm[variant & 15];
  switch (index) {
    case 0:
      c.set_combg(p[0], row, kVarReverbCombGains);
      c.SendCoef(12, kVarReverbCombGains);
      return;
    case 1: {
      static constexpr uint8_t kRightRead[1] = {51};
      c.set_combd(p[1], row, kVarReverbCombAddresses);
      c.SendAdrs(8, kVarReverbTaps);
      // p[1] enters the all-pass setup as well as the comb delays, so a change to it must redo
      // both.
      c.set_apf(p[11], p[1], row, 12, kVarReverbApfCoefs, kVarReverbApfAddresses);
      c.SendAdrs(1, kRightRead);
      return;
    }
    case 2:
    case 10: {
      const auto& dly200 = upTables().dly200;
      // The two delays are chained: 42 lies p[2] behind the write address 39, and 36 lies p[10]
      // behind 42. Changing p[2] therefore moves both reads, which is why the two indices share
      // this code.
      c.adrs(42) =
          static_cast<uint16_t>(c.adrs(39) + c.cal_dly10(dly200[std::min<uint16_t>(p[2], 127)]));
      c.adrs(36) =
          static_cast<uint16_t>(c.adrs(42) + c.cal_dly10(dly200[std::min<uint16_t>(p[10], 127)]));
      static constexpr uint8_t kSend[2] = {36, 42};
      c.SendAdrs(2, kSend);
      return;
    }
    case 3:
    case 4:
      filters(c, index, 3, 4);
      return;
    case 9:
      reverbDryWet(c);
      return;
    case 11:
      c.set_apf(p[11], p[1], row, 12, kVarReverbApfCoefs, kVarReverbApfAddresses);
      c.SendCoef(16, kVarReverbApfCoefs);
      return;
    case 12: {
      const uint16_t b = std::min<uint16_t>(p[12], 128);
      const auto& wet2 = upTables().wet2;
      // Balance between the single early read at address 42 (gains 147 and 160) and the comb taps.
      // With p[12] = 0 the early read takes wet2[128] and the taps wet2[0]; the early gain is also
      // scaled by the variant's table entry.
      c.coef(160) = c.coef(147) =
          static_cast<uint16_t>(tb_rer_gain[std::min<uint8_t>(variant, 18)] * wet2[128 - b] >> 8);
      for (int reg : {159, 158, 157, 156, 146, 145, 144, 143}) c.coef(reg) = wet2[b];
      static constexpr uint8_t kSend[10] = {147, 160, 143, 144, 145, 146, 156, 157, 158, 159};
      c.SendCoef(10, kSend);
      return;
    }
    case 14: {
      static constexpr uint8_t kFeedback[1] = {117};
      // Register 117 scales what CalcReverb returns from the end of the pre-delay to its start.
      c.coef(117) = CUpCalc::cal_fb(p[14]);
      c.SendCoef(1, kFeedback);
      return;
    }
    case 255:
      // Index 10 is left out because case 2 already computes both chained delays.
      for (uint8_t i : {0, 1, 2, 3, 4, 9, 11, 12, 14}) up_vreverb(c, i, variant);
      c.coef(109) = c.coef(110) = 256;
      return;
    default:
      return;
  }
}

void up_vkara(CVarUpCalc& c, uint8_t index, uint8_t variant) {
  const uint16_t* p = c.parameters;
  switch (index) {
    case 0: {
      // Comb 1's read and the first tap a side share the echo's delay.
      const auto at = static_cast<uint16_t>(c.adrs(62) + c.cal_dly10(karaokeDelay(p[0])));
      c.adrs(47) = c.adrs(43) = c.adrs(52) = at;
      static constexpr uint8_t kSend[3] = {52, 43, 47};
      c.SendAdrs(3, kSend);
      return;
    }
    case 1: {
      // The result is a signed ten-bit word centred on 64: p = 0 gives 774, which is -250, p = 64
      // gives 1024, which masks to 0, and p = 127 gives 246. Equal gains on the current and
      // previous read average two neighbouring samples, so the echo loses treble on each pass
      // round comb 1.
      const auto word = static_cast<uint16_t>((125 * p[1] + 24768) >> 5 & 0x3FF);
      c.coef(165) = c.coef(166) = word;
      static constexpr uint8_t kSend[2] = {166, 165};
      c.SendCoef(2, kSend);
      return;
    }
    case 2:
    case 3:
      filters(c, index, 2, 3);
      return;
    case 9:
      reverbDryWet(c);
      return;
    case 10:
      // Fixed delay argument and table row: here the all-passes depend on p[10] alone.
      c.set_apf(p[10], 10, rev_fixprm[3], 0, kVarReverbApfCoefs, kVarReverbApfAddresses);
      c.SendCoef(16, kVarReverbApfCoefs);
      return;
    case 255:
      for (uint8_t i : {0, 1, 2, 3, 9, 10}) up_vkara(c, i, variant);
      c.coef(109) = c.coef(110) = 181;
      return;
    default:
      return;
  }
}

void CalcInputRev(CVar& var, float** in, float** out, int offset, int frames) {
  // Must list the same registers in the same order as kLowCut and kHighCut, which filters()
  // writes.
  static constexpr int kSections[2][3] = {{112, 111, 113}, {115, 114, 116}};
  CVar::MonoInput(var, in, out, offset, frames, 185, 172, kSections);
}

void CalcOutputRev(CVar& var, float** buf, int offset, int frames) {
  CVar::WetAndDry(var, buf, offset, frames, 187, 174);
}

void CalcReverb(CVar& var, float** buf, int offset, int frames) {
  VarAlgorithmState& s = var.algorithm;
  // Both arrays are indexed directly by register number, hence the sizes 188 and 63. Registers are
  // copied once a call, so a new word is heard from the next block on.
  float c[188] = {};
  for (int reg = 109; reg <= 187; ++reg) c[reg] = var.coefOf(reg);
  int a[63] = {};
  for (int reg = 36; reg <= 62; ++reg) a[reg] = var.offsetOf(reg);
  // Comb k: write and read address, input, current and previous gain.
  static constexpr int kCombs[4][5] = {{56, 52, 167, 166, 165},
                                       {58, 53, 170, 169, 168},
                                       {61, 57, 181, 180, 179},
                                       {62, 59, 184, 183, 182}};
  float* left = buf[0] + offset;
  float* right = buf[1] + offset;
  for (int n = 0; n < frames; ++n) {
    float p = var.cell(a[36]);
    // The input is taken from the left buffer alone; the right one is only written.
    var.cell(a[39]) = c[117] * p + left[n];
    float d = var.cell(a[37]);
    // The line must be fed before p is replaced by the all-pass output on the next line, since
    // both use the same input p.
    var.cell(a[40]) = c[119] * p + c[118] * d;
    p = c[121] * p + c[120] * d;
    d = var.cell(a[38]);
    var.cell(a[41]) = c[123] * p + c[122] * d;
    p = c[125] * p + c[124] * d;
    for (int k = 0; k < 4; ++k) {
      const int* comb = kCombs[k];
      const float delayed = var.cell(a[comb[1]]);
      // The combs run in parallel on the same p. combLast still holds the read of the sample
      // before, so it may be updated only after this sum.
      var.cell(a[comb[0]]) = c[comb[4]] * s.combLast[k] + c[comb[3]] * delayed + c[comb[2]] * p;
      s.combLast[k] = delayed;
    }
    const float e = var.cell(a[42]);
    const float yl = c[147] * e + c[143] * (var.cell(a[43]) + var.cell(a[44]) + var.cell(a[45]) +
                                            var.cell(a[46]));
    const float sl = var.cell(a[55]);
    var.cell(a[60]) = c[176] * yl + c[175] * sl;
    left[n] = c[178] * yl + c[177] * sl;
    const float yr = c[160] * e + c[156] * (var.cell(a[47]) + var.cell(a[48]) + var.cell(a[49]) +
                                            var.cell(a[50]));
    const float sr = var.cell(a[51]);
    var.cell(a[54]) = c[162] * yr + c[161] * sr;
    right[n] = c[164] * yr + c[163] * sr;
    // One step a sample, after the last access, keeps the offsets in a[] valid for the whole
    // iteration.
    var.stepWritePointer();
  }
}

}  // namespace weff::rk30
