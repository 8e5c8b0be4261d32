#include <gtest/gtest.h>

#include <QSharedPointer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/device/CdeviceFactory.h"
#include "app/device/CmidiOutDeviceInfo_SoftSynth.h"
#include "app/device/CmidiOutDevice_SoftSynth.h"
#include "app/device/SoftSynthCallBack.h"
#include "app/device/SoftSynthHolder.h"
#include "app/device/SoftSynthRetirement.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/RecordingSTGProcessor.h"
#include "tests/support/iSTGProcessor_sine.h"

namespace {

using testsupport::RecordingSTGProcessor;

const uint8_t kWave[] = {1, 2, 3, 4};

struct ConversionCase {
  const char* name;
  float sample;
  int16_t left;
  int16_t right;  // the recording processor renders the negation on the right
};

class SoftSynthConversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(SoftSynthConversion, FloatBecomesTruncated16Bit) {
  auto processor = QSharedPointer<RecordingSTGProcessor>::create(GetParam().sample);
  SoftSynthCallBack callback(processor.toWeakRef());
  int16_t left[4] = {};
  int16_t right[4] = {};
  ASSERT_EQ(callback.render(left, right, 4), 4);
  EXPECT_EQ(left[3], GetParam().left);
  EXPECT_EQ(right[3], GetParam().right);
}

INSTANTIATE_TEST_SUITE_P(Samples, SoftSynthConversion,
                         testing::Values(ConversionCase{"FullScale", 1.0f, 32767, -32767},
                                         ConversionCase{"NegativeFullScale", -1.0f, -32767, 32767},
                                         ConversionCase{"Half", 0.5f, 16383, -16383},
                                         ConversionCase{"Silence", 0.0f, 0, 0}),
                         [](const auto& info) { return info.param.name; });

TEST(SoftSynthCallBack, BlocksBeyondTheBuffersRenderNothing) {
  auto processor = QSharedPointer<RecordingSTGProcessor>::create(0.25f);
  SoftSynthCallBack callback(processor.toWeakRef());
  std::vector<int16_t> left(4096, 7);
  std::vector<int16_t> right(4096, 7);
  EXPECT_EQ(callback.render(left.data(), right.data(), 2048), 0);
  EXPECT_EQ(callback.render(left.data(), right.data(), 0), 0);
  EXPECT_EQ(left[0], 7);

  EXPECT_FALSE(callback.setMaxFrames(20480));
  EXPECT_FALSE(callback.setMaxFrames(512));
  EXPECT_TRUE(callback.setMaxFrames(2048));
  EXPECT_EQ(callback.render(left.data(), right.data(), 2048), 2048);
  EXPECT_EQ(left[2047], 8191);

  processor.reset();
  EXPECT_EQ(callback.render(left.data(), right.data(), 16), 0);
}

TEST(SoftSynthDevice, MessagesReachTheProcessorWhole) {
  auto processor = QSharedPointer<RecordingSTGProcessor>::create();
  CmidiOutDevice_SoftSynth device(processor, kWave, sizeof kWave);
  ASSERT_TRUE(device.isLoaded());
  EXPECT_EQ(processor->sampleRate(), 44100.0f);
  EXPECT_TRUE(device.open());
  EXPECT_FALSE(device.isTimeStampSupported());
  EXPECT_TRUE(device.isSoftSynth());
  EXPECT_TRUE(device.sendShortMessage(0x90, 60, 100, 123456));
  // Lengths used to be cut to their low 8 bits on the way in.
  std::vector<uint8_t> bulk(300, 0x22);
  bulk.front() = 0xF0;
  bulk.back() = 0xF7;
  EXPECT_TRUE(device.sendLongMessage(bulk.data(), static_cast<int>(bulk.size()), 0));
  const auto messages = processor->messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], (std::vector<uint8_t>{0x90, 60, 100}));
  EXPECT_EQ(messages[1], bulk);

  EXPECT_FALSE(device.flush());
  EXPECT_TRUE(device.close());
  EXPECT_EQ(processor->resets(), 2);
}

