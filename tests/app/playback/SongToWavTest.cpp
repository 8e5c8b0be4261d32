#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/device/MidiDevice.h"
#include "app/device/SoftSynthHolder.h"
#include "app/playback/SmfPlayer.h"
#include "core/chord/CSmfWrapper.h"
#include "core/mixer/mixerEditorForSmf.h"
#include "core/model/CSmf.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/fixtures.h"
#include "tests/support/threadSanitizerBuild.h"

// The song player, the synthesizer device and the WAV file output end to end. The test
// process only sees fake devices, so the render runs in a child process of this same
// executable, which finds the real device systems because nothing installed the fakes there.

namespace {

using namespace std::chrono_literals;

constexpr char kChildFlag[] = "SF_SONG_WAV_CHILD";
constexpr int kRate = 44100;
constexpr int kBlock = 1024;    // the file output's block, frames
constexpr int kWavHeader = 44;  // bytes before the samples
constexpr int kFrameBytes = 8;  // stereo 32-bit float
constexpr u32 kStopTick = 288;  // beat 4 of the song: strings held, drums running
constexpr s32 kSongTicks = 768;

std::atomic<u32> g_lastTick{0};
std::atomic<int> g_stops{0};
void onWavPosition(u32, u32 tick) {
  g_lastTick = tick;
}
void onWavStop(int) {
  ++g_stops;
}

// Frames the output has written so far; stdio buffering hides at most one block.
long long framesOnDisk(const std::string& path) {
  std::error_code error;
  const auto bytes = std::filesystem::file_size(path, error);
  return error || bytes < kWavHeader ? 0 : static_cast<long long>(bytes - kWavHeader) / kFrameBytes;
}

template <class Done>
bool waitUntil(Done done, std::chrono::seconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(2ms);  // polling interval, not a synchronisation
  }
  return true;
}

std::string run(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(program, arguments);
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << program.toStdString() << " did not finish";
    return {};
  }
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << program.toStdString();
  EXPECT_EQ(process.exitCode(), 0) << program.toStdString();
  return process.readAllStandardOutput().toStdString();
}

// Python's wave reader on a 16-bit copy: channels, rate, frames, then the peak of each block.
constexpr char kBlockPeaks[] = R"(
import array, sys, wave
with wave.open(sys.argv[1]) as w:
    frames = w.readframes(w.getnframes())
    print(w.getnchannels(), w.getframerate(), w.getnframes())
samples = array.array('h', frames)
step = 2 * int(sys.argv[2])
print(' '.join(str(max((abs(s) for s in samples[i:i + step]), default=0))
               for i in range(0, len(samples), step)))
)";

}  // namespace

// Runs only as the child of the test below: it plays the song as the application does, stops
// it mid-song, lets the output run on, and prints where play and stop fell in the file.
TEST(SongToWav, ChildRender) {
  const char* output = std::getenv("SF_AUDIO_OUTPUT");
  if (std::getenv(kChildFlag) == nullptr || output == nullptr) GTEST_SKIP() << "child only";
  testsupport::ensureQtApplication();
  const std::string path = output;

  QFile imageFile(QStringLiteral(SF_GM_IMAGE));
  ASSERT_TRUE(imageFile.open(QIODevice::ReadOnly)) << SF_GM_IMAGE;
  SoftSynthHolder& holder = SoftSynthHolder::getInstance();
  ASSERT_TRUE(holder.loadSoftSynthWaveData(imageFile.readAll()));
  const auto audioStart = std::chrono::steady_clock::now();
  ASSERT_TRUE(holder.startSoftSynthAudio(QStringLiteral("WAV File Output")));

  CSmf song, playable;
  ASSERT_EQ(song.load(fixtures::readFixture("gm_band.mid")), kOk);
  ASSERT_EQ(CSmfWrapper(song).makeSmfForPlay(playable), kOk);
  mixerEditorForSmf mixer;
  // Without a MIDI sequencer (build machines) the owner reports that, yet lists the
  // synthesizer, as the application's start does.
  SmfPlayer_create(&playable, &mixer);
  ASSERT_FALSE(g_midiDevice.isNull());
  int synth = -1;
  const auto outputs = g_midiDevice->getOutputInfos();
  for (size_t i = 0; i < outputs.size(); ++i) {
    if (outputs[i]->isSoftSynth()) synth = static_cast<int>(i);
  }
  ASSERT_GE(synth, 0);
  ASSERT_EQ(g_midiDevice->selectMidiOutDevice(synth), kOk);
  ASSERT_EQ(g_midiDevice->openMidiOutDevice(), kOk);

  SmfPlayer_setSongLength(kSongTicks);
  SmfPlayer_addStopListener(onWavStop);
  SmfPlayer_setPositionCallback(onWavPosition);
  const long long playFrame = framesOnDisk(path);
  SmfPlayer_play();
  ASSERT_TRUE(waitUntil([] { return g_lastTick.load() >= kStopTick; }, 30s));
  SmfPlayer_stop();
  ASSERT_TRUE(waitUntil([] { return g_stops.load() > 0; }, 30s));
  const long long stopFrame = framesOnDisk(path);
  ASSERT_TRUE(waitUntil([&] { return framesOnDisk(path) >= stopFrame + 3 * kRate / 2; }, 30s));
  holder.stopSoftSynthAudio();
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - audioStart);
  SmfPlayer_setPositionCallback(nullptr);
  SmfPlayer_destroy();
  std::printf("render %lld %lld %lld\n", playFrame, stopFrame,
              static_cast<long long>(elapsed.count()));
}

