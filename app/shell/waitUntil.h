#pragma once

#include <functional>

// Polls `done` every millisecond on the calling thread without running its event loop, until
// it holds or `deadlineMilliseconds` have passed; answers the last poll. For waits on player
// threads that report through flags, where a thread that never stops must not hang the UI.
bool waitUntil(const std::function<bool()>& done, int deadlineMilliseconds);
