#pragma once

#include <cstdint>

class DRV_CH_C;

using UTGD_FS = uint32_t;  // sample-rate index 0..4

// Channel EQ driver of one channel. Until the EQ computation is built the EQ
// stays flat.
class DRV_CEQ {
 public:
  virtual ~DRV_CEQ() = default;
  virtual void Init(DRV_CH_C* ch, UTGD_FS fs, unsigned char stages);  // slot 0
  virtual void SetKeyOnMono();                                        // 1
  virtual void SetKeyOnLt() { SetKeyOnMono(); }                       // 2
  virtual void SetKeyOnRt(DRV_CH_C* left);                            // 3
  virtual void ChgRealTimePtEq() {}                                   // 4
  virtual void ChgRealTimeSetupInstEq() {}                            // 5

  DRV_CH_C* ch = nullptr;
  UTGD_FS fs = 0;
  uint8_t stages = 0;
};
