/*
 * Computes the registers of the distortion, overdrive, amp simulator and three-band EQ types and
 * runs the clipping and output stages. The up_ functions translate a changed parameter, or index
 * 255 for a full setup, into drive, clipping, filter and mix coefficients. In the sample path
 * CalcDistortion shapes the left buffer in place, and CalcOutputDst filters that buffer, then
 * spreads it to both channels and adds the dry signal. CalcOutputDst therefore has to run last.
 */
#include "synth/effect/internal/varDistortion.h"

#include <algorithm>

#include "synth/effect/internal/var.h"

namespace weff::rk30 {

namespace {

// The range of a signed 16-bit sample divided by 32768, which is why the upper limit stays one
// step below 1.
constexpr float s_fDistLimitMin = -1.0f;
constexpr float s_fDistLimitMax = 32767.0f / 32768.0f;

constexpr uint8_t kInput1[3] = {112, 111, 113};
constexpr uint8_t kInput2[3] = {115, 114, 116};
// The register order of the three output sections has to agree with the way CalcOutputDst loads
// c0, c1, c2 and b0, b1, b2, f1, f2.
constexpr uint8_t kSectionA[3] = {163, 162, 164};
constexpr uint8_t kSectionB[5] = {169, 168, 167, 166, 165};
constexpr uint8_t kSectionC[3] = {171, 170, 172};

// One filter of an amp type; q only for the second-order output section B.
struct AmpFilter {
  UpFilter filter;
  uint8_t gain, freq, q = 0;
};
struct AmpType {
  AmpFilter input1, input2, outputC, outputB;
};

// ampFilters adds 3 to the input gains, so 67 ends up as 70, the gain up_vdist gives its own input
// filters.
constexpr AmpFilter kFlat{.filter = kUpGainOnly, .gain = 67, .freq = 0};
constexpr AmpFilter kFlatOut{.filter = kUpGainOnly, .gain = 64, .freq = 0};
constexpr AmpType tb_asim[4] = {
    {.input1 = kFlat, .input2 = kFlat, .outputC = kFlatOut, .outputB = kFlatOut},
    {.input1 = {.filter = kUpHighPass1, .gain = 67, .freq = 25},
     .input2 = {.filter = kUpLowPass1, .gain = 67, .freq = 48},
     .outputC = {.filter = kUpLowShelf1, .gain = 76, .freq = 25},
     .outputB = {.filter = kUpHighShelf1, .gain = 76, .freq = 41}},
    {.input1 = {.filter = kUpHighPass1, .gain = 67, .freq = 23},
     .input2 = {.filter = kUpLowPass1, .gain = 67, .freq = 51},
     .outputC = {.filter = kUpLowShelf1, .gain = 69, .freq = 26},
     .outputB = {.filter = kUpPeak2, .gain = 58, .freq = 34, .q = 19}},
    {.input1 = {.filter = kUpHighPass1, .gain = 67, .freq = 26},
     .input2 = {.filter = kUpLowPass1, .gain = 67, .freq = 41},
     .outputC = {.filter = kUpLowShelf1, .gain = 76, .freq = 15},
     .outputB = {.filter = kUpPeak2, .gain = 76, .freq = 43, .q = 20}},
};

// Drive into two factors; the output level falls with the drive so that the
// clipped signal keeps its loudness, and a non-zero level never rounds to 0.
void distsub1(CVarUpCalc& c, uint16_t drive, uint16_t level) {
  // Runs from 13 at drive 0 to 512 at drive 127. CalcDistortion multiplies both registers
  // together, so the drive acts as the square of g.
  const int g = 499 * drive / 127 + 13;
  c.coef(122) = c.coef(118) = static_cast<uint16_t>(g);
  // The two branches meet at drive 10: g is 39 + 13 = 52, and 169 / 2704 = 0.0625. At drive 0 the
  // factor is 169 / 169 = 1.
  const double makeUp = drive > 10 ? 0.0625 : 169.0 / (g * g);
  auto out =
      static_cast<uint32_t>(varTables().vol[std::min<uint16_t>(level, 127)] * 512.0 * makeUp);
  if ((out & 0xFFFF) == 0 && level != 0) out = 1;
  c.coef(161) = static_cast<uint16_t>(out);
  c.sendCoefs({118, 122, 161});
}

// The clipping curve: stage 1 gains 4, stages 2 to 5 the edge, each output
// weighted 0.2, and the drive compensated for the stages' gain.
void distsub2(CVarUpCalc& c) {
  // A larger parameter means a softer edge: 0 gives 255, 127 gives 128.
  const auto e = static_cast<uint16_t>(255 - c.parameters[10]);
  c.coef(131) = 512;
  for (int reg : {135, 138, 141, 144}) c.coef(reg) = e;
  // Register 145 weights the signal ahead of the first stage in CalcDistortion; zero keeps it out
  // of the sum.
  c.coef(145) = 0;
  for (int reg = 146; reg <= 150; ++reg) c.coef(reg) = 102;
  c.sendCoefs({131, 135, 138, 141, 144});
  const double x = e / 128.0;
  // Divides by the mean of the powers of x, the cumulative gains after the first stage. At x = 1
  // the result is 512; at e = 255 the mean is about 6.12 and the result 83.
  c.coef(125) = static_cast<uint16_t>(512.0 / ((1 + x + x * x + x * x * x + x * x * x * x) / 5));
  c.coef(128) = 512;
  c.sendCoefs({125, 128});
}

// Registers 176 and 179 are the left and right wet gains that CalcOutputDst applies.
void distDryWet(CVarUpCalc& c) {
  const uint16_t w = c.dryWetIndex();
  const auto& wet = varTables().wet;
  c.coef(177) = c.coef(173) = wet[128 - w];
  c.coef(179) = c.coef(176) = static_cast<uint16_t>(c.cal_adj_var(wet[w] >> 1));
  c.sendCoefs({173, 176, 177, 179});
}

void edgeLowPass(CVarUpCalc& c, uint16_t freq, uint16_t gain) {
  c.set_iir(1, kUpLowPass1, freq, gain, 0, kSectionA);
}

void ampFilters(CVarUpCalc& c) {
  const AmpType& t = tb_asim[std::min<uint16_t>(c.parameters[1], 3)];
  c.set_iir(1, t.input1.filter, t.input1.freq, static_cast<uint16_t>(t.input1.gain + 3), 0,
            kInput1);
  c.set_iir(1, t.input2.filter, t.input2.freq, static_cast<uint16_t>(t.input2.gain + 3), 0,
            kInput2);
  c.set_iir(1, t.outputC.filter, t.outputC.freq, t.outputC.gain, 0, kSectionC);
  c.set_iir(2, t.outputB.filter, t.outputB.freq, t.outputB.gain, t.outputB.q, kSectionB);
}

// The edge gain depends on the amp type, so a change of type has to set the edge low-pass again as
// well as the amp filters.
uint16_t ampEdgeGain(uint16_t ampType) {
  return ampType == 1 ? 62 : ampType == 3 ? 69 : 70;
}

}  // namespace

void up_vdist(CVarUpCalc& c, uint8_t index, uint8_t variant) {
  const uint16_t* p = c.parameters;
  switch (index) {
    case 0:
    case 4:
      distsub1(c, p[0], p[4]);
      return;
    case 1:
    case 2:
      c.set_iir(1, kUpLowShelf1, p[1], p[2], 0, kSectionC);
      return;
    case 3:
      edgeLowPass(c, p[3], 67);
      return;
    case 6:
    case 7:
    case 8:
      c.set_iir(2, kUpPeak2, p[6], p[7], p[8], kSectionB);
      return;
    case 9:
      distDryWet(c);
      return;
    case 10:
      distsub2(c);
      return;
    case 255: {
      const bool overdrive = variant == 6;
      c.set_iir(1, kUpHighPass1, overdrive ? 8 : 0, 70, 0, kInput1);
      c.set_iir(1, kUpLowPass1, overdrive ? 44 : 54, 70, 0, kInput2);
      // One index stands for each group of parameters that share a case: 0 also covers 4, 1 covers
      // 2, and 6 covers 7 and 8.
      for (uint8_t i : {0, 1, 3, 6, 9, 10}) up_vdist(c, i, variant);
      return;
    }
    default:
      return;
  }
}

void up_vampsim(CVarUpCalc& c, uint8_t index, uint8_t variant) {
  const uint16_t* p = c.parameters;
  switch (index) {
    case 0:
    case 3:
      distsub1(c, p[0], p[3]);
      return;
    case 1:
      ampFilters(c);
      edgeLowPass(c, p[2], ampEdgeGain(p[1]));
      return;
    case 2:
      edgeLowPass(c, p[2], ampEdgeGain(p[1]));
      return;
    case 9:
      distDryWet(c);
      return;
    case 10:
      distsub2(c);
      return;
    case 255:
      for (uint8_t i : {0, 1, 9, 10}) up_vampsim(c, i, variant);
      return;
    default:
      return;
  }
}

void up_v3bndeq(CVarUpCalc& c, uint8_t index, uint8_t) {
  const uint16_t* p = c.parameters;
  // Each shelf's gain is split over two first-order sections.
  if (index == 0 || index == 5 || index == 255) {
    // The second section takes the remainder, so an odd gain is not lost: 75 gives d = 5 and the
    // gains 69 and 70, which are 5 and 6 above 64.
    const int d = (p[0] - 64) / 2;
    c.set_iir(1, kUpLowShelf1, p[5], static_cast<uint16_t>(d + 64), 0, kInput1);
    c.set_iir(1, kUpLowShelf1, p[5], static_cast<uint16_t>(p[0] - d), 0, kInput2);
  }
  if ((index >= 1 && index <= 3) || index == 255)
    c.set_iir(2, kUpPeak2, p[1], p[2], p[3], kSectionB);
  if (index == 4 || index == 6 || index == 255) {
    const int d = (p[4] - 64) / 2;
    c.set_iir(1, kUpHighShelf1, p[6], static_cast<uint16_t>(d + 64), 0, kSectionA);
    c.set_iir(1, kUpHighShelf1, p[6], static_cast<uint16_t>(p[4] - d), 0, kSectionC);
  }
  if (index == 255) c.coef(109) = c.coef(110) = 256;
}

void CalcDistortion(CVar& var, float** buf, int offset, int frames) {
  const float drive = var.coefOf(118) * var.coefOf(122) * var.coefOf(125) * var.coefOf(128);
  const float c145 = var.coefOf(145), c161 = var.coefOf(161);
  static constexpr int kGains[5] = {131, 135, 138, 141, 144};
  float gain[5], weight[5];
  for (int k = 0; k < 5; ++k) {
    gain[k] = var.coefOf(kGains[k]);
    weight[k] = var.coefOf(146 + k);
  }
  float* left = buf[0] + offset;
  // The signal is mono at this point; the right buffer is neither read nor written here.
  for (int n = 0; n < frames; ++n) {
    float x = std::clamp(left[n] * drive, s_fDistLimitMin, s_fDistLimitMax);
    float acc = c145 * x;
    for (int k = 0; k < 5; ++k) {
      // Each stage clips the output of the one before, so later stages saturate earlier. With
      // gains of 4 and then 1.99, an input of 0.1 becomes 0.4, then 0.8, then hits the limit.
      x = std::clamp(x * gain[k], s_fDistLimitMin, s_fDistLimitMax);
      acc += weight[k] * x;
    }
    left[n] = acc * c161;
  }
}

void CalcOutputDst(CVar& var, float** buf, int offset, int frames) {
  CSysFilter1F& a = var.filtersA[2];
  CSysFilter2F& b = var.filter2;
  CSysFilter1F& c = var.filtersA[3];
  a.c0 = var.coefOf(163);
  a.c1 = var.coefOf(162);
  a.c2 = var.coefOf(164);
  b.b0 = var.coefOf(169);
  b.b1 = var.coefOf(168);
  b.b2 = var.coefOf(167);
  b.f1 = var.coefOf(166);
  b.f2 = var.coefOf(165);
  c.c0 = var.coefOf(171);
  c.c1 = var.coefOf(170);
  c.c2 = var.coefOf(172);
  float* left = buf[0] + offset;
  float* right = buf[1] + offset;
  // The three filters run in series in place. Their memory lives in var, so it carries over from
  // block to block.
  a.DoProcess(left, left, frames);
  b.DoProcess(left, left, frames);
  c.DoProcess(left, left, frames);
  const float c176 = var.coefOf(176), c179 = var.coefOf(179);
  for (int n = 0; n < frames; ++n) {
    const float s = left[n];
    // The dry buffers are indexed from 0 while left and right start at offset, so they must hold
    // the dry signal of this very block.
    left[n] = s * c176 + var.dryA[n];
    right[n] = s * c179 + var.dryB[n];
  }
}

}  // namespace weff::rk30
