#pragma once

#include <cstdint>

namespace Meridel {

// Microseconds of the monotonic clock: the one time base of every MIDI and audio stamp.
uint64_t getHostTimeMicroseconds();

}  // namespace Meridel
