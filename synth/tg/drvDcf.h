#pragma once

#include <cstdint>

class DRV_CH_C;
class UTG_C;

// Filter driver of one channel. Until the filter computation is built every
// filter is an open low-pass at unit gain.
class DRV_DCF {
 public:
  void Init(DRV_CH_C* ch, UTG_C* tg, unsigned char count);
  void SetKeyOn();
  void SetKeyOnRt(DRV_CH_C* left);
  void ChgRealTimeCutoff() {}
  void ChgRealTimeResonance() {}
  void ChgRealTimeDcfCat() {}

  UTG_C* tg = nullptr;
  DRV_CH_C* ch = nullptr;
  uint8_t served = 0;
  uint8_t dcfCount = 0;
};
