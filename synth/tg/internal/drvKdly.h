#pragma once

#include <cstdint>

class DRV_CH_C;

// Key-on delay of one channel, from its bank (10 ms units).
class DRV_KDLY {
 public:
  static constexpr int16_t kMaxDelay = 2000;

  void Init(DRV_CH_C* ch);
  void SetKeyOn();
  void SetKeyOnRt(DRV_CH_C* left);
  int16_t CalcVceFixedKeyOnDelayTime() const;

  DRV_CH_C* ch = nullptr;
  int16_t fixedDelay = 0;
  int16_t delayUsed = 0;
};
