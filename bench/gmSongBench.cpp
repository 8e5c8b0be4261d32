// Render speed of a dense General MIDI song through the whole synthesizer, as
// seconds of audio per second of work, and as a ratio to the fluidsynth command
// rendering the same messages from the same SoundFont. Both sides count processor
// time, so that a busy machine skews the ratio less than the clock would.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/synth/synthFixture.h"
#include "tests/tools/referenceRender.h"
#include "tests/tools/songRender.h"

namespace {

constexpr double kSeconds = 20.0;

double childSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds of audio a processor second of the command renders, its start-up (the
// SoundFont loaded for a song of one message) taken off; 0 when it cannot be run.
double fluidsynthSpeed(const std::vector<synthtest::TimedMessage>& messages) {
  if (!synthtest::commandAvailable("fluidsynth")) return 0;
  const std::string dir = std::filesystem::temp_directory_path().string();
  const std::string song = dir + "/sf_bench_song.mid", empty = dir + "/sf_bench_empty.mid";
  const std::string wav = dir + "/sf_bench_fluidsynth.wav";
  const uint64_t frames = static_cast<uint64_t>(kSeconds * 44100);
  if (!synthtest::writeSmf(song, messages, 44100.0, frames) ||
      !synthtest::writeSmf(empty, {{0, {0xC0, 0}}}, 44100.0, 0))
    return 0;
  auto fastest = [&](const std::string& mid) {
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
      const double start = childSeconds();
      if (!synthtest::fluidsynthRender(mid, wav, false)) return -1.0;
      best = std::min(best, childSeconds() - start);
    }
    return best;
  };
  const double whole = fastest(song), startUp = fastest(empty);
  std::filesystem::remove(wav);
  if (whole <= 0 || startUp < 0 || whole <= startUp) return 0;
  return kSeconds / (whole - startUp);
}

void BM_RenderGmSong(benchmark::State& state) {
  const std::string song = "/usr/share/planetblupi/music/music002.mid";
  if (!std::filesystem::exists(SF_GM_IMAGE) || !std::filesystem::exists(song)) {
    state.SkipWithError("needs the built GM image and planetblupi-music-midi");
    return;
  }
  const std::vector<unsigned char> image = synthtest::readFile(SF_GM_IMAGE);
  const auto messages = synthtest::songMessages(song, 44100.0, kSeconds);
  std::vector<float> left, right;
  double busy = 0;
  for (auto _ : state) {
    state.PauseTiming();
    synthtest::Model model{synthtest::StoredImage{image}};
    state.ResumeTiming();
    const double start = threadSeconds();
    synthtest::renderSong(*model.synth, messages, static_cast<uint64_t>(kSeconds * 44100), left,
                          right);
    busy += threadSeconds() - start;
    benchmark::DoNotOptimize(left.data());
  }
  state.counters["audio_s_per_s"] = benchmark::Counter(
      kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  const double theirs = fluidsynthSpeed(messages);
  if (theirs > 0 && busy > 0) {
    state.counters["fluidsynth_audio_s_per_s"] = theirs;
    state.counters["speed_ratio"] =
        kSeconds * static_cast<double>(state.iterations()) / busy / theirs;
  }
}
BENCHMARK(BM_RenderGmSong)->Unit(benchmark::kMillisecond);

}  // namespace
