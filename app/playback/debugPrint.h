#pragma once

// The song player's trace hook: a printf-style line on the logging category
// "tavirel.playback.trace", which is off unless QT_LOGGING_RULES switches it on. Any thread.
void debugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
