#pragma once

#include "synth/tg/internal/vkey.h"

class INT_SETUP;

// The voice key of a part that plays a drum voice: each note is one instrument
// of the kit, sounding at the fixed note 60; the note's set-up decides note-on and
// note-off reception, repeated strokes and the alternate groups that choke.
class VKEYD_C : public VKEY_BASE_C {
 public:
  static constexpr uint8_t kMaxStrokes = 4;

  VKEYD_C() : VKEY_BASE_C(1) {}
  void ChgVkey(VCE_COMMON* voice, VCE_ATTRIBUTE attribute) override;
  void KeyOn(KEYC_KON_PRM* event) override;
  void KeyOff(KEYC_KON_PRM* event) override;
  void AllKof() override;
  void Sost(uint8_t value) override;
  void RlsVkey() override;

 private:
  static uint8_t SetupValue(INT_SETUP* setup, EACH_SETUP* record, uint8_t number);
};
