#pragma once

#include "synth/effect/wlibArray.h"
#include "synth/voice/internal/svtgChModel.h"
#include "synth/voice/internal/svtgCmnModel.h"
#include "synth/voice/svtg.h"

namespace wsyn::sopw::svtg::STQ032 {

// The voice generator of the model in one allocation: common stage, 64 voices,
// 32 channel records and the noise array.
class CSvtgModel : public CSvtg {
 public:
  CSvtgModel();
  CSvtgModel(const CSvtgModel&) = delete;
  CSvtgModel& operator=(const CSvtgModel&) = delete;
  void VtgConstruct(_VTG_SETUP* setup) override;

 private:
  CSvtgCmnModel commonModel_;
  CSvtgChModel voiceModels_[kVoices];
  CWlibArray<_VTG_CHNL, kChannels> channelStore_;
  CWlibArray<float, kVoices> noiseStore_;
};

// Allocates and initialises the voice generator on the eight mix buses; null on
// failure.
CSvtg* svtg_Create(float* buses);

}  // namespace wsyn::sopw::svtg::STQ032
