#include "core/convert/progress.h"

#include <atomic>

namespace {
// Atomic: the window sets it on its own thread while the transfer thread may be building an
// image. The count is only touched under the core's lock.
std::atomic<ProgressCallback> sProgressFuncPtr = nullptr;
int curProgress = 0;
}  // namespace

void setProgressCB(ProgressCallback callback) {
  sProgressFuncPtr = callback;
}

void initProgress() {
  curProgress = 0;
}

void updateProgress() {
  const ProgressCallback callback = sProgressFuncPtr.load();
  if (callback == nullptr) return;
  callback(curProgress, kProgressTotal);
  ++curProgress;
}
