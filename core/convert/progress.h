#pragma once

// One process-wide step counter for the long conversion work (reading, quantise
// estimation, analysis, export). Each tick goes to a callback the application
// registers once; it repaints there. The steps come on the thread doing the work, under
// the core's lock (the transfer thread builds images too); the callback is set unlocked.

using ProgressCallback = void (*)(int step, int total);

// The figure handed with every step. A fixed budget of the whole pipeline, not a
// count of what follows: steps are never clamped and may pass it.
inline constexpr int kProgressTotal = 45;

// A null callback switches reporting off.
void setProgressCB(ProgressCallback callback);
// The next report carries step 0.
void initProgress();
// Reports the current step and moves on; without a callback the count stands still.
void updateProgress();
