#include <gtest/gtest.h>

#include <QFile>
#include <QSharedPointer>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "app/device/CaudioOutDeviceManager_sys.h"
#include "app/device/CmidiInDeviceManager_sys.h"
#include "app/device/CmidiOutDeviceManager_sys.h"
#include "app/device/internal/AlsaAudioSystem.h"
#include "app/device/internal/AlsaMidiSystem.h"
#include "app/device/internal/FileAudioSystem.h"
#include "tests/support/RecordingMidiInCallback.h"

namespace {

using namespace std::chrono_literals;

// Counts render calls and lets a test wait for them.
class CountingRenderer : public Meridel::CaudioOutCallbackIF {
 public:
  bool setMaxFrames(int) override { return false; }
  int render(int16_t* left, int16_t* right, int frames) override {
    std::fill(left, left + frames, int16_t{1000});
    std::fill(right, right + frames, int16_t{-1000});
    {
      std::lock_guard lock(lock_);
      ++renders_;
    }
    rendered_.notify_all();
    return frames;
  }
  bool waitFor(int count, std::chrono::milliseconds deadline) {
    std::unique_lock lock(lock_);
    return rendered_.wait_for(lock, deadline, [&] { return renders_ >= count; });
  }

 private:
  std::mutex lock_;
  std::condition_variable rendered_;
  int renders_ = 0;
};

// Starts the named device of system and waits for a few cycles.
void expectRenders(QSharedPointer<Meridel::AudioSystem> system, const QString& name) {
  Meridel::CaudioOutDeviceManager_sys manager(system);
  QList<QSharedPointer<Meridel::CaudioOutDeviceInfoIF>> infos;
  ASSERT_TRUE(manager.getDeviceInfoList(infos));
  QSharedPointer<Meridel::CaudioOutDeviceInfoIF> chosen;
  for (const auto& info : infos) {
    if (info->getName() == name) chosen = info;
  }
  ASSERT_TRUE(chosen) << name.toStdString();
  auto renderer = QSharedPointer<CountingRenderer>::create();
  auto device = manager.createDevice(chosen, renderer);
  ASSERT_TRUE(device->start(0, 1, 1024, 44100));
  EXPECT_TRUE(renderer->waitFor(3, 10s));
  EXPECT_TRUE(device->stop());
}

TEST(AlsaAudio, NullPcmRendersWithoutASoundCard) {
  expectRenders(QSharedPointer<Meridel::AlsaAudioSystem>::create(), "null");
}

TEST(FileAudio, NullOutputRendersInRealTime) {
  expectRenders(QSharedPointer<Meridel::FileAudioSystem>::create("null"), "Null Output");
}

TEST(FileAudio, WavFileHoldsTheRenderedFrames) {
  const QString path = QString::fromUtf8(testing::TempDir().c_str()) + "/device_render.wav";
  expectRenders(QSharedPointer<Meridel::FileAudioSystem>::create(path), "WAV File Output");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  ASSERT_GE(bytes.size(), 44 + 3 * 1024 * 8);
  EXPECT_EQ(bytes.left(4), "RIFF");
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
  const uint32_t dataBytes = data[40] | data[41] << 8 | data[42] << 16 | uint32_t{data[43]} << 24;
  EXPECT_EQ(dataBytes, static_cast<uint32_t>(bytes.size() - 44));
  float first = 0;
  std::memcpy(&first, data + 44, sizeof first);
  EXPECT_FLOAT_EQ(first, 1000.0f / 32768.0f);
  file.remove();
}

class AlsaSequencer : public testing::Test {
 protected:
  void SetUp() override {
    if (!QFile::exists("/dev/snd/seq")) GTEST_SKIP() << "no ALSA sequencer on this machine";
    system_ = Meridel::AlsaMidiSystem::open();
    ASSERT_TRUE(system_);
  }
  QSharedPointer<Meridel::AlsaMidiSystem> system_;
};

TEST_F(AlsaSequencer, SynthesizerIsTheLastOutput) {
  Meridel::CmidiOutDeviceManager_sys manager(system_);
  std::vector<QSharedPointer<Meridel::CmidiOutDeviceInfoIF>> infos;
  ASSERT_TRUE(manager.getDeviceInfoList(infos));
  ASSERT_FALSE(infos.empty());
  EXPECT_EQ(infos.back()->getName(), "Tavirel Synth");
}

TEST_F(AlsaSequencer, NoteOnTheVirtualSourceReachesAnotherClient) {
  Meridel::CmidiOutDeviceManager_sys outputs(system_);
  auto source = outputs.createVirtualDevice("Tavirel Test Out");
  auto sender = outputs.createDevice(source);
  ASSERT_TRUE(sender && sender->open());

  auto listener = Meridel::AlsaMidiSystem::open("Tavirel Test Listener");
  ASSERT_TRUE(listener);
  Meridel::CmidiInDeviceManager_sys inputs(listener);
  std::vector<QSharedPointer<Meridel::CmidiInDeviceInfoIF>> infos;
  inputs.getDeviceInfoList(infos);
  auto callback = QSharedPointer<testsupport::RecordingMidiInCallback>::create();
  QSharedPointer<Meridel::CmidiInDeviceIF> receiver;
  for (const auto& info : infos) {
    if (info->getName() == "Tavirel Test Out") receiver = inputs.createDevice(info, callback);
  }
  ASSERT_TRUE(receiver && receiver->open());

  ASSERT_TRUE(sender->sendShortMessage(0x90, 60, 100, 0));
  ASSERT_TRUE(callback->waitFor(1, 10s));
  EXPECT_EQ(callback->messages()[0].bytes, (std::vector<uint8_t>{0x90, 60, 100}));
}

}  // namespace
