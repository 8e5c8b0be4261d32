#pragma once

#include <cstdint>

class DRV_CH_C;
class UTG_C;
struct UTG_D_CNCTN;

using UTG_D_EVENT = uint32_t;  // 0 key on, 1 real-time change

// Amplitude driver of one channel. Until the level computation is built every
// channel plays at full level.
class DRV_AMP {
 public:
  virtual ~DRV_AMP() = default;
  virtual void Init(DRV_CH_C* ch, UTG_C* tg);                                    // slot 0
  virtual void SetKeyOn(UTG_D_CNCTN* connection);                                // 1
  virtual void SetKeyOnLt(UTG_D_CNCTN* connection) { SetKeyOn(connection); }     // 2
  virtual void SetKeyOnRt(UTG_D_CNCTN* connection, DRV_CH_C* left);              // 3
  virtual void ChgRealTimeAmp(UTG_D_CNCTN* connection);                          // 4
  virtual void Empty5() {}                                                       // 5
  virtual void Empty6() {}                                                       // 6
  virtual int16_t ReflectCtrlrAmp(short amplitude, UTG_D_CNCTN*, UTG_D_EVENT) {  // 7
    return amplitude;
  }

  UTG_C* tg = nullptr;
  DRV_CH_C* ch = nullptr;
  int16_t fixedAmp = 0;
  int16_t variableAmp = 0;
  int16_t velocityPart = 0;
  int16_t naturalAdjust = 0;
};

class DRV_AMP_NTRL : public DRV_AMP {};
