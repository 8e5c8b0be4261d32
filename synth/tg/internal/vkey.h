#pragma once

#include <cstdint>

#include "synth/tg/internal/keyOnInfo.h"
#include "synth/tg/vdRecords.h"

class PART_C;
class NKEY_C;
class UTG_C;
class ASGN_M;

// A key event: note, velocity and tag (0x80 matches any tag).
struct KEYC_KON_PRM {
  uint8_t note;
  uint8_t velocity;
  uint8_t tag;
  // A key off of this tag reaches the note whatever tag it was struck with.
  static constexpr uint8_t kAnyTag = 0x80;
};

using VCE_ATTRIBUTE = uint32_t;  // voice type << 8, bit 0 drum, bit 1 key-off elements
using VK_OTHR_EVT = uint32_t;
using RLS_MODE = uint32_t;

// A voice key turns a part's key events into note keys. VKEY_C is the null key:
// every operation does nothing.
class VKEY_C {
 public:
  static constexpr uint8_t kActive = 0x08, kHoldKeeps = 0x20, kKeyOffNotes = 0x80;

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

  PART_C* part = nullptr;
  uint8_t flags = 0;
  NKEY_C* firstNkey = nullptr;
  NKEY_C* lastNkey = nullptr;
  int16_t volumeOffset = 0;
  int16_t keyOffVolume = 0;
};

// The behaviour the voice keys share: limits, velocity, same-note assign,
// sounding note, portamento decisions, mono priorities, hold and sostenuto.
class VKEY_BASE_C : public VKEY_C {
 public:
  static constexpr uint8_t kSostDown = 0x40;
  static constexpr uint8_t kGlideAlways = 0x80, kReKey = 0x01;

  explicit VKEY_BASE_C(uint32_t voiceKind) : kind(voiceKind) {}
  void Init(PART_C* owner) override;
  void ChgVkey(VCE_COMMON* voice, VCE_ATTRIBUTE attribute) override;
  void KeyOn(KEYC_KON_PRM* event) override;
  void KeyOff(KEYC_KON_PRM* event) override;
  void AllKof() override;
  void AllDmp() override;
  void PrtmCtrl(uint8_t value) override;
  void Hold() override;
  void Sost(uint8_t value) override;
  void RlsVkey() override;
  void RlsNkey(NKEY_C* nkey, RLS_MODE mode) override;
  NKEY_C* GetFirstNkey() override { return firstNkey; }
  VCE_COMMON* GetCurVce() override { return voice; }
  int GetNote(KEYC_KON_PRM* out) override;

  uint8_t CalcVel(uint8_t velocity);
  int ChkKeyOnforTq(uint8_t note, uint8_t velocity);
  uint8_t SoundingNote(uint8_t note);
  NKEY_C* SearchNkey(uint8_t note);
  NKEY_C* SearchKonNkey(uint8_t note, uint8_t tag);
  int SearchNkeyNum(NKEY_C** first, uint8_t note);
  bool ChkSostOn(uint8_t note, uint8_t tag);
  NKEY_C* GetLastKonNkey();
  bool ChkKofAndSameVce(NKEY_C* nkey);
  NKEY_C* GetHighestKonNkey(NKEY_C* except);
  void KeyOffMonoDamp();
  void KofAndKon(NKEY_C* nkey, uint8_t velocity);
  ASGN_M* GetAsgnPtr();
  int GetPrtmSrcKey(KEY_ON_INFO* info, uint8_t sounding);
  NKEY_C* SearchPrtmCtrlSrcNote(KEY_ON_INFO* info);
  void KeyOffMonoChk(NKEY_C* released);
  void SetBitPtn(uint8_t note) { prtmNotes[note >> 3] |= tBitPtn[note & 7]; }
  void ClrBitPtn(uint8_t note) { prtmNotes[note >> 3] &= static_cast<uint8_t>(~tBitPtn[note & 7]); }
  void ClrAllBit();
  uint8_t GetBitPtn() const;  // lowest set note, 255 for none
  void ClrPrtmCtrlSrcNote(uint8_t note);

  static const uint8_t tBitPtn[8];

  UTG_C* tg = nullptr;
  uint32_t kind;  // 0 normal, 1 drum, 2 piano
  VCE_COMMON* voice = nullptr;
  uint8_t pedalFlags = 0;
  uint8_t voiceFlags = 0;
  uint8_t prtmCount = 0;
  uint8_t prtmNotes[16] = {};
  uint8_t lastNote = 60;

 protected:
  // Makes this voice key its part's current one; the others let go.
  void SwitchKind();
  // Builds the key-on record of an accepted event; false when nothing may sound.
  bool PrepareKeyOn(KEYC_KON_PRM* event, KEY_ON_INFO* info);
  // Takes a note-key slot and constructs the kind this voice key makes in it.
  NKEY_C* NewNkey();
  NKEY_C* NewPianoNkey();  // a slot constructed as a piano note key
  void AppendNkey(NKEY_C* nkey);
  void ClearActiveUnlessCurrent();
  // After a sounded key-on: the portamento source and, in mono mode, the other keys let go.
  void ReleaseAfterKeyOn(NKEY_C* nkey, NKEY_C* source);
  uint8_t PartPrm(int number) const;
};

class VKEYN_C : public VKEY_BASE_C {
 public:
  VKEYN_C() : VKEY_BASE_C(0) {}
};
