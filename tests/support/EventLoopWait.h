#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

// Runs the calling thread's event loop until done() holds; false once giveUp() holds first.
// Between events the thread sleeps, woken by a short tick to look at done() again: a loop that
// spun would take the processor from the threads the test waits for, some of them at idle
// priority, and on a loaded machine they would hardly run.
bool runEventsUntil(const std::function<bool()>& done, const std::function<bool()>& giveUp);

// The same with a deadline: false when it passed first.
bool runEventsUntil(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(10));

// Runs the application's own loop, as the program's main does, until something quits it, and
// quits it itself once the limit passed: false then.
bool runApplicationUntilQuit(std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace testsupport
