#pragma once

// The engine's built-in chord-table record of each source track, for callers outside
// the engine that reset or compare records.

#include "core/model/types.h"

namespace fw {

inline constexpr u32 kCtb2RecordSize = 65;

// The 65-byte record of source track 0-15; null above 15.
const u8* acc_GetCtb2Default(u32 track);

}  // namespace fw
