#pragma once

// Lengths in ticks of the test songs, which run in 4/4 at 480 ticks a quarter note.

#include "core/model/types.h"

namespace testticks {

inline constexpr u16 kDivision = 480;
inline constexpr u64 kQuarter = 480;
inline constexpr u64 kBar = 4 * kQuarter;
// The rhythm grid of the analysis: 32 cells a bar.
inline constexpr int kGrid = 60;

}  // namespace testticks
