/*
 * Runs a thread that aborts the process when neither a new round nor the destructor arrives in
 * time. Both change the state under the mutex and then wake the thread.
 */
#include "tests/support/HangWatchdog.h"

#include <cstdio>
#include <cstdlib>

namespace testsupport {

HangWatchdog::HangWatchdog(std::chrono::milliseconds deadline)
    : deadline_(deadline), thread_([this] { watch(); }) {}

HangWatchdog::~HangWatchdog() {
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void HangWatchdog::startRound(int round) {
  {
    std::lock_guard lock(mutex_);
    round_ = round;
  }
  changed_.notify_all();
}

void HangWatchdog::watch() {
  std::unique_lock lock(mutex_);
  while (!finished_) {
    const int round = round_;
    // A stray wake-up does not restart the deadline; only a different round number does, so
    // starting the same number again gains no time.
    if (!changed_.wait_for(lock, deadline_, [&] { return finished_ || round_ != round; })) {
      std::fprintf(stderr, "round %d did not end within its deadline\n", round);
      std::abort();
    }
  }
}

}  // namespace testsupport
