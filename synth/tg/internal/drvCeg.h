#pragma once

#include <cstdint>

class DRV_CH_C;
class UTG_C;

// Cutoff envelope driver of one channel: hold, three rates and four levels from the
// envelope fields of the voice's filter block, scaled by the envelope depth and a
// velocity factor; each rate in three stages (fixed, voice-variable, controller).
// The GS variant replaces the controller stage.
class DRV_CEG {
 public:
  virtual ~DRV_CEG() = default;
  virtual void Init(DRV_CH_C* ch, UTG_C* tg);                              // slot 0
  virtual void SetKeyOn();                                                 // 1
  virtual void SetKeyOnLt() { SetKeyOn(); }                                // 2
  virtual void SetKeyOnRt(DRV_CH_C* left);                                 // 3
  virtual void SetKeyOnRtPrtm(DRV_CH_C* left) { SetKeyOnRt(left); }        // 4
  virtual void SetKeyOnPrtm(DRV_CH_C* source);                             // 5
  virtual void SetKeyOnLtPrtm(DRV_CH_C* source) { SetKeyOnPrtm(source); }  // 6
  virtual void SetKeyOff();                                                // 7
  virtual void ChgRealTimeAtk();                                           // 8
  virtual void ChgRealTimeDcy();                                           // 9
  virtual void ChgRealTimeRls();                                           // 10
  virtual int CalcSegment();                                               // 11
  virtual int16_t ReflectCtrlrHoldTime(short hold) { return hold; }        // 12
  virtual int16_t ReflectCtrlr1stRate(short rate);                         // 13
  virtual int16_t ReflectCtrlr2ndRate(short rate) { return rate; }         // 14
  virtual int16_t ReflectCtrlr3rdRate(short rate);                         // 15
  virtual int16_t ReflectCtrlrRlsRate(short rate);                         // 16

  // Voice-generator segment s as the driver's: s + 1 for 0..6, and 7 as 0.
  static const uint8_t tCnvDrvCegSegment[8];
  static const int16_t tCnvPartRate[128];

  enum Stage { kHold, kRate1, kRate2, kRate3, kRls, kStages };
  static constexpr uint8_t kHeld1st = 0x80, kHeld3rd = 0x20;

  DRV_CH_C* ch = nullptr;
  UTG_C* tg = nullptr;
  uint32_t keyOff = 0;
  uint32_t enabled = 0;
  int16_t rs = 0;   // rate scaling by note
  int16_t vor = 0;  // velocity to the other rates
  int16_t g = 0;    // velocity factor 0..128
  uint32_t firstLevelFalls = 0;
  int16_t fixed[kStages] = {};
  int16_t variable[kStages] = {};
  uint8_t holdFlags = 0;

 protected:
  bool IsDrum() const;
  uint8_t PartPrm(int number) const;
  // Rate limit by a part value: above 64 caps the rate, below 64 (when allowed)
  // raises it to at least the table's entry.
  static int16_t Limit(int rate, int v, int16_t entry, bool raise);

 private:
  void CalcScalings();
  int16_t CalcCegLevel(int level) const;
  void SetRecordRates(int16_t hold, const int16_t* rates);
};

class DRV_CEG_GS : public DRV_CEG {
 public:
  void Init(DRV_CH_C* channel, UTG_C* owner) override { DRV_CEG::Init(channel, owner); }
  int16_t ReflectCtrlrHoldTime(short hold) override { return hold; }
  int16_t ReflectCtrlr1stRate(short rate) override;
  int16_t ReflectCtrlr2ndRate(short rate) override { return rate; }
  int16_t ReflectCtrlr3rdRate(short rate) override;
  int16_t ReflectCtrlrRlsRate(short rate) override;

  static const uint8_t tGSPartTimeToCegRate[128];
};
