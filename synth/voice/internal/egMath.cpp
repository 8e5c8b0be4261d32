/*
 * Converts between EG counts and linear gain, pitch units and cents, and 10 ms units and samples,
 * keeping no state.
 */
#include "synth/voice/internal/egMath.h"

#include <bit>
#include <cmath>

namespace wsyn::sopw::svtg {

// The high bits count halvings and the low 16 run a straight line between them: 32768 gives 98303
// / 131071, about 0.75, not the 0.707 of a true exponential.
float ConvertEgCntToLinear(int32_t count) {
  if (count <= 0) return 1.0f;
  if (count > 0xFFFFF) return 0.0f;
  const int32_t e = count >> 16;
  const int32_t m = count & 0xFFFF;
  return static_cast<float>(m ^ 0x1FFFF) / (static_cast<float>(1 << e) * 131071.0f);
}

// Inverse of ConvertEgCntToLinear up to rounding: 0.5 gives 65536.
int32_t ConvertLinearToEGCnt(float gain) {
  if (gain >= 1.0f) return 0;
  const float y = gain * 131071.0f;
  // Written as a negation so that NaN also ends at 0xFFFFF.
  if (!(y >= 2.0f)) return 0xFFFFF;
  const uint32_t v = static_cast<uint32_t>(y);
  const int e = (v & 0x10000u) ? 0 : 16 - (std::bit_width(v) - 1);
  const int32_t m = static_cast<int32_t>(std::ldexp(y, e)) & 0xFFFF;
  return ((e << 16) | m) ^ 0xFFFF;
}

int32_t LevelToEgCnt(int32_t level) {
  if (level <= 0) return 0;
  return level >= 255 ? kEgSilence : level * 4096;
}

int32_t CentsToPitch(int32_t cents, int32_t limit) {
  const int64_t c = cents < -limit ? -limit : (cents > limit ? limit : cents);
  return static_cast<int32_t>(c * 65536 / 1200);
}

int16_t PitchToCents(int32_t units) {
  return static_cast<int16_t>((static_cast<int64_t>(units) * 75) >> 12);
}

int32_t TimeToSamples(int32_t time, float rate) {
  const int32_t t = time < 0 ? 0 : (time > 2000 ? 2000 : time);
  return static_cast<int32_t>(static_cast<float>(t) * 0.01f * rate);
}

}  // namespace wsyn::sopw::svtg
