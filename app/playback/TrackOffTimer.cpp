/*
 * Restarts a channel's timer on each start request and turns its timeout into trackOffSignal with
 * the channel number, so repeated notes keep pushing the lamp's end back.
 */
#include "app/playback/TrackOffTimer.h"

TrackOffTimer::TrackOffTimer(int lampMilliseconds, QObject* parent)
    : QObject(parent), lampMilliseconds_(lampMilliseconds) {
  for (int i = 0; i < kChannels; ++i) {
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timers_.append(timer);
    connect(
        timer, &QTimer::timeout, this, [this, i] { emit trackOffSignal(i); }, Qt::DirectConnection);
  }
  // Automatic connections: a signal from another thread is queued to this object's own thread,
  // where its QTimers have to be started and stopped.
  connect(this, &TrackOffTimer::startSignal, this, &TrackOffTimer::startTimerSlot);
  connect(this, &TrackOffTimer::stopSignal, this, &TrackOffTimer::stopTimerSlot);
}

void TrackOffTimer::startTimerSlot(int trkNo) {
  if (trkNo < 0 || trkNo >= timers_.size()) return;
  timers_[trkNo]->stop();
  timers_[trkNo]->start(lampMilliseconds_);
}

void TrackOffTimer::stopTimerSlot(int trkNo) {
  if (trkNo < 0 || trkNo >= timers_.size()) return;
  timers_[trkNo]->stop();
}
