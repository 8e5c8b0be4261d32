/*
 * Produces the chorus signal: the input stage writes to out, and the effect stage then reworks out
 * in place through a delay ring shared by both sides. Registers arrive through SetCoefSef and
 * SetAdrsSef, which scale some of them for the sample rate and store them for ProcessSef.
 * SetTypeSef picks the stages. A rate change does not rescale stored registers, so the rate has to
 * be set before them.
 */
#include "synth/effect/internal/cho.h"

#include <algorithm>
#include <iterator>

#include "synth/effect/internal/upLfo.h"
#include "synth/effect/internal/upTables.h"
#include "synth/effect/wlibBuf.h"

namespace weff::rk30 {

// memory has 131104 bytes: 32772 floats take 131088, and the other 16 leave room to move the start
// to an aligned address.
CCho::CCho() : line(static_cast<float*>(AlignMemory(memory.data(), 16))) {
  SetSampleRateSef(44100.0f);
  SetTypeSef(0, 0);
}

// Clears the sound and the LFO position but keeps the registers, so a type change does not lose
// them.
void CCho::ClearSignal() {
  std::fill(line, line + kLineLength + 4, 0.0f);
  for (CSysFilter1F& f : inputFilters) f.Reset();
  lfoPhase = 0;
  lfoSubSample = 0;
  std::fill(std::begin(tapInt), std::end(tapInt), 0);
  std::fill(std::begin(tapFrac), std::end(tapFrac), 0.0f);
}

void CCho::SetSampleRateSef(float rate) {
  const float r = rate / 44100.0f;
  // Addresses grow only above 44100 Hz, while the LFO and depth factors follow the rate both ways:
  // 88200 gives 2, 0.5 and 4096, and 22050 gives 1, 2 and 1024.
  addressFactor = rate > 44100.0f ? r : 1.0f;
  inverseRatio = 1.0f / r;
  depthScale = r * 2048.0f;
  ClearSignal();
}

void CCho::SetTypeSef(uint16_t type, uint8_t) {
  const bool known = type >= 1 && type <= 17;
  inputStage = known ? Input::kFiltered : Input::kNone;
  if (!known)
    effectStage = Effect::kNone;
  else if (type == 4 || type == 5 || type == 6 || type == 10)
    effectStage = Effect::kThreePhase;
  else
    effectStage = Effect::kChorus;
  ClearSignal();
}

void CCho::SetCoefSef(int reg, float v) {
  switch (reg) {
    case 9:
      lfoIncrement = lfoStep(v, inverseRatio, false);
      return;
    case 26:
    case 40:
    case 55:
      depth[reg == 26 ? 0 : (reg == 40 ? 1 : 2)] = v * depthScale / kTwo22;
      return;
    case 37:
      rightPhaseOffset = static_cast<int32_t>(v * kTwo22);
      return;
    case 52:
      thirdPhaseOffset = static_cast<int32_t>(v * kTwo22);
      return;
    // In each trio of filter registers the middle number is coefficient 0, the lower is 1 and the
    // upper is 2.
    case 74:
    case 73:
    case 75:
      filterCoefs[0][reg == 74 ? 0 : (reg == 73 ? 1 : 2)] = v;
      return;
    case 77:
    case 76:
    case 78:
      filterCoefs[1][reg == 77 ? 0 : (reg == 76 ? 1 : 2)] = v;
      return;
    case 61:
    case 60:
    case 62:
      filterCoefs[2][reg == 61 ? 0 : (reg == 60 ? 1 : 2)] = v;
      return;
    case 64:
    case 63:
    case 65:
      filterCoefs[3][reg == 64 ? 0 : (reg == 63 ? 1 : 2)] = v;
      return;
    case 80:
      monoMix = v;
      return;
    case 79:
    case 66:
      feedback[reg == 79 ? 0 : 1] = v;
      return;
    case 96:
    case 105:
      level[reg == 96 ? 0 : 1] = v;
      return;
    case 97:
    case 106:
      thirdLevel[reg == 97 ? 0 : 1] = v;
      return;
    default:
      return;
  }
}

void CCho::SetAdrsSef(int reg, int word) {
  // The cast truncates: word 1000 at 48000 Hz gives 1088.4 and becomes 1088.
  const int offset = static_cast<int>(static_cast<float>(word) * addressFactor);
  switch (reg) {
    case 27:
      writeOffset[0] = offset;
      return;
    case 22:
      writeOffset[1] = offset;
      return;
    case 9:
      readBase[0] = offset;
      return;
    case 14:
      readBase[1] = offset;
      return;
    case 19:
      thirdReadBase[0] = offset;
      return;
    case 25:
      thirdReadBase[1] = offset;
      return;
    default:
      return;
  }
}

void CCho::CalcInputNone(float** out, int frames) {
  wlib_buf_SetRep(0.0f, 0.0f, out[0], out[1], frames);
}

void CCho::CalcInput(float** in, float** out, int frames) {
  for (int k = 0; k < 4; ++k) {
    inputFilters[k].c0 = filterCoefs[k][0];
    inputFilters[k].c1 = filterCoefs[k][1];
    inputFilters[k].c2 = filterCoefs[k][2];
  }
  inputFilters[0].DoProcess(out[0], in[0], frames);
  inputFilters[1].DoProcess(out[0], out[0], frames);
  inputFilters[2].DoProcess(out[1], in[1], frames);
  inputFilters[3].DoProcess(out[1], out[1], frames);
  // Right is folded into left and only then zeroed, as the mix still reads it.
  if (monoMix != 0.0f) {
    wlib_buf_MixRep(out[0], 0.5f, out[1], 0.5f * monoMix, out[0], frames);
    wlib_buf_MulRep(out[1], 0.0f, out[1], frames);
  }
}

// The LFO moves every fourth sample and holds in between.
void CCho::advanceLfo(bool third) {
  if (!lfoTick(&lfoSubSample)) return;
  lfoPhase = (lfoPhase + static_cast<uint32_t>(lfoIncrement)) & kLfoPhaseMask;
  // An offset larger than lfoPhase wraps round in unsigned arithmetic instead of going negative.
  const uint32_t phases[3] = {lfoPhase, lfoPhase - static_cast<uint32_t>(rightPhaseOffset),
                              lfoPhase - static_cast<uint32_t>(thirdPhaseOffset)};
  for (int k = 0; k < (third ? 3 : 2); ++k) {
    const LfoTapModulation m =
        lfoSplitModulation(static_cast<float>(lfoTriangle(phases[k])) * depth[k]);
    tapInt[k] = m.whole;
    tapFrac[k] = m.fraction;
  }
}

void CCho::CalcChorus(float** buf, int frames) {
  float* m = line;
  auto read = [m](uint32_t i, float frac) {
    const float a = m[i & kLineMask];
    return a + (m[(i + 1) & kLineMask] - a) * frac;
  };
  for (int n = 0; n < frames; ++n) {
    advanceLfo(false);
    const auto w = static_cast<uint32_t>(writePosition);
    for (int s = 0; s < 2; ++s) {
      // Negative sums wrap through the unsigned cast and the mask: w = 1 with tap and base summing
      // to -3 reads index 32766.
      const float v = read(w + static_cast<uint32_t>(tapInt[s] + readBase[s]), tapFrac[s]);
      // Stored before buf is overwritten below, since the ring needs the filtered input.
      m[(w + static_cast<uint32_t>(writeOffset[s])) & kLineMask] = feedback[s] * v + buf[s][n];
      buf[s][n] = v * level[s];
    }
    // The position moves down, so the delay is readBase plus tap minus writeOffset: a readBase of
    // 1500 and a writeOffset of 1000 give 500 samples with the tap at 0.
    writePosition = static_cast<int>((w - 1) & kLineMask);
  }
}

void CCho::CalcChorus3(float** buf, int frames) {
  float* m = line;
  auto read = [m](uint32_t i, float frac) {
    const float a = m[i & kLineMask];
    return a + (m[(i + 1) & kLineMask] - a) * frac;
  };
  for (int n = 0; n < frames; ++n) {
    advanceLfo(true);
    const auto w = static_cast<uint32_t>(writePosition);
    for (int s = 0; s < 2; ++s) {
      const float v = read(w + static_cast<uint32_t>(tapInt[s] + readBase[s]), tapFrac[s]);
      const float v3 = read(w + static_cast<uint32_t>(tapInt[2] + thirdReadBase[s]), tapFrac[2]);
      // Only the side's own tap feeds back; the third tap goes to the output alone.
      m[(w + static_cast<uint32_t>(writeOffset[s])) & kLineMask] = feedback[s] * v + buf[s][n];
      buf[s][n] = v * level[s] + v3 * thirdLevel[s];
    }
    writePosition = static_cast<int>((w - 1) & kLineMask);
  }
}

bool CCho::ProcessSef(float** in, float** out, int frames) {
  if (inputStage == Input::kFiltered)
    CalcInput(in, out, frames);
  else
    CalcInputNone(out, frames);
  if (effectStage == Effect::kChorus)
    CalcChorus(out, frames);
  else if (effectStage == Effect::kThreePhase)
    CalcChorus3(out, frames);
  return StillSounding(in, out, frames, &silenceCount, 0x7FFF);
}

}  // namespace weff::rk30
