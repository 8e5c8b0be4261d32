// The engine wrapper's lock comes before the conversion core's: an engine step reaches the
// core through the extraction hook, which takes the core's lock inside the wrapper's, and core
// work that runs the window's events inside the core's lock (the progress display of an open or
// a re-analysis) holds back whatever would take the wrapper's lock. An open stops the preview
// before it locks the core, so a preview never steps the engine while an open holds that lock
// (CoreWorkRoads shows it for every road that replaces or writes the whole document). Where the
// two locks do meet, this stress runs them together: the preview steps the engine under a
// re-analysis, which leaves it playing, and beside the transfer thread's style images; a
// keyboard's chords reach the engine from the UI thread's timer; the song opens meet the image
// thread and the chords. A round that waits on the other side's lock never ends, and
// ThreadSanitizer reports a pair of locks it sees taken in both orders.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/device/MidiEvent.h"
#include "app/playback/AppHookReceiver.h"
#include "app/playback/CMidiAccessor.h"
#include "app/playback/SmfPlayer.h"
#include "app/playback/chordBridge.h"
#include "app/shell/FileTransferCoreServices.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MainWindowHooks.h"
#include "app/shell/MidiInterface.h"
#include "core/model/cc03Section.h"
#include "tests/app/shell/MainWindowPlayFixture.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FakeMidiSystem.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/sectionNumbers.h"
#include "ui_mainwindow.h"

namespace {

// Each round re-analyses and opens the real song with the core instrumented: ten of them take
// about what a hundred opens took before the core was.
constexpr int kRounds = 10;
// Generous for an open and its analysis under ThreadSanitizer on a loaded machine.
constexpr auto kRoundDeadline = std::chrono::seconds(120);
constexpr std::chrono::milliseconds kSettleDeadline{30000};
constexpr int kChordSlot = 1;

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
  EXPECT_TRUE(testsupport::runEventsUntil([&] { return window_->currentSection() == kMainB; },
                                          kSettleDeadline));
}

// The engine's hooks as the window answers them, with a count of the extraction hook's calls
// that another thread made while the image thread was building: each of them took the core's
// lock inside the wrapper's against a holder of the core's lock.
class ExtractionHookWatch : public AppHookReceiver {
 public:
  ExtractionHookWatch(MainWindowHooks& window, std::function<bool()> coreWorkElsewhere)
      : window_(window), coreWorkElsewhere_(std::move(coreWorkElsewhere)) {
    connect(this, &AppHookReceiver::signalSetStyleSectionReserve, &window_,
            &AppHookReceiver::signalSetStyleSectionReserve);
    connect(this, &AppHookReceiver::signalStylePlay, &window_, &AppHookReceiver::signalStylePlay);
  }
  int metCoreWork() const { return metCoreWork_.load(); }

  u32 checkEventForExtractForStyle(u8 section, u8 part, u8 status, u8 data, u8 setupSend,
                                   u32* action, u32* value) override {
    if (QThread::currentThread() != uiThread_ && coreWorkElsewhere_()) ++metCoreWork_;
    return window_.checkEventForExtractForStyle(section, part, status, data, setupSend, action,
                                                value);
  }
  u64 sendSoundParameter(u8 status, u8 channel, u8 data1, u8 data2) override {
    return window_.sendSoundParameter(status, channel, data1, data2);
  }
  void recordSoundParameter(u8 status, u8 data1, u8 data2) override {
    window_.recordSoundParameter(status, data1, data2);
  }
  u64 sendLongMessage(u8 first, const u8* bytes, u32 length) override {
    return window_.sendLongMessage(first, bytes, length);
  }
  u64 sendShortMessage(u8 first, u8 high, u8 mid, u8 low, const u8* data, u32 length) override {
    return window_.sendShortMessage(first, high, mid, low, data, length);
  }
  void onEngineTempo(u16 bpm) override { window_.onEngineTempo(bpm); }
  void onEnginePlayPosition(u32 totalTick, u32 secondCount, u32 ticksPerBeat, u32 tickInMeasure,
                            u32 ticksPerMeasure) override {
    window_.onEnginePlayPosition(totalTick, secondCount, ticksPerBeat, tickInMeasure,
                                 ticksPerMeasure);
  }
  void trace(const std::string& text) override { window_.trace(text); }
  bool isTrackEnabled(u8 channel) override { return window_.isTrackEnabled(channel); }
  bool isStylePlayMode() override { return window_.isStylePlayMode(); }
  bool isStylePlaying() override { return window_.isStylePlaying(); }
  bool hasStyleData() override { return window_.hasStyleData(); }

