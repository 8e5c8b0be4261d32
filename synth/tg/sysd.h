#pragma once

#include <cstdint>

// A part group's system data: master tuning, volume and the other group values.
class TQD_C;

class SYSD_C {
 public:
  void Init(TQD_C* group, uint8_t groupNumber, uint8_t reset);
  uint8_t GetMessage(uint8_t table, uint8_t number);
  void RcvMessage(uint8_t table, uint8_t number, uint8_t value);
};
