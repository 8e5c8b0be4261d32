#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

// One single-shot timer per song channel that puts its lamp out a while after the channel's
// last note-on. The timers live on the thread that made this object; other threads reach
// them through the start and stop signals.
class TrackOffTimer : public QObject {
  Q_OBJECT

 public:
  static constexpr int kChannels = 16;
  static constexpr int kLampMilliseconds = 1000;

  explicit TrackOffTimer(int lampMilliseconds = kLampMilliseconds, QObject* parent = nullptr);

  const QTimer* timer(int trkNo) const { return timers_.value(trkNo); }

 signals:
  void trackOffSignal(int trkNo);
  void startSignal(int trkNo);
  void stopSignal(int trkNo);

 public slots:
  void startTimerSlot(int trkNo);
  void stopTimerSlot(int trkNo);

 private:
  QList<QTimer*> timers_;
  int lampMilliseconds_;
};
