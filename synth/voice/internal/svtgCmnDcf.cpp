/*
 * Filters four interleaved lanes in place, one page at a time. Initialize borrows the shared
 * buffer and page length, ClearCoefAndAdrs empties the lanes, and ProcessPage uses what was filled
 * in since. The integrators' final values go back through the state pointers, so the next page can
 * carry on.
 */
#include "synth/voice/internal/svtgCmnDcf.h"

#include "synth/voice/internal/simd4.h"
#include "synth/voice/svtgCmn.h"

namespace wsyn::sopw::svtg {

void CSvtgCmnDcf_00::Initialize(CSvtgCmn* common) {
  laneBuffer = common->laneBuffer;
  pageLength = common->pageLength;
}

void CSvtgCmnDcf_00::ClearCoefAndAdrs() {
  lane = Lanes{};
}

// Audio thread: no allocation. The four lanes run as one vector per frame.
void CSvtgCmnDcf_00::ProcessPage(int lanes) {
  const Float4 q = LoadFloat4(lane.q), i1 = LoadFloat4(lane.f1Inc), i2 = LoadFloat4(lane.f2Inc);
  const Float4 g = LoadFloat4(lane.inputScale);
  Float4 f1 = LoadFloat4(lane.f1), f2 = LoadFloat4(lane.f2);
  Float4 a = LoadFloat4(lane.a), b = LoadFloat4(lane.b);
  for (int f = 0; f < pageLength; ++f) {
    const Float4 x = LoadFloat4(laneBuffer + 4 * f);
    const Float4 low = 3.0f - 2.0f * f2;
    const Float4 high = 2.0f - f2;
    // The larger bound wins and caps the damping: 2 at f2 = 0.5, but 0.5 at f2 = 1.5.
    const Float4 bound = low > high ? low : high;
    const Float4 damping = q < bound ? q : bound;
    a = (x * g - damping * a - b) * f1 + a;
    b = f2 * a + b;
    StoreFloat4(laneBuffer + 4 * f, b);
    f1 += i1;
    f2 += i2;
  }
  StoreFloat4(lane.a, a);
  StoreFloat4(lane.b, b);
  StoreFloat4(lane.f1, f1);
  StoreFloat4(lane.f2, f2);
  for (int l = 0; l < lanes && l < 4; ++l) {
    if (lane.stateA[l]) *lane.stateA[l] = a[l];
    if (lane.stateB[l]) *lane.stateB[l] = b[l];
  }
}

}  // namespace wsyn::sopw::svtg
