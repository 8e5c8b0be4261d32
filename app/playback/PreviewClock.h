#pragma once

#include "core/model/types.h"

// Time as the preview dispatcher sees it. Tests put a clock of their own in place so that
// schedules are exact and nothing sleeps; the real one is the host clock.
class PreviewClock {
 public:
  virtual ~PreviewClock() = default;
  virtual u64 nowMicroseconds();
  // Towards the next event's time.
  virtual void sleepMilliseconds(u32 milliseconds);
  // One poll of an empty queue.
  virtual void idle();
};