TEST(SoftSynthDevice, DescriptionNamesTheSynthesizer) {
  CmidiOutDeviceInfo_SoftSynth info;
  EXPECT_EQ(info.getName(), "Tavirel Synth");
  EXPECT_TRUE(info.isAvailable());
  EXPECT_TRUE(info.isSoftSynth());
}

// Sum of |x| over one second of the left channel.
double renderedLevel(iSTGProcessor_sine& synth, int frames = 4410) {
  std::vector<float> left(static_cast<size_t>(frames));
  std::vector<float> right(static_cast<size_t>(frames));
  synth.render(left.data(), right.data(), frames);
  double level = 0;
  for (float x : left) level += std::fabs(x);
  return level;
}

TEST(SineStandIn, NoteSoundsAtItsPitchUntilReleased) {
  iSTGProcessor_sine synth;
  ASSERT_TRUE(synth.load(kWave, sizeof kWave));
  synth.sendShortMessage(0x90, 69, 127);
  std::vector<float> left(44100);
  std::vector<float> right(44100);
  synth.render(left.data(), right.data(), 44100);
  int upwardCrossings = 0;
  for (size_t i = 1; i < left.size(); ++i) upwardCrossings += left[i - 1] < 0 && left[i] >= 0;
  EXPECT_NEAR(upwardCrossings, 440, 1);
  EXPECT_EQ(left, right);

  synth.sendShortMessage(0x90, 69, 0);  // velocity 0 releases
  EXPECT_EQ(synth.soundingVoices(), 0);
  EXPECT_EQ(renderedLevel(synth), 0.0);
}

TEST(SineStandIn, ControllersAndResetSilenceTheirScope) {
  iSTGProcessor_sine synth;
  ASSERT_TRUE(synth.load(kWave, sizeof kWave));
  synth.sendShortMessage(0x90, 60, 100);
  synth.sendShortMessage(0x91, 64, 100);
  synth.sendShortMessage(0xB0, 123, 0);  // all notes off, channel 1 only
  EXPECT_EQ(synth.soundingVoices(), 1);
  synth.sendShortMessage(0xB1, 120, 0);  // all sound off
  EXPECT_EQ(synth.soundingVoices(), 0);
  synth.sendShortMessage(0x92, 67, 100);
  synth.reset();
  EXPECT_EQ(synth.soundingVoices(), 0);
}

// A model that could not be made must never be reached afterwards.
TEST(SineStandIn, FailedLoadLeavesEveryCallInert) {
  iSTGProcessor_sine synth;
  EXPECT_FALSE(synth.load(nullptr, 0));
  synth.sendShortMessage(0x90, 60, 100);
  EXPECT_EQ(synth.soundingVoices(), 0);
  EXPECT_EQ(renderedLevel(synth), 0.0);

  auto processor = QSharedPointer<iSTGProcessor_sine>::create();
  CmidiOutDevice_SoftSynth device(processor, nullptr, 0);
  EXPECT_FALSE(device.isLoaded());
}

class SoftSynthHolderTest : public testing::Test {
 protected:
  void SetUp() override { systems_ = &testsupport::fakeDeviceSystems(); }
  void TearDown() override {
    SoftSynthHolder::getInstance().stopSoftSynthAudio();
    SoftSynthHolder::getInstance().loadSoftSynthWaveData({});
  }
  testsupport::FakeDeviceSystems* systems_ = nullptr;
};

TEST_F(SoftSynthHolderTest, WaveDataWithoutAModelLeavesNoDevice) {
  SoftSynthHolder& holder = SoftSynthHolder::getInstance();
  EXPECT_FALSE(holder.loadSoftSynthWaveData(QByteArray()));
  EXPECT_TRUE(holder.getSynthDevice().isNull());
  EXPECT_FALSE(holder.startSoftSynthAudio("Speakers"));
}

