// The song analysis of very long songs: 16 channels at division 48, each
// striking one note every eight bars, channel n in bar n mod 8 of every eight,
// for 17,500 and 35,000 bars; such a song proposes thousands of Main
// candidates. Target: under 5 s and 300 MB peak each. The peak is the process's
// own, so run one size per process to read it (--benchmark_filter=.../17500).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/convert/calvento.h"
#include "tests/core/convert/smfBytes.h"

namespace {

std::vector<u8> longSong(int bars) {
  constexpr u16 kDivision = 48;
  constexpr u64 kBar = 4 * kDivision;
  smfbytes::Track conductor;
  conductor.tempo(0, 500000).timeSignature(0, 4, 2).endTick = u64(bars) * kBar;
  std::vector<smfbytes::Track> tracks{conductor};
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

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_AnalyzeLongSong(benchmark::State& state) {
  const int bars = static_cast<int>(state.range(0));
  const std::filesystem::path song =
      std::filesystem::temp_directory_path() / ("longSongBench" + std::to_string(bars) + ".mid");
  const std::vector<u8> image = longSong(bars);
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
  state.counters["peak_MB"] = peakMegabytes();
  std::filesystem::remove(song);
}
BENCHMARK(BM_AnalyzeLongSong)->Arg(17500)->Arg(35000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
