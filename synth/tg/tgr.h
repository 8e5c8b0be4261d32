#pragma once

#include <cstdint>

class UTG_C;
class APART_C;

// An effect resource a part can own; its kind says which effect path it is.
struct TGR_RSC {
  uint8_t kind;
};

// The effect resources: connect parts to the reverb, chorus, variation and
// insertion paths of the effect unit. Until they are built every part keeps the
// normal connection with the variation as a system effect, and the part changes
// the resources would pass on reach nothing.
class TGR_M {
 public:
  void Init(UTG_C* tg);
  void Reset();
  void ChgPart(uint8_t slot, uint8_t kind, APART_C* part);
  void ChgVol(APART_C*) {}
  void ChgPan(APART_C*) {}
  void ChgDry(APART_C*) {}
  void ChgRev(APART_C*) {}
  void ChgCho(APART_C*) {}
  void ChgVar(APART_C*) {}
  void ChgIndiv(APART_C*) {}
  void ChgIndivEnable(uint8_t, uint8_t) {}
  void ChgVarSysIns(uint8_t) {}
  uint8_t GetVarSysIns() { return 1; }  // 0 would mean the variation is an insertion
  TGR_RSC* SearchRsc(APART_C*, uint8_t) { return nullptr; }

  UTG_C* owner = nullptr;
};
