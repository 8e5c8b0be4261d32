#pragma once

#include <chrono>

namespace testsupport {

// Processor time that the process's threads of idle priority have used so far. Such a thread
// gets almost nothing while every core is busy, so a wait for its work follows this figure, not
// the clock: the work is stuck only while the figure stands still.
std::chrono::nanoseconds idlePriorityCpuTime();

}  // namespace testsupport
