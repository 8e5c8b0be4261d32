/*
 * Manages the register words of the current variation type and supplies the tables and oscillator
 * helpers that the calculators share. Choosing a type stores its defaults, loads its initial
 * register set, lets its calculator fill in the words that depend on parameters, and then sends
 * the whole bank. A single parameter change goes through up_calc, where the calculator sends what
 * it changed. The calculators read parameters, level factor and connection from this object, so
 * these must be set before one runs.
 */
#include "synth/effect/internal/varUpCalc.h"

#include <algorithm>
#include <cmath>

#include "synth/effect/internal/varFamilies.h"
#include "synth/effect/internal/varRegisterSets.h"
#include "synth/effect/internal/varTypes.h"
#include "synth/effect/internal/varUpPrm.h"

namespace weff::rk30 {

namespace {

VarTables buildVarTables() {
  VarTables t{};
  const double halfPi = 1.57079632679489661923;
  for (int k = 0; k <= 128; ++k) {
    const int step = std::min(k - 1, 126);
    // A quarter sine up to 512, moved along by one step: entries 0 and 1 are both 0, 64 is 362,
    // and 127 and 128 are both 512.
    int v = k == 0 ? 0 : static_cast<int>(std::lround(512.0 * std::sin(halfPi * step / 126.0)));
    // These three entries are one above the rounded sine; at 63 it comes to about 357.497 and
    // would round to 357.
    if (k == 63) v = 358;
    if (k == 90) v = 459;
    if (k == 119) v = 510;
    t.wet[k] = static_cast<uint16_t>(v);
  }
  for (int k = 0; k < 128; ++k) {
    const double square = (k / 127.0) * (k / 127.0);
    // Square law with a floor of 1/512, which entries 1 to 5 fall under; 0 stays fully silent.
    t.vol[k] = k == 0 ? 0.0f : static_cast<float>(std::max(square, 1.0 / 512.0));
  }
  return t;
}

uint16_t exponentOf(uint16_t word) {
  return (word >> 7) & 7;
}

// The largest short-float word below the fraction format.
constexpr uint16_t kTopWord = 895;

}  // namespace

const VarTables& varTables() {
  // Built on the first call and shared afterwards.
  static const VarTables tables = buildVarTables();
  return tables;
}

CVarUpCalc::CVarUpCalc() {
  SetTypeUpc(0, 0);
}

uint16_t CVarUpCalc::ConvertMsbAndLsbToType(uint8_t msb, uint8_t lsb) {
  return varConvertMsbAndLsbToType(msb, lsb);
}

void CVarUpCalc::GetUprm(uint8_t msb, uint8_t lsb, uint16_t* out16) {
  CVarUpPrm(ConvertMsbAndLsbToType(msb, lsb)).GetDefAll(out16);
}

bool CVarUpCalc::GetCenb(uint8_t msb, uint8_t lsb, uint8_t index) {
  uint8_t controllable = 255;
  return CVarUpPrm(ConvertMsbAndLsbToType(msb, lsb)).GetCtrNum(&controllable) &&
         controllable == index;
}

bool CVarUpCalc::CheckUprm(uint8_t msb, uint8_t lsb, uint8_t index, uint16_t* value,
                           int16_t offset) {
  return CVarUpPrm(ConvertMsbAndLsbToType(msb, lsb)).Check(index, value, offset);
}

void CVarUpCalc::SetTypeUpc(uint16_t type, uint8_t mode) {
  const VarTypeInfo& info = varTypeInfo(type);
  internalType = type;
  connection = mode;
  levelFactor = info.level;
  // Parameters, level and layout have to be in place before loadAndSendAll, whose calculator reads
  // them.
  CVarUpPrm(type).GetDefAll(parameters);
  coefLayout = info.vsel;
  loadAndSendAll();
}

void CVarUpCalc::ResetUpc() {
  // Rebuilds the registers from the present parameters; unlike SetTypeUpc it does not restore
  // defaults.
  loadAndSendAll();
}

void CVarUpCalc::loadAndSendAll() {
  // The set must be loaded first: calculators add delays to its addresses and leave other words as
  // they find them.
  varLoadRegisterSet(*this, varTypeInfo(internalType).set);
  up_calc(255);
  uint8_t addresses[kAdrsCount];
  for (int i = 0; i < kAdrsCount; ++i) addresses[i] = static_cast<uint8_t>(kFirstAdrs + i);
  uint8_t coefficients[kCoefCount];
  for (int i = 0; i < kCoefCount; ++i) coefficients[i] = static_cast<uint8_t>(kFirstCoef + i);
  SendAdrs(kAdrsCount, addresses);
  SendCoef(kCoefCount, coefficients);
}

void CVarUpCalc::up_calc(uint8_t index) {
  const VarTypeInfo& info = varTypeInfo(internalType);
  const VarCalculatorFn calculator = varCalculator(info.calculator);
  if (!calculator) return;
  // A full recomputation sends nothing; the caller sends every register after it.
  const bool wasSuppressed = sendSuppressed;
  if (index == 255) sendSuppressed = true;
  calculator(*this, index, info.variant);
  // Restores the earlier value instead of false, so a caller's own suppression survives.
  sendSuppressed = wasSuppressed;
}

int16_t CVarUpCalc::cal_adj_var(int32_t x) const {
  // A factor of 64 leaves x unchanged; 512 at 45 gives 360. The unsigned shift still works for
  // negative x, since the cast keeps the low 16 bits.
  return static_cast<int16_t>(static_cast<uint32_t>(x * levelFactor) >> 6);
}

uint16_t CVarUpCalc::dryWetIndex() const {
  // Connection 1 ignores the parameter. Index 127 is already full wet in varTables, and its
  // mirror, index 1, is 0.
  return connection == 1 ? 127 : std::min<uint16_t>(parameters[9], 128);
}

void CVarUpCalc::set_lfowf(bool shaped, const uint8_t* list) {
  uint16_t gain = 927, pole = 1023, centre = 256;
  if (shaped) {
    uint16_t word = coef(119);
    if (list[0] == 144) {
      // The second LFO runs faster by the product of the ratio words' high parts,
      // so its smoothing speeds up with it.
      const int product = (coef(109) >> 7) * (coef(112) >> 7);
      // Words 256 and 384 give 2 x 3 = 6, hence a raise of 2. Each step of the exponent field
      // doubles the speed, and a result above 6 is held at the top word.
      const int raise = product > 15 ? 4 : product > 7 ? 3 : product > 3 ? 2 : product > 1 ? 1 : 0;
      const int exponent = exponentOf(word) + raise;
      word = exponent > 6 ? kTopWord : static_cast<uint16_t>(exponent << 7 | (word & 0x7F));
    }
    gain = pole = word;
    // Runs from 245 for the smallest words to 255 from word 160 up.
    centre = static_cast<uint16_t>(std::min(word >> 4, 10) + 245);
  }
  coef(list[0]) = gain;
  coef(list[1]) = pole;
  coef(list[2]) = centre;
  coef(list[3]) = 960;
  SendCoef(4, list);
}

void CVarUpCalc::set_lfowf2(const uint8_t* list) {
  const uint16_t step = coef(119);
  if (list[0] == 144) {
    coef(list[0]) = step;
    // Adding 128 raises the exponent field by one and keeps the low bits: 600 becomes 728.
    coef(list[1]) = exponentOf(step) < 6 ? static_cast<uint16_t>(step + 128) : kTopWord;
  } else {
    // Keeps the exponent and halves the low seven bits: 600, which is 512 + 88, becomes 512 + 44 =
    // 556.
    coef(list[0]) = static_cast<uint16_t>((step & 0x380) | ((step >> 1) & 0x3F));
    coef(list[1]) = step;
  }
  coef(list[2]) = 256;
  coef(list[3]) = 960;
  SendCoef(4, list);
}

// Full depth is held at +-511/512: a word of 512 would read as +1.0 for either sign.
void CVarUpCalc::set_lfoad(int depth, uint8_t reg) {
  // Depth 127 gives -512, held at -511 and stored as 513 in ten bits; a negative depth gives a
  // positive word.
  const int word = std::clamp(-512 * depth / 127, -511, 511);
  coef(reg) = static_cast<uint16_t>(word & 0x3FF);
  SendCoef(1, &reg);
}

// The two ratio words multiply: 128 is 1.0 in register 109's and 112's format, so a pair
// (a, b) runs the second LFO at (a / 128) x (b / 128) times the first.
void CVarUpCalc::set_lfosf(int n) {
  // Row n makes the second oscillator n + 1 times as fast: row 4 is 2.5 x 2 = 5.
  static constexpr uint16_t kRatios[16][2] = {{128, 128}, {256, 128}, {384, 128}, {512, 128},
                                              {320, 256}, {384, 256}, {448, 256}, {512, 256},
                                              {288, 512}, {320, 512}, {352, 512}, {384, 512},
                                              {416, 512}, {448, 512}, {480, 512}, {512, 512}};
  // An index out of range leaves both words as they were and sends nothing.
  if (n < 0 || n > 15) return;
  coef(109) = kRatios[n][0];
  coef(112) = kRatios[n][1];
  sendCoefs({109, 112});
}

}  // namespace weff::rk30
