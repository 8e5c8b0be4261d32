#pragma once

#include <cstdint>

namespace wsyn::sopw::svtg {

class CSvtgCmn;

// The filter stage of a batch: a two-integrator low-pass per lane, in place on the
// lane buffer, with coefficients ramped across the page. Each lane's final state
// goes back to the unit that filled it.
class CSvtgCmnDcf_00 {
 public:
  struct Lanes {
    float q[4];
    float f1[4];
    float f2[4];
    float f1Inc[4];
    float f2Inc[4];
    float a[4];
    float b[4];
    float inputScale[4];
    float* stateA[4];
    float* stateB[4];
  };

  void Initialize(CSvtgCmn* common);
  void ClearCoefAndAdrs();
  void ProcessPage(int lanes);

  Lanes lane = {};
  float* laneBuffer = nullptr;
  int32_t pageLength = 64;
};

}  // namespace wsyn::sopw::svtg
