// The engine wrapper's lock comes before the conversion core's. An open holds the core's lock
// for its whole run and lets the views repaint by running events inside it, while the preview
// sequencer steps the engine under the wrapper's lock and a keyboard's chords reach the engine
// from the UI thread's timer. A round of all three that waits on the other side's lock never
// ends, and ThreadSanitizer reports a pair of locks it sees taken in both orders.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "app/device/MidiEvent.h"
#include "app/playback/CMidiAccessor.h"
#include "app/playback/SmfPlayer.h"
#include "app/playback/chordBridge.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MidiInterface.h"
#include "core/model/cc03Section.h"
#include "tests/app/shell/MainWindowPlayFixture.h"
#include "tests/support/FakeMidiSystem.h"
#include "tests/support/sectionNumbers.h"
#include "ui_mainwindow.h"

namespace {

constexpr int kRounds = 100;
// Generous for an open and its analysis under ThreadSanitizer on a loaded machine.
constexpr auto kRoundDeadline = std::chrono::seconds(120);
constexpr int kSettleDeadlineMs = 30000;
constexpr int kChordSlot = 1;

// Ends the process when a round outlives its deadline: a round stuck on a lock never returns
// to fail on its own.
class RoundWatchdog {
 public:
  RoundWatchdog()
      : thread_([this] {
          std::unique_lock lock(mutex_);
          while (!finished_) {
            const int round = round_;
            if (!changed_.wait_for(lock, kRoundDeadline,
                                   [&] { return finished_ || round_ != round; })) {
              std::fprintf(stderr, "round %d did not end within its deadline\n", round);
              std::abort();
            }
          }
        }) {}
  ~RoundWatchdog() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  void startRound(int round) {
    {
      std::lock_guard lock(mutex_);
      round_ = round;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int round_ = -1;
  bool finished_ = false;
  std::thread thread_;
};

// A keyboard on the chord input, from a thread of its own as a receive thread would deliver it:
// the major triads of two roots in turn, one every few milliseconds.
class ChordPlayer {
 public:
  ChordPlayer(testsupport::FakeMidiSystem& midi, uint32_t source)
      : thread_([this, &midi, source] {
          u8 held = kNone;
          bool second = false;
          std::unique_lock lock(mutex_);
          while (!stop_) {
            const u8 root = second ? roots_.second : roots_.first;
            second = !second;
            lock.unlock();
            if (held != kNone) midi.inject(source, triad(0x80, held));
            midi.inject(source, triad(0x90, root));
            held = root;
            lock.lock();
            stopped_.wait_for(lock, std::chrono::milliseconds(2), [this] { return stop_; });
          }
        }) {}
  ~ChordPlayer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    stopped_.notify_all();
    thread_.join();
  }
  void play(u8 first, u8 second) {
    std::lock_guard lock(mutex_);
    roots_ = {first, second};
  }

 private:
  static constexpr u8 kNone = 0xFF;

  static std::vector<testsupport::FakeMidiSystem::Packet> triad(u8 status, u8 root) {
    const u8 base = static_cast<u8>(48 + root);
    const u8 velocity = status == 0x90 ? 100 : 0;
    std::vector<testsupport::FakeMidiSystem::Packet> packets;
    for (u8 offset : {0, 4, 7}) {
      packets.push_back({0, {status, static_cast<u8>(base + offset), velocity}});
    }
    return packets;
  }

  std::mutex mutex_;
  std::condition_variable stopped_;
  std::pair<u8, u8> roots_{1, 2};
  bool stop_ = false;
  std::thread thread_;
};

u8 currentChordRoot() {
  u8 root = 0xFF;
  u8 type = 0;
  u8 bassRoot = 0;
  u8 bassType = 0;
  LF_Chord_GetChord(&root, &type, &bassRoot, &bassType);
  return root;
}

class OpenWhilePlaying : public playtest::MainWindowPlayTest {
 protected:
  void SetUp() override {
    MainWindowPlayTest::SetUp();
    if (IsSkipped()) return;
    stub_.setAnswer(QStringLiteral("YES"));
    // The keyboard joins the device lists the window read at its start.
    keyboard_ = systems_->midi->addSource("Keyboard");
    LF_Midi_RefreshDevices();
    LF_Midi_ResetDeviceResults();
    ASSERT_EQ(LF_Midi_SetOutDevice(0), 0);
    std::vector<int> inputs(kMidiInPortSlots, -1);
    inputs[kChordSlot] = 0;
    ASSERT_EQ(LF_Midi_SetInDevices(kMidiInPortSlots, inputs.data()), 0);
    ASSERT_TRUE(LF_Midi_IsChordInDeviceSet());
  }

  bool openSong() {
    return window_->openFilesWithConfirmation(0, {QUrl::fromLocalFile(kRealSongPath)}) == 1;
  }

  uint32_t keyboard_ = 0;
};

// What the open's events meet: the user's input finds the interface busy, and the engine work
// that arrives meanwhile (here a keyboard's section change) waits for the open to end.
TEST_F(OpenWhilePlaying, InputFindsTheInterfaceBusyAndEngineWorkWaitsForTheEnd) {
  chooseMode(MainWindow::kPlayModeExternal);
  ASSERT_EQ(window_->currentSection(), 0);
  struct Seen {
    bool insideOpen = false;
    int uiStatus = 0;
    bool menusEnabled = true;
    bool songStartedByKey = false;
  } seen;
  QTimer probe;
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (!window_->insideCoreWork()) return;
    probe.stop();
    seen.insideOpen = true;
    seen.uiStatus = window_->screenArrangement().uiStatus();
    seen.menusEnabled = window_->menuBar()->isEnabled();
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QCoreApplication::sendEvent(window_.get(), &space);
    seen.songStartedByKey = SmfPlayer_isRunning();
    const MidiEvent mainB(0xB0, 3, static_cast<u8>(convFromSectionToCc03(kMainB)), 0);
    window_->handleExternalMidiInput(&mainB);
  });
  probe.start();
  ASSERT_TRUE(openSong());
  EXPECT_TRUE(seen.insideOpen);
  EXPECT_EQ(seen.uiStatus, 1);
  EXPECT_FALSE(seen.menusEnabled);
  EXPECT_FALSE(seen.songStartedByKey);
  EXPECT_EQ(window_->currentSection(), 0);
  EXPECT_TRUE(processUntil([&] { return window_->currentSection() == kMainB; }, kSettleDeadlineMs));
}

class LockOrderStress : public OpenWhilePlaying {};

TEST_F(LockOrderStress, PreviewOpenAndKeyboardChordsTogetherEndEveryRound) {
  ChordPlayer keyboard(*systems_->midi, keyboard_);
  RoundWatchdog watchdog;
  for (int round = 0; round < kRounds; ++round) {
    watchdog.startRound(round);
    if (!gMidiAccessor.isSequencerRunning()) window_->slotSectionChange(round % 4, 1);
    ASSERT_TRUE(gMidiAccessor.isSequencerRunning()) << "round " << round;
    // Never C: C major in root position is the bridge's "nothing polled yet".
    const auto first = static_cast<u8>(1 + round % 10);
    const auto second = static_cast<u8>(first + 1);
    keyboard.play(first, second);
    ASSERT_TRUE(openSong()) << "round " << round;
    // The open set the chord from the song's key; the keyboard's chords go on after it.
    ASSERT_TRUE(processUntil([&] { return currentChordRoot() == first; }, kSettleDeadlineMs))
        << "round " << round;
    ASSERT_TRUE(processUntil([&] { return currentChordRoot() == second; }, kSettleDeadlineMs))
        << "round " << round;
  }
}

}  // namespace
