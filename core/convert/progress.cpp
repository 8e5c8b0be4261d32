#include "core/convert/progress.h"

namespace {
ProgressCallback sProgressFuncPtr = nullptr;
int curProgress = 0;
}  // namespace

void setProgressCB(ProgressCallback callback) {
  sProgressFuncPtr = callback;
}

void initProgress() {
  curProgress = 0;
}

void updateProgress() {
  if (sProgressFuncPtr == nullptr) return;
  sProgressFuncPtr(curProgress, kProgressTotal);
  ++curProgress;
}
