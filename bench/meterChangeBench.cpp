// A song at the song-size limit made almost wholly of meter changes, one every one to three
// short bars within the song-length limit, beside the longest real song: opening it,
// analysing it, exporting its style, saving its project and opening that project again,
// each step in this thread's processor time. Every lookup of a bar or of the meter in force
// costs the length of a list, so a pairing of the two lists makes a step cost bars times
// meter changes. A song whose every bar is a lone bar of another meter, every bar playing,
// takes the section search's road: there a lookup of the candidates for every repeat found
// costs their count. Target: the generated songs' steps within a few times the real song's;
// the section search's own walk over pairs of bars stays.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/alternatingMeterSong.h"
#include "bench/open/longestSong.h"
#include "bench/stepClock.h"
#include "core/convert/calvento.h"
#include "core/project/CDistributeInfo.h"
#include "core/project/CalventoConfig.h"
#include "tests/core/convert/smfBytes.h"

namespace {

using smfbytes::Track;

constexpr u16 kSongDivision = 48;

// One stretch of a meter: numerator, denominator exponent and its whole bars.
struct Stretch {
  u8 numerator;
  u8 exponent;
  u64 bars;
};

// Two bars of 2/8, one of 3/8 between them (an irregular-meter bar), then short bars of
// sixteenths: about 65 ticks a change at division 48.
constexpr Stretch kCycle[] = {{2, 3, 2}, {3, 3, 1}, {2, 3, 2}, {3, 4, 1}, {2, 4, 3}, {4, 4, 1}};

u64 barTicks(const Stretch& s) {
  return u64{kSongDivision} * 4 / (u64{1} << s.exponent) * s.numerator;
}

// The conductor's meter changes, one cycle after another, and in every `cycleStep`-th cycle
// that starts within the bars a track's note map holds a crash on its first bar line (a
// cymbal bar), a bass drum on its second and a bass note; there a section marker every
// kMarkedCycles cycles. The song ends with its last bar.
std::vector<u8> meterChangeSong(int changes, size_t cycleStep) {
  constexpr u64 kNotedBars = CDistributeInfo::kMaxBars - 1000;
  constexpr size_t kMarkedCycles = 512;
  const char* const sections[] = {"Intro A", "Main A",     "Fill In AA", "Main B",     "Fill In BB",
                                  "Main C",  "Fill In CC", "Main D",     "Fill In DD", "Ending A"};
  Track conductor;
  conductor.tempo(0, 500000);
  Track drums;
  Track bass;
  u64 at = 0;
  u64 bars = 0;
  for (int i = 0; i < changes; ++i) {
    const size_t step = static_cast<size_t>(i) % std::size(kCycle);
    const size_t cycle = static_cast<size_t>(i) / std::size(kCycle);
    const Stretch& s = kCycle[step];
    if (step == 0 && bars < kNotedBars && cycle % cycleStep == 0) {
      const u64 second = at + barTicks(s);
      drums.note(at, at + 12, 49, 9).note(second, second + 12, 36, 9);
      bass.note(at, at + 24, static_cast<u8>(40 + cycle % 7), 1);
    }
    if (step == 0 && bars < kNotedBars && cycle % kMarkedCycles == 0) {
      conductor.text(at, 0x06, sections[cycle / kMarkedCycles % std::size(sections)]);
    }
    conductor.timeSignature(at, s.numerator, s.exponent);
    at += barTicks(s) * s.bars;
    bars += s.bars;
  }
  conductor.endTick = drums.endTick = bass.endTick = at;
  return smfbytes::build(1, kSongDivision, {conductor, drums, bass});
}

// The most meter changes that keep within the song's size and length limits.
std::vector<u8> meterChangeSongAtTheLimit(size_t cycleStep) {
  const u64 lengthLimit = CalventoConfig{}.sumDeltaTimeLimit;
  u64 cycleTicks = 0;
  for (const Stretch& s : kCycle) cycleTicks += barTicks(s) * s.bars;
  // The last bars run two bars past the end; a cycle's margin keeps the length inside.
  const int high = static_cast<int>((lengthLimit / cycleTicks - 1) * std::size(kCycle));
  return benchsong::largestWithinSize(
      high, [cycleStep](int changes) { return meterChangeSong(changes, cycleStep); });
}

// This process's files, so that runs side by side write none of each other's.
std::string benchFileStem() {
  return (std::filesystem::temp_directory_path() /
          ("meterChangeBench-" + std::to_string(::getpid())))
      .string();
}

// flags: those of the analysis (0x600 takes the sections from the song's markers).
void convertAndReopen(benchmark::State& state, const std::filesystem::path& song, u64 flags) {
  const std::filesystem::path style = benchFileStem() + ".sty";
  const std::filesystem::path project = benchFileStem() + ".tvpl";
  double open = 0, analyse = 0, exportStyle = 0, save = 0, reopen = 0;
  for (auto _ : state) {
    calvento engine;
    double at = threadMs();
    Result r = engine.openSmf(song.wstring());
    addElapsed(at, open);
    if (r == kOk) r = engine.analyzeSmf(flags, true);
    addElapsed(at, analyse);
    // A style too large for the size limit still counts its export.
    const bool exported = r == kOk && engine.exportSTY(style.wstring()) == kOk;
    addElapsed(at, exportStyle);
    if (r == kOk) r = engine.saveXmlZlibProject(project.wstring());
    addElapsed(at, save);
    calvento reopened;
    if (r == kOk) r = reopened.openXmlZlibProject(project.wstring());
    addElapsed(at, reopen);
    if (r != kOk) {
      state.SkipWithError((engine.getStrErr() + reopened.getStrErr()).c_str());
      break;
    }
    state.counters["bars"] = static_cast<double>(engine.infoSmf.master.barLine.size());
    state.counters["meters"] = static_cast<double>(engine.infoSmf.master.ts.size());
    state.counters["sections"] = engine.anadInfo.fabSec.getSectionSize();
    state.counters["exported"] = exported ? 1 : 0;
  }
  const auto perRun = benchmark::Counter::kAvgIterations;
  state.counters["open_ms"] = benchmark::Counter(open, perRun);
  state.counters["analyse_ms"] = benchmark::Counter(analyse, perRun);
  state.counters["export_ms"] = benchmark::Counter(exportStyle, perRun);
  state.counters["save_ms"] = benchmark::Counter(save, perRun);
  state.counters["reopen_ms"] = benchmark::Counter(reopen, perRun);
  std::filesystem::remove(style);
  std::filesystem::remove(project);
}

// The generated song written to a file of this process, converted and reopened.
void convertImageAndReopen(benchmark::State& state, const std::vector<u8>& image, u64 flags) {
  const std::filesystem::path song = benchFileStem() + ".mid";
  if (std::FILE* f = std::fopen(song.c_str(), "wb")) {
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
  }
  convertAndReopen(state, song, flags);
  state.counters["song_KB"] = static_cast<double>(image.size()) / 1024.0;
  std::filesystem::remove(song);
}

// Argument: the step between cycles with notes.
void BM_MeterChangesAtTheLimit(benchmark::State& state) {
  convertImageAndReopen(state, meterChangeSongAtTheLimit(static_cast<size_t>(state.range(0))),
                        0x600);
}
BENCHMARK(BM_MeterChangesAtTheLimit)->Arg(20)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Without markers: the section search's road. Argument: the beats' exponent, 2 for bars of
// 2/4 and 3/4, 3 for bars of 2/8 and 3/8.
void BM_AlternatingMetersAtTheLimit(benchmark::State& state) {
  convertImageAndReopen(
      state, benchsong::alternatingMeterSongAtTheLimit(static_cast<u8>(state.range(0))), 0);
}
BENCHMARK(BM_AlternatingMetersAtTheLimit)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_MeterChangesLongestRealSong(benchmark::State& state) {
  if (!std::filesystem::exists(kLongestSong)) {
    state.SkipWithError("planetblupi-music-midi is not installed");
    return;
  }
  convertAndReopen(state, kLongestSong, 0);
}
BENCHMARK(BM_MeterChangesLongestRealSong)->Unit(benchmark::kMillisecond);

}  // namespace
