/*
 * Checks that the device factory hands out shared managers but separate processors, and that the
 * host clock counts microseconds in step with the steady clock.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/device/CdeviceFactory.h"
#include "app/device/hostClock.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

TEST(DeviceFactory, ManagersAreSharedAndTheSystemsFixedOnceInUse) {
  // Comes before any manager is taken, because useSystems answers false once the systems are in
  // use.
  testsupport::fakeDeviceSystems();
  auto factory = Meridel::CdeviceFactory::getInstance();
  EXPECT_EQ(factory, Meridel::CdeviceFactory::getInstance());
  auto outputs = factory->getMidiOutDeviceManager();
  EXPECT_EQ(outputs, factory->getMidiOutDeviceManager());
  EXPECT_EQ(factory->getMidiInDeviceManager(), factory->getMidiInDeviceManager());
  EXPECT_EQ(factory->getAudioOutDeviceManager(), factory->getAudioOutDeviceManager());
  EXPECT_FALSE(Meridel::CdeviceFactory::useSystems({}, {}));
  EXPECT_NE(factory->createSTGProcessor(), factory->createSTGProcessor());
}

// The host clock and the steady clock read the same source here, so each host reading is
// bracketed by two steady readings and no tolerance for scheduling is needed.
TEST(HostClock, CountsMicrosecondsForward) {
  using std::chrono::steady_clock;
  auto micros = [](steady_clock::duration d) {
    return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
  };
  const auto before0 = steady_clock::now();
  const uint64_t first = Meridel::getHostTimeMicroseconds();
  const auto after0 = steady_clock::now();
  uint64_t previous = first;
  // Fifty milliseconds of repeated readings check that the clock never steps back, and also
  // separate the first and last readings.
  while (steady_clock::now() - after0 < std::chrono::milliseconds(50)) {
    const uint64_t now = Meridel::getHostTimeMicroseconds();
    ASSERT_GE(now, previous);
    previous = now;
  }
  const auto before1 = steady_clock::now();
  const uint64_t last = Meridel::getHostTimeMicroseconds();
  const auto after1 = steady_clock::now();
  const auto elapsed = static_cast<long long>(last - first);
  // The inner steady readings give the shortest possible span and the outer ones the longest. The
  // margin of 1 covers truncation: readings at 10.9 and 21.0 become 10 and 21, which are 11 apart,
  // while the real 10.1 truncates to 10.
  EXPECT_GE(elapsed, micros(before1 - after0) - 1);
  EXPECT_LE(elapsed, micros(after1 - before0) + 1);
}

}  // namespace
