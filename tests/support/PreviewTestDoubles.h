#pragma once

#include <QCoreApplication>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "app/playback/AppHookReceiver.h"
#include "app/playback/PreviewClock.h"

namespace testsupport {

// A dispatcher clock that moves only when the dispatcher sleeps towards an event, so the
// time each event goes out is its exact schedule; empty-queue polls just yield.
class ManualPreviewClock : public PreviewClock {
 public:
  u64 nowMicroseconds() override { return now_.load(); }
  void sleepMilliseconds(u32 milliseconds) override { now_ += u64{milliseconds} * 1000; }
  void idle() override { std::this_thread::yield(); }

 private:
  std::atomic<u64> now_{1'000'000};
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
