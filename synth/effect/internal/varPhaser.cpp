/*
 * Calculators turn the phaser parameters into coefficient registers, and three stages turn those
 * registers into sound. For a block, CalcInputPhaser filters the input, sets the scaled dry signal
 * aside in dryA and dryB and prepares what enters each chain; CalcPhaser replaces the buffer with
 * the swept chains' output; CalcOutputPhaser adds the dry signal back. They must run in that order
 * over the same frames, because the dry buffers hold just one block. Chain states and the LFO
 * phase live in var.algorithm and carry over between blocks.
 */
#include "synth/effect/internal/varPhaser.h"

#include <cmath>

#include "synth/effect/internal/upLfo.h"
#include "synth/effect/internal/var.h"
#include "synth/effect/internal/varLayout0.h"

namespace weff::rk30 {

namespace {

constexpr float s_fInvert256 = 1.0f / 256.0f;

// Indices other than 5 to 8 and 255 fall through both tests, which lets the calculators use this
// as their default case.
void phaserEq(CVarUpCalc& c, uint8_t index) {
  static constexpr uint8_t kLowL[3] = {110, 109, 111}, kLowR[3] = {116, 115, 117};
  static constexpr uint8_t kHighL[3] = {113, 112, 114}, kHighR[3] = {119, 118, 120};
  const uint16_t* p = c.parameters;
  if (index == 5 || index == 6 || index == 255) {
    c.set_iir(1, kUpLowShelf1, p[5], p[6], 0, kLowL);
    c.set_iir(1, kUpLowShelf1, p[5], p[6], 0, kLowR);
  }
  if (index == 7 || index == 8 || index == 255) {
    c.set_iir(1, kUpHighShelf1, p[7], p[8], 0, kHighL);
    c.set_iir(1, kUpHighShelf1, p[7], p[8], 0, kHighR);
  }
}

// Sweep base from the offset parameter, depth over what is left of the range;
// the right chain's base may run on a smaller scale.
void phaserSweep(CVarUpCalc& c, uint16_t rightScale) {
  const uint16_t* p = c.parameters;
  // With p[2] = 64 and p[1] = 127 the left base is 512 * 64 / 127 = 258 and the depth 512 - 258 =
  // 254, so the two add up to 512. For parameters up to 127 the sum cannot pass 512.
  const auto left = static_cast<uint16_t>(512 * p[2] / 127);
  const auto right = static_cast<uint16_t>(rightScale * p[2] / 127);
  c.coef(130) = left;
  c.coef(131) = static_cast<uint16_t>((512 - left) * p[1] / 127);
  c.coef(157) = right;
  c.coef(158) = static_cast<uint16_t>((512 - right) * p[1] / 127);
  c.sendCoefs({130, 157, 131, 158});
}

void phaserRate(CVarUpCalc& c) {
  static constexpr uint8_t kRate[1] = {121};
  c.set_lfo(c.parameters[0], kRate);
}

// Five sections in series, each y = a (y1 - x) + x1; returns the chain output.
// state[0] is the chain's previous input, state[1..5] the sections' outputs.
void runChain(float* state, float x, float a) {
  // A section's previous input is the previous output of the section before it, so one stored
  // value per section is enough. From a zero state with a = 0.5, an input of 1 gives -0.5 after
  // the first section and 0.25 after the second; a following input of 0 gives 0.75 after the
  // first.
  float previousIn = state[0];
  state[0] = x;
  for (int k = 1; k <= 5; ++k) {
    const float y = a * (state[k] - x) + previousIn;
    // The old output must be saved before it is overwritten, as the next section needs it as its
    // previous input.
    previousIn = state[k];
    state[k] = y;
    x = y;
  }
}

}  // namespace

float phaserCoefficient(float x) {
  const auto whole = static_cast<int>(x);
  // Approximates 2 to the power x: exact at whole x, a straight line between. At x = 2.5 it takes
  // 1.5 * 4 = 6, giving 1 - 6/256, about 0.977. Past x = 8 the result turns negative, and at x =
  // -1 the mask would make the exponent 31, so the sweep has to stay within 0 to 8.
  return 1.0f - std::ldexp(1.0f + (x - static_cast<float>(whole)), whole & 31) * s_fInvert256;
}

void up_vphasr1(CVarUpCalc& c, uint8_t index, uint8_t variant) {
  const uint16_t* p = c.parameters;
  switch (index) {
    case 0:
      phaserRate(c);
      return;
    case 1:
    case 2:
      phaserSweep(c, 512);
      return;
    case 3:
      // Register 135 feeds the right chain's mix into the left chain's input.
      c.coef(135) = CUpCalc::cal_fb(p[3]);
      c.sendCoefs({135});
      return;
    case 9: {
      // The index w must lie in 0 to 128, as the dry gain is read from the mirrored entry 128 - w.
      const uint16_t w = c.dryWetIndex();
      const auto& wet = varTables().wet;
      c.coef(166) = c.coef(162) = wet[128 - w];
      // Only the left output tap in use gets the wet gain; case 10 zeroes the other, and both
      // cases must split at the same section count.
      const uint8_t tap = p[10] > 8 ? 165 : 164;
      c.coef(167) = c.coef(tap) = wet[w];
      c.sendCoefs({162, 166, 167, tap});
      return;
    }
    case 10: {
      // Which section each chain's mix takes; from 9 sections on the left output
      // hears the right chain's fourth section instead of its second.
      const uint16_t n = p[10];
      const uint16_t wet = varTables().wet[c.dryWetIndex()];
      // The left and right picks add up to the section count: 3 + 3 = 6, 4 + 3 = 7, 5 + 3 = 8, 4 +
      // 5 = 9 and 5 + 5 = 10. Counts below 6 act as 6, those above 10 as 10.
      const int pick = n <= 6 ? 0 : n == 7 ? 1 : n == 8 ? 2 : n == 9 ? 1 : 2;
      for (int k = 0; k < 3; ++k) c.coef(123 + k) = k == pick ? 512 : 0;
      c.coef(126) = n <= 8 ? 512 : 0;
      c.coef(128) = n <= 8 ? 0 : 512;
      c.coef(164) = n <= 8 ? wet : 0;
      c.coef(165) = n <= 8 ? 0 : wet;
      c.sendCoefs({123, 124, 125, 126, 128, 164, 165});
      return;
    }
    case 255:
      for (uint8_t i : {0, 1, 3, 9, 10}) up_vphasr1(c, i, variant);
      phaserEq(c, 255);
      // Equal weights sum both input channels into the left chain. No single parameter changes
      // these words, so they are set on a full recompute alone.
      c.coef(132) = c.coef(133) = 256;
      return;
    default:
      phaserEq(c, index);
      return;
  }
}

void up_vphasr2(CVarUpCalc& c, uint8_t index, uint8_t variant) {
  const uint16_t* p = c.parameters;
  switch (index) {
    case 0:
      phaserRate(c);
      return;
    case 1:
    case 2:
      // The right base is slightly lower. At p[2] = 127 the left depth is 0 while the right chain
      // still has 512 - 480 = 32 to sweep.
      phaserSweep(c, 480);
      return;
    case 3:
      c.coef(161) = c.coef(134) = CUpCalc::cal_fb(p[3]);
      c.sendCoefs({134, 161});
      return;
    case 9: {
      const uint16_t w = c.dryWetIndex();
      const auto& wet = varTables().wet;
      c.coef(166) = c.coef(162) = wet[128 - w];
      c.coef(167) = c.coef(163) = wet[w];
      c.sendCoefs({162, 163, 166, 167});
      return;
    }
    case 10: {
      const uint16_t n = p[10];
      // Both sides tap the same section: the third up to a count of 3, the fourth at 4, the fifth
      // from 5 on.
      const int pick = n <= 3 ? 0 : n == 4 ? 1 : 2;
      for (int k = 0; k < 3; ++k) c.coef(123 + k) = c.coef(126 + k) = k == pick ? 512 : 0;
      c.sendCoefs({123, 124, 125, 126, 127, 128});
      return;
    }
    case 12: {
      // Register 156 is how far the right chain's LFO lags the left; up_vphasr1 leaves it alone.
      static constexpr uint8_t kPhase[1] = {156};
      c.set_lfoph(p[12], kPhase);
      return;
    }
    case 255:
      for (uint8_t i : {0, 1, 3, 9, 10, 12}) up_vphasr2(c, i, variant);
      phaserEq(c, 255);
      return;
    default:
      phaserEq(c, index);
      return;
  }
}

void CalcInputPhaser(CVar& var, float** in, float** out, int offset, int frames) {
  static constexpr int kSections[4][3] = {
      {110, 109, 111}, {113, 112, 114}, {116, 115, 117}, {119, 118, 120}};
  CVar::StereoInput(var, in, out, offset, frames, kSections);
  float* l = out[0] + offset;
  float* r = out[1] + offset;
  const float c132 = var.coefOf(132), c133 = var.coefOf(133), c159 = var.coefOf(159);
  const float c162 = var.coefOf(162), c166 = var.coefOf(166);
  for (int n = 0; n < frames; ++n) {
    var.dryA[n] = l[n] * c162;
    var.dryB[n] = r[n] * c166;
    // The left mix needs the unscaled right sample, so it comes before the line that scales r.
    l[n] = l[n] * c132 + r[n] * c133;
    r[n] = r[n] * c159;
  }
}

void CalcPhaser(CVar& var, float** buf, int offset, int frames) {
  VarAlgorithmState& s = var.algorithm;
  const auto step =
      static_cast<uint32_t>(static_cast<int32_t>(var.coefOf(121) * var.inverseRatio * kTwo22));
  const auto rightOffset = static_cast<uint32_t>(static_cast<int32_t>(var.coefOf(156) * kTwo22));
  // The factor 8 stretches the sweep over the input range of phaserCoefficient.
  const float baseL = 8.0f * var.coefOf(130), depthL = 8.0f * var.coefOf(131) / kTwo22;
  const float baseR = 8.0f * var.coefOf(157), depthR = 8.0f * var.coefOf(158) / kTwo22;
  float c[168] = {};
  // The copy is indexed by register number, so the formulas below read like the register map; 168
  // entries just reach register 167.
  for (int reg = 123; reg <= 167; ++reg) c[reg] = var.coefOf(reg);
  float* o = s.leftChain;
  float* r = s.rightChain;
  float* left = buf[0] + offset;
  float* right = buf[1] + offset;
  for (int n = 0; n < frames; ++n) {
    // The mixes are taken before the chains run, so outputs and feedback use the previous sample's
    // sections. That one-sample delay is what lets the two chains feed each other without a
    // circular dependency.
    const float mixL = c[123] * o[3] + c[124] * o[4] + c[125] * o[5];
    const float mixR = c[126] * r[3] + c[127] * r[4] + c[128] * r[5];
    // Input samples are saved first because the outputs are written over them in place.
    const float l = left[n], rr = right[n];
    left[n] = c[163] * mixL + c[164] * r[2] + c[165] * r[4];
    right[n] = c[167] * mixR;
    s.lfoPhase[0] = (s.lfoPhase[0] + step) & kLfoPhaseMask;
    const float aL =
        phaserCoefficient(static_cast<float>(lfoTriangle(s.lfoPhase[0])) * depthL + baseL);
    runChain(o, l + c[134] * mixL + c[135] * mixR, aL);
    const float aR = phaserCoefficient(
        static_cast<float>(lfoTriangle(s.lfoPhase[0] - rightOffset)) * depthR + baseR);
    runChain(r, rr + c[160] * mixL + c[161] * mixR, aR);
  }
}

void CalcOutputPhaser(CVar& var, float** buf, int offset, int frames) {
  for (int n = 0; n < frames; ++n) {
    buf[0][offset + n] += var.dryA[n];
    buf[1][offset + n] += var.dryB[n];
  }
}

}  // namespace weff::rk30
