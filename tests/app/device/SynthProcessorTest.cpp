#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QSharedPointer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <random>
#include <thread>
#include <vector>

#include "app/device/CdeviceFactory.h"
#include "app/device/CmidiOutDevice_SoftSynth.h"
#include "app/device/SoftSynthCallBack.h"
#include "app/device/SoftSynthHolder.h"
#include "app/device/iSTGProcessor_sys.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/iSTGProcessor_sine.h"

namespace {

QByteArray gmImage() {
  QFile file(QStringLiteral(SF_GM_IMAGE));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Largest |sample| of both channels over blocks of the device's audio callback.
int peakOf(SoftSynthCallBack& callback, int blocks) {
  std::vector<int16_t> left(1024), right(1024);
  int peak = 0;
  for (int b = 0; b < blocks; ++b) {
    EXPECT_EQ(callback.render(left.data(), right.data(), 1024), 1024);
    for (size_t i = 0; i < left.size(); ++i)
      peak = std::max({peak, std::abs(int{left[i]}), std::abs(int{right[i]})});
  }
  return peak;
}

QSharedPointer<CmidiOutDevice_SoftSynth> deviceOver(QByteArray& image) {
  return QSharedPointer<CmidiOutDevice_SoftSynth>::create(
      QSharedPointer<iSTGProcessor_sys>::create(),
      reinterpret_cast<const uint8_t*>(image.constData()), static_cast<int>(image.size()));
}

TEST(SynthProcessor, NoteOnThroughTheDeviceSoundsWithTheGeneralMidiImage) {
  QByteArray image = gmImage();
  ASSERT_FALSE(image.isEmpty()) << SF_GM_IMAGE << " was not built: install timgm6mb-soundfont";
  auto device = deviceOver(image);
  ASSERT_TRUE(device->isLoaded());
  // The model refers into the processor's own copy, never into the caller's bytes.
  image.fill('\xFF');
  auto callback = device->getAudioCallback();
  EXPECT_EQ(peakOf(*callback, 4), 0);

  ASSERT_TRUE(device->sendShortMessage(0x90, 60, 110, 0));
  EXPECT_GT(peakOf(*callback, 8), 300);

  device->close();  // resets the model: the note stops
  peakOf(*callback, 8);
  EXPECT_EQ(peakOf(*callback, 4), 0);
}

// The render thread alone feeds the model: what was sent before a block, resets included,
// takes effect in that block and in the order sent, even when the queue ran full.
TEST(SynthProcessor, AFullQueueRefusesMessagesButNeverLosesAReset) {
  QByteArray image = gmImage();
  ASSERT_FALSE(image.isEmpty()) << SF_GM_IMAGE;
  auto device = deviceOver(image);
  ASSERT_TRUE(device->isLoaded());
  auto callback = device->getAudioCallback();
  const int capacity = static_cast<int>(iSTGProcessor_sys::kRingBytes);
  int accepted = 0;
  while (device->sendShortMessage(0x90, static_cast<uint8_t>(40 + accepted % 40), 100, 0)) {
    ASSERT_LT(++accepted, capacity) << "the queue never ran full";
  }
  EXPECT_GT(accepted, 10000) << "room for a burst of a whole song's set-up";
  EXPECT_FALSE(device->sendShortMessage(0xB0, 7, 100, 0));
  device->close();  // a reset after every queued note-on
  peakOf(*callback, 8);
  EXPECT_EQ(peakOf(*callback, 4), 0) << "the reset was lost";

  ASSERT_TRUE(device->sendShortMessage(0x90, 60, 110, 0)) << "room again after a render";
  EXPECT_GT(peakOf(*callback, 4), 300);
  device->close();
  ASSERT_TRUE(device->sendShortMessage(0x90, 64, 110, 0)) << "sent after the reset: it sounds";
  EXPECT_GT(peakOf(*callback, 4), 300);
}

// Three senders (song, preview, interface) at once with the render thread: every note that
// starts also ends, so once they are done the synthesizer falls silent. A lost or torn
// message leaves a note hanging.
TEST(SynthProcessor, SendersOnSeveralThreadsWhileTheAudioThreadRenders) {
  QByteArray image = gmImage();
  ASSERT_FALSE(image.isEmpty()) << SF_GM_IMAGE;
  auto device = deviceOver(image);
  ASSERT_TRUE(device->isLoaded());
  auto callback = device->getAudioCallback();
  std::atomic<bool> rendering{true};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    std::vector<int16_t> left(1024), right(1024);
    while (rendering) {
      callback->render(left.data(), right.data(), 1024);
      ++blocks;
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The queue holds every message of the senders: unless rendering has begun, a starved
  // render thread could start only after they are all done, and nothing would overlap.
  while (blocks == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  if (blocks == 0) {
    rendering = false;
    audio.join();
    FAIL() << "the render thread never ran";
  }
  auto sendAll = [&](uint8_t channel) {
    auto send = [&](uint8_t status, uint8_t data1, uint8_t data2) {
      while (!device->sendShortMessage(status, data1, data2, 0)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
      }
      return true;
    };
    const uint8_t masterVolume[] = {0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x64, 0xF7};
    for (int n = 0; n < 400; ++n) {
      const auto key = static_cast<uint8_t>(36 + n % 48);
      if (!send(static_cast<uint8_t>(0x90 | channel), key, 100)) return false;
      if (!send(static_cast<uint8_t>(0xB0 | channel), 11, static_cast<uint8_t>(n % 128))) {
        return false;
      }
      if (n % 50 == 0) device->sendLongMessage(masterVolume, sizeof masterVolume, 0);
      if (!send(static_cast<uint8_t>(0x80 | channel), key, 0)) return false;
    }
    return true;
  };
  std::vector<std::future<bool>> senders;
  for (uint8_t channel : {0, 1, 2}) {
    senders.push_back(std::async(std::launch::async, sendAll, channel));
  }
  for (auto& sender : senders) EXPECT_TRUE(sender.get()) << "a send was refused until the deadline";
  rendering = false;
  audio.join();
  peakOf(*callback, 100);  // release tails
  EXPECT_EQ(peakOf(*callback, 4), 0) << "a note was left hanging";
}

// A second load hands a fresh model to the running render thread; the old one is freed
// on the loading thread, and a failed load leaves silence.
TEST(SynthProcessor, ReloadWhileRenderingHandsOverTheNewModel) {
  QByteArray image = gmImage();
  ASSERT_FALSE(image.isEmpty()) << SF_GM_IMAGE;
  auto processor = QSharedPointer<iSTGProcessor_sys>::create();
  auto load = [&](const QByteArray& bytes) {
    return processor->load(reinterpret_cast<const uint8_t*>(bytes.constData()),
                           static_cast<int>(bytes.size()));
  };
  ASSERT_TRUE(load(image));
  SoftSynthCallBack callback(processor.toWeakRef());
  std::atomic<bool> rendering{true};
  std::atomic<int> loudBlocks{0};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    std::vector<int16_t> left(1024), right(1024);
    while (rendering) {
      callback.render(left.data(), right.data(), 1024);
      if (*std::max_element(left.begin(), left.end()) > 300) ++loudBlocks;
      ++blocks;
    }
  });
  auto waitForBlocks = [&](int count) {
    const int target = blocks + count;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (blocks < target && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    return blocks >= target;
  };
  ASSERT_TRUE(processor->sendShortMessage(0xC0, 16, 0));  // an organ holds its level
  ASSERT_TRUE(processor->sendShortMessage(0x90, 60, 110));
  ASSERT_TRUE(waitForBlocks(4));
  EXPECT_GT(loudBlocks.load(), 0);

  for (int round = 0; round < 5; ++round) ASSERT_TRUE(load(image));
  ASSERT_TRUE(waitForBlocks(4));
  loudBlocks = 0;
  ASSERT_TRUE(waitForBlocks(4));
  EXPECT_EQ(loudBlocks.load(), 0) << "the held note belonged to the replaced model";

  EXPECT_FALSE(load(QByteArray(64, '\x5A')));
  EXPECT_FALSE(processor->sendShortMessage(0x90, 60, 110));
  ASSERT_TRUE(waitForBlocks(4));
  rendering = false;
  audio.join();
}

// An audio device's render thread over a processor: blocks one after another, and for each
// the news a waiting test needs: the last block that was not silent and the last that was not
// loud, so "every block from here on was silent" is one comparison.
class RenderLoop {
 public:
  static constexpr int kFrames = 256;

  explicit RenderLoop(iSTGProcessor_sys& processor)
      : thread_([this, &processor] { run(processor); }) {}
  ~RenderLoop() {
    running_ = false;
    thread_.join();
  }

  // The block being rendered now, or the next one.
  int64_t block() const { return blocks_; }
  // Until the block numbered last has been rendered; false when the deadline passed first.
  bool waitPast(int64_t last) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (blocks_ <= last) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::yield();
    }
    return true;
  }
  int64_t lastNotSilent() const { return lastNotSilent_; }
  int64_t lastNotLoud() const { return lastNotLoud_; }

 private:
  void run(iSTGProcessor_sys& processor) {
    std::vector<float> left(kFrames), right(kFrames);
    while (running_) {
      processor.render(left.data(), right.data(), kFrames);
      float peak = 0;
      for (int i = 0; i < kFrames; ++i)
        peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
      const int64_t block = blocks_;
      if (peak >= 1.0f / 32768) lastNotSilent_ = block;
      if (peak < 0.01f) lastNotLoud_ = block;
      blocks_ = block + 1;
    }
  }

  std::atomic<bool> running_{true};
  std::atomic<int64_t> blocks_{0};
  std::atomic<int64_t> lastNotSilent_{-1};
  std::atomic<int64_t> lastNotLoud_{-1};
  std::thread thread_;
};

// Two loads back to back, one working and one failing in either order, while the render
// thread runs: the newer is the one heard within a few blocks. A failing load comes at once,
// so it can meet the render thread while that takes the working one: the second load used to
// stay pending for ever behind the first.
TEST(SynthProcessor, BackToBackLoadsAreEachHeardWithinAFewBlocks) {
  const QByteArray image = gmImage();
  ASSERT_FALSE(image.isEmpty()) << SF_GM_IMAGE;
  const QByteArray junk(64, '\x5A');
  iSTGProcessor_sys processor;
  auto load = [&](const QByteArray& bytes) {
    return processor.load(reinterpret_cast<const uint8_t*>(bytes.constData()),
                          static_cast<int>(bytes.size()));
  };
  // An organ holds its level, so each block of a held note is loud.
  auto holdNote = [&] {
    return processor.sendShortMessage(0xC0, 16, 0) && processor.sendShortMessage(0x90, 60, 110);
  };
  // The block in progress when a load returns may still be the old model's; the next one takes
  // the new model, and a note needs a block to rise.
  constexpr int64_t kFew = 3;
  constexpr int64_t kWatched = 4;
  std::mt19937 random(7);  // a fixed sequence, so a failing trial can be run again
  RenderLoop loop(processor);
  for (int trial = 0; trial < 40; ++trial) {
    const bool lastMade = random() % 2 == 0;
    ASSERT_EQ(load(lastMade ? junk : image), !lastMade) << "trial " << trial;
    // Sounds only if this model is heard before the next load replaces it.
    if (!lastMade) {
      ASSERT_TRUE(holdNote());
    }
    ASSERT_EQ(load(lastMade ? image : junk), lastMade) << "trial " << trial;
    const int64_t loadedAt = loop.block();
    ASSERT_TRUE(loop.waitPast(loadedAt + kFew + kWatched)) << "the render thread stalled";
    ASSERT_LT(loop.lastNotSilent(), loadedAt + kFew)
        << "trial " << trial << ": a replaced model is still heard";
    if (!lastMade) {
      EXPECT_FALSE(holdNote()) << "trial " << trial << ": a failed load takes no messages";
      continue;
    }
    ASSERT_TRUE(holdNote());
    const int64_t sentAt = loop.block();
    ASSERT_TRUE(loop.waitPast(sentAt + kFew + kWatched)) << "the render thread stalled";
    ASSERT_LT(loop.lastNotLoud(), sentAt + kFew)
        << "trial " << trial << ": the newest model is not the one heard";
  }
}

struct BadImageCase {
  const char* name;
  int keep;  // leading bytes of the real image kept; -1 for the garbage image
};

class SynthProcessorBadImage : public testing::TestWithParam<BadImageCase> {};

TEST_P(SynthProcessorBadImage, LoadFailsAndTheModelIsNeverReached) {
  QByteArray image;
  if (GetParam().keep < 0) {
    image = QByteArray(4096, '\x5A');
  } else {
    image = gmImage().left(GetParam().keep);
    if (GetParam().keep > 0) {
      ASSERT_EQ(image.size(), GetParam().keep) << SF_GM_IMAGE;
    }
  }
  iSTGProcessor_sys processor;
  EXPECT_FALSE(processor.load(reinterpret_cast<const uint8_t*>(image.constData()),
                              static_cast<int>(image.size())));
  EXPECT_FALSE(processor.sendShortMessage(0x90, 60, 110));
  const uint8_t gmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  EXPECT_FALSE(processor.sendLongMessage(gmOn, sizeof gmOn));
  processor.reset();
  std::vector<float> left(1024, 1.0f), right(1024, 1.0f);
  processor.render(left.data(), right.data(), 1024);
  EXPECT_EQ(std::count(left.begin(), left.end(), 0.0f), 1024);
  EXPECT_EQ(std::count(right.begin(), right.end(), 0.0f), 1024);
}

INSTANTIATE_TEST_SUITE_P(Images, SynthProcessorBadImage,
                         testing::Values(BadImageCase{"Empty", 0}, BadImageCase{"HeaderOnly", 32},
                                         BadImageCase{"Truncated", 200000},
                                         BadImageCase{"Garbage", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SynthProcessor, FactoryMakesTheSynthesizerUnlessATestReplacedIt) {
  testsupport::fakeDeviceSystems();
  auto factory = Meridel::CdeviceFactory::getInstance();
  EXPECT_FALSE(factory->createSTGProcessor().dynamicCast<iSTGProcessor_sine>().isNull());
  Meridel::CdeviceFactory::useSTGProcessors({});
  EXPECT_FALSE(factory->createSTGProcessor().dynamicCast<iSTGProcessor_sys>().isNull());
  Meridel::CdeviceFactory::useSTGProcessors(
      [] { return QSharedPointer<iSTGProcessorIF>(new iSTGProcessor_sine); });
}

TEST(SynthProcessor, MissingWaveDataResourceLeavesNoSynthesizer) {
  testsupport::fakeDeviceSystems();
  SoftSynthHolder& holder = SoftSynthHolder::getInstance();
  ASSERT_TRUE(holder.loadSoftSynthWaveData(QByteArray("wave")));
  EXPECT_FALSE(holder.loadSoftSynthWaveDataResource(QStringLiteral("absent.tbl")));
  EXPECT_EQ(holder.waveDataPath(), QStringLiteral(":/voice/absent.tbl"));
  EXPECT_TRUE(holder.getSynthDevice().isNull());
}

}  // namespace
