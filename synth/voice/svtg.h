#pragma once

#include <cstdint>

#include "synth/effect/wlibRandom.h"
#include "synth/voice/internal/svtgCh.h"
#include "synth/voice/svtgCmn.h"
#include "synth/voice/svtgIF.h"
#include "synth/voice/vtgChnl.h"

namespace wsyn::sopw::svtg {

// The voice generator: 32 channel records drive 64 voices. A channel always points
// at one voice; a damped channel moves to a free voice while the old one fades out.
// Per page every active voice is rendered, four at a time, into the mix buses.
class CSvtg : public CSvtgIF {
 public:
  static constexpr int kChannels = 32;
  static constexpr int kVoices = 64;

  void GeneratePage() override;
  void SetSampleRate(float rate) override;
  virtual void VtgConstruct(_VTG_SETUP* setup) = 0;

  void Initialize(float* buses);
  void ResetChannels();
  int GetCurrentNotes() const;
  _VTG_CHNL* GetChnlPtr(int channel);
  // The voice serving a channel record; null for a record that is not ours.
  CSvtgCh* VoiceOf(const _VTG_CHNL* chnl) const;
  void RegisterKeyOn(_VTG_CHNL* chnl);
  void KeyOn();
  void KeyOff(_VTG_CHNL* chnl);
  void Damp(_VTG_CHNL* chnl, int16_t rate);

  CSvtgCmn* common = nullptr;
  int32_t channelCount = kChannels;
  int32_t voiceCount = kVoices;
  int32_t voiceMask = kVoices - 1;
  _VTG_CHNL* channels = nullptr;
  CSvtgCh* voices[kVoices] = {};
  CSvtgCh* channelMap[kChannels] = {};
  int32_t status[kVoices] = {};
  int32_t cursor = 0;
  float* noise = nullptr;
  WlibRandom<long long> generator;
  int32_t sampleRateIndex = 2;
  uint8_t lfoUnits = 1;
  uint8_t dcfUnits = 1;
  uint8_t ceqUnits = 0;
};

}  // namespace wsyn::sopw::svtg
