#pragma once

#include <array>
#include <cstdint>

#include "synth/tg/internal/cTimer.h"
#include "synth/tg/internal/vf.h"
#include "synth/tg/internal/vkey.h"
#include "synth/tg/internal/vkkof.h"
#include "synth/tg/internal/vksrc.h"

// The voice key of a part that plays a piano voice: a damper per key, the pedal's
// total-damper noise and damper resonance, string resonance and key-off sounds.
class VKPC_C : public VKEY_BASE_C {
 public:
  static constexpr int16_t kOff = 256;

  VKPC_C() : VKEY_BASE_C(2) {}
  void PwrOn(PART_C* owner) override;
  void Init(PART_C* owner) override;
  void ChgVkey(VCE_COMMON* voice, VCE_ATTRIBUTE attribute) override;
  void KeyOn(KEYC_KON_PRM* event) override;
  void KeyOff(KEYC_KON_PRM* event) override;
  void AllKof() override;
  void AllDmp() override;
  void Hold() override;
  void Sost(uint8_t value) override;
  void RlsVkey() override;
  void RlsNkey(NKEY_C* nkey, RLS_MODE mode) override;
  // A piano parameter (special command 99): 0 string resonance, 1 damper
  // resonance, 2 key-off sound volume.
  void RcvPrm(uint8_t type, uint8_t value);
  void Periodic();

  int CalculateDmpRevVol(uint8_t pedal, int32_t ticks);
  // Counts the note keys of a note and finds the quietest released one that no
  // sostenuto keeps (null when none).
  int SearchNkeyNum(NKEY_C** quietest, uint8_t note);
  void ChkLastNkey();
  uint8_t GetDamperPedal() const;
  void ChkDvMeasure(uint8_t value);
  void TotalDamperKeyOn(uint8_t value, int32_t ticks);
  void TotalDamperKeyOff();
  void SusCmdJob(uint8_t value);
  // An offset table of the damper set by the u16 at a byte position, or null.
  const uint8_t* SetTable(int byte);
  bool TooBusy();

  static const std::array<uint8_t, 31> tDvTbl;
  static const std::array<uint8_t, 31> tTtlDmpVel;

  VKSRC_C sr;
  VKKOF_C kof;
  VF_C vf;
  VKPC_C* self = nullptr;
  const uint8_t* dmpSet = nullptr;
  int16_t kofVol = 0;
  int16_t dmpRevVol = 0;
  CTimer timer;
  int32_t tick = 0;
  int32_t measureStart = 0;
  uint8_t measuring = 0;
  uint8_t lastPedal = 0;
  uint8_t lastSusCmd = 0;

 private:
  void ClearKeyFelts();
  // Larger is quieter: half the smallest attenuation plus steal level of the
  // note key's element keys, 255 at most and for a note key with none.
  static int QuietLevel(const NKEY_C& nkey);
};
