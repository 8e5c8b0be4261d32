/*
 * Runs a first-order recursive filter over a block, carrying the last input and output into the
 * next call until Reset clears them.
 */
#include "synth/effect/internal/sysFilter1F.h"

namespace weff::rk30 {

void CSysFilter1F::Reset() {
  x1 = 0.0f;
  y1 = 0.0f;
}

void CSysFilter1F::DoProcess(float* out, const float* in, int frames) {
  float px = x1;
  float py = y1;
  for (int i = 0; i < frames; ++i) {
    const float x = in[i];
    const float y = c0 * x + c1 * px + c2 * py;
    px = x;
    py = y;
    out[i] = y;
  }
  x1 = px;
  y1 = py;
}

}  // namespace weff::rk30
