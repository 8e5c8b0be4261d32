#pragma once

#include <cstdint>

#include "synth/tg/internal/vkey.h"

class VKPC_C;

// One candidate resonance: the lifted key, the note it sounds (255 none), its
// level and the lifted keys that share it.
struct CALC_SR_C {
  uint8_t key = 0;
  uint8_t note = 255;
  uint8_t level = 0;
  uint8_t count = 0;
  uint8_t sources[10] = {};
};

// The sympathetic resonance of the strings whose dampers are up when a key is
// struck; a resonance stops when every damper that caused it has come down.
class VKSRC_C : public VKEY_BASE_C {
 public:
  static constexpr int kMaxLifted = 9, kMaxKeyed = 32;

  VKSRC_C() : VKEY_BASE_C(2) {}
  using VKEY_BASE_C::Init;
  void Init(VKPC_C* piano);
  void KeyOn(KEYC_KON_PRM* struck) override;
  void KeyOff(KEYC_KON_PRM* event) override;
  void ChgVkey(VCE_COMMON*, VCE_ATTRIBUTE) override {}
  void AllKof() override {}
  void AllDmp() override {}
  void PrtmCtrl(uint8_t) override {}
  void Hold() override {}
  void Sost(uint8_t) override {}
  void RlsVkey() override {}

  // Resonance notes of the lifted keys for a struck note and velocity; their count.
  int GetSrNt(uint8_t struck, uint8_t velocity, uint8_t count, CALC_SR_C* candidates);
  // The keys whose dampers are lifted, the struck one excepted; -1 at ten or more.
  int SResoGetKonNt(CALC_SR_C* candidates, uint8_t except);
  int GetNkeyNum();
  static bool ChkSresoNoteX(const NKEY_C* nkey, uint8_t note);  // the only source
  static void DelSresoNote(NKEY_C* nkey, uint8_t note);

  VKPC_C* owner = nullptr;
  int16_t volume = 0;  // 256: off
};
