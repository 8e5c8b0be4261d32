#pragma once

#include <QtGlobal>

#include "app/qml/DialogModel.h"

// A popup with a step counter: the popup shows it as a bar and reads "finished" once the
// count reaches the maximum. A count write always notifies, like the message.
class ProgressBarDialogModel : public DialogModel {
  Q_OBJECT
  Q_PROPERTY(qint32 progressCnt_ READ progressCnt WRITE setProgressCnt NOTIFY progressChanged)
  Q_PROPERTY(qint32 progressMax_ READ progressMax WRITE setProgressMax NOTIFY progressMaxChanged)

 public:
  explicit ProgressBarDialogModel(qint32 progressMax, QObject* parent = nullptr);

  qint32 progressCnt() const { return progressCnt_; }
  qint32 progressMax() const { return progressMax_; }
  void setProgressCnt(qint32 count);
  void setProgressMax(qint32 maximum);

 signals:
  void progressChanged();
  void progressMaxChanged();

 private:
  qint32 progressCnt_ = 0;
  qint32 progressMax_;
};
