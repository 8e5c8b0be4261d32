#pragma once

#include <cstdint>

class UTG_C;
class APART_C;

// The effect resources: connect parts to the reverb, chorus, variation and
// insertion paths of the effect unit.
class TGR_M {
 public:
  void Init(UTG_C* tg);
  void Reset();
  void ChgPart(uint8_t slot, uint8_t kind, APART_C* part);

  UTG_C* owner = nullptr;
};
