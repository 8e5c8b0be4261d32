#pragma once

#include "synth/voice/svtgCmn.h"

namespace wsyn::sopw::svtg::STQ032 {

// The model's fixed parameters of the voice generator.
class CSvtgCmnModel : public CSvtgCmn {
 public:
  enum Parameter {
    kPortaKeepsScale = 0,    // 0 clamps portamento to +-8 octaves
    kPegSustainRate = 1,     // rate at which the pitch envelope follows its sustain
    kPegTimedFlat = 2,       // timed flat segments of the pitch envelope
    kDcfFloorSetting = 3,    // 1 selects the higher cutoff floor
    kDcfResonanceLimit = 4,  // resonance threshold word
    kCegSustainRate = 5,
    kCegTimedFlat = 6,
    kAegSustainRate = 7,
    kPeakWindowBits = 8,
    kSendRate = 9,
    kPanRate = 10,
    kRoutingFadeRate = 11,
    kDoubleOutput = 12,
  };
  int32_t ModelParameter(int number) const override;
};

}  // namespace wsyn::sopw::svtg::STQ032
