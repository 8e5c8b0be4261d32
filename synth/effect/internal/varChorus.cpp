/*
 * Computes the registers of three modulated-delay effects and renders them. The up_ functions turn
 * parameters into tap offsets, gains and LFO words; the Calc functions read those registers once
 * per block, move the taps at each LFO step and mix the delayed sound with the input. Within a
 * frame, reads and writes are placed relative to one write pointer, which steps back once at the
 * end. The two chorus renderers feed a tap back into each line, while the symphonic one has no
 * feedback and uses two LFOs.
 */
#include "synth/effect/internal/varChorus.h"

#include <initializer_list>

#include "synth/effect/internal/upLfo.h"
#include "synth/effect/internal/upTables.h"
#include "synth/effect/internal/var.h"
#include "synth/effect/internal/varLayout0.h"

namespace weff::rk30 {

namespace {

// Line B of the stereo modes starts half way through the memory constant's range.
constexpr uint16_t kLineB = 16384;

LfoTapModulation tapAt(uint32_t phase, float depth) {
  return lfoSplitModulation(static_cast<float>(lfoTriangle(phase)) * depth);
}

// Dry and wet of the chorus and flanger: the dry side 3 dB down, the wet side
// halved while both lines carry the mono sum. The flanger has no third tap and
// sends only its two pairs.
void chorusDryWet(CVarUpCalc& c, bool thirdTap, bool flanger) {
  const uint16_t w = c.dryWetIndex();
  const auto& wet = varTables().wet;
  // 10000 / 14142 is one over the square root of two in integers, so a full word of 512 becomes
  // 362.
  const auto dry = static_cast<uint16_t>(wet[128 - w] * 10000 / 14142);
  const bool stereo = c.parameters[14] != 0;
  const auto gain = static_cast<uint16_t>(c.cal_adj_var(stereo ? wet[w] : wet[w] / 2));
  c.coef(184) = c.coef(178) = dry;
  c.coef(185) = c.coef(180) = gain;
  // Without a third tap 181 and 187 keep their earlier words. The chorus still sends them, which
  // does not affect CalcChorus because it reads neither.
  if (thirdTap) c.coef(187) = c.coef(181) = gain;
  static constexpr uint8_t kAll[6] = {178, 180, 181, 184, 185, 187};
  static constexpr uint8_t kTwoPairs[4] = {178, 180, 184, 185};
  if (flanger)
    c.SendCoef(4, kTwoPairs);
  else
    c.SendCoef(6, kAll);
}

void chorusEq(CVarUpCalc& c, int lowKind) {
  varModLowEq(c, lowKind, 5, 6);
  varModHighEq(c, kUpHighShelf1, 7, 8);
}

// Tap offsets behind line A's write offset; the stereo modes give the right
// side line B, the mono mode reads line A on both sides. The chorus places a
// third pair of taps 64 samples further, the flanger does not.
void chorusTaps(CVarUpCalc& c, bool thirdTap) {
  const uint16_t d = varModDelay(c, c.parameters[3]);
  // Taps count from where line A is written, so register 58 must be set first. The extra 1 is
  // needed because CalcChorus reads a tap before writing the frame: with d = 0 the nearest
  // finished sample is one frame old. With d = 100 the pairs start at 101 and, for the third tap,
  // 165 behind the write offset.
  const auto base = static_cast<uint16_t>(c.adrs(58) + d);
  c.adrs(40) = base + 1;
  c.adrs(41) = base + 2;
  if (thirdTap) {
    c.adrs(51) = base + 65;
    c.adrs(52) = base + 66;
  }
  if (c.parameters[14] != 0) {
    c.adrs(59) = kLineB;
    // Register 170 is the share of the right input that enters line A. Stereo keeps it out, as
    // line B carries the right side; mono sends 512 so that line A holds the sum.
    c.coef(170) = 0;
    c.adrs(45) = kLineB + 1 + d;
    c.adrs(46) = kLineB + 2 + d;
    if (thirdTap) {
      c.adrs(56) = kLineB + 65 + d;
      c.adrs(57) = kLineB + 66 + d;
    }
  } else {
    c.adrs(59) = 0;
    c.coef(170) = 512;
    // These copies rely on 40, 41, 51 and 52 having been set above; both sides then read the same
    // cells and differ just by their LFO modulation.
    c.adrs(45) = c.adrs(40);
    c.adrs(46) = c.adrs(41);
    if (thirdTap) {
      c.adrs(56) = c.adrs(51);
      c.adrs(57) = c.adrs(52);
    }
  }
  static constexpr uint8_t kMix[1] = {170};
  c.SendCoef(1, kMix);
  if (thirdTap) {
    static constexpr uint8_t kLeft[4] = {40, 41, 51, 52}, kRight[5] = {59, 45, 46, 56, 57};
    c.SendAdrs(4, kLeft);
    c.SendAdrs(5, kRight);
  } else {
    static constexpr uint8_t kLeft[2] = {40, 41}, kRight[3] = {59, 45, 46};
    c.SendAdrs(2, kLeft);
    c.SendAdrs(3, kRight);
  }
}

}  // namespace

void up_vchorus(CVarUpCalc& c, uint8_t index, uint8_t variant) {
  const bool third = variant == 1;
  const uint16_t* p = c.parameters;
  switch (index) {
    case 0: {
      static constexpr uint8_t kRate[1] = {119};
      c.set_lfo(p[0], kRate);
      return;
    }
    case 1: {
      static constexpr uint8_t kDepths[4] = {117, 133, 149, 165};
      // The doubled depth is cut to eight bits: 127 gives 254, but 128 would wrap to 0. Each call
      // passes the address of a single register.
      for (const uint8_t& reg : kDepths) c.set_lfopd(static_cast<uint16_t>(2 * p[1] & 0xFF), &reg);
      return;
    }
    case 2: {
      static constexpr uint8_t kFeedback[2] = {171, 175};
      varSetWords(c, CUpCalc::cal_fb_cho(p[2]), kFeedback, 2);
      return;
    }
    case 3:
    case 14:
      // Parameter 14 changes the line layout and also the wet gain, so both are worked out again
      // here. The third pair of taps is placed for either variant; the variant decides just
      // whether its gains are updated.
      chorusTaps(c, true);
      chorusEq(c, kUpLowShelf1RaisedToo);
      chorusDryWet(c, third, false);
      return;
    case 9:
      chorusDryWet(c, third, false);
      return;
    case 255:
      // Index 3 already covers the equaliser and the dry/wet gains, so 5 to 9 need no call of
      // their own.
      for (uint8_t i : {0, 1, 2, 3}) up_vchorus(c, i, variant);
      return;
    default:
      varModEq(c, index, kUpLowShelf1RaisedToo);
      return;
  }
}

void up_vflange(CVarUpCalc& c, uint8_t index, uint8_t variant) {
  const uint16_t* p = c.parameters;
  switch (index) {
    case 1: {
      static constexpr uint8_t kDepths[2] = {117, 133};
      for (const uint8_t& reg : kDepths) c.set_lfopd(p[1], &reg);
      return;
    }
    case 2: {
      static constexpr uint8_t kFeedback[2] = {171, 175};
      varSetWords(c, CUpCalc::cal_fb(p[2]), kFeedback, 2);
      return;
    }
    case 3:
    case 14:
      chorusTaps(c, false);
      chorusEq(c, kUpLowShelf1RaisedToo);
      chorusDryWet(c, false, true);
      return;
    case 9:
      chorusDryWet(c, false, true);
      return;
    case 13: {
      static constexpr uint8_t kPhase[1] = {121};
      c.set_lfoph(p[13], kPhase);
      return;
    }
    case 255:
      for (uint8_t i : {0, 1, 2, 3, 13}) up_vflange(c, i, variant);
      return;
    default:
      // The rate and the remaining indices are shared with the chorus. Indices 3, 9, 14 and 255
      // must be caught above, or the chorus would place a third tap and send its six gains instead
      // of four.
      up_vchorus(c, index, 0);
      return;
  }
}

void up_vsympho(CVarUpCalc& c, uint8_t index, uint8_t variant) {
  const uint16_t* p = c.parameters;
  switch (index) {
    case 0: {
      static constexpr uint8_t kRate[1] = {119};
      static constexpr uint8_t kWaves[3][4] = {
          {114, 113, 111, 115}, {124, 123, 122, 125}, {139, 138, 137, 140}};
      c.set_lfo(p[0], kRate);
      for (const auto& list : kWaves) c.set_lfowf2(list);
      return;
    }
    case 1: {
      static constexpr uint8_t kFirst[3] = {117, 133, 149}, kSecond[3] = {118, 134, 150};
      // The first LFO gets 5/4 of the parameter and the second 3/8, both rounded down: p[1] = 127
      // gives 158 and 47.
      for (const uint8_t& reg : kFirst)
        c.set_lfopd(static_cast<uint16_t>(5 * p[1] >> 2 & 0xFF), &reg);
      for (const uint8_t& reg : kSecond)
        c.set_lfopd(static_cast<uint16_t>(3 * p[1] >> 3 & 0xFF), &reg);
      return;
    }
    case 2: {
      // The delay comes from parameter 2 here, not 3. The three taps lie in line A, 64 samples
      // apart at 1, 65 and 129 past the base; the middle one, register 51, is heard on both sides.
      const auto base = static_cast<uint16_t>(c.adrs(58) + varModDelay(c, p[2]));
      c.adrs(40) = base + 1;
      c.adrs(41) = base + 2;
      c.adrs(51) = base + 65;
      c.adrs(52) = base + 66;
      c.adrs(45) = base + 129;
      c.adrs(46) = base + 130;
      static constexpr uint8_t kTaps[6] = {40, 41, 51, 52, 45, 46};
      c.SendAdrs(6, kTaps);
      return;
    }
    case 9: {
      const uint16_t w = c.dryWetIndex();
      const auto& wet = varTables().wet;
      c.coef(184) = c.coef(178) = wet[128 - w];
      // Each side sums two taps, so the wet word is scaled by 5/7, close to one over the square
      // root of two: 512 becomes 365 before the adjustment.
      const auto gain = static_cast<uint16_t>(c.cal_adj_var((wet[w] & ~1) * 5 / 7));
      c.coef(186) = c.coef(185) = c.coef(181) = c.coef(180) = gain;
      static constexpr uint8_t kSend[6] = {178, 180, 181, 184, 185, 186};
      c.SendCoef(6, kSend);
      return;
    }
    case 255:
      // The equaliser has to be listed as 5 and 7, since index 2 sets nothing but the taps.
      for (uint8_t i : {0, 1, 2, 5, 7, 9}) up_vsympho(c, i, variant);
      return;
    default:
      varModEq(c, index, kUpLowShelf1);
      return;
  }
}

void CalcChorus(CVar& var, float** buf, int offset, int frames) {
  const VarModRegisters r = varModRegisters(var);
  VarAlgorithmState& s = var.algorithm;
  const int a40 = var.offsetOf(40), a45 = var.offsetOf(45);
  const int a58 = var.offsetOf(58), a59 = var.offsetOf(59);
  const float c170 = var.coefOf(170), c171 = var.coefOf(171), c175 = var.coefOf(175);
  const float c178 = var.coefOf(178), c180 = var.coefOf(180);
  const float c184 = var.coefOf(184), c185 = var.coefOf(185);
  float* left = buf[0] + offset;
  float* right = buf[1] + offset;
  for (int n = 0; n < frames; ++n) {
    // The phase advances and the taps move just on a tick; in between they hold their last
    // position. That position lives in the algorithm state, so it carries over from one block to
    // the next.
    if (lfoTick(&s.lfoSubSample)) {
      s.lfoPhase[0] = (s.lfoPhase[0] + static_cast<uint32_t>(r.step1)) & kLfoPhaseMask;
      s.tap[0] = tapAt(s.lfoPhase[0], r.depth[0]);
      s.tap[1] = tapAt(s.lfoPhase[0] - r.phaseOffset[1], r.depth[1]);
    }
    const float l = left[n], rr = right[n];
    // The tap is read before this frame's cell is written, since the written value contains the
    // tap as feedback through c171. The untouched input is kept in l and rr because the outputs
    // overwrite the buffers.
    const float t1 = var.readInterpolated(a40, s.tap[0]);
    var.cell(a58) = l + c170 * rr + c171 * t1;
    left[n] = c178 * l + c180 * t1;
    const float t2 = var.readInterpolated(a45, s.tap[1]);
    var.cell(a59) = rr + c175 * t2;
    right[n] = c184 * rr + c185 * t2;
    // Stepping back by one makes each stored sample one cell further from the pointer, so larger
    // offsets reach older sound. It must follow the frame's last read and write.
    var.stepWritePointer();
  }
}

void CalcChorus3(CVar& var, float** buf, int offset, int frames) {
  const VarModRegisters r = varModRegisters(var);
  VarAlgorithmState& s = var.algorithm;
  const int a40 = var.offsetOf(40), a45 = var.offsetOf(45);
  const int a51 = var.offsetOf(51), a56 = var.offsetOf(56);
  const int a58 = var.offsetOf(58), a59 = var.offsetOf(59);
  const float c170 = var.coefOf(170), c171 = var.coefOf(171), c175 = var.coefOf(175);
  const float c178 = var.coefOf(178), c180 = var.coefOf(180), c181 = var.coefOf(181);
  const float c184 = var.coefOf(184), c185 = var.coefOf(185), c187 = var.coefOf(187);
  float* left = buf[0] + offset;
  float* right = buf[1] + offset;
  for (int n = 0; n < frames; ++n) {
    if (lfoTick(&s.lfoSubSample)) {
      s.lfoPhase[0] = (s.lfoPhase[0] + static_cast<uint32_t>(r.step1)) & kLfoPhaseMask;
      s.tap[0] = tapAt(s.lfoPhase[0], r.depth[0]);
      s.tap[1] = tapAt(s.lfoPhase[0] - r.phaseOffset[1], r.depth[1]);
      // Both sides share this third modulation and differ in the line they read; in mono mode a51
      // and a56 are equal too.
      s.tap[2] = tapAt(s.lfoPhase[0] - r.phaseOffset[2], r.depth[2]);
    }
    const float l = left[n], rr = right[n];
    const float t1 = var.readInterpolated(a40, s.tap[0]);
    var.cell(a58) = l + c170 * rr + c171 * t1;
    // The third tap goes to the output and is not fed back, so it thickens the sound without
    // lengthening the decay.
    const float t3l = var.readInterpolated(a51, s.tap[2]);
    left[n] = c178 * l + c180 * t1 + c181 * t3l;
    const float t2 = var.readInterpolated(a45, s.tap[1]);
    var.cell(a59) = rr + c175 * t2;
    const float t3r = var.readInterpolated(a56, s.tap[2]);
    right[n] = c184 * rr + c185 * t2 + c187 * t3r;
    var.stepWritePointer();
  }
}

void CalcSymphonic(CVar& var, float** buf, int offset, int frames) {
  const VarModRegisters r = varModRegisters(var);
  VarAlgorithmState& s = var.algorithm;
  const int a40 = var.offsetOf(40), a45 = var.offsetOf(45), a51 = var.offsetOf(51);
  const int a58 = var.offsetOf(58), a59 = var.offsetOf(59);
  const float c170 = var.coefOf(170), c173 = var.coefOf(173);
  const float c178 = var.coefOf(178), c180 = var.coefOf(180), c181 = var.coefOf(181);
  const float c184 = var.coefOf(184), c185 = var.coefOf(185), c186 = var.coefOf(186);
  float* left = buf[0] + offset;
  float* right = buf[1] + offset;
  for (int n = 0; n < frames; ++n) {
    if (lfoTick(&s.lfoSubSample)) {
      const uint32_t p1 = s.lfoPhase[0] =
          (s.lfoPhase[0] + static_cast<uint32_t>(r.step1)) & kLfoPhaseMask;
      const uint32_t p2 = s.lfoPhase[1] =
          (s.lfoPhase[1] + static_cast<uint32_t>(r.step2)) & kLfoPhaseMask;
      const uint32_t wavePhase[3] = {p1 - r.phaseOffset[0], p1 - r.phaseOffset[1],
                                     p1 - r.phaseOffset[2]};
      // The third tap takes its shift for the second LFO from phaseOffset[3], as secondPhaseOffset
      // serves the first two.
      const uint32_t secondPhase[3] = {p2 - r.secondPhaseOffset[0], p2 - r.secondPhaseOffset[1],
                                       p2 - r.phaseOffset[3]};
      for (int k = 0; k < 3; ++k) {
        const float w = varModWave(var, r, k, wavePhase[k]);
        // The tap moves by the sum of a triangle from the second LFO and a wave from the first.
        // Subtracting the wave's offset centres it, so when w equals the offset the second LFO
        // alone moves the tap.
        const float m = r.secondDepth[k] * static_cast<float>(lfoTriangle(secondPhase[k])) +
                        r.depth[k] * 4.0f * (w - r.offset[k]);
        s.tap[k] = lfoSplitModulation(m);
      }
    }
    const float l = left[n], rr = right[n];
    // One read of the middle tap serves both outputs through c181 and c186; the left and right
    // taps then give each side its own movement.
    const float t3 = var.readInterpolated(a51, s.tap[2]);
    var.cell(a58) = l + c170 * rr;
    const float tl = var.readInterpolated(a40, s.tap[0]);
    left[n] = c178 * l + c181 * t3 + c180 * tl;
    var.cell(a59) = c173 * rr;
    const float tr = var.readInterpolated(a45, s.tap[1]);
    right[n] = c184 * rr + c186 * t3 + c185 * tr;
    var.stepWritePointer();
  }
}

}  // namespace weff::rk30
