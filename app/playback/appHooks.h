#pragma once

#include "core/model/types.h"

// The two question hooks the MIDI accessor asks besides the engine's own; 0 while no
// receiver is installed.
u32 AppHook_IsStylePlaying();
// Channel 8-15 with its style part switched on.
u32 AppHook_IsPartEnabled(u8 channel);
