#pragma once

#include <cstdint>

class DRV_CH_C;
class NKEY_C;
class UTG_C;

using UTGD_DRCTN = uint32_t;  // nonzero: from now on the attenuation can only grow

// Amplitude envelope driver of one channel: rates and levels from the voice's
// amplitude block, key and velocity scaling, drum set-up and part offsets, each
// rate in three stages (fixed, voice-variable, controller); legato key ons
// continue the source channel's envelope.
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
  virtual void SetKeyOff();                                                // 7
  virtual void ChgRealTimePianoDamperMode();                               // 8
  virtual void ChgRealTimeAtk();                                           // 9
  virtual void ChgRealTimeDcy();                                           // 10
  virtual void ChgRealTimeRls();                                           // 11
  virtual int CalcAegLvl(UTGD_DRCTN* direction);                           // 12
  virtual int CalcWaveAegLvl(UTGD_DRCTN* direction);                       // 13
  virtual int CalcSegment();                                               // 14
  virtual void Empty15() {}                                                // 15
  virtual int16_t CalcVceFixedAtkRate();                                   // 16
  virtual int16_t ReflectVceVariableAtk(short fixed);                      // 17
  virtual int16_t ReflectCtrlrAtkRate(short rate);                         // 18
  virtual int16_t CalcVceFixedDcy1Rate();                                  // 19
  virtual int16_t ReflectVceVariableDcy1Rate(short fixed);                 // 20
  virtual int16_t ReflectCtrlrDcy1Rate(short rate);                        // 21
  virtual int16_t CalcVceFixedDcy2Rate();                                  // 22
  virtual int16_t ReflectVceVariableDcy2Rate(short fixed);                 // 23
  virtual int16_t ReflectCtrlrDcy2Rate(short rate);                        // 24
  virtual int16_t CalcVceFixedDcy3Rate() { return 0; }                     // 25
  virtual int16_t ReflectVceVariableDcy3Rate(short fixed);                 // 26
  virtual int16_t ReflectCtrlrDcy3Rate(short rate);                        // 27
  virtual int16_t CalcVceFixedRlsRate() { return 0; }                      // 28
  virtual int16_t ReflectVceVariableReleaseRate(short fixed);              // 29
  virtual int16_t ReflectCtrlrRlsRate(short rate);                         // 30

  // Voice-generator segment s as the driver's: s + 1 for 0..6, and 7 as 0.
  static const uint8_t tCnvDrvAEGSegment[8];
  static const uint8_t tCnvPartAEGAtkRate[64];
  static const uint8_t tCnvPartAEGRlsRate[64];

  enum Stage { kAtk, kDcy1, kDcy2, kDcy3, kRls, kStages };
  static constexpr uint8_t kHoldAtk = 0x80, kHoldDcy1 = 0x40, kHoldDcy2 = 0x20;

  UTG_C* tg = nullptr;
  DRV_CH_C* ch = nullptr;
  unsigned short detectTime = 0;
  uint32_t keyOffState = 0;
  int16_t rs = 0;   // rate scaling by note
  int16_t vor = 0;  // velocity to the other rates
  int16_t fixed[kStages] = {};
  int16_t variable[kStages] = {};
  uint8_t holdFlags = 0;
  uint8_t sustainMode = 0;
  uint32_t ascending = 0;

 protected:
  uint8_t Damper() const;
  uint8_t PartPrm(int number) const;
  bool IsDrum() const;
  virtual uint8_t DamperThreshold() const { return 64; }
  virtual int32_t KeyOffMode(uint8_t damper) const;
  void SetModes();
  void WriteLevels();
  int16_t ReleaseRate(int16_t r5, int16_t r6, int damper) const;
  void UpdateAscending();
  // The level test of a segment: true when the attenuation can only grow.
  bool FallsFrom(int segment) const;
};

class DRV_AEG_GS : public DRV_AEG {
 public:
  void Init(DRV_CH_C* channel, UTG_C* owner, unsigned short time) override {
    DRV_AEG::Init(channel, owner, time);
  }
  int16_t ReflectCtrlrAtkRate(short rate) override;
  int16_t ReflectCtrlrDcy1Rate(short rate) override;
  int16_t ReflectCtrlrDcy2Rate(short rate) override;
  int16_t ReflectCtrlrDcy3Rate(short rate) override { return rate; }
  int16_t ReflectCtrlrRlsRate(short rate) override;

  static const uint8_t tGSAttackTimeToRate[64];
  static const uint8_t tGSReleaseTimeToRate[112];
  static const uint8_t tGSPCReleaseTimeOffset[128];
};

// Natural-instrument voices: the damper counts from 120, and a bank may ask for
// key-off mode 2; piano notes release by their own key's damper felt.
class DRV_AEG_NTRL : public DRV_AEG {
 public:
  void Init(DRV_CH_C* channel, UTG_C* owner, unsigned short time) override {
    DRV_AEG::Init(channel, owner, time);
  }
  int16_t ReflectVceVariableReleaseRate(short fixed) override;

 protected:
  uint8_t DamperThreshold() const override { return 120; }
  int32_t KeyOffMode(uint8_t damper) const override;

 private:
  const NKEY_C* PianoNkey() const;
};
