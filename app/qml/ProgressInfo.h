#pragma once

#include <QObject>

// Steps of the running conversion, as the progress views show them. The notify names keep
// the spelling the views bind to.
class ProgressInfo : public QObject {
  Q_OBJECT
  Q_PROPERTY(int curProgress READ curProgress WRITE setCurProgress NOTIFY curProgresssChanged)
  Q_PROPERTY(int maxProgress READ maxProgress WRITE setMaxProgress NOTIFY maxProgressChanged)

 public:
  using QObject::QObject;

  int curProgress() const { return curProgress_; }
  int maxProgress() const { return maxProgress_; }
  void setCurProgress(int value);
  void setMaxProgress(int value);

 signals:
  void curProgresssChanged();
  void maxProgressChanged();

 private:
  int curProgress_ = 0;
  int maxProgress_ = 5;
};
