#pragma once

#include <cstdint>

class DRV_CH_C;
class UTG_C;

using UTGD_DRCTN = uint32_t;  // nonzero: the level is rising

// Amplitude envelope driver of one channel. Until the envelope computation is
// built it writes an envelope that starts at full level and holds it.
class DRV_AEG {
 public:
  virtual ~DRV_AEG() = default;
  virtual void Init(DRV_CH_C* ch, UTG_C* tg, unsigned short detectTime);   // slot 0
  virtual void SetKeyOn();                                                 // 1
  virtual void SetKeyOnLt() { SetKeyOn(); }                                // 2
  virtual void SetKeyOnRt(DRV_CH_C* left);                                 // 3
  virtual void SetKeyOnRtPrtm(DRV_CH_C* left) { SetKeyOnRt(left); }        // 4
  virtual void SetKeyOnPrtm(DRV_CH_C* source);                             // 5
  virtual void SetKeyOnLtPrtm(DRV_CH_C* source) { SetKeyOnPrtm(source); }  // 6
  virtual void SetKeyOff() {}                                              // 7
  virtual void ChgRealTimePianoDamperMode() {}                             // 8
  virtual void ChgRealTimeAtk() {}                                         // 9
  virtual void ChgRealTimeDcy() {}                                         // 10
  virtual void ChgRealTimeRls() {}                                         // 11
  virtual int CalcAegLvl(UTGD_DRCTN* direction);                           // 12
  virtual int CalcWaveAegLvl(UTGD_DRCTN* direction);                       // 13
  virtual int CalcSegment();                                               // 14

  // Voice-generator segment s as the driver's: s + 1 for 0..6, and 7 as 0.
  static const uint8_t tCnvDrvAEGSegment[8];

  UTG_C* tg = nullptr;
  DRV_CH_C* ch = nullptr;
  unsigned short detectTime = 0;
};

class DRV_AEG_GS : public DRV_AEG {};
class DRV_AEG_NTRL : public DRV_AEG {};
