#include "app/playback/WakeSignal.h"

#include <chrono>

#include "app/device/hostClock.h"

// Notified under the lock, and the destructor takes it once: a notify still under way on a
// thread that is ending has finished before the condition goes, in a way the thread
// checker can follow even where the join itself is out of its sight.
WakeSignal::~WakeSignal() {
  std::lock_guard lock(lock_);
}

void WakeSignal::notify() {
  std::lock_guard lock(lock_);
  notified_ = true;
  changed_.notify_all();
}

// The host clock is the monotonic clock, which steady_clock also reads.
void WakeSignal::waitUntil(u64 deadlineMicroseconds) {
  std::unique_lock lock(lock_);
  if (deadlineMicroseconds == kNever) {
    changed_.wait(lock, [this] { return notified_; });
  } else {
    const u64 now = Meridel::getHostTimeMicroseconds();
    if (deadlineMicroseconds > now) {
      changed_.wait_for(lock, std::chrono::microseconds(deadlineMicroseconds - now),
                        [this] { return notified_; });
    }
  }
  notified_ = false;
}
