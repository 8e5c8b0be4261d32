/*
 * Mixes two weighted samples per frame into one value for each of four lanes. Initialize borrows
 * the shared buffers and must come first. ClearCoefAndAdrs then zeroes weights and scales, so a
 * lane left unfilled comes out of ProcessPage as 0.
 */
#include "synth/voice/internal/svtgCmnOsc.h"

#include "synth/voice/svtgCmn.h"

namespace wsyn::sopw::svtg {

void CSvtgCmnOsc_00::Initialize(CSvtgCmn* common) {
  pageLength = common->pageLength;
  laneBuffer = common->laneBuffer;
  sampleBuffer = common->sampleBuffer;
  weightBuffer = common->weightBuffer;
}

void CSvtgCmnOsc_00::ClearCoefAndAdrs() {
  const int count = pageLength * points * 4;
  for (int i = 0; i < count; ++i) weightBuffer[i] = 0.0f;
  for (int l = 0; l < 4; ++l) {
    laneScale[l] = 0.0f;
    laneMask[l] = 0;
  }
}

// Audio thread: no allocation.
void CSvtgCmnOsc_00::ProcessPage() {
  const int second = pageLength * 4;
  const int32_t* __restrict first = sampleBuffer;
  const int32_t* __restrict next = sampleBuffer + second;
  const float* __restrict w1 = weightBuffer;
  const float* __restrict w2 = weightBuffer + second;
  float* __restrict out = laneBuffer;
  float scale[4];
  int32_t mask[4];
  for (int l = 0; l < 4; ++l) {
    scale[l] = laneScale[l];
    mask[l] = laneMask[l];
  }
  for (int f = 0; f < pageLength; ++f) {
    for (int l = 0; l < 4; ++l) {
      const int i = 4 * f + l;
      const float s1 = static_cast<float>(first[i] ^ mask[l]);
      const float s2 = static_cast<float>(next[i] ^ mask[l]);
      // Weights of 0.75 and 0.25 on samples 100 and 200 give 125 before the scale.
      out[i] = w2[i] * s2 * scale[l] + w1[i] * s1 * scale[l];
    }
  }
}

}  // namespace wsyn::sopw::svtg
