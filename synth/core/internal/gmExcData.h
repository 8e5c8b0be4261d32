#pragma once

#include <cstdint>

#include "synth/core/midiMsg.h"

// Universal real-time and non-real-time exclusive messages and the maker's master
// tuning, found by their sub-IDs and expected length.
enum GM_UNV_EXC_TYPE : uint32_t {
  kGmNone = 0,
  kGmMasterVolume = 1,
  kGmMasterFineTune = 2,
  kGmMasterCoarseTune = 3,
  kGmGlobalEffect = 4,
  kGmPressureDestination = 5,
  kGmControllerDestination = 6,
  kGmKeyBasedControl = 7,
  kGmScaleTuning = 9,
  kGmOn = 10,
  kGmOff = 11,
  kGm2On = 12,
  kGmMakerMasterTuning = 14,
};

struct GM_EXC_RECORD {
  uint8_t subId1;
  uint8_t subId2;
  uint32_t length;  // 0 = any
  GM_UNV_EXC_TYPE type;
};

class GmExcData : public MidiMsg {
 public:
  void execute(MsgBuf* intake) override;
  void CmndFactory(GM_UNV_EXC_TYPE type);
  void MstrVol();
  void MstrFTune();
  void MstrCTune();
  void Effect();
  void Afttch();
  void CtrlChg();
  void KbdCtrl();
  void SclTune();
  void GmOn();
  void GmOff();
  void Gm2On();
  void CrvMstrTuning();

  static const GM_EXC_RECORD tRealTimeMsg[7];
  static const GM_EXC_RECORD tNonRealTimeMsg[4];
  static const GM_EXC_RECORD tCrvGmMsg[1];

 private:
  // Six destination words (72H, base + p, range, channel) from {param range} pairs.
  void destinations(uint8_t base, uint8_t channel, unsigned firstPair, int pairs);
};
