// The song analysis of very long songs of 17,500 and 35,000 bars at division
// 48. Target: under 5 s and 300 MB peak for 17,500 bars. The peak is the
// process's own, so run one shape and size per process to read it
// (--benchmark_filter=BM_AnalyzeLongSong/17500/).
// - Sparse: 16 channels, each striking one note every eight bars, channel n in
//   bar n mod 8 of every eight; thousands of Main candidates.
// - Drums every bar: one drum note in every bar, its note and its place in the
//   bar changing from bar to bar, and a bass note every eight bars; every bar
//   is scored against every other.
// - Silent tail: eight bars of drums, then the conductor track alone runs on to the given
//   bar, as one huge delta time does; the tail should cost far less than sounding bars.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/convert/calvento.h"
#include "tests/core/convert/smfBytes.h"

namespace {

constexpr u16 kDivision = 48;
constexpr u64 kBar = 4 * kDivision;

smfbytes::Track conductorOf(int bars) {
  smfbytes::Track conductor;
  conductor.tempo(0, 500000).timeSignature(0, 4, 2).endTick = u64(bars) * kBar;
  return conductor;
}

std::vector<u8> sparseSong(int bars) {
  std::vector<smfbytes::Track> tracks{conductorOf(bars)};
  for (u8 ch = 0; ch < 16; ++ch) {
    smfbytes::Track t;
    for (int bar = ch % 8; bar < bars; bar += 8) {
      const u64 at = u64(bar) * kBar;
      t.note(at, at + kDivision, static_cast<u8>(40 + ch * 2), ch);
    }
    t.endTick = u64(bars) * kBar;
    tracks.push_back(t);
  }
  return smfbytes::build(1, kDivision, tracks);
}

std::vector<u8> drumsEveryBarSong(int bars) {
  constexpr u8 kDrumChannel = 9;
  constexpr u8 kBassChannel = 1;
  constexpr int kNotes = 47;  // the kit's notes 35..81
  constexpr u64 kCell = kDivision / 8;
  smfbytes::Track drums;
  smfbytes::Track bass;
  for (int bar = 0; bar < bars; ++bar) {
    const u64 start = u64(bar) * kBar;
    const u64 at = start + kCell * u64((bar / kNotes) % 32);
    drums.note(at, at + kCell, static_cast<u8>(35 + bar % kNotes), kDrumChannel);
    if (bar % 8 == 0) bass.note(start, start + kDivision, 36, kBassChannel);
  }
  drums.endTick = bass.endTick = u64(bars) * kBar;
  return smfbytes::build(1, kDivision, {conductorOf(bars), drums, bass});
}

std::vector<u8> silentTailSong(int bars) {
  constexpr int kSoundingBars = 8;
  smfbytes::Track drums;
  for (int bar = 0; bar < kSoundingBars; ++bar) {
    const u64 start = u64(bar) * kBar;
    drums.note(start, start + kDivision, 36, 9)
        .note(start + 2 * kDivision, start + 3 * kDivision, 38, 9);
  }
  drums.endTick = u64(kSoundingBars) * kBar;
  return smfbytes::build(1, kDivision, {conductorOf(bars), drums});
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void analyze(benchmark::State& state, const std::string& shape,
             const std::function<std::vector<u8>(int)>& makeSong) {
  const int bars = static_cast<int>(state.range(0));
  const std::filesystem::path song =
      std::filesystem::temp_directory_path() /
      (shape + std::to_string(bars) + "-" + std::to_string(::getpid()) + ".mid");
  const std::vector<u8> image = makeSong(bars);
  if (std::FILE* f = std::fopen(song.c_str(), "wb")) {
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
  }
  for (auto _ : state) {
    calvento engine;
    if (engine.openSmf(song.wstring()) != kOk || engine.analyzeSmf(0, true) != kOk) {
      state.SkipWithError(engine.getStrErr().c_str());
      break;
    }
  }
  state.counters["song_KB"] = static_cast<double>(image.size()) / 1024.0;
  state.counters["peak_MB"] = peakMegabytes();
  std::filesystem::remove(song);
}

void BM_AnalyzeLongSong(benchmark::State& state) {
  analyze(state, "longSongBench", sparseSong);
}
BENCHMARK(BM_AnalyzeLongSong)->Arg(17500)->Arg(35000)->Iterations(1)->Unit(benchmark::kSecond);

void BM_AnalyzeDrumsEveryBar(benchmark::State& state) {
  analyze(state, "drumsEveryBarBench", drumsEveryBarSong);
}
BENCHMARK(BM_AnalyzeDrumsEveryBar)->Arg(17500)->Arg(35000)->Iterations(1)->Unit(benchmark::kSecond);

void BM_AnalyzeSilentTail(benchmark::State& state) {
  analyze(state, "silentTailBench", silentTailSong);
}
BENCHMARK(BM_AnalyzeSilentTail)->Arg(17500)->Arg(35000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
