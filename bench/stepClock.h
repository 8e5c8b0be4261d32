#pragma once

// The per-step figures of the conversion benchmarks count this thread's processor time in
// milliseconds: the work of one core, not the waits of a busy machine or of the disk.

#include <ctime>

inline double threadMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Adds the time since `from` to `total` and makes now the next step's start.
inline void addElapsed(double& from, double& total) {
  const double now = threadMs();
  total += now - from;
  from = now;
}
