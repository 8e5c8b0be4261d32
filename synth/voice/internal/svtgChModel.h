#pragma once

#include "synth/voice/internal/svtgCh.h"
#include "synth/voice/internal/svtgLfoUnit.h"
#include "synth/voice/internal/svtgUnitDcf.h"
#include "synth/voice/internal/svtgUnitOsc.h"
#include "synth/voice/internal/svtgUnitOscFormats.h"

namespace wsyn::sopw::svtg::STQ032 {

// A voice of the model: five oscillators (silent, 8, 16, 24, 32 bits), one LFO
// unit, one filter unit and no equaliser.
class CSvtgChModel : public CSvtgCh {
 public:
  CSvtgChModel();
  CSvtgChModel(const CSvtgChModel&) = delete;
  CSvtgChModel& operator=(const CSvtgChModel&) = delete;

 private:
  CSvtgUnitOsc silent_;
  CSvtgUnitOsc00_08 osc8_;
  CSvtgUnitOsc00_16 osc16_;
  CSvtgUnitOsc00_24 osc24_;
  CSvtgUnitOsc00_32 osc32_;
  CSvtgUnitOsc* table_[5];
  CSvtgLfoUnit lfoUnit_;
  CSvtgUnitDcf dcfUnit_;
};

}  // namespace wsyn::sopw::svtg::STQ032
