/*
 * A watching thread waits for the destructor's signal or the deadline, and runs the rescue when
 * the deadline comes first.
 */
#include "tests/support/DeadlineRescue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace testsupport {

DeadlineRescue::DeadlineRescue(std::chrono::milliseconds deadline, std::function<void()> rescue)
    : watch_([this, deadline, rescue = std::move(rescue)] {
        std::unique_lock lock(mutex_);
        if (ended_.wait_for(lock, deadline, [this] { return ending_; })) return;
        rescued_ = true;
        // Released so that the destructor can set ending_ meanwhile; its join still waits for the
        // rescue to return.
        lock.unlock();
        rescue();
      }) {}

DeadlineRescue::~DeadlineRescue() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  ended_.notify_all();
  watch_.join();
}

void freeFifoReaders(const std::string& path) {
  struct stat entry {};
  if (::stat(path.c_str(), &entry) != 0 || !S_ISFIFO(entry.st_mode)) return;
  // Without O_NONBLOCK this open would itself wait when no reader is there.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
}

}  // namespace testsupport
