/*
 * Runs a stereo effect block by block through three function pointers: the input stage fills the
 * output buffers, then the algorithm and output stages work on them in place. SetTypeSef chooses
 * the stages, while SetCoefSef and SetAdrsSef fill the register bank that coefLayout selects, so
 * the layout has to be set before its registers. The sample rate belongs before the addresses,
 * because offsets are scaled at the moment they are written.
 */
#include "synth/effect/var.h"

#include <algorithm>

#include "synth/effect/upTables.h"
#include "synth/effect/wlibBuf.h"

namespace weff::rk30 {

namespace {

// Address registers that layout 0 reads; layout 1 has none, 2 and 3 read all.
bool layoutReadsAddress(uint8_t vsel, int reg) {
  switch (vsel) {
    case 0:
      return reg == 40 || reg == 45 || reg == 51 || reg == 56 || reg == 58 || reg == 59;
    case 1:
      return false;
    default:
      return true;
  }
}

}  // namespace

// The buffer pointers aim into this object's own arrays. Members initialise in declaration order,
// so dryA must be declared before dryB, and delay must be set before the body runs, because both
// calls there clear it.
CVar::CVar()
    : inputStage(&CalcInputThru),
      algorithmStage(&CalcNothing),
      outputStage(&CalcNothing),
      dryA(static_cast<float*>(AlignMemory(scratch.data(), 16))),
      dryB(dryA + kBlock),
      delay(static_cast<float*>(AlignMemory(delayMemory.data(), 16))) {
  SetSampleRateSef(44100.0f);
  SetTypeSef(0, 0);
}

void CVar::CalcInputNone(CVar&, float**, float** out, int offset, int frames) {
  wlib_buf_SetRep(0.0f, 0.0f, out[0] + offset, out[1] + offset, frames);
}

void CVar::CalcInputThru(CVar&, float** in, float** out, int offset, int frames) {
  wlib_buf_SetRep(in[0] + offset, in[1] + offset, out[0] + offset, out[1] + offset, frames);
}

void CVar::CalcNothing(CVar&, float**, int, int) {}

float CVar::readInterpolated(int offset, const LfoTapModulation& m) {
  // Unsigned arithmetic lets a negative offset wrap, and the mask then folds it into the ring. The
  // second sample is masked separately, so a pair across the end reads the last and the first
  // cell. With samples 1 and 2 and fraction 0.25 the result is 1.25.
  const uint32_t at = writePointer + static_cast<uint32_t>(offset + m.whole);
  const float s0 = delay[at & kDelayMask];
  return s0 + (delay[(at + 1) & kDelayMask] - s0) * m.fraction;
}

// A register outside the bank reads as zero, so callers need no range check of their own.
float CVar::coefOf(int reg) const {
  const int i = reg - kFirstCoef;
  return i >= 0 && i < kCoefCount ? coefs[coefLayout & 3][i] : 0.0f;
}

int CVar::offsetOf(int reg) const {
  const int i = reg - kFirstAdrs;
  return i >= 0 && i < kAdrsCount ? offsets[coefLayout & 3][i] : 0;
}

void CVar::ResetSef() {
  // Clears four samples past the ring length as well, so delayMemory needs room for them besides
  // the alignment shift. Coefficients and offsets survive a reset.
  std::fill(delay, delay + kDelayLength + 4, 0.0f);
  for (CSysFilter1F& f : filtersA) f.Reset();
  filter2.Reset();
  for (CSysFilter1F& f : filtersB) f.Reset();
  algorithm = VarAlgorithmState{};
}

void CVar::SetSampleRateSef(float rate) {
  // The rate is a divisor below and must be positive. At 22050 the ratio a is 0.5, giving
  // inverseRatio 2 and depthScale 1024, but rateRatio stays at 1: addresses are stretched only
  // above 44100.
  const float a = rate / 44100.0f;
  rateRatio = rate > 44100.0f ? a : 1.0f;
  inverseRatio = 1.0f / a;
  depthScale = 2048.0f * a;
  inverseRatio256 = inverseRatio / 256.0f;
  ResetSef();
}

// A type whose family is not built yet, and type 0, pass the input through as
// an insertion and give silence as a system effect.
void CVar::SetTypeSef(uint16_t type, uint8_t mode) {
  // The table lookup comes before the range check, so varTypeInfo has to accept any type number.
  const VarTypeInfo& info = varTypeInfo(type);
  const bool listed = type >= 1 && type < kVarTypeCount;
  inputStage = listed ? varInputStage(info.input) : nullptr;
  algorithmStage = listed ? varBlockStage(info.algorithm) : nullptr;
  outputStage = listed ? varBlockStage(info.output) : nullptr;
  // One missing stage replaces all three, so a partly resolved chain never runs.
  if (!inputStage || !algorithmStage || !outputStage) {
    inputStage = mode == 1 ? &CalcInputNone : &CalcInputThru;
    algorithmStage = outputStage = &CalcNothing;
  }
  // Clears the history left by the former type, so its tail is not heard through the new one.
  ResetSef();
}

void CVar::SetCoefSef(int reg, float value) {
  if (reg < kFirstCoef || reg >= kFirstCoef + kCoefCount) return;
  coefs[coefLayout & 3][reg - kFirstCoef] = value;
  // The bank is written first, so a store function can already read the new value through coefOf.
  if (const VarCoefStore store = varCoefStore(coefLayout)) store(*this, reg, value);
}

void CVar::SetAdrsSef(int reg, int word) {
  if (reg < kFirstAdrs || reg >= kFirstAdrs + kAdrsCount) return;
  if (!layoutReadsAddress(coefLayout, reg)) return;
  // The product is cut toward zero: word 101 at 48000 becomes 109.93 and is stored as 109.
  offsets[coefLayout & 3][reg - kFirstAdrs] =
      static_cast<int>(static_cast<float>(word) * rateRatio);
}

bool CVar::ProcessSef(float** in, float** out, int frames) {
  for (int offset = 0; offset < frames; offset += kBlock) {
    const int n = std::min(kBlock, frames - offset);
    inputStage(*this, in, out, offset, n);
    algorithmStage(*this, out, offset, n);
    outputStage(*this, out, offset, n);
  }
  return StillSounding(in, out, frames, &silenceCount, kDelayLength - 1);
}

}  // namespace weff::rk30
