#pragma once

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "app/playback/AppHookReceiver.h"
#include "app/playback/PreviewClock.h"

namespace testsupport {

// A dispatcher clock that moves only when the dispatcher sleeps towards an event, so the
// time each event goes out is its exact schedule; waits for an empty queue just yield.
class ManualPreviewClock : public PreviewClock {
 public:
  u64 nowMicroseconds() override { return now_.load(); }
  void sleepMilliseconds(u32 milliseconds) override { now_ += u64{milliseconds} * 1000; }
  void waitUntil(u64, WakeSignal&) override { std::this_thread::yield(); }

 private:
  std::atomic<u64> now_{1'000'000};
};

// The host clock, counting how often each playback thread waits for work: a thread that
// sleeps until its next event waits about once per event, one that polls once a millisecond.
class CountingHostClock : public PreviewClock {
 public:
  void waitUntil(u64 deadline, WakeSignal& wake) override {
    {
      std::lock_guard lock(mutex_);
      ++waits_[QThread::currentThread()];
    }
    PreviewClock::waitUntil(deadline, wake);
  }
  int waitsOf(const QThread* thread) {
    std::lock_guard lock(mutex_);
    auto found = waits_.find(thread);
    return found == waits_.end() ? 0 : found->second;
  }
  int allWaits() {
    std::lock_guard lock(mutex_);
    int sum = 0;
    for (const auto& [thread, count] : waits_) sum += count;
    return sum;
  }

 private:
  std::mutex mutex_;
  std::map<const QThread*, int> waits_;
};

// The main window's side of the hooks, with switches the tests set. The engine output
// takes the real road into the MIDI accessor.
class HookReceiverDouble : public AppHookReceiver {
 public:
  std::atomic<bool> partsEnabled{true};
  std::atomic<bool> externalPlayMode{false};
  std::atomic<bool> stylePlaying{false};
  std::atomic<bool> styleData{true};

  bool isTrackEnabled(u8) override { return partsEnabled; }
  bool isStylePlayMode() override { return externalPlayMode; }
  bool isStylePlaying() override { return stylePlaying; }
  bool hasStyleData() override { return styleData; }

  void onEngineTempo(u16 bpm) override {
    {
      std::lock_guard lock(mutex_);
      tempos_.push_back(bpm);
    }
    AppHookReceiver::onEngineTempo(bpm);
  }
  void trace(const std::string& text) override {
    std::lock_guard lock(mutex_);
    traces_.push_back(text);
  }
  std::vector<u16> tempos() {
    std::lock_guard lock(mutex_);
    return tempos_;
  }
  std::vector<std::string> traces() {
    std::lock_guard lock(mutex_);
    return traces_;
  }

 private:
  std::mutex mutex_;
  std::vector<u16> tempos_;
  std::vector<std::string> traces_;
};

}  // namespace testsupport
