/*
 * Turns chorus, three-phase and flanger parameters into the coefficient and address words of the
 * DSP registers. Setting a type or resetting clears the registers, loads the family's fixed
 * values, recomputes the rest through index 255 and sends both register lists. A single parameter
 * change enters at up_calc, which picks the family's calculator and recomputes the registers tied
 * to that index. The steps share the inherited registers and parameters, so the fixed values must
 * be in place before a calculation reads them, as delayAddresses does with address 27.
 */
#include "synth/effect/internal/choUpCalc.h"

#include <algorithm>
#include <iterator>

#include "synth/effect/internal/choUpPrm.h"
#include "synth/effect/internal/upTables.h"

namespace weff::rk30 {

const uint8_t CChoUpCalc::tac_allc[kAllCoefCount] = {9,  10, 26, 37, 40, 52,  55,  60, 61, 62,
                                                     63, 64, 65, 66, 73, 74,  75,  76, 77, 78,
                                                     79, 80, 95, 96, 97, 104, 105, 106};
const uint8_t CChoUpCalc::tac_alla[kAllAdrsCount] = {9, 10, 14, 15, 19, 20, 22, 25, 26, 27};

namespace {

// The order matters: the values index kFactor in loudnessOf.
enum Family { kNone, kChorus, kThreePhase, kFlanger };

Family familyOf(uint16_t type) {
  switch (type) {
    case 1:
    case 2:
    case 3:
    case 9:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
      return kChorus;
    case 4:
    case 5:
    case 6:
    case 10:
      return kThreePhase;
    case 7:
    case 8:
    case 11:
    case 17:
      return kFlanger;
    default:
      return kNone;
  }
}

uint16_t loudnessOf(Family family) {
  static constexpr uint16_t kFactor[4] = {0, 63, 48, 45};
  return kFactor[family];
}

// Initial register sets by family: coefficient 10 is the DSP's unity constant,
// 37 and 52 the tap phase offsets, address 27 the left write offset.
void loadRegisterSet(CUpCalc& c, Family family) {
  // Clearing comes first so that nothing survives a type change, such as coefficients 97 and 106,
  // which only the three-phase family writes.
  std::fill(std::begin(c.registers), std::end(c.registers), uint16_t{0});
  if (family == kNone) {
    c.adrs(26) = 256;
    return;
  }
  c.coef(10) = 512;
  c.adrs(27) = 1;
  if (family == kChorus) c.coef(37) = 512;
  if (family == kThreePhase) {
    // Two thirds and one third of 1024, rounded, where chorus uses one half.
    c.coef(37) = 683;
    c.coef(52) = 341;
  }
}

}  // namespace

CChoUpCalc::CChoUpCalc() {
  SetTypeUpc(0, 0);
}

// An unlisted LSB falls back to the bank's basic type (1, 4 or 7) and an unknown MSB to 0. For
// example, 0x41 with LSB 5 gives 14, and 0x43 with LSB 7 gives 17.
uint16_t CChoUpCalc::ConvertMsbAndLsbToType(uint8_t msb, uint8_t lsb) {
  switch (msb) {
    case 0x41:
      if (lsb >= 1 && lsb <= 2) return lsb + 1;
      if (lsb >= 3 && lsb <= 7) return lsb + 9;
      return lsb == 8 ? 9 : 1;
    case 0x42:
      if (lsb == 1 || lsb == 2) return lsb + 4;
      return lsb == 8 ? 10 : 4;
    case 0x43:
      if (lsb == 1) return 8;
      if (lsb == 7) return 17;
      return lsb == 8 ? 11 : 7;
    default:
      return 0;
  }
}

void CChoUpCalc::GetUprm(uint8_t msb, uint8_t lsb, uint16_t* out16) {
  CChoUpPrm(ConvertMsbAndLsbToType(msb, lsb)).GetDefAll(out16);
}

bool CChoUpCalc::GetCenb(uint8_t, uint8_t, uint8_t) {
  return false;
}

bool CChoUpCalc::CheckUprm(uint8_t msb, uint8_t lsb, uint8_t index, uint16_t* value,
                           int16_t offset) {
  return CChoUpPrm(ConvertMsbAndLsbToType(msb, lsb)).Check(index, value, offset);
}

// The product is formed in int, so it does not wrap at 16 bits: 512 at factor 48 gives 24576 >> 6
// = 384.
uint16_t CChoUpCalc::cal_adj_cho(uint16_t x) const {
  return static_cast<uint16_t>(x * levelFactor >> 6);
}

void CChoUpCalc::SetTypeUpc(uint16_t type, uint8_t) {
  internalType = type;
  // Must precede loadAndSendAll, whose full pass scales the output coefficients by it.
  levelFactor = loudnessOf(familyOf(type));
  CChoUpPrm(type).GetDefAll(parameters);
  loadAndSendAll();
}

// Keeps the type and the current parameters and rebuilds the registers from them; SetTypeUpc is
// the one that restores defaults.
void CChoUpCalc::ResetUpc() {
  loadAndSendAll();
}

void CChoUpCalc::loadAndSendAll() {
  loadRegisterSet(*this, familyOf(internalType));
  up_calc(255);
  SendAdrs(kAllAdrsCount, tac_alla);
  SendCoef(kAllCoefCount, tac_allc);
}

void CChoUpCalc::up_calc(uint8_t index) {
  switch (familyOf(internalType)) {
    case kChorus:
      up_cchorus(index, false);
      return;
    case kThreePhase:
      up_cchorus(index, true);
      return;
    case kFlanger:
      up_cflange(index);
      return;
    case kNone:
      return;
  }
}

void CChoUpCalc::equaliser() {
  static constexpr uint8_t kLowLeft[3] = {74, 73, 75}, kLowRight[3] = {61, 60, 62};
  static constexpr uint8_t kHighLeft[3] = {77, 76, 78}, kHighRight[3] = {64, 63, 65};
  set_iir(1, kUpLowShelf1Raised, parameters[5], parameters[6], 0, kLowLeft);
  set_iir(1, kUpLowShelf1Raised, parameters[5], parameters[6], 0, kLowRight);
  set_iir(1, kUpHighShelf1, parameters[7], parameters[8], 0, kHighLeft);
  set_iir(1, kUpHighShelf1, parameters[7], parameters[8], 0, kHighRight);
}

// Places the read taps behind the left write offset; in stereo mode the right
// line starts halfway between the frame's two memory constants.
void CChoUpCalc::delayAddresses(bool flanger) {
  const uint16_t d = cal_dly10(upTables().dly50[std::min<uint16_t>(parameters[3], 127)]);
  const uint16_t b = adrs(27);
  const bool stereo = parameters[14] == 1;
  // With constants 0 and 2049, h is 1024: address 22 becomes 1025 and tap 14 becomes d + 1026, the
  // same distance of d + 1 that tap 9 keeps from b.
  const uint16_t h = (memoryConstants[1] - memoryConstants[0] - 1) / 2;
  auto set = [this](int reg, int value) { adrs(reg) = static_cast<uint16_t>(value); };
  set(9, b + d + 1);
  set(10, b + d + 2);
  if (!flanger) {
    set(19, b + d + 65);
    set(20, b + d + 66);
  }
  if (stereo) {
    set(14, d + h + 2);
    set(15, d + h + 3);
    if (!flanger) {
      set(25, d + h + 66);
      set(26, d + h + 67);
    }
    set(22, h + 1);
    coef(80) = 0;
  } else {
    set(14, b + d + 1);
    set(15, b + d + 2);
    if (!flanger) {
      set(25, b + d + 65);
      set(26, b + d + 66);
    }
    set(22, 0);
    coef(80) = 512;
  }
  static constexpr uint8_t kMono[1] = {80};
  SendCoef(1, kMono);
  if (flanger) {
    static constexpr uint8_t kTaps[5] = {9, 10, 22, 14, 15};
    SendAdrs(5, kTaps);
  } else {
    static constexpr uint8_t kTaps[9] = {9, 10, 19, 20, 22, 14, 15, 25, 26};
    SendAdrs(9, kTaps);
  }
  // The full pass visits indices 0 to 3 but not 5 to 8, so this call is what computes the shelving
  // filters on a type load or reset.
  equaliser();
}

void CChoUpCalc::up_cchorus(uint8_t index, bool threePhase) {
  const uint16_t* p = parameters;
  switch (index) {
    case 0: {
      static constexpr uint8_t kRate[1] = {9};
      set_lfo(p[0], kRate);
      return;
    }
    case 1: {
      // Doubled and kept to 8 bits: 100 gives 200, but 128 would wrap to 0.
      const auto d = static_cast<uint16_t>(2 * p[1] & 0xFF);
      for (uint8_t reg : {26, 40, 55}) set_lfopd(d, &reg);
      return;
    }
    case 2: {
      static constexpr uint8_t kFeedback[2] = {79, 66};
      coef(79) = coef(66) = cal_fb_cho(p[2]);
      SendCoef(2, kFeedback);
      return;
    }
    case 3:
    case 14:
      delayAddresses(false);
      return;
    case 5:
    case 6:
    case 7:
    case 8:
      equaliser();
      return;
    case 255: {
      coef(96) = coef(105) = cal_adj_cho(512);
      if (threePhase) coef(97) = coef(106) = cal_adj_cho(512);
      // Saved and restored rather than cleared, so a caller that already suppresses sending keeps
      // it suppressed.
      const bool wasSuppressed = sendSuppressed;
      sendSuppressed = true;
      for (uint8_t i : {0, 1, 2, 3}) up_cchorus(i, threePhase);
      sendSuppressed = wasSuppressed;
      return;
    }
    default:
      return;
  }
}

void CChoUpCalc::up_cflange(uint8_t index) {
  const uint16_t* p = parameters;
  switch (index) {
    case 1:
      for (uint8_t reg : {26, 40}) set_lfopd(p[1], &reg);
      return;
    case 2: {
      static constexpr uint8_t kFeedback[2] = {79, 66};
      coef(79) = coef(66) = cal_fb(p[2]);
      SendCoef(2, kFeedback);
      return;
    }
    case 3:
    case 14:
      delayAddresses(true);
      return;
    case 13:
      for (uint8_t reg : {37, 52}) set_lfoph(p[13], &reg);
      return;
    // Handled here rather than passed on, because the chorus version would place the taps as
    // chorus taps and leave out index 13, whose phase registers the register set left at 0.
    case 255: {
      coef(96) = coef(105) = cal_adj_cho(512);
      const bool wasSuppressed = sendSuppressed;
      sendSuppressed = true;
      for (uint8_t i : {0, 1, 2, 3, 13}) up_cflange(i);
      sendSuppressed = wasSuppressed;
      return;
    }
    default:
      up_cchorus(index, false);
      return;
  }
}

}  // namespace weff::rk30
