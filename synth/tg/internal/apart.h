#pragma once

#include <cstdint>

// What the ordinary parts and the audio-input part share: the effect resources
// read volume, pan and sends of either kind by parameter number.
class APART_C {
 public:
  virtual ~APART_C() = default;
  virtual void InitPartPrm(int number, uint8_t reset) = 0;
  virtual uint8_t GetPartPrm(int number) = 0;
  // Stores through the parameter's receive rule only: no check, no after-receive.
  virtual void SetPartPrm(int number, uint8_t value) = 0;
};
