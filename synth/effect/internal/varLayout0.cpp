/*
 * Converts layout 0 registers into the floats and phase steps the modulation stages use, and
 * writes the EQ and delay registers from parameters. The two directions meet in the register
 * numbers: the EQ helpers fill the same triples that CalcInputMod hands to the stereo input
 * filter, so a number changed on one side must change on the other. Waveform smoothing keeps its
 * memory in the CVar, while the converted registers are a plain value that can be rebuilt for each
 * block.
 */
#include "synth/effect/internal/varLayout0.h"

#include <algorithm>

#include "synth/effect/internal/upLfo.h"
#include "synth/effect/internal/upTables.h"
#include "synth/effect/internal/var.h"

namespace weff::rk30 {

namespace {

uint32_t phaseWord(float v) {
  // The cast goes through int32_t because turning a negative float straight into an unsigned type
  // is undefined; this way a negative phase wraps.
  return static_cast<uint32_t>(static_cast<int32_t>(v * kTwo22));
}

}  // namespace

VarModRegisters varModRegisters(const CVar& var) {
  VarModRegisters r;
  // 16777216 is four times 4194304, so one step covers the four samples between two LFO updates.
  const float rate = var.coefOf(119) * var.inverseRatio * 16777216.0f;
  r.step1 = static_cast<int32_t>(rate);
  // Derived from the unrounded rate, so the truncation of step1 is not carried into the second
  // LFO.
  r.step2 = static_cast<int32_t>(rate * var.coefOf(109) * var.coefOf(112));
  const int phases[4] = {110, 121, 136, 141};
  const int centres[4] = {111, 122, 137, 142};
  const int poles[4] = {113, 123, 138, 143};
  const int gains[4] = {114, 124, 139, 144};
  const int offsets[4] = {115, 125, 140, 145};
  const int depths[4] = {117, 133, 149, 165};
  // Dividing by kTwo22 here lets a stage multiply the raw triangle value by the depth without
  // scaling it again.
  const float depthScale = var.depthScale / kTwo22;
  for (int k = 0; k < 4; ++k) {
    r.phaseOffset[k] = phaseWord(var.coefOf(phases[k]));
    r.centre[k] = var.coefOf(centres[k]) * kTwo22;
    r.pole[k] = lfoPole(var.coefOf(poles[k]), var.inverseRatio);
    r.gain[k] = lfoGain(var.coefOf(gains[k]), var.inverseRatio);
    r.offset[k] = var.coefOf(offsets[k]) * kTwo22;
    r.depth[k] = var.coefOf(depths[k]) * depthScale;
  }
  const int second[3] = {118, 134, 150};
  const int am[3] = {131, 148, 164};
  for (int k = 0; k < 3; ++k) {
    r.secondDepth[k] = var.coefOf(second[k]) * depthScale;
    // The amplitude depths leave out var.depthScale, since they scale a level and not a delay
    // length.
    r.amDepth[k] = var.coefOf(am[k]) / kTwo22;
  }
  r.secondPhaseOffset[0] = phaseWord(var.coefOf(116));
  r.secondPhaseOffset[1] = phaseWord(var.coefOf(132));
  r.constantDelay[0] = var.coefOf(116) * kTwo22;
  r.constantDelay[1] = var.coefOf(132) * kTwo22;
  return r;
}

void CalcInputMod(CVar& var, float** in, float** out, int offset, int frames) {
  // Rows run left low, left high, right low, right high.
  static constexpr int kSections[4][3] = {
      {127, 126, 128}, {168, 167, 169}, {153, 152, 154}, {156, 155, 157}};
  CVar::StereoInput(var, in, out, offset, frames, kSections);
}

float varModWave(CVar& var, const VarModRegisters& r, int k, uint32_t q) {
  // Each call moves waveState[k] on by one step, so a second call for the same LFO step would make
  // the waveform run ahead. The offset in r is not applied here.
  return lfoSmooth(&var.algorithm.waveState[k], lfoTriangle(q), r.pole[k], r.gain[k], r.centre[k]);
}

uint16_t varModDelay(const CVarUpCalc& calc, uint16_t parameter) {
  // The clamp keeps the read within entries 0 to 127; a parameter of 200 reads entry 127.
  return calc.cal_dly10(upTables().dly50[std::min<uint16_t>(parameter, 127)]);
}

void varModLowEq(CVarUpCalc& calc, int kind, uint8_t freqParam, uint8_t gainParam) {
  static constexpr uint8_t kLeft[3] = {127, 126, 128}, kRight[3] = {153, 152, 154};
  const uint16_t f = calc.parameters[freqParam], g = calc.parameters[gainParam];
  calc.set_iir(1, kind, f, g, 0, kLeft);
  calc.set_iir(1, kind, f, g, 0, kRight);
}

void varModHighEq(CVarUpCalc& calc, int kind, uint8_t freqParam, uint8_t gainParam) {
  static constexpr uint8_t kLeft[3] = {168, 167, 169}, kRight[3] = {156, 155, 157};
  const uint16_t f = calc.parameters[freqParam], g = calc.parameters[gainParam];
  calc.set_iir(1, kind, f, g, 0, kLeft);
  calc.set_iir(1, kind, f, g, 0, kRight);
}

// Index 255 also returns false and sets nothing, so a full recompute has to call varModLowEq and
// varModHighEq itself.
bool varModEq(CVarUpCalc& calc, uint8_t index, int lowKind) {
  if (index == 5 || index == 6) {
    varModLowEq(calc, lowKind, 5, 6);
    return true;
  }
  if (index == 7 || index == 8) {
    varModHighEq(calc, kUpHighShelf1, 7, 8);
    return true;
  }
  return false;
}

void varSetWords(CVarUpCalc& calc, uint16_t word, const uint8_t* regs, int count) {
  for (int i = 0; i < count; ++i) {
    // The word is stored before its register is sent, so the send follows the update.
    calc.coef(regs[i]) = word;
    calc.SendCoef(1, regs + i);
  }
}

}  // namespace weff::rk30
