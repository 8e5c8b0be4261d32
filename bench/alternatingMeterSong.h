#pragma once

// A song of alternating meters, every bar playing, that the conversion and open benchmarks
// share, and the search for the largest song within the song-size limit.

#include <vector>

#include "core/convert/calvento.h"
#include "core/project/CalventoConfig.h"
#include "tests/core/convert/smfBytes.h"

namespace benchsong {

constexpr u16 kMeterSongDivision = 48;

// The largest count, up to high, whose song keeps within the song-size limit.
template <class Make>
std::vector<u8> largestWithinSize(int high, Make make) {
  int low = 1;
  while (low < high) {
    const int mid = low + (high - low + 1) / 2;
    if (make(mid).size() <= calvento::kMaxSmfSize) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return make(low);
}

// Bars of two and three beats of 2^exponent by turns, a meter change on every bar line, so
// that every bar but the first and the last is a lone bar of another meter, and every bar
// plays: phrases of eight bars (a crash, then bass drums and hi-hats whose pace changes with
// each phrase of three, the eighth bar a snare fill) and a bass note a bar. The section
// search finds the repeats of such a song's bars from nearly every bar, and so asks of nearly
// every pair of bars whether their Main is already a candidate; the rhythm analysis finds a
// group in nearly every phrase, and measures every pair of groups.
inline std::vector<u8> alternatingMeterSong(int bars, u8 exponent) {
  constexpr u8 kHats[] = {42, 46, 51};
  smfbytes::Track conductor;
  conductor.tempo(0, 500000);
  smfbytes::Track drums;
  smfbytes::Track bass;
  u64 at = 0;
  for (int i = 0; i < bars; ++i) {
    const u8 numerator = i % 2 == 0 ? 2 : 3;
    const u64 bar = u64{kMeterSongDivision} * 4 / (u64{1} << exponent) * numerator;
    const int phrase = i / 8 % 3;
    conductor.timeSignature(at, numerator, exponent);
    if (i % 8 == 7) {
      for (u64 t = 0; t < bar; t += kMeterSongDivision / 4) drums.note(at + t, at + t + 1, 38, 9);
    } else {
      drums.note(at, at + 2, i % 8 == 0 ? 49 : 36, 9);
      const u64 step = kMeterSongDivision / (2u << phrase);
      for (u64 t = step; t < bar; t += step) drums.note(at + t, at + t + 1, kHats[phrase], 9);
    }
    bass.note(at, at + bar / 2, static_cast<u8>(36 + (i / 2 + phrase * 5) % 12), 1);
    at += bar;
  }
  conductor.endTick = drums.endTick = bass.endTick = at;
  return smfbytes::build(1, kMeterSongDivision, {conductor, drums, bass});
}

// The song of alternating meters with the most bars within the song's size and length limits.
inline std::vector<u8> alternatingMeterSongAtTheLimit(u8 exponent) {
  const u64 lengthLimit = CalventoConfig{}.sumDeltaTimeLimit;
  const int high = static_cast<int>(lengthLimit / (u64{kMeterSongDivision} * 3));
  return largestWithinSize(high,
                           [exponent](int bars) { return alternatingMeterSong(bars, exponent); });
}

}  // namespace benchsong
