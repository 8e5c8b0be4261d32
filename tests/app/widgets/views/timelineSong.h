#pragma once

// A small song for the timeline views: division 960, one meter from tick 0, eight bars with
// notes on channels 1 and 2 (none on the others) and the given chords. With markers it is
// opened as a style source, whose sections the markers name.

#include <string>
#include <utility>
#include <vector>

#include "core/convert/TavirelCore.h"
#include "tests/core/convert/smfBytes.h"

namespace timelinetest {

inline constexpr u16 kDivision = 960;
inline constexpr int kBars = 8;
// A bar of the song, in four-four.
inline constexpr u64 kBar = 4 * kDivision;

struct TimelineSong {
  u8 numerator = 4;
  u8 exponent = 2;  // the denominator as a power of two
  std::vector<std::pair<u64, std::string>> markers;
  std::vector<tChord> chords;  // written as the song's chord events
};

inline bool openTimelineSong(TavirelCore& core, const std::string& file, const TimelineSong& song) {
  smfbytes::Track track;
  track.timeSignature(0, song.numerator, song.exponent);
  for (const auto& [tick, text] : song.markers) track.text(tick, 0x06, text);
  for (const tChord& c : song.chords) {
    track.meta(c.time, 0x7F, {0x43, 0x7B, 0x01, c.root, c.type, c.bassRoot, c.bassType});
  }
  const u64 bar = 4 * kDivision;
  for (u64 beat = 0; beat < 4 * kBars; ++beat) {
    track.note(beat * kDivision, beat * kDivision + 400, static_cast<u8>(48 + beat % 12), 0);
    track.note(beat * kDivision, beat * kDivision + 800, 72, 1);
  }
  track.endTick = kBars * bar;
  const std::string path = smfbytes::writeTemp(file, smfbytes::build(0, kDivision, {track}));
  const std::wstring wide(path.begin(), path.end());
  return (song.markers.empty() ? core.openSmf(wide) : core.openSty(wide)) == kOk;
}

}  // namespace timelinetest
