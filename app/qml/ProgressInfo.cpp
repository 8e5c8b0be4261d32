/*
 * Stores the two step numbers and notifies on real changes only, without checking their range.
 */
#include "app/qml/ProgressInfo.h"

void ProgressInfo::setCurProgress(int value) {
  if (curProgress_ == value) return;
  curProgress_ = value;
  emit curProgresssChanged();
}

void ProgressInfo::setMaxProgress(int value) {
  if (maxProgress_ == value) return;
  maxProgress_ = value;
  emit maxProgressChanged();
}
