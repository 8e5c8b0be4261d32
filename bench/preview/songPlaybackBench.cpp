// A real song played by the song player for ten seconds against the real clock, to a fake
// destination that stamps each arrival. Reported: how far each event's arrival strays from
// the due time its tick gives (mean, median, 99th percentile, worst, earliest), and the
// process's CPU time over the play as a share of one core.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "app/device/MidiDevice.h"
#include "app/device/hostClock.h"
#include "app/playback/MidiMngr.h"
#include "bench/preview/stampingOutput.h"
#include "core/chord/CSmfWrapper.h"
#include "core/model/CSmf.h"
#include "tests/support/FakeMidiSystem.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kSong = "/usr/share/planetblupi/music/music009.mid";

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_SongPlaybackTiming(benchmark::State& state) {
  testsupport::FakeMidiSystem& midi = benchsupport::selectStampingOutput();

  std::ifstream file(kSong, std::ios::binary);
  const std::vector<u8> bytes{std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>()};
  CSmf song;
  CSmf play;
  if (failed(song.load(bytes)) || failed(CSmfWrapper(song).makeSmfForPlay(play))) {
    state.SkipWithError("the song did not load: install planetblupi-music-midi");
    return;
  }
  MidiMngr player(&play, nullptr);
  player.setSongLength(1 << 30);

  std::vector<double> offsets;
  double cpu = 0;
  double wall = 0;
  for (auto _ : state) {
    const size_t before = midi.sent().size();
    const double cpuBefore = cpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    player.play();
    std::this_thread::sleep_for(10s);
    player.stop(kSmfStopByApp);
    cpu += cpuSeconds() - cpuBefore;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const auto sent = midi.sent();
    for (size_t i = before; i < sent.size(); ++i) {
      if (sent[i].microseconds == 0) continue;  // sent at once: the output reset and the stop
      offsets.push_back(static_cast<double>(sent[i].arrivedAt) -
                        static_cast<double>(sent[i].microseconds));
    }
  }
  std::sort(offsets.begin(), offsets.end());
  auto at = [&](double fraction) {
    return offsets.empty() ? 0.0
                           : offsets[static_cast<size_t>(fraction * (offsets.size() - 1) + 0.5)];
  };
  double sum = 0;
  for (double offset : offsets) sum += offset;
  state.counters["events"] = static_cast<double>(offsets.size());
  state.counters["late_mean_us"] = offsets.empty() ? 0 : sum / offsets.size();
  state.counters["late_p50_us"] = at(0.5);
  state.counters["late_p99_us"] = at(0.99);
  state.counters["late_max_us"] = offsets.empty() ? 0 : offsets.back();
  state.counters["late_min_us"] = offsets.empty() ? 0 : offsets.front();
  state.counters["cpu_percent_of_core"] = wall > 0 ? 100.0 * cpu / wall : 0;
  g_midiDevice.reset();
}
BENCHMARK(BM_SongPlaybackTiming)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
