// Preview dispatch against the real clock: a bar of beat events (1920 ticks apart at
// 120 BPM, cut to a sixteenth so a run takes a second) goes through the dispatcher to a
// fake destination that stamps each arrival. Reported: how late events go out against
// their schedule (mean, max) and how far the intervals stray from 125 ms.

#include <benchmark/benchmark.h>

#include <QMutex>
#include <algorithm>

#include "app/device/MidiDevice.h"
#include "app/device/hostClock.h"
#include "app/playback/CMidiProcessor.h"
#include "bench/preview/stampingOutput.h"

namespace {

constexpr int kEvents = 9;
constexpr u64 kTicksApart = 480;
constexpr double kMicrosApart = 125000.0;

void BM_PreviewDispatchLateness(benchmark::State& state) {
  testsupport::FakeMidiSystem& midi = benchsupport::selectStampingOutput();

  double lateSum = 0;
  double lateMax = 0;
  double jitterMax = 0;
  int counted = 0;
  for (auto _ : state) {
    const size_t before = midi.sent().size();
    SequencerQueue queue;
    for (int i = 0; i < kEvents; ++i) {
      queue.push_back({SequencerQueueEvent::Short, i * kTicksApart, {0x99, 36, 100}, 0});
    }
    QMutex mutex;
    CMidiProcessor processor;
    processor.setTempo(120);
    processor.setDivision(1920);
    processor.setQueue(&queue, &mutex);
    const u64 start = Meridel::getHostTimeMicroseconds();
    processor.start();
    processor.stop();
    auto sent = midi.sent();
    sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(before));
    for (size_t i = 0; i < sent.size(); ++i) {
      const double late = static_cast<double>(sent[i].arrivedAt - start) - i * kMicrosApart;
      lateSum += late;
      lateMax = std::max(lateMax, late);
      ++counted;
      if (i > 0) {
        const double interval = static_cast<double>(sent[i].arrivedAt - sent[i - 1].arrivedAt);
        jitterMax = std::max(jitterMax, std::abs(interval - kMicrosApart));
      }
    }
  }
  state.counters["late_mean_us"] = counted > 0 ? lateSum / counted : 0;
  state.counters["late_max_us"] = lateMax;
  state.counters["jitter_max_us"] = jitterMax;
  g_midiDevice.reset();
}
BENCHMARK(BM_PreviewDispatchLateness)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
