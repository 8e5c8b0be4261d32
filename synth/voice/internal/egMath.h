#pragma once

#include <cstdint>

// Conversions shared by every part of a voice. Levels are EG counts: 0 full level,
// each 65536 halves the amplitude, 0x100000 and above silent. Pitch is in 1/65536
// octave.
namespace wsyn::sopw::svtg {

inline constexpr int32_t kEgSilence = 0x100000;
inline constexpr int32_t kEgFloor = 0xFF000;  // level 255 of the tone generator

float ConvertEgCntToLinear(int32_t count);
int32_t ConvertLinearToEGCnt(float gain);

// A 0..255 level parameter as counts (255 and above silent, negative full).
int32_t LevelToEgCnt(int32_t level);
// Cents (clamped to +-limit) as pitch units, truncated.
int32_t CentsToPitch(int32_t cents, int32_t limit);
// Pitch units as cents for reporting.
int16_t PitchToCents(int32_t units);
// 10 ms units as samples at the rate (at most 20 s, negative as 0).
int32_t TimeToSamples(int32_t time, float rate);
inline int32_t ClampRate(int32_t rate, int32_t low = 0) {
  return rate < low ? low : (rate > 127 ? 127 : rate);
}

// Moves value toward target by step; true when it has arrived (the remaining
// distance was not larger than the step).
inline bool MoveToward(int32_t& value, int32_t target, int32_t step) {
  if (value == target) return true;
  const int64_t distance = static_cast<int64_t>(target) - value;
  const int64_t magnitude = distance < 0 ? -distance : distance;
  if (magnitude <= step) {
    value = target;
    return true;
  }
  value += distance > 0 ? step : -step;
  return false;
}

}  // namespace wsyn::sopw::svtg
