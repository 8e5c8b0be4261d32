#pragma once

#include <cstdint>

#include "synth/tg/apart.h"
#include "synth/tg/ctrlr.h"

class TQD_C;

// One part of a part group: its parameters, controllers and voice keys.
class PART_C : public APART_C {
 public:
  void Init(TQD_C* group, uint8_t partNumber, uint8_t indexInGroup, uint8_t reset);
  // One stored parameter by reception row and number; fallback when there is none.
  uint8_t GetMessage(uint8_t row, uint8_t number, uint8_t fallback);
  void RcvMessage(uint8_t kind, uint8_t a, uint8_t b, uint8_t c);

  TQD_C* group = nullptr;
  uint8_t partNumber = 0;
  uint8_t indexInGroup = 0;
  CTRLR_C ctrlr;
};
