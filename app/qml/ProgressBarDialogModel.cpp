/*
 * Keeps a popup's step count and its maximum. Neither write checks one against the other, so the
 * count may pass the maximum.
 */
#include "app/qml/ProgressBarDialogModel.h"

ProgressBarDialogModel::ProgressBarDialogModel(qint32 progressMax, QObject* parent)
    : DialogModel(parent), progressMax_(progressMax) {}

void ProgressBarDialogModel::setProgressCnt(qint32 count) {
  progressCnt_ = count;
  emit progressChanged();
}

void ProgressBarDialogModel::setProgressMax(qint32 maximum) {
  if (progressMax_ == maximum) return;
  progressMax_ = maximum;
  emit progressMaxChanged();
}