TEST(SongToWav, GeneralMidiSongSoundsWhilePlayingAndIsSilentAfterTheStop) {
  if (kThreadSanitizerBuild) GTEST_SKIP() << "no child process under ThreadSanitizer";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString wav = dir.filePath(QStringLiteral("song.wav"));
  const QString wav16 = dir.filePath(QStringLiteral("song16.wav"));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("SF_AUDIO_OUTPUT"), wav);
  environment.insert(QString::fromLatin1(kChildFlag), QStringLiteral("1"));
  // A sharded run would hand its shard to the child, whose one case may fall outside it.
  environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
  environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
  const std::string child =
      run(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
          {QStringLiteral("--gtest_filter=SongToWav.ChildRender")}, environment);
  const auto at = child.find("render ");
  ASSERT_NE(at, std::string::npos) << child;
  long long playFrame = 0, stopFrame = 0, elapsedMicros = 0;
  std::istringstream(child.substr(at + 7)) >> playFrame >> stopFrame >> elapsedMicros;

  // The file output writes float samples, which the wave module does not read.
  run(QStringLiteral("sox"), {wav, QStringLiteral("-b"), QStringLiteral("16"), wav16});
  std::istringstream levels(run(
      QStringLiteral("python3"),
      {QStringLiteral("-c"), QString::fromLatin1(kBlockPeaks), wav16, QString::number(kBlock)}));
  int channels = 0, rate = 0;
  long long frames = 0;
  levels >> channels >> rate >> frames;
  std::vector<int> peaks;
  for (int peak = 0; levels >> peak;) peaks.push_back(peak);
  ASSERT_EQ(channels, 2);
  ASSERT_EQ(rate, kRate);
  // Whole blocks only, and as many as the time the output ran: a skipped block would be short.
  EXPECT_EQ(frames % kBlock, 0);
  ASSERT_EQ(static_cast<long long>(peaks.size()), frames / kBlock);
  const long long expected = elapsedMicros * kRate / 1'000'000;
  EXPECT_GE(frames, expected * 95 / 100 - 4 * kBlock) << "expected about " << expected;
  EXPECT_LE(frames, expected + 4 * kBlock);

  // Sound in every block from a quarter second after play to the stop (strings held,
  // drums on top), silence in every block from a second after the stop on.
  const long long soundFrom = (playFrame + kRate / 4) / kBlock + 1;
  const long long soundTo = stopFrame / kBlock - 2;
  ASSERT_GT(soundTo - soundFrom, 20);
  for (long long b = soundFrom; b < soundTo; ++b) {
    EXPECT_GT(peaks[static_cast<size_t>(b)], 200) << "block " << b << " of the song is silent";
  }
  const long long silentFrom = (stopFrame + kRate) / kBlock + 1;
  ASSERT_LT(silentFrom + 10, static_cast<long long>(peaks.size()));
  for (size_t b = static_cast<size_t>(silentFrom); b < peaks.size(); ++b) {
    EXPECT_LE(peaks[b], 2) << "block " << b << " after the stop sounds";
  }
}
