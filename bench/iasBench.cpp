// Song-analysis chord recogniser: a dense three-minute song replayed through the front
// door with the detection points of the song analysis.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/chordrec/ias_chord_IF.h"
#include "tests/support/iasSongDriver.h"

namespace {

constexpr std::uint32_t kQ = 480;
constexpr std::uint32_t kSongBars = 90;  // three minutes at 120 beats per minute

// Bass on every eighth, a four-note chord on every sixteenth and a melody in sixths on
// every sixteenth, over a progression of four chords per bar: about 10,000 notes.
std::vector<iasdriver::NoteEvent> buildSong() {
  static const int kRoots[] = {0, 9, 5, 7, 2, 7, 0, 4};
  static const int kMinor[] = {0, 1, 0, 0, 1, 0, 0, 1};
  std::vector<iasdriver::NoteEvent> events;
  const auto note = [&events](std::uint32_t start, std::uint32_t length, int key) {
    events.push_back({start, static_cast<unsigned char>(key), 96});
    events.push_back({start + length - 1, static_cast<unsigned char>(key), 0});
  };
  for (std::uint32_t beat = 0; beat < kSongBars * 4; ++beat) {
    const int step = static_cast<int>(beat % 8);
    const int root = kRoots[step];
    const int third = kMinor[step] ? 3 : 4;
    const std::uint32_t start = beat * kQ;
    for (std::uint32_t e = 0; e < 2; ++e) note(start + e * kQ / 2, kQ / 2, 36 + root + 7 * e);
    for (std::uint32_t s = 0; s < 4; ++s) {
      const std::uint32_t t = start + s * kQ / 4;
      for (int interval : {0, third, 7, 12}) note(t, kQ / 4, 48 + root + interval);
      const int melody = 72 + (root + 2 * static_cast<int>(s)) % 12;
      note(t, kQ / 4, melody);
      note(t, kQ / 4, melody - 9);
    }
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const auto& a, const auto& b) { return a.tick < b.tick; });
  return events;
}

void BM_RecogniseSong(benchmark::State& state) {
  const std::vector<iasdriver::NoteEvent> song = buildSong();
  fw::ias_chord_IF ias;
  std::size_t jobs = 0;
  for (auto _ : state) {
    ias.if_ias_VInitialize();
    const auto chords = iasdriver::replay(ias, song, kQ, kSongBars * 4 * kQ - 1);
    jobs = chords.size();
    benchmark::DoNotOptimize(chords.data());
  }
  const double notes = static_cast<double>(song.size() / 2);
  state.counters["notes"] = notes;
  state.counters["jobs"] = static_cast<double>(jobs);
  state.counters["notes/s"] =
      benchmark::Counter(notes, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["jobs/s"] =
      benchmark::Counter(static_cast<double>(jobs), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RecogniseSong)->Unit(benchmark::kMillisecond);

}  // namespace
