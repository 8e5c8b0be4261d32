#pragma once

// Lowers this process's limit of open files while it lives, so that only `spare` more files
// open and the next fails with "Too many open files", as in a process that used up its file
// handles. Keep its life short: it holds for every thread.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace testsupport {

class OpenFileLimit {
 public:
  explicit OpenFileLimit(int spare) {
    getrlimit(RLIMIT_NOFILE, &saved_);
    // A new file takes the lowest free number; the limit stops the numbers, not the count.
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ::close(lowestFree);
    rlimit lowered = saved_;
    lowered.rlim_cur = static_cast<rlim_t>(lowestFree + spare);
    setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~OpenFileLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }
  OpenFileLimit(const OpenFileLimit&) = delete;
  OpenFileLimit& operator=(const OpenFileLimit&) = delete;

 private:
  rlimit saved_{};
};

}  // namespace testsupport
