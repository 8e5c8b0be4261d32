#pragma once

#include <cstdint>

#include "synth/tg/internal/cTimer.h"
#include "synth/tg/internal/ckey.h"
#include "synth/tg/internal/keyOnInfo.h"

class INT_SETUP;
class UTG_C;
class VKEY_C;

// One selected element of a sounding note: stereo flag, volume-source bits, its
// one or two element-key slots and (key-off note keys) its key-off time.
struct NKEY_ELE_INFO {
  uint8_t flags = 0;  // 0x80 stereo
  uint8_t volumeBits = 0;
  uint8_t slot1 = 0xFF;
  uint8_t slot2 = 0xFF;
  int32_t keyOffTime = -1;
};

// A note key: one sounding note of a voice key, owning up to 16 element keys.
// The pool slots are re-constructed in place at every key on (as NKEY_C or as a
// key-off note key), so derived kinds add no fields.
class NKEY_C : public KEY_C {
 public:
  static constexpr uint8_t kKeyedOff = 0x80, kHeld = 0x40, kSost = 0x20, kReleased = 0x08,
                           kKeyOffSounds = 0x04, kHoldApplies = 0x02, kAllKofMode4 = 0x01;
  static constexpr int kSlots = 16;

  NKEY_C();
  explicit NKEY_C(VKEY_C* vkey);

  void Damp(RLS_MODE mode) override;
  virtual int KeyOn(KEY_ON_INFO* info);
  virtual int LogKeyOn(KEY_ON_INFO* info);
  virtual void KeyOff();
  virtual void LogKeyOff();
  virtual void RcvHold(uint8_t value);
  virtual void SetSost(uint8_t on);
  virtual void RlsCkeyAll(RLS_MODE mode);
  virtual void RlsCkey(CKEY_C* ckey, RLS_MODE mode);
  virtual void ChgVolSpEle(int16_t v, uint16_t mask);

  void ChgCkeyVol(int element, int16_t v);
  void ChkVol(uint16_t bits, KEY_ON_INFO* info);
  void PrtmChgPit(NKEY_C* source, NOTE_CHG_INFO* change);
  uint8_t DecidePolyNumber(uint8_t n, GET_ELE* table);
  void ObtainCkey(uint8_t m, uint8_t first);
  uint8_t CallCkey(KEY_ON_INFO* info, uint8_t slot, uint8_t n);
  void LinkNkey(VKEY_C* vkey);
  // Flags the element keys of the elements with any of these volume-source bits as
  // piano channels, which the assignment frees sooner.
  void MarkPianoCh(uint8_t volumeBits);
  // Keyed on, or keyed off while held.
  bool IsKonOrHeld() const { return flags < kKeyedOff || flags >= (kKeyedOff | kHeld); }

  UTG_C* tg = nullptr;
  uint8_t note = 0;
  uint8_t kind = 0;  // 0 plain, 1 key-off note key, 3 piano
  VKEY_C* owner = nullptr;
  NKEY_C* prev = nullptr;
  NKEY_C* next = nullptr;
  INT_SETUP* intSetup = nullptr;
  EACH_SETUP* setup = nullptr;
  CKEY_C* ckeys[kSlots] = {};
  NKEY_ELE_INFO ele[kSlots];
  uint8_t eleCount = 0;
  uint8_t ckeyCount = 0;
  uint8_t soundCount = 0;
  uint8_t flags = 0;
  VCE_COMMON* voice = nullptr;
  uint8_t velocity = 0;
  uint8_t effectiveVelocity = 0;
  uint8_t soundingNote = 0;
  uint8_t tag = 0;
  uint8_t drumFlags = 0;  // 0x80: the note receives note-off
  // The key-off note key's tick timer and counter; kept here so that either kind
  // fits a pool slot.
  CTimer timer;
  int32_t counter = 0;
  // Piano note keys: the notes whose lifted dampers made this string resonance
  // (255 ends), the damper-resonance volume and its target, the pedal value that
  // set the target (a tick count for key-off sounds) and the short-press velocity.
  uint8_t sources[11] = {255};
  int8_t dmpTarget = 0;
  int8_t dmpNow = 0;
  uint8_t sustainValue = 0;
  uint8_t shortPressVel = 0;

 protected:
  void StoreNote(KEY_ON_INFO* info);
  void ClearCounts() { eleCount = ckeyCount = soundCount = 0; }
  void DampSlots(RLS_MODE mode);
};

// A note key of a voice with key-off sounds: at key off it also keys on the
// voice's key-off banks and keys each off again after its bank's tick count.
class NKOF_C : public NKEY_C {
 public:
  explicit NKOF_C(VKEY_C* vkey);
  void Damp(RLS_MODE mode) override;
  int KeyOn(KEY_ON_INFO* info) override;
  void KeyOff() override;
  void RlsCkey(CKEY_C* ckey, RLS_MODE mode) override;
  void Periodic();
  void KeyOffKeyOff();
  void KofofTimeChk(uint8_t n, GET_ELE* table);

 private:
  void KeyOffElement(int element);
  void AttachTimer();
};
static_assert(sizeof(NKOF_C) == sizeof(NKEY_C), "both kinds share the pool slots");

// A note key of a piano voice key (kind 3): plain note-key behaviour, with the
// piano fields in use.
class NKPF_C : public NKEY_C {
 public:
  explicit NKPF_C(VKEY_C* vkey) : NKEY_C(vkey) { kind = 3; }
};
static_assert(sizeof(NKPF_C) == sizeof(NKEY_C), "all kinds share the pool slots");
