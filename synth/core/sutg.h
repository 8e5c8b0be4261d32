#pragma once

#include "synth/core/core.h"
#include "synth/image/wvd.h"

class UTG_C;
struct Umd;

namespace wsyn::sopw::STQ032 {

// The tone-generating synthesizer: the render frame plus the tone generator and
// the MIDI intake that feeds it.
class CSutg : public CCore {
 public:
  CSutg();
  ~CSutg() override;

  uint32_t ProcessMidiMessage(const unsigned char* bytes, unsigned long length) override;
  CSvtgIF* CreateSvtg(float* buses) override;
  CSuefIF* CreateSuef(float* buses) override;
  void ProcessPeriodic() override;
  using CCore::Initialize;
  virtual bool Initialize(T_WVD* wvd);

  UTG_C* toneGenerator = nullptr;
  Umd* intake = nullptr;
};

}  // namespace wsyn::sopw::STQ032
