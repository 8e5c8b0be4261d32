// The whole conversion as a user waits for it: open a song, analyse it, export
// the style and save the project, each step timed on its own, on a generated
// 300-bar General MIDI song of 16 channels, on the longest song of
// planetblupi-music-midi and on a song at the song-size limit made of dense
// note clusters. Targets: the real song under 100 ms on one core, saving the
// project no slower than the analysis, and the dense song's analysis and export
// within a few times the real song's (its style is refused as too large; the
// refusal is timed as its export).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/stepClock.h"
#include "core/convert/calvento.h"
#include "tests/core/convert/smfBytes.h"

namespace {

using smfbytes::Track;

// 300 bars of 4/4 at 120 BPM: drums, bass, a melody and thirteen chord and
// arpeggio channels, each bar's chord from a four-bar cycle.
std::vector<u8> generatedSong() {
  constexpr u64 kBar = 4 * 480;
  constexpr int kBars = 300;
  constexpr u8 kRoots[4] = {48, 53, 55, 45};
  Track conductor;
  conductor.tempo(0, 500000).timeSignature(0, 4, 2).endTick = kBars * kBar;
  std::vector<Track> tracks{conductor};
  for (u8 ch = 0; ch < 16; ++ch) {
    Track t;
    if (ch != 9) t.program(0, static_cast<u8>(ch * 7), ch);
    for (int bar = 0; bar < kBars; ++bar) {
      const u64 at = bar * kBar;
      const u8 root = kRoots[bar % 4];
      if (ch == 9) {
        for (u64 e = 0; e < 8; ++e) t.note(at + e * 240, at + e * 240 + 60, 42, 9);
        t.note(at, at + 120, 36, 9).note(at + 960, at + 1080, 38, 9);
      } else if (ch == 1) {
        t.note(at, at + 900, static_cast<u8>(root - 12), 1).note(at + 960, at + 1860, root, 1);
      } else if (ch == 0) {
        for (u64 q = 0; q < 4; ++q) {
          t.note(at + q * 480, at + q * 480 + 400, static_cast<u8>(root + 24 + (bar + q) % 5), 0);
        }
      } else if (ch % 2 == 0) {
        for (const u8 step : {0, 4, 7}) t.note(at, at + kBar - 10, root + 12 + step, ch);
      } else {
        for (u64 e = 0; e < 8; ++e) {
          const u8 step = static_cast<u8>((e % 3) * 4 - (e % 3 == 2 ? 1 : 0));
          t.note(at + e * 240, at + e * 240 + 200, root + 12 + step, ch);
        }
      }
    }
    t.endTick = kBars * kBar;
    tracks.push_back(t);
  }
  return smfbytes::build(1, 480, tracks);
}

// Six channels of clusters of all 128 notes, a cluster every tick, each note
// ending as the next cluster strikes it; running status throughout, and padding
// to exactly the song-size limit. Every cluster repeats the one before, so the
// chord analysis joins each channel into one long chord.
std::vector<u8> denseClusterSong() {
  constexpr int kChannels = 6;
  const auto songOf = [](int clusters) {
    Track conductor;
    conductor.tempo(0, 500000).timeSignature(0, 4, 2);
    std::vector<Track> tracks{conductor};
    for (u8 ch = 0; ch < kChannels; ++ch) {
      Track t;
      for (int c = 0; c < clusters; ++c) {
        for (u8 note = 0; note < 128; ++note) {
          const u64 at = static_cast<u64>(c);
          // Only the track's first event carries its status byte.
          if (c == 0 && note == 0) {
            t.add(at, {static_cast<u8>(0x90 | ch), note, 100});
          } else {
            t.add(at, {note, 100});
          }
          t.add(at + 1, {note, 0});
        }
      }
      tracks.push_back(t);
    }
    return smfbytes::build(1, 480, tracks);
  };
  const u64 perCluster = songOf(2).size() - songOf(1).size();
  const u64 clusters = (calvento::kMaxSmfSize - songOf(0).size() - 64) / perCluster;
  return smfbytes::paddedTo(songOf(static_cast<int>(clusters)), calvento::kMaxSmfSize);
}

std::filesystem::path tempPath(const std::string& name) {
  return std::filesystem::temp_directory_path() / name;
}

// A style refused as too large still counts its export time when styleMayBeRefused.
void convert(benchmark::State& state, const std::filesystem::path& song,
             bool styleMayBeRefused = false) {
  const std::wstring style = tempPath("conversionBench.sty").wstring();
  const std::wstring project = tempPath("conversionBench.tvpl").wstring();
  double open = 0, analyse = 0, exportStyle = 0, save = 0;
  for (auto _ : state) {
    calvento engine;
    double at = threadMs();
    Result r = engine.openSmf(song.wstring());
    addElapsed(at, open);
    if (r == kOk) r = engine.analyzeSmf(0, true);
    addElapsed(at, analyse);
    if (r == kOk) {
      r = engine.exportSTY(style);
      if (styleMayBeRefused) r = kOk;
    }
    addElapsed(at, exportStyle);
    if (r == kOk) r = engine.saveXmlZlibProject(project);
    addElapsed(at, save);
    if (r != kOk) {
      state.SkipWithError(engine.getStrErr().c_str());
      return;
    }
  }
  const auto perRun = benchmark::Counter::kAvgIterations;
  state.counters["open_ms"] = benchmark::Counter(open, perRun);
  state.counters["analyse_ms"] = benchmark::Counter(analyse, perRun);
  state.counters["export_ms"] = benchmark::Counter(exportStyle, perRun);
  state.counters["save_ms"] = benchmark::Counter(save, perRun);
}

// The image written to a temporary file of that name; returns its path.
std::filesystem::path writtenSong(const std::string& name, const std::vector<u8>& image) {
  const std::filesystem::path song = tempPath(name);
  if (std::FILE* f = std::fopen(song.c_str(), "wb")) {
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
  }
  return song;
}

void BM_ConvertGeneratedSong(benchmark::State& state) {
  convert(state, writtenSong("conversionBench.mid", generatedSong()));
}
BENCHMARK(BM_ConvertGeneratedSong)->Unit(benchmark::kMillisecond);

void BM_ConvertLongestRealSong(benchmark::State& state) {
  const std::filesystem::path folder = "/usr/share/planetblupi/music";
  std::filesystem::path longest;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".mid") continue;
    if (longest.empty() || entry.file_size() > std::filesystem::file_size(longest)) {
      longest = entry.path();
    }
  }
  if (longest.empty()) {
    state.SkipWithError("planetblupi-music-midi is not installed");
    return;
  }
  convert(state, longest);
}
BENCHMARK(BM_ConvertLongestRealSong)->Unit(benchmark::kMillisecond);

void BM_ConvertDenseClusterSong(benchmark::State& state) {
  const std::vector<u8> image = denseClusterSong();
  convert(state, writtenSong("conversionBenchDense.mid", image), true);
  state.counters["song_KB"] = static_cast<double>(image.size()) / 1024.0;
}
BENCHMARK(BM_ConvertDenseClusterSong)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
