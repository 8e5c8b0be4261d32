#pragma once

#include <cstdint>

#include "synth/tg/internal/afctdrv.h"
#include "synth/tg/internal/drvCh.h"
#include "synth/tg/internal/keyOnInfo.h"

class NKEY_C;
class PART_C;
class UTG_C;
struct ASGNC_C;

using RLS_MODE = uint32_t;

// Base of the element keys and note keys.
class KEY_C {
 public:
  virtual ~KEY_C() = default;
  virtual void Damp(RLS_MODE mode) = 0;
};

// A note and its fraction (hundredths of a semitone) after key scaling.
struct GET_NT {
  uint8_t note;
  uint8_t fraction;
};

// An element key: the tone generator's handle on one channel, with the channel's
// driver and its place in the owning part's list of sounding channels.
class CKEY_C : public KEY_C {
 public:
  static constexpr uint8_t kKeyedOff = 0x80, kStereo = 0x40, kRight = 0x20, kFixedNote = 0x10,
                           kLogical = 0x08, kLevelOff = 0x04, kPiano = 0x02, kAegLevel = 0x01;

  void PwrOn(UTG_C* tg, int channel);
  void KeyOn(CKEY_C* left, NKEY_C* nkey, KEY_ON_INFO* info);
  void ChkClogNote(KEY_ON_INFO* info, uint8_t elementNote, CKEY_C** partner);
  void KeyOff();
  void LogKeyOff() { flags |= kKeyedOff | kLogical; }
  void LvlKeyOff() { flags |= kKeyedOff | kLevelOff; }
  void Damp(RLS_MODE mode) override;
  void LogDamp(RLS_MODE mode);
  void ChgVol(int16_t v);
  void ChgPit(NKEY_C* nkey, uint8_t newNote, NOTE_CHG_INFO* change);

  static uint8_t CnvtNt(const VCE_ELE_ASGN* asgn, uint8_t note);
  // Key scaling of a note around the bank's centre; modes 6 and 7 scale nothing.
  static void AnalizeRateScaling(const VCE_BNK_CMN* bank, uint8_t note, GET_NT* out);
  CKEY_C* SearchPrtmCkey(NKEY_C* nkey) const;

  static const int16_t tPrsTbl[6];

  uint32_t channelIndex = 0;
  UTG_C* tg = nullptr;
  uint8_t note = 0;
  ASGNC_C* entry = nullptr;
  NKEY_C* owner = nullptr;
  PART_C* part = nullptr;
  VCE_ELE_ASGN* asgn = nullptr;
  VCE_ELE_CMN* cmn = nullptr;
  VCE_BNK_CMN* bnk = nullptr;
  uint16_t chNum = 0;
  uint8_t flags = 0;
  uint8_t targetNote = 0;
  uint8_t targetFraction = 0;
  int16_t volume = 0;
  CH_PLINK_C link;
  DRV_CH_C driver;

 private:
  void SetTarget(KEY_ON_INFO* info, const GET_NT& target);
  void Release(RLS_MODE mode, bool logical);
};
