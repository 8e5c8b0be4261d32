#pragma once

#include "synth/tg/internal/utgTypes.h"

class UTG_C;

// The tone generator's debug hooks: callers keep their calls, the hooks do nothing.
class DBG_C {
 public:
  void Init(UTG_C* tg) { owner = tg; }
  void MidiOut(unsigned char*, unsigned) {}
  void SetMsgBuf(MSG_TYPE) {}
  void SpeedBegin() {}
  void SpeedEnd() {}
  void TimeBunpuBegin() {}
  void TimeBunpuEnd() {}
  void MeasureTm(unsigned, unsigned) {}
  void ResetTgOccupiedTm() {}
  void LogRecStart() {}
  void LogPeriodicCnt(unsigned) {}
  void LogPeriodicCnt2(unsigned) {}

  UTG_C* owner = nullptr;
};
