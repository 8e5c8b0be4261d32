#pragma once

#include <cstdint>

class DRV_CH_C;
class UTG_C;

// Pitch envelope driver of one channel: hold, three rates and four levels from the
// voice's pitch block, scaled by key and velocity and offset by the part; a legato
// key on continues the previous channel's envelope from the segment it reached.
class DRV_PEG {
 public:
  virtual ~DRV_PEG() = default;
  virtual void Init(DRV_CH_C* ch, UTG_C* tg);                              // slot 0
  virtual void SetKeyOn();                                                 // 1
  virtual void SetKeyOnLt() { SetKeyOn(); }                                // 2
  virtual void SetKeyOnRt(DRV_CH_C* left);                                 // 3
  virtual void SetKeyOnRtPrtm(DRV_CH_C* left) { SetKeyOnRt(left); }        // 4
  virtual void SetKeyOnPrtm(DRV_CH_C* previous);                           // 5
  virtual void SetKeyOnLtPrtm(DRV_CH_C* source) { SetKeyOnPrtm(source); }  // 6
  virtual void SetKeyOff();                                                // 7
  virtual void ChgRealTimePegAtk();                                        // 8
  virtual void ChgRealTimeRls();                                           // 9
  virtual int CalcSegment();                                               // 10

  // Rate limit of a positive part offset 1..64 (entry 0: no limit).
  static const uint8_t tCnvPartPegRate[65];
  // Voice-generator segment as the driver's: 0 key-on delay .. 7 voice idle.
  static const int32_t tCnvDrvPegSegment[8];

  // Portamento states: entered at the second or third segment, at sustain.
  static constexpr uint8_t kPrtmMid = 128, kPrtmSustain = 160;

  UTG_C* tg = nullptr;
  DRV_CH_C* ch = nullptr;
  int32_t keyOff = 0;
  int32_t pegOn = 0;
  int16_t rateScaling = 0;       // K
  int16_t velRateSens = 0;       // V
  int16_t velLevelSens = 0;      // L, 0..128
  int16_t initialLevel[2] = {};  // computed, clamped
  int16_t releaseLevel[2] = {};
  int16_t holdTime[2] = {};  // fixed, used
  int16_t rate1[2] = {}, rate2[2] = {}, rate3[2] = {}, releaseRate[2] = {};
  uint8_t prtmState = 0;

 private:
  bool CalcHoldTo3rdEnable() const;
  void CalcScalings();
  int16_t CalcLvl(int raw) const;
  int16_t PartLevel(int level, int number) const;
  int16_t PartRate(int rate, int number) const;
  int16_t Ctrlr1stRate() const;
  int16_t CtrlrRlsRate() const;
  void CopyScalings(const DRV_PEG& from);
  void CopyRates(const DRV_PEG& from, int first);
};
