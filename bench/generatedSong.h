#pragma once

// The long song the timeline benchmarks draw: 4/4 bars at 480 ticks a quarter over 16 tracks,
// one channel each, evenly spaced notes of two thirds of their spacing climbing in sevenths,
// and a Main A..D marker every 16 bars.

#include <vector>

#include "tests/core/convert/smfBytes.h"

namespace benchsong {

constexpr u16 kDivision = 480;
constexpr u64 kBar = 4 * kDivision;
constexpr int kTracks = 16;

inline smfbytes::Bytes generatedSong(int bars, int notesPerBar) {
  const char* const names[] = {"Main A", "Main B", "Main C", "Main D"};
  std::vector<smfbytes::Track> tracks(kTracks);
  tracks[0].timeSignature(0, 4, 2);
  for (int section = 0; section * 16 < bars; ++section) {
    tracks[0].text(static_cast<u64>(section) * 16 * kBar, 0x06, names[section % 4]);
  }
  const u64 spacing = kBar / static_cast<u64>(notesPerBar);
  for (int ch = 0; ch < kTracks; ++ch) {
    for (u64 step = 0; step < static_cast<u64>(bars) * static_cast<u64>(notesPerBar); ++step) {
      const u64 on = step * spacing;
      tracks[static_cast<size_t>(ch)].note(on, on + spacing * 2 / 3,
                                           static_cast<u8>(36 + (step * 7 + ch * 5) % 60),
                                           static_cast<u8>(ch));
    }
    tracks[static_cast<size_t>(ch)].endTick = static_cast<u64>(bars) * kBar;
  }
  return smfbytes::build(1, kDivision, tracks);
}

}  // namespace benchsong
