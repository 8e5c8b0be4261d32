#pragma once

#include <cstdint>

class UTG_C;

// The channel assignment: hands out tone-generator channels and steals them.
class ASGN_M {
 public:
  void Init(UTG_C* tg);
  uint8_t GetPolyNum();  // channels in use
  uint8_t GetPolyMax();  // peak polyphony

  UTG_C* owner = nullptr;
};
