/*
 * Checks the loop timer: how its period is measured, and how it stops from outside, from within
 * its own callback and when the callback object is gone. Ticks are delivered by the Qt event loop,
 * so a test must run events for anything to happen. TickRecorder notes when each callback begins
 * and ends, and a second timer serves as proof that enough time has passed.
 */
#include <gtest/gtest.h>

#include <QSharedPointer>

#include <chrono>
#include <functional>

#include "app/device/CdeviceFactory.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/EventLoopWait.h"

namespace {

using Clock = std::chrono::steady_clock;

class TickRecorder : public Meridel::CloopTimerCallbackIF {
 public:
  bool onLoopTimer() override {
    starts.push_back(Clock::now());
    // Runs between the two time stamps, so whatever a test puts here counts as part of the
    // callback's duration.
    if (during) during();
    ends.push_back(Clock::now());
    return true;
  }
  std::vector<Clock::time_point> starts;
  std::vector<Clock::time_point> ends;
  std::function<void()> during;
};

class LoopTimer : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    // The fixture holds the recorder and the timer separately, so a test can drop the recorder
    // while the timer is running.
    recorder_ = QSharedPointer<TickRecorder>::create();
    timer_ = Meridel::CdeviceFactory::getInstance()->getLoopTimerManager()->createTimer(recorder_);
  }
  QSharedPointer<TickRecorder> recorder_;
  QSharedPointer<Meridel::CloopTimerIF> timer_;
};

TEST_F(LoopTimer, PeriodCountsFromTheEndOfEachCallback) {
  // The 15 ms of work outlast the 10 ms period. Were the period counted from the start of a
  // callback, the next tick would already be due when it ended, and the gap checked below would be
  // close to zero.
  recorder_->during = [] {
    const auto busyUntil = Clock::now() + std::chrono::milliseconds(15);
    while (Clock::now() < busyUntil) {
    }
  };
  const auto started = Clock::now();
  ASSERT_TRUE(timer_->start(10000));
  EXPECT_FALSE(timer_->start(50000));
  ASSERT_TRUE(testsupport::runEventsUntil([&] { return recorder_->starts.size() >= 4; },
                                          std::chrono::seconds(10)));
  EXPECT_TRUE(timer_->stop());
  EXPECT_FALSE(timer_->stop());
  EXPECT_LT(recorder_->starts[0] - started, std::chrono::milliseconds(500));
  for (size_t i = 1; i < recorder_->starts.size(); ++i) {
    // The period is given in microseconds, so 10000 is 10 ms; one millisecond of slack is allowed.
    // Four starts give three gaps to check.
    EXPECT_GE(recorder_->starts[i] - recorder_->ends[i - 1], std::chrono::milliseconds(9)) << i;
  }
}

TEST_F(LoopTimer, StopFromInsideTheCallbackEndsTheTicks) {
  recorder_->during = [this] { timer_->stop(); };
  ASSERT_TRUE(timer_->start(1000));
  ASSERT_TRUE(testsupport::runEventsUntil([&] { return !recorder_->starts.empty(); },
                                          std::chrono::seconds(10)));
  // Another timer's ticks prove the loop ran on long enough for a second tick to come.
  auto witness = QSharedPointer<TickRecorder>::create();
  auto other = Meridel::CdeviceFactory::getInstance()->getLoopTimerManager()->createTimer(witness);
  other->start(1000);
  ASSERT_TRUE(testsupport::runEventsUntil([&] { return witness->starts.size() >= 5; },
                                          std::chrono::seconds(10)));
  EXPECT_EQ(recorder_->starts.size(), 1u);
  EXPECT_TRUE(timer_->start(1000));  // it can run again
}

TEST_F(LoopTimer, GoneCallbackStopsTheTimer) {
  ASSERT_TRUE(timer_->start(1000));
  // Destroys the recorder while the timer is running. The timer has to notice this on a tick, so
  // the witness's ticks below give it time to do so.
  recorder_.reset();
  auto witness = QSharedPointer<TickRecorder>::create();
  auto other = Meridel::CdeviceFactory::getInstance()->getLoopTimerManager()->createTimer(witness);
  other->start(1000);
  ASSERT_TRUE(testsupport::runEventsUntil([&] { return witness->starts.size() >= 3; },
                                          std::chrono::seconds(10)));
  EXPECT_FALSE(timer_->stop());  // it had stopped itself
}

}  // namespace
