#pragma once

#include <cstdint>

class DRV_CH_C;
class UTG_C;

// LFO driver of one channel: the voice's own vibrato, tremolo and wah (the
// envelope depths, after a delay and fade-in) and the part's controller
// modulation (the plain depths), each in three stages; the GS variant replaces
// the controller stage of delay, vibrato depth, rate and the controller depths.
class DRV_LFO {
 public:
  virtual ~DRV_LFO() = default;
  virtual void Init(DRV_CH_C* ch, UTG_C* tg, unsigned char lfoCount);  // slot 0
  virtual void SetKeyOn();                                             // 1
  virtual void SetKeyOnLt() { SetKeyOn(); }                            // 2
  virtual void SetKeyOnRt(DRV_CH_C* left);                             // 3
  virtual void ChgRealTimeEgPmd();                                     // 4
  virtual void ChgRealTimeEgAmd();                                     // 5
  virtual void ChgRealTimeEgCmd();                                     // 6
  virtual void ChgRealTimeFrq();                                       // 7
  virtual void ChgRealTimePmd();                                       // 8
  virtual void ChgRealTimeAmd();                                       // 9
  virtual void ChgRealTimeCmd();                                       // 10
  virtual void Empty11() {}                                            // 11
  virtual void Empty12() {}                                            // 12
  virtual int16_t CalcVceFixedEgDelayTime();
  virtual int16_t ReflectCtrlrEgDelayTime(short delay);
  virtual int16_t CalcVceFixedEgFadeInTime();
  virtual int16_t ReflectCtrlrEgFadeInTime(short fade) { return fade; }
  virtual int16_t CalcVceFixedEgPmd(int) { return 0; }
  virtual int16_t ReflectVceVariableEgPmd(short fixed);
  virtual int16_t ReflectCtrlrEgPmd(short depth);
  virtual int16_t CalcVceFixedEgAmd(int) { return 0; }
  virtual int16_t ReflectVceVariableEgAmd(short fixed);
  virtual int16_t ReflectCtrlrEgAmd(short depth) { return depth; }
  virtual int32_t CalcVceFixedEgCmd(int) { return 0; }
  virtual int32_t ReflectVceVariableEgCmd(int fixed);
  virtual int32_t ReflectCtrlrEgCmd(int depth) { return depth; }
  virtual int32_t CalcVceFixedFreq() { return 0; }
  virtual int32_t ReflectVceVariableFreq(int);
  virtual int32_t ReflectCtrlrFreq(int frequency);
  virtual int16_t CalcVceFixedPmd() { return 0; }
  virtual int16_t ReflectVceVariablePmd(short fixed) { return fixed; }
  virtual int16_t ReflectCtrlrPmd(short depth);
  virtual int16_t CalcVceFixedAmd() { return 0; }
  virtual int16_t ReflectVceVariableAmd(short fixed) { return fixed; }
  virtual int16_t ReflectCtrlrAmd(short depth);
  virtual int32_t CalcVceFixedCmd() { return 0; }
  virtual int32_t ReflectVceVariableCmd(int fixed) { return fixed; }
  virtual int32_t ReflectCtrlrCmd(int depth);
  virtual void Empty() {}

  // Raw wave types 9..15 play as 0.
  static const uint8_t tCnvLfoWaveType[16];
  static const int32_t tCnvVceLfoFrequency[94];  // index to hundredths of a hertz
  static const uint16_t tCnvPartLfoDelayFadeInTime[128];
  static const int32_t tCnvPartLfoFrequency[128];

  // Part 64 passes the value; above 64 raises it to at least the entry, below
  // 64 lowers it to at most the entry.
  static int32_t Limit(int32_t value, int v, int32_t entry);

  struct Entry {
    int16_t cleared;
    int16_t delay[2], fade[2];   // fixed, clamped
    int16_t egPmd[2], egAmd[2];  // fixed, voice-variable
    int32_t egCmd[2];
    int32_t freqIndex, frequency;
    int16_t pmd[2], amd[2];
    int32_t cmd[2];
  };

  UTG_C* tg = nullptr;
  DRV_CH_C* ch = nullptr;
  uint8_t served = 0;
  uint8_t lfoCount = 0;
  Entry entries[2] = {};

 protected:
  uint8_t PartPrm(int number) const;

 private:
  // Stages 2 and 3 of one quantity from its kept fixed value.
  int16_t EgPmd(Entry& e);
  int16_t EgAmd(Entry& e);
  int16_t EgCmd(Entry& e);
  int32_t Frequency(Entry& e);
  int16_t Pmd(Entry& e);
  int16_t Amd(Entry& e);
  int16_t Cmd(Entry& e);
};

class DRV_LFO_GS : public DRV_LFO {
 public:
  void Init(DRV_CH_C* channel, UTG_C* owner, unsigned char count) override {
    DRV_LFO::Init(channel, owner, count);
  }
  int16_t ReflectCtrlrEgDelayTime(short delay) override;
  int16_t ReflectCtrlrEgPmd(short depth) override;
  int32_t ReflectCtrlrFreq(int frequency) override;
  int16_t ReflectCtrlrPmd(short depth) override;
  int16_t ReflectCtrlrAmd(short depth) override;
  int32_t ReflectCtrlrCmd(int depth) override;

  static const uint8_t tGsPcDelayType[128];
  static const int16_t tGsCnvtVibDelayRkToUtg[3][128];
  static const int16_t tGsCnvtVibDelayLfoRnd[128];
  static const int16_t tGsCnvtVibDepthRkToUtg[128];
  static const uint8_t tGsPcLfoSpeed[128];
  static const int16_t tGsCnvtLfoFreqRkToUtg[166];
};
