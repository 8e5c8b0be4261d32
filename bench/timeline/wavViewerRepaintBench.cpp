// Repaint of the whole wave viewer at 1200 x 800 over the analysis of a 300-bar 16-track song:
// a 2400-row chroma matrix (eight rows a bar) whose values pass every threshold somewhere, both
// profiles, a bar line and a chord every bar, a marked chord every two bars and a section every
// 16 bars. At zoom 1 the map walks the most cells per pixel. Goal: under 50 ms a repaint.

#include <benchmark/benchmark.h>

#include <QImage>

#include <bit>
#include <vector>

#include "app/widgets/views/wavViewer.h"
#include "core/project/CAnadInfo.h"
#include "core/project/CInfoSmf.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

constexpr u64 kBar = 1920;
constexpr int kWavViewerBars = 300;
constexpr int kTracks = 16;
constexpr int kRows = 8 * kWavViewerBars;

void fillSong(CInfoSmf& song, CAnadInfo& analysis) {
  song.master.songLength = kWavViewerBars * kBar;
  song.trkInfo.resize(kTracks);
  const char* const names[] = {"Main A", "Main B", "Main C", "Main D"};
  for (int bar = 0; bar < kWavViewerBars; ++bar) {
    const u64 tick = static_cast<u64>(bar) * kBar;
    song.master.barLine.push_back(tick);
    song.master.chord.push_back({.time = tick, .root = 0x31, .type = static_cast<u8>(bar % 34)});
    if (bar % 2 == 0) analysis.markableChord.push_back({.valueA = tick, .valueB = (bar / 2) % 2u});
    if (bar % 16 == 0) {
      CSecInfo section;
      section.name = names[(bar / 16) % 4];
      section.timeS = tick;
      section.timeE = tick + 16 * kBar;
      analysis.fabSec.pushSection(section);
    }
  }
  // A repeating pattern of values from 0 to just under 1, so every colour of the map is drawn.
  analysis.croma.groups64.assign(kRows, std::vector<u64>(kRows));
  for (int i = 0; i < kRows; ++i) {
    for (int j = 0; j < kRows; ++j) {
      const double value = static_cast<double>((i * 31 + j * 17) % 1000) / 1000.0;
      analysis.croma.groups64[static_cast<size_t>(i)][static_cast<size_t>(j)] =
          std::bit_cast<u64>(value);
    }
    analysis.croma.valuesA64.push_back(std::bit_cast<u64>(static_cast<double>(i % 100)));
    analysis.croma.valuesB64.push_back(std::bit_cast<u64>(static_cast<double>(i % 50)));
  }
  analysis.croma.value32 = 100;
  analysis.croma.value64 = std::bit_cast<u64>(50.0);
}

void BM_WaveViewerRepaint(benchmark::State& state) {
  testsupport::ensureQtApplication();
  CInfoSmf song;
  CAnadInfo analysis;
  fillSong(song, analysis);
  wavViewer viewer(&song, &analysis, 1, 0, 1, 0, nullptr);
  viewer.resize(1200, 800);
  QImage target(viewer.size(), QImage::Format_RGB32);
  viewer.render(&target);
  for (auto _ : state) {
    viewer.render(&target);
    benchmark::DoNotOptimize(target.bits());
  }
}
BENCHMARK(BM_WaveViewerRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
