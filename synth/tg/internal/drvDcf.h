#pragma once

#include <cstdint>

class DRV_CH_C;
class UTG_C;

// Filter driver of one channel: type, cutoff and resonance of up to two filters
// from the voice's filter block, moved by key, velocity, soft pedal, the drum
// set-up of the note and the part's cutoff and resonance controls.
class DRV_DCF {
 public:
  void Init(DRV_CH_C* ch, UTG_C* tg, unsigned char count);
  void SetKeyOn();
  void SetKeyOnRt(DRV_CH_C* left);
  void ChgRealTimeCutoff();
  void ChgRealTimeResonance();
  void ChgRealTimeDcfCat() {}

  // Raw filter type to the voice generator's; raw 10 is a high-pass without
  // resonance.
  static const uint8_t tCnvDcfFilterType[16];

  struct Filter {
    uint8_t rawType;
    int16_t softPedalScaling;
    int32_t fixedCutoff;     // key, velocity and soft-pedal offset, cents
    int32_t variableCutoff;  // 4800..19200
    int16_t ctrlrCutoff;     // always 0
    int16_t resonance;       // 16..140
  };

  UTG_C* tg = nullptr;
  DRV_CH_C* ch = nullptr;
  uint8_t served = 0;
  uint8_t dcfCount = 0;
  Filter filters[2] = {};

 private:
  int32_t OffsetTerm(int tableAt, int index, int depth) const;
  int32_t CalcVceFixedCutoff(int i, int16_t softScaling) const;
  int32_t ReflectVceVariableCutoff(int i);
  int16_t ReflectCtrlrCutoff(int i) const;
  int16_t ReflectVceVariableResonance(int i);
  int16_t ReflectCtrlrResonance(int i) const;
};
