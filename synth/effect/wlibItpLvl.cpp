/*
 * Applies smoothed gains to blocks: each Process method notes the old gains, calls advance to move
 * them toward their targets, then picks a constant or a ramped kernel. Since advance changes
 * current, each Process call uses up one block of ramp time. SetDelta has to run again after
 * rampTime or range is written directly.
 */
#include "synth/effect/wlibItpLvl.h"

#include "synth/effect/wlibBuf.h"

WlibItpLvl::WlibItpLvl(float rampTime_, float range_) : rampTime(rampTime_), range(range_) {
  SetDelta();
}

void WlibItpLvl::SetSampleRate(float rate) {
  if (rate < 0.0f) return;
  sampleRate = rate;
  SetDelta();
}

void WlibItpLvl::SetDelta() {
  // The step covers range in rampTime seconds: range 1 over 0.01 s at 44100 takes 441 frames,
  // about 0.00227 each. Without a ramp time the whole range fits in one frame.
  step = rampTime > 0.0f ? range / (rampTime * sampleRate) : range;
}

void WlibItpLvl::Reset() {
  // Targets stay, so the next blocks fade in from zero.
  for (float& c : current) c = 0.0f;
}

float WlibItpLvl::advance(int k, int n) {
  const float from = current[k];
  const float to = target[k];
  // The count test also protects the division by n at the end.
  if (from == to || n <= 0) return 0.0f;
  const float total = step * static_cast<float>(n);
  float next;
  if (from < to) {
    next = from + total;
    // Stops at the target. From 0 to 1 with step 0.01 and n = 64, the first block reaches 0.64;
    // the second would reach 1.28, is held at 1 and returns 0.36 / 64 = 0.005625, so the rest is
    // spread over the whole block.
    if (next > to) next = to;
  } else {
    next = from - total;
    if (next < to) next = to;
  }
  current[k] = next;
  return (next - from) / static_cast<float>(n);
}

void WlibItpLvl::ProcessMulRep(const float* x, float* d, int n) {
  // Read before advance, which overwrites current with the gain at the end of the block.
  const float g = current[0];
  const float s = advance(0, n);
  if (s == 0.0f)
    wlib_buf_MulRep(x, current[0], d, n);
  else
    wlib_buf_MulRep(x, g, s, d, n);
}

void WlibItpLvl::ProcessMulAdd(const float* x, float* d, int n) {
  const float g = current[0];
  const float s = advance(0, n);
  if (s == 0.0f)
    wlib_buf_MulAdd(x, current[0], d, n);
  else
    wlib_buf_MulAdd(x, g, s, d, n);
}

void WlibItpLvl::ProcessMulRep(const float* x, const float* y, float* d0, float* d1, int n) {
  const float g0 = current[0], g2 = current[2];
  const float s0 = advance(0, n), s2 = advance(2, n);
  // One moving gain is enough to need the ramped kernel; the other then runs with step 0.
  if (s0 == 0.0f && s2 == 0.0f)
    wlib_buf_MulRep(x, current[0], y, current[2], d0, d1, n);
  else
    wlib_buf_MulRep(x, g0, s0, y, g2, s2, d0, d1, n);
}

void WlibItpLvl::ProcessMulAdd(const float* x, const float* y, float* d0, float* d1, int n) {
  const float g0 = current[0], g2 = current[2];
  const float s0 = advance(0, n), s2 = advance(2, n);
  if (s0 == 0.0f && s2 == 0.0f)
    wlib_buf_MulAdd(x, current[0], y, current[2], d0, d1, n);
  else
    wlib_buf_MulAdd(x, g0, s0, y, g2, s2, d0, d1, n);
}

void WlibItpLvl::ProcessMixRep(const float* x, const float* y, float* d, int n) {
  // Slot 2 serves the second source here too, although both sources share one destination.
  const float g0 = current[0], g2 = current[2];
  const float s0 = advance(0, n), s2 = advance(2, n);
  if (s0 == 0.0f && s2 == 0.0f)
    wlib_buf_MixRep(x, current[0], y, current[2], d, n);
  else
    wlib_buf_MixRep(x, g0, s0, y, g2, s2, d, n);
}

void WlibItpLvl::ProcessMixAdd(const float* x, const float* y, float* d, int n) {
  const float g0 = current[0], g2 = current[2];
  const float s0 = advance(0, n), s2 = advance(2, n);
  if (s0 == 0.0f && s2 == 0.0f)
    wlib_buf_MixAdd(x, current[0], y, current[2], d, n);
  else
    wlib_buf_MixAdd(x, g0, s0, y, g2, s2, d, n);
}

void WlibItpLvl::ProcessXfdRep(const float* x, const float* y, float* d0, float* d1, int n) {
  float g[4], s[4];
  bool still = true;
  for (int k = 0; k < 4; ++k) {
    g[k] = current[k];
    // Advance runs before the stillness test, so all four slots move even after one has been found
    // moving.
    s[k] = advance(k, n);
    still = still && s[k] == 0.0f;
  }
  if (still)
    wlib_buf_XfdRep(x, current[0], current[1], y, current[2], current[3], d0, d1, n);
  else
    wlib_buf_XfdRep(x, g[0], s[0], g[1], s[1], y, g[2], s[2], g[3], s[3], d0, d1, n);
}

void WlibItpLvl::ProcessXfdAdd(const float* x, const float* y, float* d0, float* d1, int n) {
  float g[4], s[4];
  bool still = true;
  for (int k = 0; k < 4; ++k) {
    g[k] = current[k];
    s[k] = advance(k, n);
    still = still && s[k] == 0.0f;
  }
  // The slots 0 to 3 match the kernel's p, q, r and t in that order.
  if (still)
    wlib_buf_XfdAdd(x, current[0], current[1], y, current[2], current[3], d0, d1, n);
  else
    wlib_buf_XfdAdd(x, g[0], s[0], g[1], s[1], y, g[2], s[2], g[3], s[3], d0, d1, n);
}
