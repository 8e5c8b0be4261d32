#pragma once

#include <cstdint>

class TQD_C;

// One drum kit's set-up: a key set-up per drum note.
class DRUMS_C {
 public:
  void Init(TQD_C* group, uint8_t kitNumber, uint8_t reset);
  // Answers a read of one key set-up parameter (TQ drum set-up address); 0 when the
  // note has no key set-up.
  uint8_t GetParameter(uint8_t note, uint8_t address);

  TQD_C* group = nullptr;
  uint8_t kitNumber = 0;
};
