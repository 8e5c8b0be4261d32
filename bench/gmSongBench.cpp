// Render speed of a dense General MIDI song through the whole synthesizer, as
// seconds of audio per second of work.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/synth/synthFixture.h"
#include "tests/tools/songRender.h"

namespace {

void BM_RenderGmSong(benchmark::State& state) {
  const std::string song = "/usr/share/planetblupi/music/music002.mid";
  if (!std::filesystem::exists(SF_GM_IMAGE) || !std::filesystem::exists(song)) {
    state.SkipWithError("needs the built GM image and planetblupi-music-midi");
    return;
  }
  const std::vector<unsigned char> image = synthtest::readFile(SF_GM_IMAGE);
  constexpr double kSeconds = 20.0;
  const auto messages = synthtest::songMessages(song, 44100.0, kSeconds);
  std::vector<float> left, right;
  for (auto _ : state) {
    state.PauseTiming();
    synthtest::Model model{synthtest::StoredImage{image}};
    state.ResumeTiming();
    synthtest::renderSong(*model.synth, messages, static_cast<uint64_t>(kSeconds * 44100), left,
                          right);
    benchmark::DoNotOptimize(left.data());
  }
  state.counters["audio_s_per_s"] = benchmark::Counter(
      kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderGmSong)->Unit(benchmark::kMillisecond);

}  // namespace
