/*
 * Drives the audio output manager and its devices against a fake audio system, so no sound
 * hardware is involved. A test adds fake devices, lists them through the manager, creates one
 * bound to a renderer and starts it. pumpCycle then stands in for the hardware asking for one
 * block, and its result carries the status and the float buffers to check. Renderers hand over
 * 16-bit left and right samples, so expected values are those samples divided by 32768. The
 * listing suite checks which devices are offered, and the last tests cover starting, stopping and
 * losing the renderer.
 */
#include <gtest/gtest.h>

#include <QSharedPointer>

#include <optional>

#include "app/device/CaudioOutDeviceManager_sys.h"
#include "tests/support/FakeAudioSystem.h"

namespace {

using testsupport::FakeAudioSystem;

// Renders a known block: left sample i is leftAt(i), right sample i its negation, and
// answers `produced` whatever it was asked for.
class BlockRenderer : public Meridel::CaudioOutCallbackIF {
 public:
  // The answer is false, yet start succeeds in the tests below, so this result does not decide
  // whether a device starts.
  bool setMaxFrames(int frames) override {
    announced = frames;
    return false;
  }
  // Fills the whole block even when produced is smaller. Silence after the produced frames must
  // therefore come from the device, not from samples left unwritten here.
  int render(int16_t* left, int16_t* right, int frames) override {
    asked.push_back(frames);
    for (int i = 0; i < frames; ++i) {
      left[i] = leftAt(i);
      right[i] = static_cast<int16_t>(-leftAt(i));
    }
    return produced.value_or(frames);
  }
  static int16_t leftAt(int i) { return static_cast<int16_t>(100 + i); }

  std::optional<int> produced;  // none: all that was asked
  int announced = 0;
  std::vector<int> asked;
};

// Members are built in declaration order and manager takes system, so system must stay above it.
// The harness also holds the strong reference to the renderer, which a test can drop to see what
// the device does without it.
struct AudioHarness {
  QSharedPointer<FakeAudioSystem> system = QSharedPointer<FakeAudioSystem>::create();
  Meridel::CaudioOutDeviceManager_sys manager{system};
  QSharedPointer<BlockRenderer> renderer = QSharedPointer<BlockRenderer>::create();

