#pragma once

#include "core/model/types.h"

class WakeSignal;

// Time as the playback threads see it. Tests put a clock of their own in place so that
// schedules are exact and nothing sleeps; the real one is the host clock.
class PreviewClock {
 public:
  virtual ~PreviewClock() = default;
  virtual u64 nowMicroseconds();
  // Towards the next event's time.
  virtual void sleepMilliseconds(u32 milliseconds);
  // Until the clock reaches deadline (WakeSignal::kNever: no deadline) or wake is notified.
  // Every caller checks its work again afterwards, so a clock may return sooner.
  virtual void waitUntil(u64 deadline, WakeSignal& wake);
};
