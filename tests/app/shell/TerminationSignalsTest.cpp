#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>
#include <array>
#include <string>
#include <vector>

#include "app/shell/TerminationSignals.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/EventLoopWait.h"

namespace {

struct TerminationSignalCase {
  std::string name;
  int number;
};

void PrintTo(const TerminationSignalCase& signal, std::ostream* out) {
  *out << signal.name;
}

// Each case starts from the three signals' defaults, whatever the process was started with, and
// gives the process back what it had.
class TerminationSignalsTest : public testing::TestWithParam<TerminationSignalCase> {
 protected:
  static void SetUpTestSuite() { testsupport::ensureQtApplication(); }
  void SetUp() override {
    for (size_t i = 0; i < kSignals.size(); ++i) {
      sigaction(kSignals[i], nullptr, &before_[i]);
      signal(kSignals[i], SIG_DFL);
    }
  }
  void TearDown() override {
    for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &before_[i], nullptr);
  }

  static bool isDefault(int number) {
    struct sigaction action {};
    sigaction(number, nullptr, &action);
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
  }

  static constexpr auto kSignals = TerminationSignals::kSignals;
  std::array<struct sigaction, kSignals.size()> before_{};
};

// Unhandled, each of them ended the process on the spot, with the window's last move unwritten.
// Sent to the process, it may reach any of its threads; the end runs on the watching one, once,
// and from then on the same one again ends the process as if unhandled. The others still reach
// the end under way: a session's end sends SIGHUP right behind SIGTERM, which used to find its
// default put back by the first and ended the process on the spot.
TEST_P(TerminationSignalsTest, TheFirstEndsOnTheWatchingThreadOnceAndOnlyItsRepeatIsUnhandled) {
  TerminationSignals termination;
  for (const int number : kSignals) EXPECT_FALSE(isDefault(number)) << number;
  std::vector<int> ends;
  QThread* endedOn = nullptr;
  termination.watch([&](int number) {
    ends.push_back(number);
    endedOn = QThread::currentThread();
  });
  ASSERT_EQ(kill(getpid(), GetParam().number), 0);
  ASSERT_TRUE(testsupport::runEventsUntil([&ends] { return !ends.empty(); }));
  EXPECT_EQ(ends, std::vector<int>{GetParam().number});
  EXPECT_EQ(endedOn, QCoreApplication::instance()->thread());
  // Asserted: one put back to its default would end this process.
  for (const int number : kSignals) ASSERT_EQ(isDefault(number), number == GetParam().number);
  for (const int number : kSignals) {
    if (number != GetParam().number) {
      ASSERT_EQ(kill(getpid(), number), 0);
    }
  }
  for (const int number : kSignals) EXPECT_TRUE(isDefault(number)) << number;
  QCoreApplication::processEvents();
  EXPECT_EQ(ends, std::vector<int>{GetParam().number});
}

// The application watches only once its window exists: a signal during the start waits for it.
TEST_P(TerminationSignalsTest, ASignalBeforeTheWatchIsHeldForIt) {
  TerminationSignals termination;
  ASSERT_EQ(raise(GetParam().number), 0);
  int ended = 0;
  termination.watch([&ended](int number) { ended = number; });
  EXPECT_TRUE(testsupport::runEventsUntil([&ended] { return ended != 0; }));
  EXPECT_EQ(ended, GetParam().number);
}

// Started with the signal ignored, as nohup and a shell's background jobs start a program, the
// application keeps ignoring it.
TEST_P(TerminationSignalsTest, OneIgnoredAtTheStartStaysIgnored) {
  ASSERT_NE(signal(GetParam().number, SIG_IGN), SIG_ERR);
  TerminationSignals termination;
  int ended = 0;
  termination.watch([&ended](int number) { ended = number; });
  ASSERT_EQ(raise(GetParam().number), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(ended, 0);
  struct sigaction action {};
  sigaction(GetParam().number, nullptr, &action);
  EXPECT_EQ(action.sa_handler, SIG_IGN);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignalsTest,
                         testing::Values(TerminationSignalCase{.name = "SIGTERM",
                                                               .number = SIGTERM},
                                         TerminationSignalCase{.name = "SIGINT", .number = SIGINT},
                                         TerminationSignalCase{.name = "SIGHUP", .number = SIGHUP}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
