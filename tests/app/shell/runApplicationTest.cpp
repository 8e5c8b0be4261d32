#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QResource>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/playback/SmfPlayer.h"
#include "app/shell/MainWindow.h"
#include "app/shell/TerminationSignals.h"
#include "app/shell/runApplication.h"
#include "core/convert/TavirelCore.h"
#include "tests/app/shell/MainWindowHarness.h"
#include "tests/support/threadSanitizerBuild.h"

// The program as main runs it, in a child process of this executable with the real device
// systems, the built-in synthesizer sounding into a WAV file: a termination signal comes while
// a song plays and the window's last move still waits to settle, alone or with the others a
// session's end sends right behind it.

namespace {

constexpr char kTerminationChildFlag[] = "SF_TERMINATION_CHILD";
const QPoint kMovedTo(31, 47);
// Far beyond a start, an analysis and an end under the sanitizers on a loaded machine.
constexpr int kChildDeadlineMs = 180000;
constexpr qint64 kWavHeaderBytes = 44;

std::vector<int> g_childSignals;

// In the child: once the window shows the song, plays it; once it plays, moves the window and
// sends the process the signals in the same turn of the loop, so the move's write, which waits
// for the move to settle, has not been made. The loaded song is work the quit asks about.
void playMoveAndSignal() {
  static bool played = false;
  MainWindow* window = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* main = qobject_cast<MainWindow*>(widget); main != nullptr && main->isVisible()) {
      window = main;
    }
  }
  const bool loaded =
      window != nullptr && !window->insideCoreWork() && gTavirelCore.hasBufferForSaveProjectFile();
  if (loaded && !played) {
    played = true;
    window->toggleSongPlay();
  }
  if (!loaded || !SmfPlayer_isRunning()) {
    QTimer::singleShot(10, QCoreApplication::instance(), playMoveAndSignal);
    return;
  }
  std::printf("shown at %d %d\n", window->x(), window->y());
  std::fflush(stdout);
  window->move(kMovedTo);
  for (const int number : g_childSignals) kill(getpid(), number);
}

void startWatchingTheWindow() {
  QTimer::singleShot(0, QCoreApplication::instance(), playMoveAndSignal);
}

// Runs only as the child of the cases below.
TEST(RunApplicationChild, PlaysUntilTheSignal) {
  const char* signalNumbers = std::getenv(kTerminationChildFlag);
  if (signalNumbers == nullptr) GTEST_SKIP() << "child only";
  for (const QString& number : QString::fromLatin1(signalNumbers).split(',')) {
    g_childSignals.push_back(number.toInt());
  }
#ifdef SF_GM_IMAGE_RESOURCES
  // The program's own executable holds the wave data; this one reads it from the build tree.
  ASSERT_TRUE(QResource::registerResource(QStringLiteral(SF_GM_IMAGE_RESOURCES)))
      << SF_GM_IMAGE_RESOURCES;
#endif
  // Runs in the application's constructor, which runApplication makes.
  qAddPreRoutine(startWatchingTheWindow);
  std::string song = kRealSongPath.toStdString();
  char name[] = "tavirel";
  char* arguments[] = {name, song.data(), nullptr};
  int count = 2;
  const int result = runApplication(count, arguments);
  std::printf("ended %d\n", result);
  EXPECT_EQ(result, 0);
}

struct TerminationCase {
  std::string name;
  // Sent in this order, back to back.
  std::vector<int> numbers;
};

void PrintTo(const TerminationCase& termination, std::ostream* out) {
  *out << termination.name;
}

class RunApplicationTermination : public testing::TestWithParam<TerminationCase> {
 protected:
  static void SetUpTestSuite() { testsupport::ensureQtApplication(); }
};

// Unhandled, the signal ended the process on the spot: the move was never written, and the
// output never closed, its file's header still claiming no sound.
TEST_P(RunApplicationTermination, EndsAsTheQuitDoesWithoutAskingAndKeepsTheLastMove) {
  if (kThreadSanitizerBuild) GTEST_SKIP() << "no child process under ThreadSanitizer";
  if (!QFileInfo::exists(kRealSongPath)) GTEST_SKIP() << "package planetblupi-music-midi missing";
#ifndef SF_GM_IMAGE_RESOURCES
  GTEST_SKIP() << "no wave data image: package timgm6mb-soundfont missing";
#endif
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The child's own home, where it keeps its settings: the test process's home would carry one
  // row's place into the next.
  const QString home = folder.filePath(QStringLiteral("home"));
  const QString settingsPath = home + QStringLiteral("/.local/share/Corvane/Tavirel/Tavirel.ini");
  const QString sound = folder.filePath(QStringLiteral("sound.wav"));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsPath).path()));
  {
    // The built-in synthesizer, sounding into the file.
    QFile settings(settingsPath);
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(
        "[General]\nmidi_out_dev_name=Tavirel Synth\naudio_out_dev_name=WAV File Output\n");
  }
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  QStringList numbers;
  for (const int number : GetParam().numbers) numbers.append(QString::number(number));
  environment.insert(QString::fromLatin1(kTerminationChildFlag), numbers.join(','));
  environment.insert(QStringLiteral("SF_TEST_HOME"), home);
  environment.insert(QStringLiteral("SF_AUDIO_OUTPUT"), sound);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
  // A sharded run would hand its shard to the child, whose one case may fall outside it.
  environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
  environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // As a session starts the program, whatever this process was started with (a background
  // job ignores SIGINT).
  child.setChildProcessModifier([] {
    for (const int number : TerminationSignals::kSignals) signal(number, SIG_DFL);
  });
  child.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
              {QStringLiteral("--gtest_filter=RunApplicationChild.*")});
  if (!child.waitForFinished(kChildDeadlineMs)) {
    child.kill();
    child.waitForFinished();
    FAIL() << "the child did not end";
  }
  const QString printed = QString::fromLocal8Bit(child.readAllStandardOutput());
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << printed.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("ended 0"))) << printed.toStdString();
  const QString startPlace = QStringLiteral("shown at %1 %2").arg(kMovedTo.x()).arg(kMovedTo.y());
  EXPECT_FALSE(printed.contains(startPlace)) << "the window started where the case moves it";

  const QSettings settings(settingsPath, QSettings::IniFormat);
  EXPECT_EQ(settings.value(QStringLiteral("sMainWindowX")).toInt(), kMovedTo.x());
  EXPECT_EQ(settings.value(QStringLiteral("sMainWindowY")).toInt(), kMovedTo.y());
  // The player stopped, then the output went, completing its file's header: the sound's whole
  // length stands in it once the output is stopped and closed.
  QFile wav(sound);
  ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
  const QByteArray bytes = wav.readAll();
  ASSERT_GT(bytes.size(), kWavHeaderBytes);
  const auto field = [&bytes](int at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
  };
  EXPECT_EQ(field(4), bytes.size() - 8);
  EXPECT_EQ(field(40), bytes.size() - kWavHeaderBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, RunApplicationTermination,
    testing::Values(TerminationCase{.name = "SIGTERM", .numbers = {SIGTERM}},
                    TerminationCase{.name = "SIGINT", .numbers = {SIGINT}},
                    TerminationCase{.name = "SIGHUP", .numbers = {SIGHUP}},
                    // A session's end, as a service manager stops the session's processes: its
                    // SIGHUP used to find the default the SIGTERM had put back, and ended the
                    // process on the spot.
                    TerminationCase{.name = "SessionEnd", .numbers = {SIGTERM, SIGCONT, SIGHUP}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