 private:
  MainWindowHooks& window_;
  std::function<bool()> coreWorkElsewhere_;
  QThread* const uiThread_ = QThread::currentThread();
  std::atomic<int> metCoreWork_{0};
};

// The transfer thread's side: style images of whatever the core holds, built one after the
// other as the transfer worker builds them, a few milliseconds apart so that the window gets
// the core's lock between them. An image of a document an open has set aside fails, as a
// transfer then would.
class StyleImageBuilder {
 public:
  StyleImageBuilder()
      : thread_([this] {
          const FileTransferServices services = makeFileTransferServices(gTavirelCore);
          std::unique_lock lock(mutex_);
          while (!stop_) {
            lock.unlock();
            std::vector<uint8_t> image;
            std::string error;
            building_ = true;
            if (services.makeStyImage(&image, &error)) ++built_;
            building_ = false;
            lock.lock();
            stopped_.wait_for(lock, std::chrono::milliseconds(5), [this] { return stop_; });
          }
        }) {}
  ~StyleImageBuilder() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    stopped_.notify_all();
    thread_.join();
  }
  bool building() const { return building_.load(); }
  int built() const { return built_.load(); }

 private:
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stop_ = false;
  std::atomic<bool> building_{false};
  std::atomic<int> built_{0};
  std::thread thread_;
};

// Puts a receiver of the engine's hooks in and the window's own back when it goes; the swap
// waits for a running engine call, so it may happen while the preview steps.
class InstalledHooks {
 public:
  InstalledHooks(AppHookReceiver& receiver, AppHookReceiver& windows) : windows_(windows) {
    setAppHookReceiver(&receiver);
  }
  ~InstalledHooks() { setAppHookReceiver(&windows_); }
  InstalledHooks(const InstalledHooks&) = delete;
  InstalledHooks& operator=(const InstalledHooks&) = delete;

 private:
  AppHookReceiver& windows_;
};

class LockOrderStress : public OpenWhilePlaying {};

TEST_F(LockOrderStress, PreviewReanalysisImagesOpensAndKeyboardChordsTogetherEndEveryRound) {
  StyleImageBuilder images;
  ExtractionHookWatch hooks(window_->engineHooks(), [&images] { return images.building(); });
  const InstalledHooks installed(hooks, window_->engineHooks());
  ChordPlayer keyboard(*systems_->midi, keyboard_);
  // Inside the re-analysis's events: the preview still steps the engine there.
  bool previewUnderReanalysis = false;
  QTimer probe;
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (window_->insideCoreWork() && gMidiAccessor.isSequencerRunning()) {
      previewUnderReanalysis = true;
    }
  });
  probe.start();
  testsupport::HangWatchdog watchdog(kRoundDeadline);
  for (int round = 0; round < kRounds; ++round) {
    watchdog.startRound(round);
    window_->slotSectionChange(round % 4, 1);
    ASSERT_TRUE(gMidiAccessor.isSequencerRunning()) << "round " << round;
    // Never C: C major in root position is the bridge's "nothing polled yet".
    const auto first = static_cast<u8>(1 + round % 10);
    const auto second = static_cast<u8>(first + 1);
    keyboard.play(first, second);
    // The engine changes section at its next bar, on the preview's thread: the new section's
    // set-up passes the extraction hook there, inside the re-analysis or beside an image.
    window_->slotSectionChange((round + 1) % 4, 1);
    previewUnderReanalysis = false;
    window_->reanalyzeSettingWindow()->onTapReanalyeButton();
    ASSERT_TRUE(previewUnderReanalysis) << "round " << round;
    ASSERT_TRUE(openSong()) << "round " << round;
    // The open set the chord from the song's key; the keyboard's chords go on after it.
    ASSERT_TRUE(
        testsupport::runEventsUntil([&] { return currentChordRoot() == first; }, kSettleDeadline))
        << "round " << round;
    ASSERT_TRUE(
        testsupport::runEventsUntil([&] { return currentChordRoot() == second; }, kSettleDeadline))
        << "round " << round;
  }
  EXPECT_GT(images.built(), 0);
  EXPECT_GT(hooks.metCoreWork(), 0);
}

}  // namespace
