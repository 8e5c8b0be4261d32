#pragma once

#include <cstdint>

#include "synth/tg/internal/asgnObj.h"
#include "synth/tg/internal/cTimer.h"

class CKEY_C;
class NKEY_C;
class PART_C;
class UTG_C;

// The channel assignment manager: maps the 32 tone-generator channels to the
// entries of its assignment object and runs the object's periodic liberation.
class ASGN_M {
 public:
  void Init(UTG_C* tg);
  ASGNC_C* LinkChKey(uint16_t channel, CKEY_C* key);
  uint8_t GetNewCkey(CKEY_C** out, ASS_IF_PRM* prm, uint8_t n);
  void RlsNucc(CKEY_C* key, PART_C* part);
  void LnkNucc(CKEY_C* key, PART_C* part);
  CKEY_C* LiberateCkey(uint16_t k, ASS_IF_PRM* prm);
  NKEY_C* GetNewNkey();
  uint32_t GetPolyNum() const { return obj.useCount; }
  uint32_t GetPolyMax();
  uint16_t GetChLevel(CKEY_C* key);
  void ChgMaxCh(uint16_t object, uint16_t n);
  void ResetPeak() { peak = 0; }
  void Periodic();

  struct MapEntry {
    uint16_t entry;
    uint16_t object;
  };

  int32_t peak = 0;
  MapEntry map[32] = {};
  ASGN_OBJ_C obj;
  CTimer timer;
  UTG_C* owner = nullptr;

 private:
  ASGNC_C* EntryOf(CKEY_C* key);
};
