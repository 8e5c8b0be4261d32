#pragma once

#include <cstdint>

class PART_C;

// A part's controllers: bend, wheels, pressure and the assignable controllers.
class CTRLR_C {
 public:
  void Init(PART_C* part, uint8_t reset);
  // The raw value of a source: 0 the bend, 1 the note's pressure, 2-5 the bytes.
  int16_t GetCtrlrValue(uint8_t source, uint8_t note);

  PART_C* part = nullptr;
};
