// The window's callbacks in the players, the MIDI input, the chord bridge, the core's progress
// and the engine hooks: present only while the window is whole. The sanitizer builds see any
// call that reaches a window being built or torn down.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "app/playback/AppHookReceiver.h"
#include "app/playback/chordBridge.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MidiInterface.h"
#include "app/shell/appReset.h"
#include "core/convert/progress.h"
#include "core/model/cc03Section.h"
#include "tests/app/shell/MainWindowHarness.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FakeMidiSystem.h"
#include "ui_mainwindow.h"

namespace {

constexpr int kWindows = 3;
constexpr std::chrono::milliseconds kRegistrationDeadline{30000};
constexpr u8 kStyleChannel = 9;

class EngineCallbackRegistrationTest : public MainWindowHarness {
 protected:
  void SetUp() override {
    MainWindowHarness::SetUp();
    systems_ = &testsupport::fakeDeviceSystems();
    app_ResetModules();
    keyboard_ = systems_->midi->addSource("Keyboard");
  }
  void TearDown() override {
    window_.reset();
    MainWindowHarness::TearDown();
    app_ResetModules();
  }

  // A window whose every input slot names the keyboard, playing from "External".
  void startWithKeyboard() {
    start();
    std::vector<int> inputs(kMidiInPortSlots, 0);
    ASSERT_EQ(LF_Midi_SetInDevices(kMidiInPortSlots, inputs.data()), 0);
    window_->ui().cmbSeqMode->setCurrentIndex(MainWindow::kPlayModeExternal);
  }
  u16 keyboardActivity() { return window_->engineHooks().channelActivity().getActivityMask(); }

  testsupport::FakeDeviceSystems* systems_ = nullptr;
  uint32_t keyboard_ = 0;
};

TEST_F(EngineCallbackRegistrationTest, KeyboardInputReachesOnlyWholeWindowsWhileTheyComeAndGo) {
  std::mutex mutex;
  std::condition_variable stopped;
  bool stop = false;
  std::thread keyboard([&] {
    const std::vector<testsupport::FakeMidiSystem::Packet> packets = {
        {0, {static_cast<u8>(0x90 | kStyleChannel), 60, 100}},
        {0, {static_cast<u8>(0x80 | kStyleChannel), 60, 0}},
        {0, {0xB0, 3, convFromSectionToCc03(1)}},
        {0, {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}}};
    std::unique_lock lock(mutex);
    while (!stop) {
      lock.unlock();
      systems_->midi->inject(keyboard_, packets);
      lock.lock();
      stopped.wait_for(lock, std::chrono::milliseconds(1), [&] { return stop; });
    }
  });
  for (int round = 0; round < kWindows; ++round) {
    startWithKeyboard();
    EXPECT_TRUE(
        testsupport::runEventsUntil([&] { return keyboardActivity() != 0; }, kRegistrationDeadline))
        << "window " << round;
    window_.reset();
  }
  {
    std::lock_guard lock(mutex);
    stop = true;
  }
  stopped.notify_all();
  keyboard.join();
}

TEST_F(EngineCallbackRegistrationTest, EveryCallbackReachesTheWindowWhileItLivesAndNoneAfter) {
  startWithKeyboard();
  const auto fireEverySource = [] {
    LF_Midi_RouteShortMessage(0, 0x90 | kStyleChannel, 64, 100, 0);
    const std::vector<u8> identity = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    LF_Midi_RouteLongMessage(0, identity.data(), static_cast<int>(identity.size()), 0);
    // D minor from the chord input, taken by the poll.
    for (u8 note : {50, 53, 57}) LF_Chord_SendNote(0x90, note, 100, 0);
    LF_Chord_PollDetectedChord();
    for (u8 note : {50, 53, 57}) LF_Chord_SendNote(0x80, note, 0, 0);
    initProgress();
    updateProgress();
  };

  EXPECT_EQ(appHookReceiver(), &window_->engineHooks());
  fireEverySource();
  EXPECT_NE(keyboardActivity() & (1 << kStyleChannel), 0);
  EXPECT_EQ(window_->ui().mEditChord->text(), "Dmin");
  EXPECT_EQ(window_->progressInfo().property("maxProgress").toInt(), kProgressTotal);

  window_.reset();
  EXPECT_EQ(appHookReceiver(), nullptr);
  // Nothing left to reach: a call into the window now would be a use after its end.
  fireEverySource();
  LF_Chord_StopDetection();
}

}  // namespace
