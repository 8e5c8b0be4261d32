// The ThreadSanitizer stage checks itself: a race planted in a thread of ours must come out as
// a report. A suppression that matches any frame of a stack (Qt's thread start is in every
// stack of a QThread) once hid every race of the application's threads without a sign.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// gcc says so with a macro, clang with a feature test.
#if defined(__SANITIZE_THREAD__)
constexpr bool kUnderThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kUnderThreadSanitizer = true;
#else
constexpr bool kUnderThreadSanitizer = false;
#endif
#else
constexpr bool kUnderThreadSanitizer = false;
#endif

// Set only in the child that the stage check starts: the planted race must never run in the
// suite itself, where it would stop the stage.
constexpr const char* kPlantRace = "SF_TSAN_PLANT_RACE";

// Written by the thread, read by the main thread, and nothing orders the two: the relaxed flag
// only tells the reader when to look.
int plantedValue = 0;

class RacingThread : public QThread {
 public:
  std::atomic<bool> written{false};

 protected:
  void run() override {
    plantedValue = 1;
    written.store(true, std::memory_order_relaxed);
  }
};

}  // namespace

TEST(ThreadSanitizerProbe, PlantedRace) {
  if (!qEnvironmentVariableIsSet(kPlantRace))
    GTEST_SKIP() << "runs only as the stage check's child";
  RacingThread thread;
  thread.start();
  while (!thread.written.load(std::memory_order_relaxed)) std::this_thread::yield();
  EXPECT_EQ(plantedValue, 1);
  thread.wait();
}

TEST(ThreadSanitizerProbe, TheStageReportsARaceInOurThread) {
  if (!kUnderThreadSanitizer) GTEST_SKIP() << "only a ThreadSanitizer build reports races";
  // The child keeps the stage's options and suppressions and runs the planted case alone;
  // started with fork and exec, which ThreadSanitizer follows (Qt's process start it does not).
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string reportPath = folder.filePath(QStringLiteral("report.txt")).toStdString();
  std::vector<std::string> environment = {std::string(kPlantRace) + "=1"};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (text.rfind("GTEST_", 0) != 0 && text.rfind(kPlantRace, 0) != 0) environment.push_back(text);
  }
  std::vector<char*> envp;
  for (std::string& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::string program = "/proc/self/exe";
  std::string filter = "--gtest_filter=ThreadSanitizerProbe.PlantedRace";
  std::array<char*, 3> argv = {program.data(), filter.data(), nullptr};

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int report = open(reportPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (report < 0 || dup2(report, STDOUT_FILENO) < 0 || dup2(report, STDERR_FILENO) < 0)
      _exit(127);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  QFile file(QString::fromStdString(reportPath));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::string report = file.readAll().toStdString();
  ASSERT_TRUE(WIFEXITED(status)) << report;
  EXPECT_NE(WEXITSTATUS(status), 0) << report;
  EXPECT_THAT(report, testing::HasSubstr("ThreadSanitizer: data race"));
  // The variable, not the thread's frame: gcc's line tables name the frame "run" alone.
  EXPECT_THAT(report, testing::HasSubstr("plantedValue"));
}
