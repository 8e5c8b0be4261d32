#pragma once

#include <condition_variable>
#include <mutex>

#include "core/model/types.h"

// Wakes the one thread that waits on it. A notice given while nobody waits is kept for the
// next wait, so a thread that checked its work and then waits cannot miss it.
class WakeSignal {
 public:
  static constexpr u64 kNever = ~u64{0};

  WakeSignal() = default;
  ~WakeSignal();

  void notify();
  // Until a notice comes (and is used up) or the host clock reaches deadlineMicroseconds.
  void waitUntil(u64 deadlineMicroseconds);

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool notified_ = false;
};
