#pragma once

#include <cstdint>

#include "synth/tg/vdRecords.h"

class PART_C;
class NKEY_C;
class UTG_C;

// A key event: note, velocity and tag (0x80 matches any tag).
struct KEYC_KON_PRM {
  uint8_t note;
  uint8_t velocity;
  uint8_t tag;
};

using VCE_ATTRIBUTE = uint32_t;  // voice type << 8, bit 0 drum, bit 1 key-off elements
using VK_OTHR_EVT = uint32_t;
using RLS_MODE = uint32_t;

// A voice key turns a part's key events into note keys. VKEY_C is the null key:
// every operation does nothing.
class VKEY_C {
 public:
  static constexpr uint8_t kActive = 0x08;

  virtual ~VKEY_C() = default;
  virtual void PwrOn(PART_C*) {}                       // slot 0
  virtual void Init(PART_C*) {}                        // 1
  virtual void ChgVkey(VCE_COMMON*, VCE_ATTRIBUTE) {}  // 2
  virtual void KeyOn(KEYC_KON_PRM*) {}                 // 3
  virtual void KeyOff(KEYC_KON_PRM*) {}                // 4
  virtual void AllKof() {}                             // 5
  virtual void AllDmp() {}                             // 6
  virtual void PrtmCtrl(uint8_t) {}                    // 7
  virtual void Hold() {}                               // 8
  virtual void Sost(uint8_t) {}                        // 9
  virtual void RlsVkey() {}                            // 10
  virtual void RlsNkey(NKEY_C*, RLS_MODE) {}           // 11
  virtual void GetOthrEvt(VK_OTHR_EVT) {}              // 12
  virtual bool ChkRscVkey() { return flags & 0x10; }   // 13
  virtual NKEY_C* GetFirstNkey() { return nullptr; }   // 14
  virtual VCE_COMMON* GetCurVce() { return nullptr; }  // 15
  virtual int GetNote(KEYC_KON_PRM*) { return 0; }     // 16

  bool VceKeyHasNote() const { return firstNkey != nullptr; }

  uint8_t flags = 0;
  NKEY_C* firstNkey = nullptr;
  NKEY_C* lastNkey = nullptr;
};

// The shared behaviour of the voice keys. Until the key layer is built a voice key
// accepts its voice and makes its part's key events sound nothing.
class VKEY_BASE_C : public VKEY_C {
 public:
  explicit VKEY_BASE_C(uint32_t voiceKind) : kind(voiceKind) {}
  void Init(PART_C* owner) override;
  void ChgVkey(VCE_COMMON* voice, VCE_ATTRIBUTE attribute) override;
  NKEY_C* GetFirstNkey() override { return firstNkey; }
  VCE_COMMON* GetCurVce() override { return voice; }

  UTG_C* tg = nullptr;
  PART_C* part = nullptr;
  uint32_t kind;  // 0 normal, 1 drum, 2 piano
  VCE_COMMON* voice = nullptr;
  uint8_t lastNote = 60;
};

class VKEYN_C : public VKEY_BASE_C {
 public:
  VKEYN_C() : VKEY_BASE_C(0) {}
};
