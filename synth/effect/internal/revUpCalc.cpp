/*
 * Computes the reverb's coefficient and address registers from its parameters. A type change or
 * reset loads a register set with fixed write bases, recomputes the rest through index 255 with
 * sendSuppressed set, then sends both full lists. Single changes enter at up_calc, which routes
 * the room simulators and the other types to separate calculators; both hand the indices they
 * share to commonIndex. Read and tap addresses are sums on top of the write bases, so the bases
 * must be loaded first.
 */
#include "synth/effect/internal/revUpCalc.h"

#include <algorithm>
#include <iterator>

#include "synth/effect/internal/revUpPrm.h"
#include "synth/effect/internal/upTables.h"

namespace weff::rk30 {

const uint8_t CRevUpCalc::tar_allc[kAllCoefCount] = {
    27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 41, 42, 43, 44, 45, 46, 47, 48, 49,  50,  51,  56, 57,
    58, 59, 69, 70, 71, 72, 81, 82, 83, 84, 89, 90, 91, 92, 93, 94, 98, 99, 100, 101, 102, 103};
const uint8_t CRevUpCalc::tar_alla[kAllAdrsCount] = {0,  1,  2,  3,  4,  5,  6,  7,  8,
                                                     11, 12, 13, 16, 17, 18, 21, 23, 24,
                                                     28, 29, 30, 31, 32, 33, 34, 35, 63};

namespace {

// Comb registers: (input, current, previous) gains and (write, read, left tap,
// right tap) addresses of combs 1..4.
constexpr uint8_t kCombGains[12] = {91, 90, 89, 94, 93, 92, 100, 99, 98, 103, 102, 101};
constexpr uint8_t kCombAddresses[16] = {31, 12, 0, 4, 33, 28, 1, 5, 34, 30, 2, 6, 35, 32, 3, 7};
constexpr uint8_t kTaps[8] = {0, 4, 1, 5, 2, 6, 3, 7};
// Four gains per all-pass, in the roles CRev gives them: input to output, delayed to output, input
// to line, delayed to line. The addresses below are pairs of write and read.
constexpr uint8_t kApfCoefs[16] = {44, 43, 42, 41, 59, 58, 57, 56, 72, 71, 70, 69, 84, 83, 82, 81};
constexpr uint8_t kApfAddresses[8] = {16, 11, 21, 13, 24, 18, 29, 23};

int8_t hpfAdjustment(uint16_t type) {
  switch (type) {
    case 16:
      return 2;
    case 14:
    case 17:
      return -1;
    case 18:
      return -2;
    default:
      return 0;
  }
}

int registerSetOf(uint16_t type) {
  if (type == 0 || type > 18) return 0;
  if (type == 6 || type == 7) return 2;
  return CRevUpPrm::isRoomSimulator(type) ? 3 : 1;
}

// Write bases of the all-pass and comb lines per register set: addresses 21, 24,
// 29, 31, 33, 34, 35.
constexpr uint8_t kBaseRegisters[7] = {21, 24, 29, 31, 33, 34, 35};
// The gap to the next base is the length a line can have before it reads its neighbour's data:
// comb 1 of the first set has 8315 - 3744 = 4571 words.
constexpr uint16_t kBases[3][7] = {{1256, 2233, 2914, 3744, 8315, 12236, 15532},
                                   {1467, 2725, 3983, 5303, 8912, 12305, 15527},
                                   {1256, 2233, 2914, 3744, 5472, 8480, 12784}};

void loadRegisterSet(CUpCalc& c, int set) {
  std::fill(std::begin(c.registers), std::end(c.registers), uint16_t{0});
  if (set == 0) {
    c.adrs(63) = 256;
    return;
  }
  for (int r : {28, 29, 30, 31, 33, 34, 35, 36}) c.coef(r) = 512;
  c.adrs(17) = 18427;
  for (int k = 0; k < 7; ++k) c.adrs(kBaseRegisters[k]) = kBases[set - 1][k];
}

// Room-simulator data. Dimension delays (10 us) pass the listed rows 145, 232,
// 290, 377, 436 and 5029 at 63 and continue on the line through the last two;
// dimension gains (tb_g indices) pass -95 .. 120 and then fall by one a step,
// which also meets 81 at 47.
struct RoomTables {
  uint16_t delay[128];
  int8_t gain[128];
};

RoomTables buildRoomTables() {
  RoomTables t{};
  const uint16_t delayHead[5] = {145, 232, 290, 377, 436};
  const int8_t gainHead[9] = {-95, -107, -112, -119, -122, -127, 127, 123, 120};
  for (int d = 0; d < 128; ++d) {
    // The added 59 is half the divisor and rounds to nearest: at d = 63, (59 * 9186 + 59) / 118 is
    // 4593, which gives 5029.
    t.delay[d] =
        d < 5 ? delayHead[d] : static_cast<uint16_t>(436 + ((d - 4) * 4593 * 2 + 59) / 118);
    t.gain[d] = d < 9 ? gainHead[d] : static_cast<int8_t>(128 - d);
  }
  return t;
}

const RoomTables& roomTables() {
  static const RoomTables tables = buildRoomTables();
  return tables;
}

constexpr uint16_t tb_difd[4] = {458, 565, 150, 205};
// Reverb-time offsets in tenths of a step of the width, height and depth combs,
// and the tap selectors of combs 1..4, by variant.
constexpr int8_t kTimeOffsets[4][3] = {{0, 0, 2}, {0, 0, 0}, {2, 0, 0}, {-2, 0, 2}};
// Each row of four is a permutation of 0 to 3, so the combs of a variant use four different
// tb_difd entries.
constexpr uint8_t kTapSelectors[16] = {0, 1, 3, 2, 0, 1, 2, 3, 0, 2, 3, 1, 0, 1, 3, 2};
// The dimension (0 width, 1 height, 2 depth) that comb 4 follows, by variant.
constexpr int kFourthDimension[4] = {1, 2, 0, 1};

// tb_rvtc at time t moved by o tenths of a step toward the next (o > 0) or the
// previous (o < 0) row. Steps are taken in 8 bits, as the table wraps there.
int interpolatedTime(int t, int o) {
  const int8_t* rvtc = upTables().rvtc;
  int step = 0;
  // At the ends, row 69 going up and row 0 going down, the step stays 0, so no row beyond them is
  // read. The 8-bit cast turns a move from 127 to -127 into a step of 2, not -254.
  if (o >= 0 && t < 69) step = static_cast<int8_t>(rvtc[t + 1] - rvtc[t]);
  if (o < 0 && t > 0) step = static_cast<int8_t>(rvtc[t] - rvtc[t - 1]);
  return rvtc[t] + o * step / 10;
}

}  // namespace

CRevUpCalc::CRevUpCalc() {
  SetTypeUpc(0, 0);
}

// Unlisted LSBs fall back to the bank's basic type, unknown MSBs to 0: MSB 2 with LSB 6 gives 14,
// with LSB 9 gives 3.
uint16_t CRevUpCalc::ConvertMsbAndLsbToType(uint8_t msb, uint8_t lsb) {
  switch (msb) {
    case 1:
      if (lsb == 1) return 2;
      if (lsb == 6 || lsb == 7) return lsb + 10;
      return 1;
    case 2:
      if (lsb == 1 || lsb == 2) return lsb + 3;
      if (lsb >= 5 && lsb <= 7) return lsb + 8;
      return 3;
    case 3:
      return lsb == 1 ? 7 : 6;
    case 4:
      return lsb == 7 ? 18 : 8;
    case 0x10:
      return 9;
    case 0x11:
      return 10;
    case 0x13:
      return 12;
    default:
      return 0;
  }
}

void CRevUpCalc::GetUprm(uint8_t msb, uint8_t lsb, uint16_t* out16) {
  CRevUpPrm(ConvertMsbAndLsbToType(msb, lsb)).GetDefAll(out16);
}

bool CRevUpCalc::GetCenb(uint8_t, uint8_t, uint8_t) {
  return false;
}

bool CRevUpCalc::CheckUprm(uint8_t msb, uint8_t lsb, uint8_t index, uint16_t* value,
                           int16_t offset) {
  return CRevUpPrm(ConvertMsbAndLsbToType(msb, lsb)).Check(index, value, offset);
}

void CRevUpCalc::SetTypeUpc(uint16_t type, uint8_t) {
  internalType = type;
  CRevUpPrm(type).GetDefAll(parameters);
  loadAndSendAll();
}

void CRevUpCalc::ResetUpc() {
  loadAndSendAll();
}

void CRevUpCalc::loadAndSendAll() {
  loadRegisterSet(*this, registerSetOf(internalType));
  up_calc(255);
  SendAdrs(kAllAdrsCount, tar_alla);
  SendCoef(kAllCoefCount, tar_allc);
}

void CRevUpCalc::up_calc(uint8_t index) {
  const uint16_t type = internalType;
  // The registers then stay as loadRegisterSet left them, and type is known to be in range where
  // it later indexes rev_fixprm and tb_rer_gain.
  if (type == 0 || type > 18) return;
  if (CRevUpPrm::isRoomSimulator(type))
    up_rrsmrev(index, type);
  else
    up_rreverb(index, type);
}

// Recomputes the all-pass chain; the right output stage reuses the left one's
// delay while the diffusion is 0. Density 0 leaves the plain sums, doubled.
void CRevUpCalc::allPassChain(bool sendAll) {
  const uint16_t row = rev_fixprm[internalType];
  // Has to run first: the lines below must have the last word on coefficients 71, 72, 83 and 84.
  set_apf(parameters[11], parameters[1], row, 12, kApfCoefs, kApfAddresses);
  if (parameters[11] == 0) {
    coef(72) = coef(84) = 256;
    coef(71) = coef(83) = 0;
  } else {
    const int g3 = static_cast<int16_t>(tb_apf[row][5]) / 2;
    const int g4 = static_cast<int16_t>(tb_apf[row][7]) / 2;
    // Negative gains are stored as 10-bit two's complement: g3 = 100 gives 356 here and -100 &
    // 0x3FF = 924 in coefficient 72.
    coef(71) = static_cast<uint16_t>((256 + g3) & 0x3FF);
    coef(72) = static_cast<uint16_t>(-g3 & 0x3FF);
    coef(83) = static_cast<uint16_t>((256 + g4) & 0x3FF);
    coef(84) = static_cast<uint16_t>(-g4 & 0x3FF);
  }
  if (sendAll) {
    SendCoef(16, kApfCoefs);
  } else {
    static constexpr uint8_t kRightOutput[1] = {23};
    SendAdrs(1, kRightOutput);
  }
}

bool CRevUpCalc::commonIndex(uint8_t index, uint16_t type) {
  const uint16_t* p = parameters;
  const UpTables& t = upTables();
  switch (index) {
    case 2:
    case 10: {
      static constexpr uint8_t kDelays[2] = {63, 8};
      // The delays are chained: with base 18427 and delays of 100 and 50 words, 63 becomes 18527
      // and 8 becomes 18577. Parameter 2 therefore moves both, which is why indices 2 and 10 share
      // this case.
      adrs(63) =
          static_cast<uint16_t>(adrs(17) + cal_dly10(t.dly200[std::min<uint16_t>(p[2], 127)]));
      adrs(8) =
          static_cast<uint16_t>(adrs(63) + cal_dly10(t.dly200[std::min<uint16_t>(p[10], 127)]));
      SendAdrs(2, kDelays);
      return true;
    }
    case 3: {
      static constexpr uint8_t kHighPass[3] = {46, 45, 47};
      set_iir(1, kUpHighPass1, p[3], static_cast<uint16_t>(64 + hpfAdjustment(type)), 0, kHighPass);
      return true;
    }
    case 4: {
      static constexpr uint8_t kLowPass[3] = {49, 48, 50};
      set_iir(1, kUpLowPass1, p[4], 64, 0, kLowPass);
      return true;
    }
    case 11:
      allPassChain(true);
      return true;
    case 12: {
      static constexpr uint8_t kBalance[10] = {27, 32, 28, 29, 30, 31, 33, 34, 35, 36};
      // Balance 0 to 128 crossfades: the early gain reads wet2 from the far end while the comb tap
      // gains read it from the start. The clamp keeps 128 - b from going negative.
      const int b = std::min<uint16_t>(p[12], 128);
      coef(27) = coef(32) = static_cast<uint16_t>(tb_rer_gain[type] * t.wet2[128 - b] >> 8);
      for (int r : {28, 29, 30, 31, 33, 34, 35, 36}) coef(r) = t.wet2[b];
      SendCoef(10, kBalance);
      return true;
    }
    case 14: {
      static constexpr uint8_t kFeedback[1] = {51};
      coef(51) = cal_fb(p[14]);
      SendCoef(1, kFeedback);
      return true;
    }
    default:
      return false;
  }
}

void CRevUpCalc::up_rreverb(uint8_t index, uint16_t type) {
  const uint16_t row = rev_fixprm[type];
  switch (index) {
    case 0:
      set_combg(parameters[0], row, kCombGains);
      SendCoef(12, kCombGains);
      return;
    case 1:
      set_combd(parameters[1], row, kCombAddresses);
      SendAdrs(8, kTaps);
      allPassChain(false);
      return;
    case 255: {
      const bool wasSuppressed = sendSuppressed;
      sendSuppressed = true;
      for (uint8_t i : {0, 1, 2, 3, 4, 11, 12, 14}) up_rreverb(i, type);
      sendSuppressed = wasSuppressed;
      return;
    }
    default:
      commonIndex(index, type);
      return;
  }
}

// One room-simulator comb from its dimension d: delay and taps from the
// dimension's travel time, gain from its absorption index moved by the reverb time.
void CRevUpCalc::roomComb(int comb, bool gain, bool delay) {
  const RoomTables& room = roomTables();
  const int dimension = comb < 3 ? comb : kFourthDimension[roomVariant];
  int d = parameters[5 + dimension];
  // Parameter 8 offsets the fourth comb from the dimension it shares with one of the others; the
  // sum is clamped below to the last table row.
  if (comb == 3) d += parameters[8];
  d = std::min(d, 127);
  if (gain) {
    const int time = std::min<uint16_t>(parameters[0], 69);
    const int shift = interpolatedTime(time, kTimeOffsets[roomVariant][dimension]);
    // The mask makes negative sums wrap as 8-bit indices: d = 0 without shift gives -95 - 56 =
    // -151, hence 105. Above 118 the gain is below 10, and the 56 is left out.
    const int index = (room.gain[d] - (d > 118 ? 0 : 56) + shift) & 0xFF;
    const UpGainPair e = upTables().g[index];
    // Both loop gains get this value, so at the cap they sum to 510, just under the 512 that is
    // unity in the chorus block.
    const uint16_t loop = index > 202 ? 255 : e.first;
    coef(kCombGains[3 * comb]) = e.second;
    coef(kCombGains[3 * comb + 1]) = loop;
    coef(kCombGains[3 * comb + 2]) = loop;
  }
  if (delay) {
    const uint8_t* a = kCombAddresses + 4 * comb;
    const uint16_t base = adrs(a[0]);
    const uint16_t length = cal_dly100(room.delay[d]);
    const uint8_t selector = kTapSelectors[tapSelectorOffset + comb];
    const int spread = tb_rdif[std::min<uint16_t>(parameters[1], 10)] * tb_difd[selector] >> 7;
    // Taps sit at half the comb's length: with base 3744 and length 1000 the read address is 4744
    // and the unspread tap 4244.
    const auto tap = static_cast<uint16_t>(base + length / 2);
    adrs(a[1]) = static_cast<uint16_t>(base + length);
    // An odd selector spreads the left tap, an even one the right tap.
    adrs(a[2]) = static_cast<uint16_t>(tap + (selector & 1 ? spread : 0));
    adrs(a[3]) = static_cast<uint16_t>(tap + (selector & 1 ? 0 : spread));
  }
}

void CRevUpCalc::up_rrsmrev(uint8_t index, uint16_t type) {
  // The write address a[0] is left out, since the register set fixes it.
  auto sendComb = [this](int comb) {
    const uint8_t* a = kCombAddresses + 4 * comb;
    SendCoef(3, kCombGains + 3 * comb);
    SendAdrs(3, a + 1);
  };
  switch (index) {
    case 0:
      for (int comb = 0; comb < 4; ++comb) roomComb(comb, true, false);
      SendCoef(12, kCombGains);
      return;
    case 1:
      for (int comb = 0; comb < 4; ++comb) roomComb(comb, false, true);
      SendAdrs(8, kTaps);
      allPassChain(false);
      return;
    case 5:
    case 6:
    case 7: {
      const int dimension = index - 5;
      roomComb(dimension, true, true);
      sendComb(dimension);
      // In variant 1 the fourth comb follows depth, so index 7 recomputes combs 3 and 4.
      if (kFourthDimension[roomVariant] == dimension) {
        roomComb(3, true, true);
        sendComb(3);
      }
      return;
    }
    case 8:
      roomComb(3, true, true);
      sendComb(3);
      return;
    case 255: {
      // Set before the combs, as roomComb picks its time offsets, tap selectors and fourth
      // dimension by variant: type 11 gives variant 2 and selector offset 8.
      roomVariant = static_cast<uint8_t>(type - 9);
      tapSelectorOffset = static_cast<uint8_t>(4 * roomVariant);
      const bool wasSuppressed = sendSuppressed;
      sendSuppressed = true;
      for (int comb = 0; comb < 4; ++comb) roomComb(comb, true, true);
      // Index 1 is covered by the combs above and by index 11, which runs the same set_apf call.
      for (uint8_t i : {2, 3, 4, 11, 12, 14}) commonIndex(i, type);
      sendSuppressed = wasSuppressed;
      return;
    }
    default:
      commonIndex(index, type);
      return;
  }
}

}  // namespace weff::rk30
