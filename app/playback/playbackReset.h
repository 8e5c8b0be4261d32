#pragma once

// Puts the playback layer's process-wide state back to program start (no song player, the
// transport's and the chord bridge's state, no view hooks or engine hook receiver), then
// the device layer's. The engine's own state is the engine's reset.
void playback_ResetModules();
