#pragma once

#include <cstdint>

#include "synth/tg/apart.h"

class UTG_C;

// Setting record of the audio-input part.
struct AD_PART_SETTING {
  uint8_t reserved;
};

// The audio-input part (part 17, part byte E0H).
class ADP_C : public APART_C {
 public:
  void Init(UTG_C* tg, uint8_t partNumber, const AD_PART_SETTING* setting);
  uint8_t GetMessage(uint8_t row, uint8_t number);
  void RcvMessage(uint8_t kind, uint8_t a, uint8_t b);
  // Its parameters are not built yet: reads give 0, writes change nothing.
  void InitPartPrm(int, uint8_t) override {}
  uint8_t GetPartPrm(int) override { return 0; }
  void SetPartPrm(int, uint8_t) override {}

  UTG_C* owner = nullptr;
  uint8_t partNumber = 17;
  const AD_PART_SETTING* setting = nullptr;
};

extern const AD_PART_SETTING tAdpSetting;
