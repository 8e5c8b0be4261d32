#pragma once

#include <cstdint>

// The LFO engine of the chorus block and the modulating variation families: 23-bit phases, a
// triangle, steps from exponential-format rate registers, one-pole smoothing of
// the triangle into rounder waveforms, and delay modulation split into the whole
// and fractional samples of an interpolated read.
namespace weff::rk30 {

inline constexpr uint32_t kLfoPhaseMask = 0x7FFFFF;
// 2^22, the scale between a register value and a phase, depth or level.
inline constexpr float kTwo22 = 4194304.0f;

// 0 .. 4194303 over the first half of the phase, back to 0 over the second.
uint32_t lfoTriangle(uint32_t phase);

// Phase step of a rate register value; LFOs updated every fourth sample use 2^24,
// the per-sample phaser LFO 2^22. inverseRatio is 44100 / rate.
int32_t lfoStep(float value, float inverseRatio, bool everySample);

// Smoothing pole and gain from two rate-like register values.
float lfoPole(float x, float inverseRatio);
float lfoGain(float y, float inverseRatio);

// One smoothing step toward the triangle around `centre`; returns the new state.
float lfoSmooth(float* state, uint32_t triangle, float pole, float gain, float centre);

// Modulation in samples split by truncation toward zero.
struct LfoTapModulation {
  int whole = 0;
  float fraction = 0.0f;
};
LfoTapModulation lfoSplitModulation(float samples);

// True on the sample where the LFOs move (counter 0); steps the counter mod 4.
bool lfoTick(int* subSample);

}  // namespace weff::rk30