TEST_F(SoftSynthHolderTest, AudioPlaysTheSynthesizerAndStops) {
  const uint32_t other = systems_->audio->addDevice({.name = "Speakers"});
  const uint32_t chosen = systems_->audio->addDevice({.name = "Speakers"});
  SoftSynthHolder& holder = SoftSynthHolder::getInstance();
  ASSERT_TRUE(holder.loadSoftSynthWaveData(QByteArray("wave")));
  EXPECT_FALSE(holder.startSoftSynthAudio("Headphones"));
  ASSERT_TRUE(holder.startSoftSynthAudio("Speakers"));
  // Of two devices with the name, the last one listed plays.
  EXPECT_FALSE(systems_->audio->isRunning(other));
  ASSERT_TRUE(systems_->audio->isRunning(chosen));
  EXPECT_EQ(systems_->audio->device(chosen).bufferFrames, 1024);
  EXPECT_EQ(systems_->audio->device(chosen).sampleRate, 44100);

  holder.getSynthDevice()->sendShortMessage(0x90, 69, 127, 0);
  const auto cycle = systems_->audio->pumpCycle(chosen);
  double level = 0;
  for (float x : cycle.buffers.at(0)) level += std::fabs(x);
  EXPECT_GT(level, 1.0);

  holder.stopSoftSynthAudio();
  EXPECT_FALSE(systems_->audio->isRunning(chosen));
  auto sine = holder.getSynthDevice()->getProcessor().dynamicCast<iSTGProcessor_sine>();
  ASSERT_TRUE(sine);
  EXPECT_EQ(sine->soundingVoices(), 0);
}

// The audio callback goes through the same owner as the processor: when a block's reference
// to it is the last, the block's thread leaves it for the next free on a control thread, and
// a weak reference, as the audio output keeps, loses it at once.
TEST(SoftSynthRetirement, APartReleasedLastOnAnotherThreadIsFreedByTheNextFree) {
  struct NotesItsFree {
    explicit NotesItsFree(std::thread::id* where) : freedOn(where) {}
    ~NotesItsFree() { *freedOn = std::this_thread::get_id(); }
    std::thread::id* freedOn;
  };
  std::thread::id freedOn;
  auto part = SoftSynthRetirement::share(QSharedPointer<NotesItsFree>::create(&freedOn));
  QWeakPointer<NotesItsFree> weak = part;
  std::thread block([held = std::move(part)]() mutable { held.reset(); });
  block.join();
  EXPECT_TRUE(weak.toStrongRef().isNull());
  EXPECT_EQ(freedOn, std::thread::id()) << "freed by the thread that released it";
  SoftSynthRetirement::freeRetired();
  EXPECT_EQ(freedOn, std::this_thread::get_id());
}

// Holds the render thread inside a block for the test, so a swap of the synthesizer lands
// while the block holds the processor and the callback; and notes the thread each processor
// is freed on.
class RenderHold {
 public:
  static constexpr auto kLimit = std::chrono::seconds(60);

  // Until the render thread waits inside its next block; false when none came in time.
  bool holdNextBlock() {
    std::unique_lock lock(lock_);
    holding_ = true;
    return changed_.wait_for(lock, kLimit, [this] { return held_; });
  }
  void release() {
    {
      std::lock_guard lock(lock_);
      holding_ = false;
    }
    changed_.notify_all();
  }
  // Render thread, inside a block.
  void enterBlock() {
    std::unique_lock lock(lock_);
    if (!holding_) return;
    held_ = true;
    changed_.notify_all();
    changed_.wait_for(lock, kLimit, [this] { return !holding_; });
    held_ = false;
  }
  void noteFree() {
    std::lock_guard lock(lock_);
    freedOn_.push_back(std::this_thread::get_id());
  }
  std::vector<std::thread::id> freedOn() {
    std::lock_guard lock(lock_);
    return freedOn_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool holding_ = false;
  bool held_ = false;
  std::vector<std::thread::id> freedOn_;
};

class HeldProcessor : public RecordingSTGProcessor {
 public:
  explicit HeldProcessor(std::shared_ptr<RenderHold> hold) : hold_(std::move(hold)) {}
  ~HeldProcessor() override { hold_->noteFree(); }
  void render(float* left, float* right, int frames) override {
    hold_->enterBlock();
    RecordingSTGProcessor::render(left, right, frames);
  }

