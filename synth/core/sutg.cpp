/*
 * Builds the synthesizer from a wave and voice image and owns its tone generator and MIDI intake.
 * Initialize must succeed before MIDI has any effect; until then ProcessMidiMessage accepts
 * messages and drops them, and ProcessPeriodic does nothing.
 */
#include "synth/core/sutg.h"

#include <new>

#include "synth/core/msgBuf.h"
#include "synth/effect/suef.h"
#include "synth/effect/wlibFtzDaz.h"
#include "synth/tg/utg.h"
#include "synth/tg/vdValidate.h"
#include "synth/voice/svtgModel.h"

namespace wsyn::sopw::STQ032 {

CSutg::CSutg() {
  version[0] = 1;
  version[1] = 2;
  version[2] = 2;
  version[3] = 0;
}

CSutg::~CSutg() {
  delete intake;
  delete toneGenerator;
}

// A message longer than kCapacity is dropped and still reports kResultOk.
uint32_t CSutg::ProcessMidiMessage(const unsigned char* bytes, unsigned long length) {
  if (!bytes) return kResultBadArgument;
  if (!intake) return kResultOk;
  WlibFtzDaz guard(true);
  // Lengths beyond 32 bits must not wrap into a short message.
  if (length > MsgBuf::kCapacity) return kResultOk;
  intake->RcvMsgWhole(bytes, static_cast<unsigned int>(length));
  return kResultOk;
}

CSvtgIF* CSutg::CreateSvtg(float* buses) {
  return svtg::STQ032::svtg_Create(buses);
}

CSuefIF* CSutg::CreateSuef(float* buses) {
  return suef::STQ032::suef_Create(buses);
}

void CSutg::ProcessPeriodic() {
  if (toneGenerator) toneGenerator->TimerHandler();
}

bool CSutg::Initialize(T_WVD* wvd) {
  if (!wvd || !wvd->waveData || !wvd->voiceData) return false;
  // The tone generator trusts every offset and number of the image it reads.
  if (!vd_ValidateImage(wvd->voiceData, wvd->voiceDataSize, wvd->waveDataSize)) return false;
  if (!CCore::Initialize()) return false;
  UTG_C* tg = new (std::nothrow) UTG_C();
  if (!tg) {
    Terminate();
    return false;
  }
  Umd* umd = new (std::nothrow) Umd();
  if (!umd) {
    // No member holds it yet, so the destructor would not free it.
    delete tg;
    Terminate();
    return false;
  }
  umd->rcvMode = kRcvModeNormal;
  umd->deviceNumber = 127;
  umd->toneGenerator = nullptr;
  umd->MbufInit(umd);
  // Takes effectUnit and voiceGenerator as they stand now, after CCore::Initialize has succeeded.
  UTG_INIT_PRM prm{wvd->voiceData, wvd->waveData, effectUnit,
                   static_cast<svtg::CSvtg*>(voiceGenerator)};
  tg->InitWithPrm(&prm);
  umd->toneGenerator = tg;
  // Both members are set only once everything has succeeded, so a failed first call leaves them
  // null.
  toneGenerator = tg;
  intake = umd;
  return true;
}

}  // namespace wsyn::sopw::STQ032
