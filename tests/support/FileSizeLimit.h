#pragma once

// Lowers this process's file-size limit while it lives, a real failure for every write past
// it. SIGXFSZ is ignored first, as the application does at its start, so such a write fails
// with "File too large" instead of ending the process. Keep its life short: it holds for
// every thread, the test's own log files among them.

#include <sys/resource.h>

#include "core/project/StagedFile.h"

namespace testsupport {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ignoreFileSizeLimitSignal();
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
};

}  // namespace testsupport
