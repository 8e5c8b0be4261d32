#pragma once

// The tempos a style plays and a project keeps, in beats a minute, and a song's tempo as one.

#include <algorithm>

#include "core/model/midiBytes.h"
#include "core/model/types.h"

inline constexpr int kMinPlayableBpm = 5;
inline constexpr int kMaxPlayableBpm = 500;

// A tempo of a checked song to the nearest beat a minute, held within the playable ones: the
// song check drops the fraction, so a song it takes at 500 rounds to 501 from 500.5 up.
inline s16 playableBpmOf(u64 microsPerQuarter) {
  const u64 bpm = (midi::kMicrosPerMinute + microsPerQuarter / 2) / microsPerQuarter;
  return static_cast<s16>(std::clamp<u64>(bpm, kMinPlayableBpm, kMaxPlayableBpm));
}
