#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

// For work that the fault under test holds for ever (an open of a FIFO, a lock never freed):
// once the deadline passes before the rescue is destroyed, a thread of its own runs the rescue,
// which takes the obstacle away, so that the case fails at its deadline instead of hanging its
// suite. The rescue runs beside the held work: it may only undo what the case made.
class DeadlineRescue {
 public:
  DeadlineRescue(std::chrono::milliseconds deadline, std::function<void()> rescue);
  ~DeadlineRescue();
  DeadlineRescue(const DeadlineRescue&) = delete;
  DeadlineRescue& operator=(const DeadlineRescue&) = delete;

  // Whether the deadline passed and the rescue ran.
  bool rescued() const { return rescued_; }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool ending_ = false;
  std::atomic<bool> rescued_{false};
  std::thread watch_;
};

// A rescue's step: opens the FIFO at the path for writing and closes it again, so that a reader
// waiting in its open goes on (and reads its end). Nothing happens where no FIFO is.
void freeFifoReaders(const std::string& path);

}  // namespace testsupport
