/*
 * Sets up and renders delay lines whose read positions and gains are swung by low-frequency
 * oscillators. The up_ functions write rate, wave shape, depth and level into registers and pass
 * unlisted indices on to the shared equaliser code; CalcRotary and CalcAutoPan read those
 * registers once a block. Oscillator work is done only when lfoTick fires, and the resulting taps
 * and gains stay in the algorithm state for the samples in between. Tremolo and pan differ in
 * their register words, as both are laid out for the two taps of CalcAutoPan. The rate has to be
 * set before the wave shape, which is derived from it.
 */
#include "synth/effect/internal/varRotary.h"

#include <algorithm>
#include <initializer_list>

#include "synth/effect/internal/upLfo.h"
#include "synth/effect/internal/var.h"
#include "synth/effect/internal/varLayout0.h"

namespace weff::rk30 {

namespace {

// Plus and minus 2 to the power 22.
constexpr float s_fLfoLimitMin = -4194304.0f;
constexpr float s_fLfoLimitMax = 4194304.0f;

// Register order expected by set_lfowf and set_lfowf2: smoothing gain, pole, centre, offset.
constexpr uint8_t kWave1[4] = {114, 113, 111, 115};
constexpr uint8_t kWave2[4] = {124, 123, 122, 125};

void setRate(CVarUpCalc& c) {
  static constexpr uint8_t kRate[1] = {119};
  c.set_lfo(c.parameters[0], kRate);
}

// The tremolo's waveform: smoothing that follows the LFO rate.
void tremoloShape(CVarUpCalc& c) {
  // Reads the rate word in register 119, so setRate must come first.
  c.set_lfowf(true, kWave1);
  c.set_lfowf(true, kWave2);
}

float clampLfo(float v) {
  return std::clamp(v, s_fLfoLimitMin, s_fLfoLimitMax);
}

}  // namespace

void up_vrotsp(CVarUpCalc& c, uint8_t index, uint8_t variant) {
  const uint16_t* p = c.parameters;
  switch (index) {
    case 0: {
      static constexpr uint8_t kWave3[4] = {139, 138, 137, 140};
      static constexpr uint8_t kWave4[4] = {144, 143, 142, 145};
      // set_lfowf2 derives its words from register 119, so the rate goes in before the four waves.
      setRate(c);
      for (const uint8_t* list : {kWave1, kWave2, kWave3, kWave4}) c.set_lfowf2(list);
      return;
    }
    case 1: {
      // Amplitude depth reaches its maximum in the first quarter of the range: 10 gives 40, 31
      // gives 124, and 32 upwards gives 127.
      const int am = p[1] < 32 ? 4 * p[1] : 127;
      for (uint8_t reg : {131, 148, 164}) c.set_lfoad(am, reg);
      static constexpr uint8_t kDepths[4] = {117, 133, 149, 165};
      // Delay depth uses half the parameter, so 127 gives 63. The address of reg serves as a list
      // of one register.
      for (const uint8_t& reg : kDepths) c.set_lfopd(static_cast<uint16_t>(p[1] >> 1), &reg);
      return;
    }
    case 9: {
      const uint16_t w = c.dryWetIndex();
      const auto& wet = varTables().wet;
      c.coef(184) = c.coef(178) = wet[128 - w];
      // 10000 / 14142 is about 1 / sqrt 2. At full wet 512 becomes 362, and the rotary's level
      // factor of 56 brings that to 316.
      const auto gain = static_cast<uint16_t>(c.cal_adj_var(wet[w] * 10000 / 14142));
      for (int reg : {187, 182, 186, 185, 181, 180}) c.coef(reg) = gain;
      static constexpr uint8_t kSend[8] = {178, 180, 181, 184, 185, 187, 182, 186};
      c.SendCoef(8, kSend);
      return;
    }
    case 255:
      for (uint8_t i : {0, 1, 5, 7, 9}) up_vrotsp(c, i, variant);
      return;
    default:
      varModEq(c, index, kUpLowShelf1);
      return;
  }
}

void up_vtreml(CVarUpCalc& c, uint8_t index, uint8_t variant) {
  const uint16_t* p = c.parameters;
  switch (index) {
    case 0:
      setRate(c);
      tremoloShape(c);
      return;
    case 1:
      for (uint8_t reg : {131, 148}) c.set_lfoad(p[1], reg);
      return;
    case 2: {
      static constexpr uint8_t kDepths[2] = {117, 133};
      for (const uint8_t& reg : kDepths) c.set_lfopd(static_cast<uint16_t>(p[2] >> 2), &reg);
      return;
    }
    case 13: {
      static constexpr uint8_t kPhase[1] = {121};
      c.set_lfoph(p[13], kPhase);
      return;
    }
    case 14: {
      // Stereo keeps the right line apart, 1024 words on, read one sample late.
      const bool stereo = p[14] != 0;
      // 512 is a gain of 1.0. Mono adds the whole right input to the left line and halves the
      // output gain to make up for the sum: with a level factor of 56 the gain word is 224,
      // against 448 in stereo.
      c.coef(170) = stereo ? 0 : 512;
      const auto wet = static_cast<uint16_t>(c.cal_adj_var(stereo ? 512 : 256));
      c.coef(185) = c.coef(180) = wet;
      c.adrs(59) = stereo ? 1024 : 0;
      // In mono the right side's reads are placed just behind address 58, so both sides play the
      // same mixed line.
      c.adrs(45) = stereo ? 1025 : static_cast<uint16_t>(c.adrs(58) + 1);
      c.adrs(46) = stereo ? 1026 : static_cast<uint16_t>(c.adrs(58) + 2);
      static constexpr uint8_t kCoefs[3] = {170, 180, 185}, kAdrs[3] = {59, 45, 46};
      c.SendCoef(3, kCoefs);
      c.SendAdrs(3, kAdrs);
      varModLowEq(c, kUpLowShelf1RaisedToo, 5, 6);
      varModHighEq(c, kUpHighShelf1, 7, 8);
      return;
    }
    case 255:
      // Indices 5 to 8 are not needed here, as case 14 recomputes both shelves.
      for (uint8_t i : {0, 1, 2, 13, 14}) up_vtreml(c, i, variant);
      return;
    default:
      varModEq(c, index, kUpLowShelf1RaisedToo);
      return;
  }
}

void up_vpan(CVarUpCalc& c, uint8_t index, uint8_t variant) {
  const uint16_t* p = c.parameters;
  // Modes above 5 act as 5, which also keeps the phase tables below in range.
  const uint16_t mode = std::min<uint16_t>(p[3], 5);
  switch (index) {
    case 0:
      setRate(c);
      // Mode 5 has fixed wave words, which a rate change must not overwrite.
      if (mode <= 4) tremoloShape(c);
      return;
    case 1: {
      // p[1] is promoted to int before the minus, so the depth really becomes negative. Mode 5
      // thus swings the gain the opposite way.
      const int depth = mode == 5 ? -p[1] : p[1];
      for (uint8_t reg : {131, 148}) c.set_lfoad(depth, reg);
      return;
    }
    case 2: {
      static constexpr uint8_t kDepths[2] = {117, 133};
      // Modes 3 and 4 also swing the delay; the others force its depth to 0, so a mode change
      // clears what was set before.
      const auto depth = static_cast<uint16_t>(mode == 3 || mode == 4 ? p[2] >> 2 : 0);
      for (const uint8_t& reg : kDepths) c.set_lfopd(depth, &reg);
      return;
    }
    case 3: {
      // Phase of each side by pan mode; mode 5 turns the waves into near squares.
      static constexpr uint16_t kLeft[6] = {64, 84, 64, 94, 64, 64};
      // Modes 1 and 2 swap the phases of the two sides, as do 3 and 4, which reverses the
      // direction of the movement.
      static constexpr uint16_t kRight[6] = {124, 64, 84, 64, 94, 124};
      static constexpr uint8_t kLeftPhase[1] = {110}, kRightPhase[1] = {121};
      c.set_lfoph(kLeft[mode], kLeftPhase);
      c.set_lfoph(kRight[mode], kRightPhase);
      if (mode <= 4) {
        tremoloShape(c);
      } else {
        for (int reg : {113, 114, 123, 124}) c.coef(reg) = 1023;
        c.coef(111) = c.coef(122) = 832;
        c.coef(115) = c.coef(125) = 512;
        c.SendCoef(4, kWave1);
        c.SendCoef(4, kWave2);
      }
      // Both depths depend on the mode and have to be recomputed with it.
      up_vpan(c, 1, variant);
      up_vpan(c, 2, variant);
      return;
    }
    case 255: {
      c.coef(185) = c.coef(180) = static_cast<uint16_t>(c.cal_adj_var(362));
      // Rate before mode, because the smoothing set in case 3 reads the rate word. Case 3 brings
      // in 1 and 2 itself.
      for (uint8_t i : {0, 3, 5, 7}) up_vpan(c, i, variant);
      return;
    }
    default:
      varModEq(c, index, kUpLowShelf1);
      return;
  }
}

void CalcRotary(CVar& var, float** buf, int offset, int frames) {
  const VarModRegisters r = varModRegisters(var);
  VarAlgorithmState& s = var.algorithm;
  const int a40 = var.offsetOf(40), a45 = var.offsetOf(45), a51 = var.offsetOf(51);
  const int a56 = var.offsetOf(56), a58 = var.offsetOf(58), a59 = var.offsetOf(59);
  const float c170 = var.coefOf(170), c173 = var.coefOf(173);
  const float c178 = var.coefOf(178), c180 = var.coefOf(180), c181 = var.coefOf(181);
  const float c182 = var.coefOf(182), c184 = var.coefOf(184), c185 = var.coefOf(185);
  const float c186 = var.coefOf(186), c187 = var.coefOf(187);
  float* left = buf[0] + offset;
  float* right = buf[1] + offset;
  for (int n = 0; n < frames; ++n) {
    // Between ticks the loop goes on using the taps and gains stored by the last one.
    if (lfoTick(&s.lfoSubSample)) {
      const uint32_t p1 = s.lfoPhase[0] =
          (s.lfoPhase[0] + static_cast<uint32_t>(r.step1)) & kLfoPhaseMask;
      const uint32_t p2 = s.lfoPhase[1] =
          (s.lfoPhase[1] + static_cast<uint32_t>(r.step2)) & kLfoPhaseMask;
      // Three waves follow the first oscillator at different phases; the fourth follows the second
      // and so can run at another speed.
      const uint32_t q[4] = {p1 - r.phaseOffset[0], p1 - r.phaseOffset[1], p1 - r.phaseOffset[2],
                             p2 - r.phaseOffset[3]};
      float b[4];
      for (int k = 0; k < 4; ++k) {
        b[k] = 4.0f * (varModWave(var, r, k, q[k]) - r.offset[k]);
        s.tap[k] = lfoSplitModulation(b[k] * r.depth[k]);
      }
      // The first two gains already contain the output level of their side. The third does not,
      // because its tap goes to both sides with separate levels, 181 and 186.
      s.amGain[0] = c180 * (1.0f + r.amDepth[0] * b[0]);
      s.amGain[1] = c185 * (1.0f + r.amDepth[1] * b[1]);
      s.amGain[2] = 1.0f + r.amDepth[2] * b[2];
    }
    // The buffers are overwritten in place, so both inputs are saved first.
    const float l = left[n], rr = right[n];
    // Taps 3 and 4 are read before this sample's input is stored, taps 1 and 2 after the write to
    // their side's line. Moving a read across a write can change what a very short delay returns.
    const float q3 = var.readInterpolated(a51, s.tap[2]) * s.amGain[2];
    const float q4 = var.readInterpolated(a56, s.tap[3]);
    var.cell(a58) = l + c170 * rr;
    const float q1 = var.readInterpolated(a40, s.tap[0]);
    left[n] = c178 * l + c182 * q4 + c181 * q3 + s.amGain[0] * q1;
    var.cell(a59) = c173 * rr;
    const float q2 = var.readInterpolated(a45, s.tap[1]);
    right[n] = c184 * rr + c186 * q3 + c187 * q4 + s.amGain[1] * q2;
    var.stepWritePointer();
  }
}

void CalcAutoPan(CVar& var, float** buf, int offset, int frames) {
  const VarModRegisters r = varModRegisters(var);
  VarAlgorithmState& s = var.algorithm;
  const int a40 = var.offsetOf(40), a45 = var.offsetOf(45);
  const int a58 = var.offsetOf(58), a59 = var.offsetOf(59);
  const float c170 = var.coefOf(170), c173 = var.coefOf(173);
  const float c180 = var.coefOf(180), c185 = var.coefOf(185);
  float* left = buf[0] + offset;
  float* right = buf[1] + offset;
  for (int n = 0; n < frames; ++n) {
    if (lfoTick(&s.lfoSubSample)) {
      const uint32_t p1 = s.lfoPhase[0] =
          (s.lfoPhase[0] + static_cast<uint32_t>(r.step1)) & kLfoPhaseMask;
      // Both sides use the same oscillator and differ by their phase offset; step2 plays no part
      // here.
      for (int k = 0; k < 2; ++k) {
        const float a =
            clampLfo(static_cast<float>(lfoTriangle(p1 - r.phaseOffset[k])) - r.centre[k]);
        float& w = s.waveState[k];
        // One-pole smoothing of the clipped triangle. It advances once a tick, not once a sample,
        // so gain and pole are relative to the tick rate.
        w = w * r.pole[k] + a * r.gain[k];
        const float shaped = clampLfo(4.0f * (w - r.offset[k]));
        // A constant part is taken off the swing before it is split into a read position.
        s.tap[k] = lfoSplitModulation(r.depth[k] * shaped - r.secondDepth[k] * r.constantDelay[k]);
        s.amGain[k] = (r.amDepth[k] * shaped + 1.0f) * (k == 0 ? c180 : c185);
      }
    }
    const float l = left[n], rr = right[n];
    // c170 is 0 for the stereo tremolo and 1.0 for the mono one, which puts both inputs on this
    // line.
    var.cell(a58) = l + c170 * rr;
    left[n] = var.readInterpolated(a40, s.tap[0]) * s.amGain[0];
    var.cell(a59) = c173 * rr;
    right[n] = var.readInterpolated(a45, s.tap[1]) * s.amGain[1];
    var.stepWritePointer();
  }
}

}  // namespace weff::rk30
