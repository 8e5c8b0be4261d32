#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport {

// Ends the process when a round of work outlives its deadline: a round stuck on a lock or a
// join never returns to fail on its own. The first round starts with the watch.
class HangWatchdog {
 public:
  explicit HangWatchdog(std::chrono::milliseconds deadline);
  ~HangWatchdog();
  HangWatchdog(const HangWatchdog&) = delete;
  HangWatchdog& operator=(const HangWatchdog&) = delete;

  // The round's number names it in the message at the end.
  void startRound(int round);

 private:
  void watch();

  const std::chrono::milliseconds deadline_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int round_ = 0;
  bool finished_ = false;
  std::thread thread_;
};

}  // namespace testsupport
