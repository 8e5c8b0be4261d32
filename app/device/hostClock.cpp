/*
 * Reads CLOCK_MONOTONIC and joins its seconds and nanoseconds into whole microseconds, dropping
 * the remainder.
 */
#include "app/device/hostClock.h"

#include <time.h>

namespace Meridel {

uint64_t getHostTimeMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

}  // namespace Meridel
