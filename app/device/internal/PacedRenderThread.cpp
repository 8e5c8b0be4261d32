/*
 * Paces a callback on one worker thread until it returns false or stop is called. stopping_,
 * guarded by lock_, is both the wait's predicate and the end signal.
 */
#include "app/device/internal/PacedRenderThread.h"

namespace Meridel {

void PacedRenderThread::start(std::chrono::nanoseconds period, int periodsAhead, Cycle cycle) {
  stop();
  {
    std::lock_guard lock(lock_);
    stopping_ = false;
  }
  thread_ = std::thread(
      [this, period, periodsAhead, cycle = std::move(cycle)] { run(period, periodsAhead, cycle); });
}

void PacedRenderThread::stop() {
  {
    std::lock_guard lock(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void PacedRenderThread::run(std::chrono::nanoseconds period, int periodsAhead, const Cycle& cycle) {
  const auto origin = std::chrono::steady_clock::now();
  for (long long done = 0;; ++done) {
    // Deadlines count from the fixed origin, so lateness does not add up. With periodsAhead 2,
    // cycles 0 to 2 run at once and cycle 3 waits one period.
    const auto earliest = origin + period * (done - periodsAhead);
    {
      std::unique_lock lock(lock_);
      if (wake_.wait_until(lock, earliest, [this] { return stopping_; })) return;
    }
    if (!cycle()) return;
  }
}

}  // namespace Meridel
