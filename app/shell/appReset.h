#pragma once

// The application's one reset: every layer's process-wide state back to program start, the
// MIDI interface first, then playback, then the devices. Test fixtures call it between cases
// instead of clearing globals one by one.
void app_ResetModules();
