#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "app/shell/CalventoSettings.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/threadSanitizerBuild.h"

// Sessions of the program that write the settings file at once, each in a child process of
// this executable: every one keeps its keys, whoever holds the lock when.

namespace {

constexpr char kWriterFlag[] = "SF_SETTINGS_WRITER";
constexpr int kKeysEach = 300;
// A writer that changes a setting every 2 ms, faster than any window's moves settle.
constexpr std::chrono::milliseconds kBetweenWrites{2};
// Far beyond three writers' work under the sanitizers on a loaded machine.
constexpr std::chrono::seconds kDeadline{240};

std::string nextLine() {
  std::string line;
  std::getline(std::cin, line);
  return line;
}

void say(const char* word) {
  std::printf("%s\n", word);
  std::fflush(stdout);
}

// Runs only as a child of the case below: once told to go, writes its keys one write each, at
// its pace, and says when a write failed; once told to quit, ends its session as the window's
// end does.
TEST(SettingsWriterChild, WritesItsKeysAndQuits) {
  const char* name = std::getenv(kWriterFlag);
  if (name == nullptr) GTEST_SKIP() << "child only";
  testsupport::ensureQtApplication();
  ASSERT_TRUE(CalventoSettings::chooseStorage().isEmpty());
  CalventoSettings::setFailedWriteHandler(
      [](const QString&, CalventoSettings::FailedWrite) { say("writer-failed"); });
  say("writer-ready");
  ASSERT_EQ(nextLine(), "go");
  auto next = std::chrono::steady_clock::now();
  for (int key = 0; key < kKeysEach; ++key) {
    EXPECT_TRUE(CalventoSettings().setInt(QStringLiteral("%1/k%2").arg(name).arg(key), key));
    next += kBetweenWrites;
    std::this_thread::sleep_until(next);
  }
  say("writer-written");
  ASSERT_EQ(nextLine(), "quit");
  CalventoSettings::writeUnwrittenChanges();
}

// Reads the child's output until it says the word, or the deadline passes.
bool waitForWord(QProcess& child, const QByteArray& word,
                 std::chrono::steady_clock::time_point deadline, QByteArray* printed) {
  while (!printed->contains(word + '\n')) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (!child.waitForReadyRead(static_cast<int>(left.count())) &&
        child.state() != QProcess::Running) {
      *printed += child.readAllStandardOutput();
      return printed->contains(word + '\n');
    }
    *printed += child.readAllStandardOutput();
  }
  return true;
}

// Three sessions each writing keys of their own 2 ms apart kept 300, 147 and 37 of them: a
// write that found the lock taken a second ended the file for its session, and the wait looked
// at the lock five times in that second. Here a peer of a release before holds the lock at
// their start, until each has found it taken, and then they write at once.
TEST(SettingsWritersAtOnce, ThreeSessionsEachKeepEveryKeyTheyWrote) {
  if (kThreadSanitizerBuild) GTEST_SKIP() << "no child process under ThreadSanitizer";
  testsupport::ensureQtApplication();
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The sessions' own home, shared by the three and by nothing else.
  const QString home = folder.filePath(QStringLiteral("home"));
  ASSERT_TRUE(QDir().mkpath(home));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("SF_TEST_HOME"), home);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // A sharded run would hand its shard to a child, whose one case may fall outside it.
  environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
  environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
  const QString self =
      QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string());
  const std::array<QString, 3> names = {QStringLiteral("first"), QStringLiteral("second"),
                                        QStringLiteral("third")};
  std::array<std::unique_ptr<QProcess>, 3> writers;
  std::array<QByteArray, 3> printed;
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  for (size_t i = 0; i < writers.size(); ++i) {
    environment.insert(QString::fromLatin1(kWriterFlag), names[i]);
    writers[i] = std::make_unique<QProcess>();
    writers[i]->setProcessEnvironment(environment);
    writers[i]->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writers[i]->start(self, {QStringLiteral("--gtest_filter=SettingsWriterChild.*")});
  }
  const auto tellAll = [&](const char* word) {
    for (const auto& writer : writers) writer->write(QByteArray(word) + '\n');
  };
  const auto waitForAll = [&](const char* word) {
    for (size_t i = 0; i < writers.size(); ++i) {
      if (!waitForWord(*writers[i], word, deadline, &printed[i])) return false;
    }
    return true;
  };
  // All start writing at once and write until each has written all; then all quit at once.
  const QString settingsPath = home + QStringLiteral("/.local/share/Corvane/Tavirel/Tavirel.ini");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsPath).path()));
  QLockFile peer(settingsPath + QStringLiteral(".lock"));
  ASSERT_TRUE(peer.lock());
  const bool ready = waitForAll("writer-ready");
  if (ready) tellAll("go");
  const bool failed = ready && waitForAll("writer-failed");
  peer.unlock();
  EXPECT_TRUE(failed) << "a writer never found the lock taken";
  const bool written = failed && waitForAll("writer-written");
  if (written) tellAll("quit");
  for (size_t i = 0; i < writers.size(); ++i) {
    writers[i]->closeWriteChannel();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (!writers[i]->waitForFinished(static_cast<int>(std::max<qint64>(left.count(), 1)))) {
      writers[i]->kill();
      writers[i]->waitForFinished();
    }
    printed[i] += writers[i]->readAllStandardOutput();
    EXPECT_EQ(writers[i]->exitStatus(), QProcess::NormalExit) << printed[i].toStdString();
    EXPECT_EQ(writers[i]->exitCode(), 0) << printed[i].toStdString();
  }
  ASSERT_TRUE(written) << "the writers did not write in time";

  // Read by Qt, as the releases before read the file.
  const QSettings file(settingsPath, QSettings::IniFormat);
  for (const QString& name : names) {
    int kept = 0;
    for (int key = 0; key < kKeysEach; ++key) {
      const QVariant value = file.value(QStringLiteral("%1/k%2").arg(name).arg(key));
      if (value.isValid() && value.toInt() == key) ++kept;
    }
    EXPECT_EQ(kept, kKeysEach) << name.toStdString();
  }
}

}  // namespace
