#pragma once

#include <cstdint>

#include "synth/tg/internal/afctdrv.h"
#include "synth/tg/internal/tagPrm.h"
#include "synth/tg/vdRecords.h"

class DRUMS_C;
class INT_SETUP;
using TAG_SUP_PRM = TAG_PRM<INT_SETUP>;

// The drum set-up of one note of a kit. The base reads whatever set-up record it
// is given (the extra kit's read-only view); INT_SETUP_RAM owns an editable record.
class INT_SETUP {
 public:
  static constexpr uint8_t kParameterCount = 24;
  static constexpr uint8_t kNoParameter = 25;

  virtual ~INT_SETUP() = default;
  virtual void Init(DRUMS_C* kit, int index);
  virtual void RcvMessage(uint8_t, uint8_t) {}
  virtual uint8_t GetMessage(uint8_t parameter, EACH_SETUP* record);

  // Applies a change kind to the channels sounding this note on every part that
  // plays the kit.
  void AftRcv(AFCT_TYPE kind);

  // Table handlers.
  void InitBasic(const TAG_SUP_PRM& p, uint8_t reset) { prm::InitBasic(Bytes(), p, reset); }
  uint8_t GetValueBasic(const TAG_SUP_PRM& p) { return Bytes()[p.member]; }
  bool EprDummy(const TAG_SUP_PRM&) { return true; }
  int RcvWithChk(const TAG_SUP_PRM& p, uint8_t v) { return prm::RcvWithChk(Bytes(), p, v); }
  void AftNone(const TAG_SUP_PRM&) {}
  void AftRcvPit(const TAG_SUP_PRM&) { AftRcv(AFCT_PITCH); }
  void AftRcvVol(const TAG_SUP_PRM&) { AftRcv(AFCT_AMPLITUDE); }
  void AftRcvPan(const TAG_SUP_PRM&) { AftRcv(AFCT_PAN); }
  void AftRcvRev(const TAG_SUP_PRM&) { AftRcv(AFCT_REVERB); }
  void AftRcvCho(const TAG_SUP_PRM&) { AftRcv(AFCT_CHORUS); }
  void AftRcvVar(const TAG_SUP_PRM&) { AftRcv(AFCT_VARIATION); }
  void AftRcvFlt(const TAG_SUP_PRM&) { AftRcv(AFCT_CUTOFF); }
  void AftRcvQ(const TAG_SUP_PRM&) { AftRcv(AFCT_RESONANCE); }
  void AftRcvAtk(const TAG_SUP_PRM&) { AftRcv(AFCT_AEG_ATTACK); }
  void AftRcvDcy(const TAG_SUP_PRM&) { AftRcv(AFCT_AEG_DECAY); }
  void AftRcvDrumEq(const TAG_SUP_PRM&) { AftRcv(AFCT_DRUM_EQ); }
  void AftRcvHfc(const TAG_SUP_PRM&) { AftRcv(AFCT_CUTOFF); }

  static const TAG_SUP_PRM dsuXprTbl[kParameterCount];

  EACH_SETUP* record = nullptr;
  uint8_t note = 0;
  DRUMS_C* kit = nullptr;

 protected:
  uint8_t* Bytes() { return record->b; }
};

class INT_SETUP_RAM : public INT_SETUP {
 public:
  void Init(DRUMS_C* kit, int index) override;
  void RcvMessage(uint8_t parameter, uint8_t value) override;
  // Reads its own record; the argument is not used.
  uint8_t GetMessage(uint8_t parameter, EACH_SETUP* record) override;
  void CopyEachSetup(const EACH_SETUP* source);

  EACH_SETUP own{};
};
