/*
 * Renders the variation effect in blocks: an input stage fills the output buffers, then an
 * algorithm stage and an output stage rework them in place. SetTypeSef picks the three stages,
 * which take gains and delay offsets from registers stored earlier by SetCoefSef and SetAdrsSef.
 * Registers sit in one bank per layout, so the layout must be current before they are sent or
 * read. The stages share the delay memory, the write pointer, the dry buffers and the filters.
 */
#include "synth/effect/internal/var.h"

#include <algorithm>

#include "synth/effect/internal/upTables.h"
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

// Each byte array has 16 spare bytes for the alignment: 2064 is two blocks of 256 floats plus 16,
// and 524320 is 131072 + 4 floats plus 16. The aligned pointers are computed from the arrays, so
// the arrays must be declared before them.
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

void CVar::MonoInput(CVar& var, float** in, float** out, int offset, int frames, int dryLeft,
                     int dryRight, const int (&sections)[2][3]) {
  const float c109 = var.coefOf(109), c110 = var.coefOf(110);
  const float gl = var.coefOf(dryLeft), gr = var.coefOf(dryRight);
  float* l = out[0] + offset;
  float* r = out[1] + offset;
  const float* inL = in[0] + offset;
  const float* inR = in[1] + offset;
  for (int n = 0; n < frames; ++n) {
    var.dryA[n] = inL[n] * gl;
    var.dryB[n] = inR[n] * gr;
    const float mono = inL[n] * c109 + inR[n] * c110;
    r[n] = 0.0f;
    l[n] = mono;
  }
  for (int k = 0; k < 2; ++k) {
    var.filtersA[k].c0 = var.coefOf(sections[k][0]);
    var.filtersA[k].c1 = var.coefOf(sections[k][1]);
    var.filtersA[k].c2 = var.coefOf(sections[k][2]);
    var.filtersA[k].DoProcess(l, l, frames);
  }
}

void CVar::WetAndDry(CVar& var, float** buf, int offset, int frames, int wetLeft, int wetRight) {
  const float gl = var.coefOf(wetLeft), gr = var.coefOf(wetRight);
  // The dry buffers hold just the current block and are indexed from 0, while buf is indexed from
  // offset.
  for (int n = 0; n < frames; ++n) {
    buf[0][offset + n] = buf[0][offset + n] * gl + var.dryA[n];
    buf[1][offset + n] = buf[1][offset + n] * gr + var.dryB[n];
  }
}

void CVar::StereoInput(CVar& var, float** in, float** out, int offset, int frames,
                       const int (&sections)[4][3]) {
  for (int k = 0; k < 4; ++k) {
    var.filtersA[k].c0 = var.coefOf(sections[k][0]);
    var.filtersA[k].c1 = var.coefOf(sections[k][1]);
    var.filtersA[k].c2 = var.coefOf(sections[k][2]);
  }
  float* l = out[0] + offset;
  float* r = out[1] + offset;
  var.filtersA[0].DoProcess(l, in[0] + offset, frames);
  var.filtersA[1].DoProcess(l, l, frames);
  var.filtersA[2].DoProcess(r, in[1] + offset, frames);
  var.filtersA[3].DoProcess(r, r, frames);
}

float CVar::readInterpolated(int offset, const LfoTapModulation& m) {
  // A negative sum wraps in 32 bits, and because 131072 divides 2^32 the mask still gives the
  // right cell. The neighbour is masked separately, so cell 131071 blends with cell 0.
  const uint32_t at = writePointer + static_cast<uint32_t>(offset + m.whole);
  const float s0 = delay[at & kDelayMask];
  return s0 + (delay[(at + 1) & kDelayMask] - s0) * m.fraction;
}

float CVar::coefOf(int reg) const {
  const int i = reg - kFirstCoef;
  return i >= 0 && i < kCoefCount ? coefs[coefLayout & 3][i] : 0.0f;
}

int CVar::offsetOf(int reg) const {
  const int i = reg - kFirstAdrs;
  return i >= 0 && i < kAdrsCount ? offsets[coefLayout & 3][i] : 0;
}

void CVar::ResetSef() {
  std::fill(delay, delay + kDelayLength + 4, 0.0f);
  for (CSysFilter1F& f : filtersA) f.Reset();
  filter2.Reset();
  for (CSysFilter1F& f : filtersB) f.Reset();
  algorithm = VarAlgorithmState{};
}

void CVar::SetSampleRateSef(float rate) {
  const float a = rate / 44100.0f;
  // Delay offsets stretch above 44.1 kHz but do not shrink below it: 96000 gives 2.18, 22050 gives
  // 1 although inverseRatio is then 2. Stored offsets keep the ratio they arrived with, so address
  // registers must be sent again after a rate change.
  rateRatio = rate > 44100.0f ? a : 1.0f;
  inverseRatio = 1.0f / a;
  depthScale = 2048.0f * a;
  inverseRatio256 = inverseRatio / 256.0f;
  ResetSef();
}

// Type 0 passes the input through as an insertion and gives silence as a system
// effect.
void CVar::SetTypeSef(uint16_t type, uint8_t mode) {
  const VarTypeInfo& info = varTypeInfo(type);
  const bool listed = type >= 1 && type < kVarTypeCount;
  inputStage = listed ? varInputStage(info.input) : nullptr;
  algorithmStage = listed ? varBlockStage(info.algorithm) : nullptr;
  outputStage = listed ? varBlockStage(info.output) : nullptr;
  // One missing stage discards all three, so a type with an incomplete set behaves as type 0 does.
  if (!inputStage || !algorithmStage || !outputStage) {
    inputStage = mode == 1 ? &CalcInputNone : &CalcInputThru;
    algorithmStage = outputStage = &CalcNothing;
  }
  ResetSef();
}

void CVar::SetCoefSef(int reg, float value) {
  if (reg < kFirstCoef || reg >= kFirstCoef + kCoefCount) return;
  coefs[coefLayout & 3][reg - kFirstCoef] = value;
}

void CVar::SetAdrsSef(int reg, int word) {
  if (reg < kFirstAdrs || reg >= kFirstAdrs + kAdrsCount) return;
  // A register the layout does not read is dropped and its stored offset stays as it was. Layout 0
  // can do without 41 and 46 because readInterpolated finds the second cell itself.
  if (!layoutReadsAddress(coefLayout, reg)) return;
  offsets[coefLayout & 3][reg - kFirstAdrs] =
      static_cast<int>(static_cast<float>(word) * rateRatio);
}

bool CVar::ProcessSef(float** in, float** out, int frames) {
  for (int offset = 0; offset < frames; offset += kBlock) {
    // The last block takes the remainder: 600 frames run as 256, 256 and 88.
    const int n = std::min(kBlock, frames - offset);
    inputStage(*this, in, out, offset, n);
    algorithmStage(*this, out, offset, n);
    outputStage(*this, out, offset, n);
  }
  return StillSounding(in, out, frames, &silenceCount, kDelayLength - 1);
}

}  // namespace weff::rk30
