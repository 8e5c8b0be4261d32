#include <gtest/gtest.h>

#include <QFile>
#include <QSharedPointer>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "app/device/CaudioOutDeviceManager_sys.h"
#include "app/device/CmidiInDeviceManager_sys.h"
#include "app/device/CmidiOutDeviceManager_sys.h"
#include "app/device/internal/AlsaAudioSystem.h"
#include "app/device/internal/AlsaMidiSystem.h"
#include "app/device/internal/FileAudioSystem.h"
#include "tests/support/RecordingMidiInCallback.h"

namespace {

using namespace std::chrono_literals;

// Counts render calls and lets a test wait for them; while held, a render waits, so the output
// has started and written no sound yet.
class CountingRenderer : public Meridel::CaudioOutCallbackIF {
 public:
  bool setMaxFrames(int) override { return false; }
  int render(int16_t* left, int16_t* right, int frames) override {
    std::fill(left, left + frames, int16_t{1000});
    std::fill(right, right + frames, int16_t{-1000});
    {
      std::unique_lock lock(lock_);
      changed_.wait(lock, [&] { return !held_; });
      ++renders_;
    }
    changed_.notify_all();
    return frames;
  }
  bool waitFor(int count, std::chrono::milliseconds deadline) {
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, deadline, [&] { return renders_ >= count; });
  }
  void hold() {
    std::lock_guard lock(lock_);
    held_ = true;
  }
  void release() {
    {
      std::lock_guard lock(lock_);
      held_ = false;
    }
    changed_.notify_all();
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  int renders_ = 0;
  bool held_ = false;
};

// The named device of system, started on a counting renderer; no device when it cannot start.
struct RunningOutput {
  QSharedPointer<CountingRenderer> renderer = QSharedPointer<CountingRenderer>::create();
  QSharedPointer<Meridel::CaudioOutDeviceIF> device;
};

RunningOutput startOutput(QSharedPointer<Meridel::AudioSystem> system, const QString& name,
                          bool held = false) {
  Meridel::CaudioOutDeviceManager_sys manager(system);
  QList<QSharedPointer<Meridel::CaudioOutDeviceInfoIF>> infos;
  RunningOutput output;
  if (held) output.renderer->hold();
  if (!manager.getDeviceInfoList(infos)) return output;
  for (const auto& info : infos) {
    if (info->getName() != name) continue;
    output.device = manager.createDevice(info, output.renderer);
    if (!output.device->start(0, 1, 1024, 44100)) output.device.reset();
  }
  return output;
}

// Starts the named device of system and waits for a few cycles.
void expectRenders(QSharedPointer<Meridel::AudioSystem> system, const QString& name) {
  const RunningOutput output = startOutput(std::move(system), name);
  ASSERT_TRUE(output.device) << name.toStdString();
  EXPECT_TRUE(output.renderer->waitFor(3, 10s));
  EXPECT_TRUE(output.device->stop());
}

uint32_t littleEndian32(const QByteArray& bytes, int at) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData()) + at;
  return data[0] | data[1] << 8 | data[2] << 16 | uint32_t{data[3]} << 24;
}

// What an independent reader says of a sound file: its samples per channel, or -1.
long long soxSamples(const QString& path) {
  std::FILE* p = popen(("soxi -s '" + path.toStdString() + "' 2>/dev/null").c_str(), "r");
  if (p == nullptr) return -1;
  char line[64] = {};
  const bool read = std::fgets(line, sizeof line, p) != nullptr;
  const int status = pclose(p);
  return read && status == 0 ? std::atoll(line) : -1;
}

TEST(AlsaAudio, NullPcmRendersWithoutASoundCard) {
  expectRenders(QSharedPointer<Meridel::AlsaAudioSystem>::create(), "null");
}

TEST(FileAudio, NullOutputRendersInRealTime) {
  expectRenders(QSharedPointer<Meridel::FileAudioSystem>::create("null"), "Null Output");
}

TEST(FileAudio, WavFileHoldsTheRenderedFrames) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("render.wav");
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
}

// A player reading the file while it is written, as after a kill, finds every second but the
// last: the header follows the data as the file grows.
TEST(FileAudio, WavFileIsWholeWhileItIsWritten) {
  if (std::system("command -v soxi >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox missing";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("growing.wav");
  const RunningOutput output =
      startOutput(QSharedPointer<Meridel::FileAudioSystem>::create(path), "WAV File Output");
  ASSERT_TRUE(output.device);
  // Fifty cycles of 1024 frames are more than a second at 44100 Hz.
  ASSERT_TRUE(output.renderer->waitFor(50, 20s));
  // The header only grows, so what the reader saw first the bytes read after hold.
  const long long samples = soxSamples(path);
  EXPECT_GE(samples, 44100);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  ASSERT_GE(bytes.size(), 44);
  const uint32_t dataBytes = littleEndian32(bytes, 40);
  EXPECT_EQ(littleEndian32(bytes, 4), 36 + dataBytes);
  EXPECT_EQ(dataBytes % 8, 0u);
  EXPECT_GE(dataBytes, samples * 8);
  EXPECT_LE(dataBytes, static_cast<uint32_t>(bytes.size() - 44));
  EXPECT_TRUE(output.device->stop());
}

// A session killed as soon as its output has started leaves a file players read, of no sound
// yet: the opening header is on disk before the first sound.
TEST(FileAudio, AStartedFileIsAWholeWavBeforeItsFirstSound) {
  if (std::system("command -v soxi >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox missing";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("started.wav");
  const RunningOutput output =
      startOutput(QSharedPointer<Meridel::FileAudioSystem>::create(path), "WAV File Output", true);
  ASSERT_TRUE(output.device);
  EXPECT_EQ(soxSamples(path), 0);
  output.renderer->release();
  EXPECT_TRUE(output.device->stop());
}

// A pipe, a player or encoder taking the sound as it comes, cannot go back to the header: it
// gets the opening header once and whole frames after it, past the second where a file's
// header is brought up to date, and no second header when the output closes.
TEST(FileAudio, PipeGetsOneHeaderAndTheFrames) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QByteArray pipe = folder.filePath("pipe.wav").toLocal8Bit();
  ASSERT_EQ(mkfifo(pipe.constData(), 0600), 0);
  // Reads until the output closes its end.
  QByteArray received;
  std::thread reader([&pipe, &received] {
    const int fd = ::open(pipe.constData(), O_RDONLY);
    char block[65536];
    for (ssize_t n = 0; fd >= 0 && (n = ::read(fd, block, sizeof block)) > 0;) {
      received.append(block, static_cast<qsizetype>(n));
    }
    if (fd >= 0) ::close(fd);
  });
  bool started = false;
  bool rendered = false;
  {
    const RunningOutput output =
        startOutput(QSharedPointer<Meridel::FileAudioSystem>::create(QString::fromLocal8Bit(pipe)),
                    "WAV File Output");
    started = static_cast<bool>(output.device);
    // Fifty cycles of 1024 frames are more than a second at 44100 Hz.
    if (started) {
      rendered = output.renderer->waitFor(50, 20s);
      EXPECT_TRUE(output.device->stop());
    }
  }
  reader.join();
  ASSERT_TRUE(started);
  ASSERT_TRUE(rendered);
  ASSERT_GE(received.size(), 44 + 44100 * 8);
  EXPECT_EQ(received.left(4), "RIFF");
  EXPECT_EQ(received.indexOf("RIFF", 4), -1);
  EXPECT_EQ((received.size() - 44) % 8, 0);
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
