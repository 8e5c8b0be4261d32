// The whole song analysis on generated songs of growing length: apart from
// the bar-by-bar score matrices the cost should grow with the bar count.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/analysis/analyzeSMF.h"
#include "core/model/CSmf.h"
#include "core/project/CAnadInfo.h"
#include "core/project/CalventoConfig.h"
#include "tests/core/analysis/analysisSong.h"

namespace {

using analysistest::SongBuilder;

constexpr int kGrid = 60;

// Eight-bar phrases cycling over three grooves, each phrase closed by a fill,
// with bass throughout and a melody in every other phrase.
CInfoSmf makeSong(int bars) {
  SongBuilder b(bars);
  b.track(9, analysistest::kAtriDrum).track(1, analysistest::kAtriBass);
  b.track(0, analysistest::kAtriMelody, true);
  for (int bar = 0; bar < bars; ++bar) {
    const int phrase = bar / 8;
    if (bar % 8 == 7) {
      for (int s = 0; s < 16; ++s) b.hit(9, bar, s, static_cast<u8>(s < 8 ? 48 : 45));
    } else {
      const u8 hat = phrase % 3 == 2 ? 51 : 42;
      for (int s = 0; s < 16; s += 2) b.hit(9, bar, s, hat);
      b.hit(9, bar, 0, 36).hit(9, bar, 4, 38).hit(9, bar, 12, 38);
      if (phrase % 3 == 1) b.hit(9, bar, 10, 36);
    }
    b.hit(1, bar, 0, 40, 8).hit(1, bar, 8, static_cast<u8>(40 + phrase % 5), 8);
    if (phrase % 2 == 1) {
      for (int s = 0; s < 16; s += 4) b.hit(0, bar, s, static_cast<u8>(72 + (bar + s) % 7), 3);
    }
  }
  return b.build(kGrid);
}

void BM_AnalyzeSong(benchmark::State& state) {
  const CInfoSmf song = makeSong(static_cast<int>(state.range(0)));
  const tConfigSys config;
  const styleEnvPrm env;
  for (auto _ : state) {
    state.PauseTiming();
    CInfoSmf working = song;
    CAnadInfo anad;
    CSmf smf;
    std::vector<_tSecCandi> candidates;
    state.ResumeTiming();
    analyzeSMF(smf, working, anad, candidates, config, tTS{0, 4, 4}, 0, kGrid, env);
    benchmark::DoNotOptimize(candidates.data());
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_AnalyzeSong)
    ->Arg(75)
    ->Arg(150)
    ->Arg(300)
    ->Arg(600)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
