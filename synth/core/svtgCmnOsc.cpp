/*
 * Mixes two decoded samples per frame and lane into laneBuffer by their weights and the lane's
 * scale; the second samples and weights lie pageLength * 4 entries after the first.
 */
#include "synth/core/svtgCmnOsc.h"

#include "synth/core/svtgCmn.h"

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
  for (int f = 0; f < pageLength; ++f) {
    for (int l = 0; l < 4; ++l) {
      const int i = 4 * f + l;
      // The XOR takes the lane's mask off the integer word, so it has to come before the float
      // conversion.
      const float s1 = static_cast<float>(sampleBuffer[i] ^ laneMask[l]);
      const float s2 = static_cast<float>(sampleBuffer[i + second] ^ laneMask[l]);
      laneBuffer[i] =
          weightBuffer[i + second] * s2 * laneScale[l] + weightBuffer[i] * s1 * laneScale[l];
    }
  }
}

}  // namespace wsyn::sopw::svtg
