/*
 * Filters four interleaved lanes of laneBuffer in place with two integrators per lane, ramping the
 * coefficients each frame and handing the end state back through stateA and stateB.
 */
#include "synth/core/svtgCmnDcf.h"

#include <algorithm>

#include "synth/core/svtgCmn.h"

namespace wsyn::sopw::svtg {

void CSvtgCmnDcf_00::Initialize(CSvtgCmn* common) {
  laneBuffer = common->laneBuffer;
  pageLength = common->pageLength;
}

void CSvtgCmnDcf_00::ClearCoefAndAdrs() {
  lane = Lanes{};
}

// Audio thread: no allocation.
void CSvtgCmnDcf_00::ProcessPage(int lanes) {
  Lanes& s = lane;
  for (int f = 0; f < pageLength; ++f) {
    for (int l = 0; l < 4; ++l) {
      float& x = laneBuffer[4 * f + l];
      // Caps q more tightly as f2 grows: at f2 = 0.5 the limit is max(2.0, 1.5) = 2.0, at 1.5 it
      // is max(0, 0.5) = 0.5.
      const float damping = std::min(s.q[l], std::max(3.0f - 2.0f * s.f2[l], 2.0f - s.f2[l]));
      s.a[l] = (x * s.inputScale[l] - damping * s.a[l] - s.b[l]) * s.f1[l] + s.a[l];
      s.b[l] = s.f2[l] * s.a[l] + s.b[l];
      x = s.b[l];
      s.f1[l] += s.f1Inc[l];
      s.f2[l] += s.f2Inc[l];
    }
  }
  for (int l = 0; l < lanes && l < 4; ++l) {
    if (s.stateA[l]) *s.stateA[l] = s.a[l];
    if (s.stateB[l]) *s.stateB[l] = s.b[l];
  }
}

}  // namespace wsyn::sopw::svtg
