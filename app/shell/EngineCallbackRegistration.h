#pragma once

class MainWindow;

// The window's place in the process-wide callbacks: the song player's stop and position
// reports, the MIDI input, the chord bridge, the conversion core's progress and the engine
// hooks. The window makes it once it is whole; destroying it removes every one of them and
// waits for the calls still running on other threads, so none reaches a window that is gone
// or half built. One window at a time: a registration made later takes the callbacks over, and
// an earlier one then leaves them alone.
class EngineCallbackRegistration {
 public:
  explicit EngineCallbackRegistration(MainWindow& window);
  ~EngineCallbackRegistration();
  EngineCallbackRegistration(const EngineCallbackRegistration&) = delete;
  EngineCallbackRegistration& operator=(const EngineCallbackRegistration&) = delete;

 private:
  MainWindow& window_;
};
