#pragma once

#include <cstdint>

class DRV_CH_C;
class UTG_C;

// Cutoff envelope driver of one channel. Until the envelope computation is built
// the envelope stays off.
class DRV_CEG {
 public:
  virtual ~DRV_CEG() = default;
  virtual void Init(DRV_CH_C* ch, UTG_C* tg);                              // slot 0
  virtual void SetKeyOn();                                                 // 1
  virtual void SetKeyOnLt() { SetKeyOn(); }                                // 2
  virtual void SetKeyOnRt(DRV_CH_C* left);                                 // 3
  virtual void SetKeyOnRtPrtm(DRV_CH_C* left) { SetKeyOnRt(left); }        // 4
  virtual void SetKeyOnPrtm(DRV_CH_C*) { SetKeyOn(); }                     // 5
  virtual void SetKeyOnLtPrtm(DRV_CH_C* source) { SetKeyOnPrtm(source); }  // 6
  virtual void SetKeyOff() {}                                              // 7
  virtual void ChgRealTimeAtk() {}                                         // 8
  virtual void ChgRealTimeDcy() {}                                         // 9
  virtual void ChgRealTimeRls() {}                                         // 10
  virtual int CalcSegment();                                               // 11

  // Voice-generator segment s as the driver's: s + 1 for 0..6, and 7 as 0.
  static const uint8_t tCnvDrvCegSegment[8];

  DRV_CH_C* ch = nullptr;
  UTG_C* tg = nullptr;
};

class DRV_CEG_GS : public DRV_CEG {};
