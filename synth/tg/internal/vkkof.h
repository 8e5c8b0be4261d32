#pragma once

#include <cstdint>

#include "synth/tg/internal/vkey.h"

class VKPC_C;

// The noise of a damper falling back onto its string (note 0: all of them, at
// pedal release); each sound is keyed off again two timer ticks later.
class VKKOF_C : public VKEY_BASE_C {
 public:
  static constexpr uint8_t kTicks = 2;

  VKKOF_C() : VKEY_BASE_C(2) {}
  using VKEY_BASE_C::Init;
  void Init(VKPC_C* piano);
  void KeyOn(KEYC_KON_PRM* event) override;
  void KeyOff(KEYC_KON_PRM* event) override;
  void ChgVkey(VCE_COMMON*, VCE_ATTRIBUTE) override {}
  void PrtmCtrl(uint8_t) override {}
  void Hold() override {}
  void Sost(uint8_t) override {}
  void RlsVkey() override {}
  // Counts a tick on every sounding key-off sound.
  void Tick();

  VKPC_C* owner = nullptr;
};
