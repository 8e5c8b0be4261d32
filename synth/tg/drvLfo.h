#pragma once

#include <cstdint>

class DRV_CH_C;
class UTG_C;

// LFO driver of one channel. Until the modulation computation is built every
// depth stays 0.
class DRV_LFO {
 public:
  virtual ~DRV_LFO() = default;
  virtual void Init(DRV_CH_C* ch, UTG_C* tg, unsigned char lfoCount);  // slot 0
  virtual void SetKeyOn();                                             // 1
  virtual void SetKeyOnLt() { SetKeyOn(); }                            // 2
  virtual void SetKeyOnRt(DRV_CH_C* left);                             // 3
  virtual void ChgRealTimeEgPmd() {}                                   // 4
  virtual void ChgRealTimeEgAmd() {}                                   // 5
  virtual void ChgRealTimeEgCmd() {}                                   // 6
  virtual void ChgRealTimeFrq() {}                                     // 7
  virtual void ChgRealTimePmd() {}                                     // 8
  virtual void ChgRealTimeAmd() {}                                     // 9
  virtual void ChgRealTimeCmd() {}                                     // 10
  virtual void Empty11() {}                                            // 11
  virtual void Empty12() {}                                            // 12

  UTG_C* tg = nullptr;
  DRV_CH_C* ch = nullptr;
  uint8_t served = 0;
  uint8_t lfoCount = 0;
};

class DRV_LFO_GS : public DRV_LFO {};
