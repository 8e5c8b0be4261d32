/*
 * Turns the wah parameters into register words and runs the filter that uses them. up_vwah
 * computes and sends the words; for each block CalcInputWah equalises the input, saves the dry
 * part and mixes the filter feed, CalcAutoWah filters it, and CalcOutputWah adds the dry part
 * back. The three stages must run in that order on the same block, since the dry buffers are
 * refilled each time. One sweep coefficient, held between LFO steps, drives both channels.
 */
#include "synth/effect/internal/varAutoWah.h"

#include <algorithm>
#include <cmath>

#include "synth/effect/internal/upLfo.h"
#include "synth/effect/internal/var.h"

namespace weff::rk30 {

namespace {

// Sweep offsets by cutoff parameter, fixed-point words, all but the first
// negative: the lower the cutoff, the further down the sweep starts.
constexpr uint16_t kWahOffset[128] = {
    0,   1023, 1018, 1011, 1004, 996, 988, 978, 969, 960, 955, 948, 943, 936, 929, 922,
    915, 907,  899,  893,  889,  884, 879, 874, 868, 862, 856, 850, 843, 837, 831, 827,
    823, 819,  815,  810,  806,  801, 796, 791, 785, 780, 774, 768, 765, 762, 758, 755,
    751, 748,  744,  740,  736,  732, 727, 723, 718, 714, 709, 704, 701, 699, 696, 693,
    690, 687,  684,  681,  677,  674, 671, 667, 663, 660, 656, 652, 648, 644, 640, 637,
    635, 633,  631,  628,  626,  623, 621, 618, 615, 612, 610, 607, 604, 601, 598, 594,
    591, 588,  584,  581,  577,  575, 573, 571, 569, 567, 565, 563, 561, 559, 557, 554,
    552, 550,  547,  545,  543,  540, 538, 535, 532, 530, 527, 524, 521, 518, 515, 513};

}  // namespace

void up_vwah(CVarUpCalc& c, uint8_t index, uint8_t variant) {
  const uint16_t* p = c.parameters;
  switch (index) {
    case 0: {
      static constexpr uint8_t kRate[1] = {126};
      c.set_lfo(p[0], kRate);
      return;
    }
    case 1:
    case 2: {
      const uint16_t offset = kWahOffset[std::min<uint16_t>(p[2], 127)];
      c.coef(135) = offset;
      // The depth is a share of the room left above the sweep's start. For p[2] = 64 the offset is
      // 690, which is -334 in ten bits, leaving (690 + 512) & 1023 = 178 up to 512; p[1] = 127
      // uses it all and p[1] = 64 gives 89.
      c.coef(134) = static_cast<uint16_t>(((offset + 512) & 0x3FF) * p[1] / 127);
      c.sendCoefs({135, 134});
      return;
    }
    case 3: {
      // A negative ten-bit damping word that weakens as p[3] grows: 11 gives -465 (559), 120 gives
      // -42 (982). Below 11 it is held at -511 (513), which also keeps zero out of the division.
      const uint16_t word = p[3] < 11 ? 513 : static_cast<uint16_t>((-5120 / p[3]) & 0x3FF);
      c.coef(150) = c.coef(137) = word;
      c.sendCoefs({137, 150});
      return;
    }
    case 5:
    case 6: {
      static constexpr uint8_t kRight[3] = {112, 111, 113}, kLeft[3] = {129, 128, 130};
      c.set_iir(1, kUpLowShelf1, p[5], p[6], 0, kRight);
      c.set_iir(1, kUpLowShelf1, p[5], p[6], 0, kLeft);
      return;
    }
    case 7:
    case 8: {
      static constexpr uint8_t kRight[3] = {115, 114, 116}, kLeft[3] = {132, 131, 133};
      c.set_iir(1, kUpHighShelf1, p[7], p[8], 0, kRight);
      c.set_iir(1, kUpHighShelf1, p[7], p[8], 0, kLeft);
      return;
    }
    case 9: {
      const uint16_t w = c.dryWetIndex();
      const auto& wet = varTables().wet;
      c.coef(171) = c.coef(185) = wet[128 - w];
      c.coef(173) = c.coef(186) = wet[w];
      c.sendCoefs({185, 186, 171, 173});
      return;
    }
    case 255:
      // One index per group is enough, as 2, 6 and 8 share their work with 1, 5 and 7.
      for (uint8_t i : {0, 1, 3, 5, 7, 9}) up_vwah(c, i, variant);
      return;
    default:
      return;
  }
}

void CalcInputWah(CVar& var, float** in, float** out, int offset, int frames) {
  static constexpr int kSections[4][3] = {
      {129, 128, 130}, {132, 131, 133}, {112, 111, 113}, {115, 114, 116}};
  CVar::StereoInput(var, in, out, offset, frames, kSections);
  float* l = out[0] + offset;
  float* r = out[1] + offset;
  const float c185 = var.coefOf(185), c171 = var.coefOf(171);
  const float c136 = var.coefOf(136), c148 = var.coefOf(148), c149 = var.coefOf(149);
  for (int n = 0; n < frames; ++n) {
    var.dryA[n] = l[n] * c185;
    var.dryB[n] = r[n] * c171;
    // The right feed needs the unscaled left sample, so it is computed before l[n] is overwritten.
    r[n] = r[n] * c149 + l[n] * c148;
    l[n] = l[n] * c136;
  }
}

void CalcAutoWah(CVar& var, float** buf, int offset, int frames) {
  VarAlgorithmState& s = var.algorithm;
  const auto step =
      static_cast<uint32_t>(static_cast<int32_t>(var.coefOf(126) * var.inverseRatio * 16777216.0f));
  const float depth = var.coefOf(134) * 8.0f / kTwo22;
  const float sweepOffset = var.coefOf(135) * 8.0f;
  // Band feedback, low feedback, band retention, low retention per channel.
  const float g[2][4] = {{var.coefOf(137), var.coefOf(138), var.coefOf(139), var.coefOf(141)},
                         {var.coefOf(150), var.coefOf(151), var.coefOf(152), var.coefOf(154)}};
  for (int n = 0; n < frames; ++n) {
    if (lfoTick(&s.lfoSubSample)) {
      s.lfoPhase[0] = (s.lfoPhase[0] + step) & kLfoPhaseMask;
      const float x = static_cast<float>(lfoTriangle(s.lfoPhase[0])) * depth - sweepOffset;
      // Approximates 2^x by a straight line within each octave: x = 3.5 gives 1.5 x 8 = 12,
      // against an exact 11.3. The division by 256 brings x = 8 to 1 at 44.1 kHz, and inverseRatio
      // lowers the coefficient at higher rates so that the sweep keeps its pitch.
      const auto whole = static_cast<int>(x);
      const float f =
          std::ldexp(1.0f + x - static_cast<float>(whole), whole & 31) * var.inverseRatio / 256.0f;
      s.wahCoef = std::clamp(f, -1.0f, 1.0f);
    }
    for (int ch = 0; ch < 2; ++ch) {
      float& band = s.wahBand[ch];
      float& low = s.wahLow[ch];
      const float u = buf[ch][offset + n];
      // The band is updated from the previous low value, and the low value then takes the new
      // band. Swapping the two steps would change the filter's response.
      band = g[ch][2] * band + s.wahCoef * (u + g[ch][0] * band + g[ch][1] * low);
      buf[ch][offset + n] = band;
      low = g[ch][3] * low + s.wahCoef * band;
    }
  }
}

void CalcOutputWah(CVar& var, float** buf, int offset, int frames) {
  CVar::WetAndDry(var, buf, offset, frames, 186, 173);
}

}  // namespace weff::rk30
