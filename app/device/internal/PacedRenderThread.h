#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Meridel {

// Runs one render cycle per period on a thread of its own, never more than `periodsAhead`
// periods ahead of the monotonic clock: an output that does not block (a file, a PCM
// without timing) then still plays in real time, and one that blocks is left to do so.
class PacedRenderThread {
 public:
  // cycle answers false to end the thread (the output failed).
  using Cycle = std::function<bool()>;

  ~PacedRenderThread() { stop(); }

  void start(std::chrono::nanoseconds period, int periodsAhead, Cycle cycle);
  // Returns once the thread has ended; no cycle runs afterwards.
  void stop();

 private:
  void run(std::chrono::nanoseconds period, int periodsAhead, const Cycle& cycle);

  std::mutex lock_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace Meridel
