#pragma once

#include <cstdint>

namespace wsyn::sopw::svtg {

class CSvtgCmn;

// The oscillator stage of a batch: turns the four lanes' decoded sample pairs and
// interpolation weights into samples, removing each lane's format mask.
class CSvtgCmnOsc_00 {
 public:
  void Initialize(CSvtgCmn* common);
  void ClearCoefAndAdrs();
  void ProcessPage();

  int32_t pageLength = 64;
  int32_t points = 2;
  float* laneBuffer = nullptr;
  int32_t* sampleBuffer = nullptr;
  float* weightBuffer = nullptr;
  float laneScale[4] = {};
  int32_t laneMask[4] = {};
};

}  // namespace wsyn::sopw::svtg
