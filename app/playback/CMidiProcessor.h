#pragma once

#include <QMutex>
#include <atomic>

#include "app/device/JoinableThread.h"
#include "app/playback/PreviewClock.h"
#include "app/playback/SequencerQueueEvent.h"
#include "app/playback/WakeSignal.h"

// The preview dispatcher: takes the queued events in order and sends each to the MIDI
// device at its time. The schedule is absolute from the start of a run, so rounding and
// late wake-ups never add up. It ends only once told to stop and the queue is empty; with
// the queue empty it sleeps until an event is pushed or it is told to stop.
class CMidiProcessor : public JoinableThread {
 public:
  CMidiProcessor() = default;
  ~CMidiProcessor() override;

  void setTempo(s16 bpm);
  void setDivision(s16 ticks);
  void updateMicrosecondsPerTick();
  u64 getLastTick() const { return lastTick_; }
  // taken, when given, is notified each time an event leaves the queue.
  void setQueue(SequencerQueue* queue, QMutex* mutex, WakeSignal* taken = nullptr);
  // The queue's owner calls it after each push, so an idle dispatcher wakes.
  void notifyQueued() { queued_.notify(); }
  // Null puts the host clock back.
  void setClock(PreviewClock* clock);
  PreviewClock& clock() const { return *clock_; }

  void start();
  void stop();

 protected:
  void work() override;

 private:
  bool takeFront(SequencerQueueEvent& event);

  std::atomic<int> running_{0};
  s16 tempo_ = 120;
  s16 division_ = 1920;
  double microsecondsPerTick_ = 60000000.0 / (120.0 * 1920.0);
  u64 lastTick_ = 0;
  SequencerQueue* queue_ = nullptr;
  QMutex* queueMutex_ = nullptr;
  WakeSignal queued_;
  WakeSignal* taken_ = nullptr;
  PreviewClock hostClock_;
  PreviewClock* clock_ = &hostClock_;
};
