/*
 * Holds the arithmetic of the LFOs; phase, smoothing state and sample counter belong to the
 * caller.
 */
#include "synth/effect/internal/upLfo.h"

#include <algorithm>

namespace weff::rk30 {

namespace {
constexpr uint32_t s_slLfoCntTriMask[2] = {0, kLfoPhaseMask};
}  // namespace

uint32_t lfoTriangle(uint32_t phase) {
  phase &= kLfoPhaseMask;
  // In the second half bit 22 is set and the XOR mirrors the phase: 0x400000 gives 0x3FFFFF,
  // 0x7FFFFF gives 0.
  return phase ^ s_slLfoCntTriMask[phase >> 22];
}

int32_t lfoStep(float value, float inverseRatio, bool everySample) {
  const double scale = everySample ? 4194304.0 : 16777216.0;
  return static_cast<int32_t>(static_cast<double>(value) * inverseRatio * scale);
}

float lfoPole(float x, float inverseRatio) {
  // Stops at 0, so the smoothing never alternates in sign.
  return std::max(0.0f, 1.0f - 4.0f * x * inverseRatio);
}

float lfoGain(float y, float inverseRatio) {
  return std::min(1.0f, 4.0f * y * inverseRatio);
}

float lfoSmooth(float* state, uint32_t triangle, float pole, float gain, float centre) {
  *state = *state * pole + gain * (static_cast<float>(triangle) - centre);
  return *state;
}

LfoTapModulation lfoSplitModulation(float samples) {
  LfoTapModulation m;
  m.whole = static_cast<int>(samples);
  m.fraction = samples - static_cast<float>(m.whole);
  return m;
}

bool lfoTick(int* subSample) {
  // Tested before stepping, so a counter starting at 0 moves on samples 0, 4, 8.
  const bool moves = *subSample == 0;
  *subSample = (*subSample + 1) & 3;
  return moves;
}

}  // namespace weff::rk30
