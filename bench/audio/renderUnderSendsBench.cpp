// Render-block times of the built-in synthesizer in real time: one thread renders a block
// per block period as an audio device would, over a held chord of 32 notes, while another
// sends MIDI at a steady rate (notes on and off, controllers, system-exclusive messages) or
// sends nothing. The
// counters give the distribution of one block's render time; the goal is a 99.9th
// percentile under half the block period. Wall times (what the audio device waits) and
// the render thread's CPU times are both given.
#include <benchmark/benchmark.h>

#include <QSharedPointer>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "app/device/CmidiOutDevice_SoftSynth.h"
#include "app/device/iSTGProcessor_sys.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 1024;
constexpr double kSampleRate = 44100.0;

std::vector<uint8_t> gmImage() {
  std::ifstream file(SF_GM_IMAGE, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// One step of a song-like stream: keys start on nine melodic channels and the drum channel
// and end 48 messages later, so about 40 voices sound with their release tails; controllers
// and system-exclusive set-up messages come in between.
class MessageStream {
 public:
  bool sendNext(CmidiOutDevice_SoftSynth& device) {
    const int step = step_++;
    const auto channel = static_cast<uint8_t>(step % 10 == 9 ? 9 : step % 9);
    switch (step % 10) {
      case 0:
      case 3:
      case 6: {
        const auto key = static_cast<uint8_t>(36 + (step * 7) % 60);
        held_[static_cast<size_t>(step / 3 % kHeld)] = {channel, key};
        return device.sendShortMessage(static_cast<uint8_t>(0x90 | channel), key, 100, 0);
      }
      case 1:
      case 4:
      case 7: {
        const Held& old = held_[static_cast<size_t>((step / 3 + 1) % kHeld)];
        return device.sendShortMessage(static_cast<uint8_t>(0x80 | old.channel), old.key, 0, 0);
      }
      case 2:
        return device.sendShortMessage(static_cast<uint8_t>(0xB0 | channel), 7,
                                       static_cast<uint8_t>(80 + step % 40), 0);
      case 5:
        return device.sendShortMessage(static_cast<uint8_t>(0xB0 | channel), 10,
                                       static_cast<uint8_t>(step % 128), 0);
      case 8:
        return device.sendShortMessage(static_cast<uint8_t>(0xE0 | channel), 0,
                                       static_cast<uint8_t>(56 + step % 16), 0);
      default: {
        // Master volume, a universal real-time message every synthesizer decodes.
        const uint8_t volume[] = {
            0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, static_cast<uint8_t>(100 + step % 27), 0xF7};
        return device.sendLongMessage(volume, sizeof volume, 0);
      }
    }
  }

 private:
  struct Held {
    uint8_t channel = 0;
    uint8_t key = 60;
  };
  static constexpr int kHeld = 16;
  Held held_[kHeld];
  int step_ = 0;
};

// The render thread's own CPU time: unlike the wall time it leaves out the time the thread
// was preempted, which a busy machine adds.
double threadCpuMicros() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double percentile(std::vector<double> sorted, double fraction) {
  const auto at = static_cast<size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(at, sorted.size() - 1)];
}

// Arguments: messages a second (0: none), blocks rendered.
void BM_RenderBlockWhileSending(benchmark::State& state) {
  const int perSecond = static_cast<int>(state.range(0));
  const int blocks = static_cast<int>(state.range(1));
  const std::vector<uint8_t> image = gmImage();
  CmidiOutDevice_SoftSynth device(QSharedPointer<iSTGProcessor_sys>::create(), image.data(),
                                  static_cast<int>(image.size()));
  if (!device.isLoaded()) {
    state.SkipWithError("no wave-data image: build with timgm6mb-soundfont installed");
    return;
  }
  // The same held organ chord in both runs, so they differ by the sends alone.
  for (uint8_t channel = 0; channel < 9; ++channel) {
    device.sendShortMessage(static_cast<uint8_t>(0xC0 | channel), 16, 0, 0);
  }
  for (uint8_t channel = 0; channel < 8; ++channel) {
    for (uint8_t key : {48, 55, 64, 67}) {
      device.sendShortMessage(static_cast<uint8_t>(0x90 | channel), key, 90, 0);
    }
  }
  auto callback = device.getAudioCallback();
  std::vector<int16_t> left(kFrames), right(kFrames);
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(kFrames / kSampleRate));
  std::vector<double> micros;
  std::vector<double> cpuMicros;
  micros.reserve(static_cast<size_t>(blocks));
  cpuMicros.reserve(static_cast<size_t>(blocks));
  long long sent = 0;
  long long refused = 0;

  for (auto _ : state) {
    std::atomic<bool> sending{perSecond > 0};
    std::thread sender([&] {
      MessageStream stream;
      const int perMillisecond = perSecond / 1000;
      auto next = Clock::now();
      while (sending) {
        for (int i = 0; i < perMillisecond; ++i) {
          ++sent;
          if (!stream.sendNext(device)) ++refused;
        }
        next += std::chrono::milliseconds(1);
        std::this_thread::sleep_until(next);
      }
    });
    const auto start = Clock::now();
    for (int b = 0; b < blocks; ++b) {
      std::this_thread::sleep_until(start + period * b);
      const auto before = Clock::now();
      const double cpuBefore = threadCpuMicros();
      callback->render(left.data(), right.data(), kFrames);
      cpuMicros.push_back(threadCpuMicros() - cpuBefore);
      const auto after = Clock::now();
      micros.push_back(std::chrono::duration<double, std::micro>(after - before).count());
      benchmark::DoNotOptimize(left.data());
    }
    sending = false;
    sender.join();
  }
  std::sort(micros.begin(), micros.end());
  std::sort(cpuMicros.begin(), cpuMicros.end());
  const double periodMicros = kFrames / kSampleRate * 1e6;
  state.counters["p50_us"] = percentile(micros, 0.5);
  state.counters["p99_us"] = percentile(micros, 0.99);
  state.counters["p99.9_us"] = percentile(micros, 0.999);
  state.counters["max_us"] = micros.back();
  state.counters["cpu_p50_us"] = percentile(cpuMicros, 0.5);
  state.counters["cpu_p99.9_us"] = percentile(cpuMicros, 0.999);
  state.counters["cpu_max_us"] = cpuMicros.back();
  state.counters["halfPeriod_us"] = periodMicros / 2;
  state.counters["sent"] = static_cast<double>(sent);
  state.counters["refused"] = static_cast<double>(refused);
}
BENCHMARK(BM_RenderBlockWhileSending)
    ->Args({0, 1300})
    ->Args({10000, 1300})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
