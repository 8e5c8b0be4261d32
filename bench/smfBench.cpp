// Load and store throughput of a realistic song image held in memory.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "core/model/CSmf.h"
#include "tests/core/model/smfTestEvents.h"

namespace {

// A type-1 song of 16 tracks (70 bars give about 1 MB): a conductor track with
// tempo changes and markers, then 15 channel tracks of notes (released by velocity 0, so running
// status carries them), controller sweeps and pitch bends.
std::vector<u8> buildSongImage(int bars) {
  constexpr u64 kDivision = 480;
  CSmf smf;
  CHead head;
  head.format = 1;
  head.division = kDivision;
  smf.setHead(head);

  u32 seed = 2024;
  const auto random = [&seed](u32 range) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % range;
  };

  CTrk* conductor = new CTrk;
  conductor->pushBackEvent(smftest::meta(0, 0x03, "Benchmark song"));
  for (int bar = 0; bar < bars; ++bar) {
    const u64 time = bar * 4 * kDivision;
    const u32 tempo = 400000 + random(200000);
    conductor->pushBackEvent(smftest::longEvnt(
        time, 0xFF, 0x51,
        {static_cast<u8>(tempo >> 16), static_cast<u8>(tempo >> 8), static_cast<u8>(tempo)}));
    if (bar % 8 == 0)
      conductor->pushBackEvent(smftest::meta(time, 0x06, "Section " + std::to_string(bar / 8)));
  }
  conductor->cleanupEOT();
  smf.addTrk(conductor);

  for (u8 ch = 0; ch < 15; ++ch) {
    CTrk* trk = new CTrk;
    trk->pushBackEvent(smftest::meta(0, 0x03, "Part " + std::to_string(ch)));
    trk->pushBackEvent(smftest::channelEvnt(0, 0xC0, ch, static_cast<u8>(random(128)), 0));
    trk->pushBackEvent(smftest::channelEvnt(0, 0xB0, ch, 7, 100));
    for (u64 time = 0; time < bars * 4 * kDivision; time += kDivision / 8) {
      // Chords of two to four notes every eighth of a beat, held for a sixteenth.
      const int notes = 2 + static_cast<int>(random(3));
      u8 played[4];
      for (int i = 0; i < notes; ++i) {
        played[i] = static_cast<u8>(36 + random(60));
        trk->pushBackEvent(smftest::channelEvnt(time, 0x90, ch, played[i], 1 + random(127)));
      }
      trk->pushBackEvent(smftest::channelEvnt(time + 5, 0xB0, ch, 1, random(128)));
      trk->pushBackEvent(smftest::channelEvnt(time + 10, 0xB0, ch, 11, random(128)));
      trk->pushBackEvent(smftest::channelEvnt(time + 15, 0xE0, ch, random(128), random(128)));
      for (int i = 0; i < notes; ++i) {
        trk->pushBackEvent(smftest::channelEvnt(time + kDivision / 16, 0x90, ch, played[i], 0));
      }
    }
    trk->sortEvent();
    trk->cleanupEOT();
    smf.addTrk(trk);
  }
  std::vector<u8> image;
  smf.store(image);
  return image;
}

// The song of 70 bars is about 1 MB; the one of 2 bars (about 30 KB) stays in the
// caches and shows the cost of the reader and writer alone.
const std::vector<u8>& songImage(int bars) {
  static std::map<int, std::vector<u8>> images;
  auto it = images.find(bars);
  if (it == images.end()) it = images.emplace(bars, buildSongImage(bars)).first;
  return it->second;
}

void BM_SmfLoad(benchmark::State& state) {
  const std::vector<u8>& image = songImage(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CSmf smf;
    if (smf.load(image) != kOk) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(smf.getTrkList().data());
    // Only the reading is timed, not the teardown of the song it built.
    state.PauseTiming();
    smf.initialize();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(image.size()));
  state.counters["image_bytes"] = static_cast<double>(image.size());
}
BENCHMARK(BM_SmfLoad)->Arg(70)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_SmfStore(benchmark::State& state) {
  const std::vector<u8>& image = songImage(static_cast<int>(state.range(0)));
  CSmf smf;
  if (smf.load(image) != kOk) state.SkipWithError("load failed");
  std::vector<u8> out;
  for (auto _ : state) {
    if (smf.store(out) != kOk) state.SkipWithError("store failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_SmfStore)->Arg(70)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