  // Lists the devices afresh on each call, so a device must be added before asking for it. A name
  // that is unknown or filtered out gives a null pointer, and callers use the result without
  // checking it.
  QSharedPointer<Meridel::CaudioOutDeviceIF> deviceFor(const QString& name) {
    QList<QSharedPointer<Meridel::CaudioOutDeviceInfoIF>> infos;
    manager.getDeviceInfoList(infos);
    for (const auto& info : infos) {
      if (info->getName() == name) return manager.createDevice(info, renderer);
    }
    return {};
  }
};

struct ListingCase {
  const char* name;
  FakeAudioSystem::Device device;
  bool listed;
};

class AudioDeviceListing : public testing::TestWithParam<ListingCase> {};

// One device is added per case, so the list has one entry or none. The call itself must succeed
// even when the device is left out, as with the one whose property queries fail.
TEST_P(AudioDeviceListing, OnlyFloatOutputsAt44100AreListed) {
  AudioHarness harness;
  harness.system->addDevice(GetParam().device);
  QList<QSharedPointer<Meridel::CaudioOutDeviceInfoIF>> infos;
  ASSERT_TRUE(harness.manager.getDeviceInfoList(infos));
  EXPECT_EQ(infos.size(), GetParam().listed ? 1 : 0);
}

FakeAudioSystem::Device speakers() {
  return {.name = "Speakers"};
}

// The parameter is a plain function pointer, so the lambdas given to it cannot capture. Each one
// changes a single field of the listed StereoFloat device, which ties a rejection to that field.
FakeAudioSystem::Device speakersWith(void (*change)(FakeAudioSystem::Device&)) {
  auto device = speakers();
  change(device);
  return device;
}

INSTANTIATE_TEST_SUITE_P(
    Filters, AudioDeviceListing,
    testing::Values(
        ListingCase{"StereoFloat", speakers(), true},
        ListingCase{"InputOnly", speakersWith([](auto& d) { d.bufferChannels = {}; }), false},
        ListingCase{"IntegerFormat", speakersWith([](auto& d) { d.linearFloatPacked = false; }),
                    false},
        ListingCase{"No44100", speakersWith([](auto& d) { d.sampleRates = {48000}; }), false},
        ListingCase{"AlsoOffers44100", speakersWith([](auto& d) {
                      d.sampleRates = {48000, 44100};
                    }),
                    true},
        ListingCase{"NoName", speakersWith([](auto& d) { d.name.clear(); }), false},
        ListingCase{"NoFrameRange", speakersWith([](auto& d) { d.minFrames = 0; }), false},
        ListingCase{"FailingQuery", speakersWith([](auto& d) { d.failProperties = true; }), false}),
    [](const testing::TestParamInfo<ListingCase>& info) { return info.param.name; });

TEST(AudioOutputDevice, FailedListingLeavesTheListAlone) {
  AudioHarness harness;
  harness.system->addDevice(speakers());
  QList<QSharedPointer<Meridel::CaudioOutDeviceInfoIF>> infos;
  ASSERT_TRUE(harness.manager.getDeviceInfoList(infos));
  // The list already holds an entry from the good call, so a failing call that cleared or altered
  // it would show below.
  harness.system->setListingFails(true);
  EXPECT_FALSE(harness.manager.getDeviceInfoList(infos));
  ASSERT_EQ(infos.size(), 1);
  EXPECT_EQ(infos[0]->getName(), "Speakers");
  EXPECT_EQ(infos[0]->getChannelCount(), 2);
}

TEST(AudioOutputDevice, StereoBufferCarriesLeftAndRight) {
  AudioHarness harness;
  const uint32_t id = harness.system->addDevice(speakers());
  auto device = harness.deviceFor("Speakers");
  // The arguments are the left channel, the right channel, the frames per block and the rate.
  // Channels count from 0.
  ASSERT_TRUE(device->start(0, 1, 1024, 44100));
  EXPECT_EQ(harness.system->device(id).bufferFrames, 1024);
  EXPECT_EQ(harness.renderer->announced, 1024);
  const auto cycle = harness.system->pumpCycle(id);
  ASSERT_TRUE(cycle.ran);
  EXPECT_EQ(cycle.status, 0);
  EXPECT_EQ(harness.renderer->asked, std::vector<int>{1024});
  const auto& samples = cycle.buffers.at(0);
  // 1024 frames of two interleaved channels make 2048 samples, with frame j at 2j for left and 2j
  // + 1 for right. For j = 1023 the left value is (100 + 1023) / 32768 at index 2046.
  ASSERT_EQ(samples.size(), 2048u);
  for (int j : {0, 1, 1023}) {
    EXPECT_FLOAT_EQ(samples[2 * j], BlockRenderer::leftAt(j) / 32768.0f) << j;
    EXPECT_FLOAT_EQ(samples[2 * j + 1], -BlockRenderer::leftAt(j) / 32768.0f) << j;
  }
}

TEST(AudioOutputDevice, ChannelsCountAcrossBuffers) {
  AudioHarness harness;
  const uint32_t id = harness.system->addDevice({.name = "Interface", .bufferChannels = {2, 2}});
  auto device = harness.deviceFor("Interface");
  // Channel numbers run on from one buffer to the next. With two channels in each, 2 and 3 are the
  // pair in the second buffer, and the first buffer must stay silent.
  ASSERT_TRUE(device->start(2, 3, 64, 44100));
  const auto cycle = harness.system->pumpCycle(id);
  ASSERT_EQ(cycle.buffers.size(), 2u);
  for (float sample : cycle.buffers[0]) ASSERT_EQ(sample, 0.0f);
  EXPECT_FLOAT_EQ(cycle.buffers[1][0], BlockRenderer::leftAt(0) / 32768.0f);
  EXPECT_FLOAT_EQ(cycle.buffers[1][1], -BlockRenderer::leftAt(0) / 32768.0f);
}

// soundingFrames is produced held to the range 0 to 1024, the block size: 512 stays 512, 5000
// becomes 1024 and -5 becomes 0.
struct ProducedCase {
  const char* name;
  int produced;
  int soundingFrames;
};

class AudioShortRender : public testing::TestWithParam<ProducedCase> {};

// A renderer answering more than the block, or a negative count, used to make the copy
// read outside the block.
TEST_P(AudioShortRender, FramesBeyondWhatWasProducedAreSilent) {
  AudioHarness harness;
  const uint32_t id = harness.system->addDevice({.name = "Speakers", .bufferFrames = 1024});
  harness.renderer->produced = GetParam().produced;
  auto device = harness.deviceFor("Speakers");
  ASSERT_TRUE(device->start(0, 1, 1024, 44100));
  // The samples are copied out because the cycle is a temporary that is gone at the end of this
  // statement.
  const auto samples = harness.system->pumpCycle(id).buffers.at(0);
  for (int j = 0; j < 1024; ++j) {
    const float expected =
        j < GetParam().soundingFrames ? BlockRenderer::leftAt(j) / 32768.0f : 0.0f;
    ASSERT_FLOAT_EQ(samples[2 * j], expected) << j;
  }
}

INSTANTIATE_TEST_SUITE_P(Clamps, AudioShortRender,
                         testing::Values(ProducedCase{"Half", 512, 512},
                                         ProducedCase{"MoreThanTheBlock", 5000, 1024},
                                         ProducedCase{"Negative", -5, 0}),
                         [](const auto& info) { return info.param.name; });

// Writes two frames whatever the block size, so it must be run with a block of at least 2.
class ExtremeRenderer : public Meridel::CaudioOutCallbackIF {
 public:
  bool setMaxFrames(int) override { return false; }
  int render(int16_t* left, int16_t* right, int frames) override {
    left[0] = -32768;
    left[1] = 16384;
    right[0] = 32767;
    right[1] = 0;
    return frames;
  }
};

TEST(AudioOutputDevice, SampleScaleIsOneOver32768) {
  AudioHarness harness;
  const uint32_t id = harness.system->addDevice({.name = "Speakers", .bufferFrames = 2});
  auto renderer = QSharedPointer<ExtremeRenderer>::create();
  QList<QSharedPointer<Meridel::CaudioOutDeviceInfoIF>> infos;
  harness.manager.getDeviceInfoList(infos);
  // deviceFor would bind the harness's own renderer, so the device is created directly here. The
  // local pointer keeps this renderer alive through the cycle.
  auto device = harness.manager.createDevice(infos[0], renderer);
  ASSERT_TRUE(device->start(0, 1, 2, 44100));
  const auto samples = harness.system->pumpCycle(id).buffers.at(0);
  // Exact comparison works because dividing a 16-bit value by a power of two loses nothing in a
  // float. The buffer is interleaved: index 0 is -32768 / 32768, index 2 is 16384 / 32768, and
  // index 1 is the right channel's 32767, just below 1.
  EXPECT_EQ(samples[0], -1.0f);
  EXPECT_EQ(samples[2], 0.5f);
  EXPECT_EQ(samples[1], 32767.0f / 32768.0f);
}

TEST(AudioOutputDevice, StartSwitchesTheRateAndRefusesTwice) {
  AudioHarness harness;
  // The device currently runs at 48000 but is still listed, so the listing does not reject it for
  // its current rate; start is what changes it.
  const uint32_t id = harness.system->addDevice({.name = "Speakers", .sampleRate = 48000});
  auto device = harness.deviceFor("Speakers");
  ASSERT_TRUE(device->start(0, 1, 1024, 44100));
  EXPECT_EQ(harness.system->device(id).sampleRate, 44100);
  // A second start while running is refused even with identical arguments, and likewise a second
  // stop has nothing to stop.
  EXPECT_FALSE(device->start(0, 1, 1024, 44100));
  EXPECT_TRUE(device->stop());
  EXPECT_FALSE(device->stop());
  EXPECT_FALSE(harness.system->isRunning(id));
  EXPECT_FALSE(harness.system->pumpCycle(id).ran);
}

TEST(AudioOutputDevice, RefusedRateLeavesTheDeviceStopped) {
  AudioHarness harness;
  const uint32_t id =
      harness.system->addDevice({.name = "Speakers", .sampleRate = 48000, .failSetRate = true});
  auto device = harness.deviceFor("Speakers");
  EXPECT_FALSE(device->start(0, 1, 1024, 44100));
  EXPECT_FALSE(harness.system->isRunning(id));
  // A start that failed leaves nothing to undo, so stop answers false just as it does for a device
  // already stopped.
  EXPECT_FALSE(device->stop());
}

TEST(AudioOutputDevice, GoneRendererFailsEachCycle) {
  AudioHarness harness;
  const uint32_t id = harness.system->addDevice(speakers());
  auto device = harness.deviceFor("Speakers");
  ASSERT_TRUE(device->start(0, 1, 256, 44100));
  // Drops the harness's reference. The device must not keep the renderer alive itself: the cycle
  // still runs, but reports a failure instead of rendering.
  harness.renderer.reset();
  const auto cycle = harness.system->pumpCycle(id);
  EXPECT_TRUE(cycle.ran);
  EXPECT_EQ(cycle.status, Meridel::kAudioIOFailed);
}

TEST(AudioOutputDevice, DestroyingARunningDeviceStopsIt) {
  AudioHarness harness;
  const uint32_t id = harness.system->addDevice(speakers());
  auto device = harness.deviceFor("Speakers");
  ASSERT_TRUE(device->start(0, 1, 256, 44100));
  // No stop call comes first, so the destructor has to do it. The fake system belongs to the
  // harness and can still be asked afterwards.
  device.reset();
  EXPECT_FALSE(harness.system->isRunning(id));
}

}  // namespace
