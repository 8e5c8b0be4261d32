/*
 * Turns the parameters of the two-line delay types and the two-band EQ into register values, and
 * runs the sample loop of the delays. An up_ function receives the index of the changed parameter,
 * works out the coefficients and addresses that depend on it in the CVarUpCalc and sends them;
 * index 255 sets up the whole type. CalcDelay picks up registers by the same numbers at the start
 * of a block, so what a register means is fixed jointly by both sides.
 */
#include "synth/effect/internal/varDelay.h"

#include <algorithm>
#include <initializer_list>

#include "synth/effect/internal/upTables.h"
#include "synth/effect/internal/var.h"
#include "synth/effect/internal/varLayout0.h"

namespace weff::rk30 {

namespace {

// Order matters: the first register weights the current tap sample and the second the previous
// one, as d1 in CalcDelay shows.
constexpr uint8_t kDampA[2] = {159, 158};
constexpr uint8_t kDampB[2] = {161, 160};

// A delay parameter in 0.1 ms behind the write offset of address register base.
void placeTap(CVarUpCalc& c, uint8_t tap, uint8_t base, uint8_t parameter) {
  // Higher addresses hold older samples, so the delay is added to the write offset. Register base
  // must be set first, because the sum is not redone when it moves later.
  c.adrs(tap) = static_cast<uint16_t>(c.adrs(base) + c.cal_dly10(c.parameters[parameter]));
  c.SendAdrs(1, &tap);
}

// Parameters 1 to 4 of the delays L,C,R and L,R: each places one tap behind
// line A's write offset.
bool lineATap(CVarUpCalc& c, uint8_t index, const uint8_t (&taps)[4]) {
  if (index > 3) return false;
  placeTap(c, taps[index], 58, index);
  return true;
}

void feedback(CVarUpCalc& c, uint8_t reg, uint16_t word) {
  c.coef(reg) = word;
  c.SendCoef(1, &reg);
}

// The input EQ of the delays: parameters 13 to 16.
bool delayEq(CVarUpCalc& c, uint8_t index) {
  // A shelf depends on two parameters together, so a change of either recomputes it as a whole.
  if (index == 12 || index == 13) {
    varModLowEq(c, kUpLowShelf1, 12, 13);
    return true;
  }
  if (index == 14 || index == 15) {
    varModHighEq(c, kUpHighShelf1, 14, 15);
    return true;
  }
  return false;
}

void allEq(CVarUpCalc& c) {
  delayEq(c, 12);
  delayEq(c, 14);
}

// Reads the table mirrored against wetWord: at index 64 both take entry 64, at index 0 dry takes
// entry 128 and wet entry 0. An index above 128 would read before the table.
uint16_t dryWord(const CVarUpCalc& c) {
  return upTables().wet2[128 - c.dryWetIndex()];
}

uint16_t wetWord(const CVarUpCalc& c) {
  return upTables().wet2[c.dryWetIndex()];
}

uint16_t scaled(uint16_t wet, uint16_t volume) {
  return static_cast<uint16_t>(static_cast<float>(wet) *
                               varTables().vol[std::min<uint16_t>(volume, 127)]);
}

}  // namespace

// Everything runs on line A. Tap 40 recirculates through register 171, tap 51 reaches the left
// output, tap 45 the right, and tap 56 both.
void up_vdlylcr(CVarUpCalc& c, uint8_t index, uint8_t variant) {
  static constexpr uint8_t kTaps[4] = {51, 45, 56, 40};  // left, right, centre, feedback
  if (lineATap(c, index, kTaps)) return;
  const uint16_t* p = c.parameters;
  switch (index) {
    case 4:
      feedback(c, 171, CUpCalc::cal_fb(p[4]));
      return;
    case 5:
    case 9: {
      // The centre level is derived from the halved wet word, so a change of dry/wet has to redo
      // it too; hence cases 5 and 9 are one.
      const uint16_t wet = wetWord(c) >> 1;
      c.coef(184) = c.coef(178) = dryWord(c);
      c.coef(185) = c.coef(181) = wet;
      c.coef(187) = c.coef(182) = scaled(wet, p[5]);
      static constexpr uint8_t kSend[6] = {178, 181, 184, 185, 187, 182};
      c.SendCoef(6, kSend);
      return;
    }
    case 6:
      c.set_fir(0, p[6], 64, kDampA);
      return;
    case 255:
      for (uint8_t i : {0, 1, 2, 3, 4, 5, 6}) up_vdlylcr(c, i, variant);
      allEq(c);
      return;
    default:
      delayEq(c, index);
      return;
  }
}

void up_vdlylr(CVarUpCalc& c, uint8_t index, uint8_t variant) {
  static constexpr uint8_t kTaps[4] = {51, 56, 40, 45};  // left, right, two feedback taps
  if (lineATap(c, index, kTaps)) return;
  const uint16_t* p = c.parameters;
  switch (index) {
    // The word is a signed 10-bit number centred on parameter value 64: 64 gives 32768 >> 5 =
    // 1024, masked to 0; 127 gives 1270, masked to 246; 1 gives 777, which stands for -247.
    case 4: {
      // Two feedback taps share the line: each at half the scale of cal_fb.
      const auto word = static_cast<uint16_t>((125 * p[4] + 24768) >> 5 & 0x3FF);
      feedback(c, 171, word);
      feedback(c, 172, word);
      return;
    }
    case 5:
      c.set_fir(0, p[5], 64, kDampA);
      c.set_fir(0, p[5], 64, kDampB);
      return;
    case 9: {
      c.coef(184) = c.coef(178) = dryWord(c);
      c.coef(187) = c.coef(181) = wetWord(c) >> 1;
      static constexpr uint8_t kSend[4] = {178, 181, 184, 187};
      c.SendCoef(4, kSend);
      return;
    }
    case 255:
      // Index 9 is listed here because case 5 sets the damping and leaves the output levels alone.
      for (uint8_t i : {0, 1, 2, 3, 4, 5, 9}) up_vdlylr(c, i, variant);
      allEq(c);
      return;
    default:
      delayEq(c, index);
      return;
  }
}

// Each line has its own feedback loop: tap 40 returns to line A, tap 45 to line B. Taps 51 and 56
// are second echoes that go to the outputs without recirculating.
void up_vecho(CVarUpCalc& c, uint8_t index, uint8_t variant) {
  const uint16_t* p = c.parameters;
  switch (index) {
    case 0:
      placeTap(c, 40, 58, 0);
      return;
    case 1:
      feedback(c, 171, CUpCalc::cal_fb(p[1]));
      return;
    case 2:
      placeTap(c, 45, 59, 2);
      return;
    case 3:
      feedback(c, 175, CUpCalc::cal_fb(p[3]));
      return;
    case 4:
      c.set_fir(0, p[4], 64, kDampA);
      c.set_fir(0, p[4], 64, kDampB);
      return;
    case 5:
      placeTap(c, 51, 58, 5);
      return;
    case 6:
      placeTap(c, 56, 59, 6);
      return;
    case 7:
    case 9: {
      const uint16_t wet = wetWord(c);
      c.coef(184) = c.coef(178) = dryWord(c);
      c.coef(185) = c.coef(180) = wet;
      c.coef(187) = c.coef(181) = scaled(wet, p[7]);
      static constexpr uint8_t kSend[6] = {178, 180, 181, 184, 185, 187};
      c.SendCoef(6, kSend);
      return;
    }
    case 255:
      // Line B starts half way through the memory constant's range.
      c.adrs(59) = static_cast<uint16_t>(((c.memoryConstants[1] ^ 0xFFFF) >> 1) + 1);
      // Register 59 must be set before this loop, since cases 2 and 6 add their delays to it.
      for (uint8_t i : {0, 1, 2, 3, 4, 5, 6, 7}) up_vecho(c, i, variant);
      allEq(c);
      return;
    default:
      delayEq(c, index);
      return;
  }
}

// Tap 45 lands at 1 plus its delay and tap 40 at 16384 plus its delay for every input mode,
// because the base register is swapped along with the line starts. That is why case 3 can change
// the mode without placing the taps again.
void up_vcrsdly(CVarUpCalc& c, uint8_t index, uint8_t variant) {
  const uint16_t* p = c.parameters;
  const uint16_t input = p[3];
  switch (index) {
    case 0:
      placeTap(c, 45, input == 1 ? 59 : 58, 0);
      return;
    case 1:
      placeTap(c, 40, input == 1 ? 58 : 59, 1);
      return;
    case 2: {
      // Feedback must come from the opposite line. Normally tap 40 sits on line B and feeds A
      // through 171; with swapped lines tap 40 sits on A, so 174 and 172 take over.
      const uint16_t word = CUpCalc::cal_fb(p[2]);
      c.coef(175) = c.coef(171) = input == 1 ? 0 : word;
      c.coef(174) = c.coef(172) = input == 1 ? word : 0;
      static constexpr uint8_t kSend[4] = {171, 175, 172, 174};
      c.SendCoef(4, kSend);
      return;
    }
    case 3: {
      // 0: mono input into line A; 1: mono input, the lines swapped; 2: stereo.
      c.coef(170) = input == 2 ? 0 : 512;
      c.coef(173) = input == 2 ? 512 : 0;
      c.adrs(58) = input == 1 ? 16384 : 1;
      c.adrs(59) = input == 1 ? 1 : 16384;
      static constexpr uint8_t kMix[2] = {170, 173}, kLines[2] = {58, 59};
      c.SendCoef(2, kMix);
      c.SendAdrs(2, kLines);
      up_vcrsdly(c, 2, variant);
      up_vcrsdly(c, 9, variant);
      return;
    }
    case 4:
      c.set_fir(0, p[4], 64, kDampA);
      c.set_fir(0, p[4], 64, kDampB);
      return;
    case 9: {
      const uint16_t wet = wetWord(c);
      c.coef(184) = c.coef(178) = dryWord(c);
      // Mono input adds both channels into one line, so its wet level is halved; in stereo a line
      // carries one channel.
      c.coef(185) = c.coef(180) = input < 2 ? wet >> 1 : wet;
      static constexpr uint8_t kSend[4] = {178, 180, 184, 185};
      c.SendCoef(4, kSend);
      return;
    }
    case 255:
      // Case 3 goes first: it sets the line starts that cases 0 and 1 add to, and it runs cases 2
      // and 9 itself.
      for (uint8_t i : {3, 0, 1, 4}) up_vcrsdly(c, i, variant);
      allEq(c);
      return;
    default:
      delayEq(c, index);
      return;
  }
}

void up_veq(CVarUpCalc& c, uint8_t index, uint8_t) {
  if (index == 0 || index == 1 || index == 255) varModLowEq(c, kUpLowShelf1, 0, 1);
  if (index == 2 || index == 3 || index == 255) varModHighEq(c, kUpHighShelf1, 2, 3);
}

void CalcDelay(CVar& var, float** buf, int offset, int frames) {
  VarAlgorithmState& s = var.algorithm;
  const int a40 = var.offsetOf(40), a45 = var.offsetOf(45), a51 = var.offsetOf(51);
  const int a56 = var.offsetOf(56), a58 = var.offsetOf(58), a59 = var.offsetOf(59);
  float c[188] = {};
  for (int reg = 158; reg <= 187; ++reg) c[reg] = var.coefOf(reg);
  float* left = buf[0] + offset;
  float* right = buf[1] + offset;
  for (int n = 0; n < frames; ++n) {
    const float l = left[n], r = right[n];
    const float u1 = var.cell(a40);
    const float d1 = c[159] * u1 + c[158] * s.previousTap[0];
    // Keeps the undamped sample, in state that outlives the block, so the filter continues
    // smoothly into the next one.
    s.previousTap[0] = u1;
    const float u2 = var.cell(a45);
    const float d2 = c[161] * u2 + c[160] * s.previousTap[1];
    s.previousTap[1] = u2;
    // The lines are written after taps 40 and 45 are read but before 51 and 56, so a zero delay on
    // the latter two hears the current input.
    var.cell(a58) = l + c[170] * r + c[171] * d1 + c[172] * d2;
    var.cell(a59) = c[173] * r + c[175] * d2 + c[174] * d1;
    const float u3 = var.cell(a51);
    const float u4 = var.cell(a56);
    // The outputs use the undamped taps; damping acts on the feedback path alone.
    left[n] = c[178] * l + c[179] * r + c[180] * u1 + c[181] * u3 + c[182] * u4;
    right[n] = c[184] * r + c[183] * l + c[185] * u2 + c[187] * u4 + c[186] * u3;
    var.stepWritePointer();
  }
}

}  // namespace weff::rk30