 private:
  std::shared_ptr<RenderHold> hold_;
};

// An audio device's render thread: cycles of the fake output one after another until destroyed.
class PumpedOutput {
 public:
  PumpedOutput(testsupport::FakeAudioSystem& audio, uint32_t deviceId, RenderHold& hold)
      : hold_(hold), thread_([this, &audio, deviceId] {
          while (running_) {
            if (!audio.pumpCycle(deviceId).ran) std::this_thread::yield();
          }
        }) {}
  ~PumpedOutput() {
    running_ = false;
    hold_.release();
    thread_.join();
  }
  std::thread::id threadId() const { return thread_.get_id(); }

 private:
  RenderHold& hold_;
  std::atomic<bool> running_{true};
  std::thread thread_;
};

class SoftSynthSwapUnderRender : public testing::Test {
 protected:
  void SetUp() override {
    systems_ = &testsupport::fakeDeviceSystems();
    Meridel::CdeviceFactory::useSTGProcessors(
        [hold = hold_] { return QSharedPointer<iSTGProcessorIF>(new HeldProcessor(hold)); });
  }
  void TearDown() override {
    SoftSynthHolder::getInstance().stopSoftSynthAudio();
    SoftSynthHolder::getInstance().loadSoftSynthWaveData({});
    Meridel::CdeviceFactory::useSTGProcessors(
        [] { return QSharedPointer<iSTGProcessorIF>(new iSTGProcessor_sine); });
  }
  testsupport::FakeDeviceSystems* systems_ = nullptr;
  std::shared_ptr<RenderHold> hold_ = std::make_shared<RenderHold>();
};

// New wave data replaces the synthesizer while a block renders it: the block's references
// were the last, and the wave image with the model used to be freed on the render thread when
// the block ended. Every replaced one is freed by a control thread, by the next swap at latest.
TEST_F(SoftSynthSwapUnderRender, ReplacedSynthesizersAreNeverFreedOnTheRenderThread) {
  const uint32_t speakers = systems_->audio->addDevice({.name = "Speakers", .bufferFrames = 64});
  SoftSynthHolder& holder = SoftSynthHolder::getInstance();
  ASSERT_TRUE(holder.loadSoftSynthWaveData(QByteArray("wave")));
  ASSERT_TRUE(holder.startSoftSynthAudio("Speakers"));
  PumpedOutput output(*systems_->audio, speakers, *hold_);
  constexpr size_t kSwaps = 20;
  for (size_t swap = 0; swap < kSwaps; ++swap) {
    ASSERT_TRUE(hold_->holdNextBlock()) << "swap " << swap << ": the render thread stalled";
    ASSERT_TRUE(holder.loadSoftSynthWaveData(QByteArray("wave")));
    EXPECT_GE(hold_->freedOn().size(), swap) << "a synthesizer replaced before is still kept";
    hold_->release();
    ASSERT_TRUE(holder.startSoftSynthAudio("Speakers"));
  }
  holder.stopSoftSynthAudio();
  const auto freedOn = hold_->freedOn();
  EXPECT_EQ(freedOn.size(), kSwaps) << "every replaced synthesizer is freed by the stop";
  EXPECT_EQ(std::count(freedOn.begin(), freedOn.end(), output.threadId()), 0);
}

}  // namespace
