#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/device/CdeviceFactory.h"
#include "app/device/hostClock.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

TEST(DeviceFactory, ManagersAreSharedAndTheSystemsFixedOnceInUse) {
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

TEST(HostClock, CountsMicrosecondsForward) {
  const uint64_t first = Meridel::getHostTimeMicroseconds();
  const auto wallStart = std::chrono::steady_clock::now();
  uint64_t previous = first;
  // Spin rather than sleep: the reading is compared with the steady clock, not a timeout.
  while (std::chrono::steady_clock::now() - wallStart < std::chrono::milliseconds(50)) {
    const uint64_t now = Meridel::getHostTimeMicroseconds();
    ASSERT_GE(now, previous);
    previous = now;
  }
  const auto wall = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - wallStart);
  EXPECT_NEAR(static_cast<double>(previous - first), static_cast<double>(wall.count()), 2000.0);
}

}  // namespace
