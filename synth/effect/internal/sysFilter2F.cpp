/*
 * Runs a second-order recursive filter over a block; two past inputs and outputs survive between
 * calls, so consecutive blocks form one continuous signal until Reset.
 */
#include "synth/effect/internal/sysFilter2F.h"

namespace weff::rk30 {

void CSysFilter2F::Reset() {
  x1 = x2 = 0.0f;
  y1 = y2 = 0.0f;
}

void CSysFilter2F::DoProcess(float* out, const float* in, int frames) {
  float px1 = x1, px2 = x2, py1 = y1, py2 = y2;
  for (int i = 0; i < frames; ++i) {
    const float x = in[i];
    const float y = b0 * x + b1 * px1 + b2 * px2 + f1 * py1 + f2 * py2;
    px2 = px1;
    px1 = x;
    py2 = py1;
    py1 = y;
    out[i] = y;
  }
  x1 = px1;
  x2 = px2;
  y1 = py1;
  y2 = py2;
}

}  // namespace weff::rk30
