// Chord change to the first changed note: a one-bar style whose note follows the chord's
// bass plays in real time to a fake destination; each round changes the chord from the
// UI side and times until a note-on with the new key arrives. Musical timing is part of
// it: the change is heard at the next beat (500 ms apart at 120 BPM).

#include <benchmark/benchmark.h>

#include <chrono>

#include "app/device/MidiDevice.h"
#include "app/device/hostClock.h"
#include "app/playback/CMidiAccessor.h"
#include "app/playback/Quenta4AcmpWrapper.h"
#include "bench/preview/stampingOutput.h"
#include "engine/acc/engineReset.h"
#include "engine/acc/kernelShim.h"
#include "tests/app/playback/previewStyle.h"
#include "tests/support/PreviewTestDoubles.h"

namespace {

using namespace std::chrono_literals;

// Waits for a note-on sent after `from` whose key differs from `key`; its arrival time.
u64 nextNoteOnOtherThan(testsupport::FakeMidiSystem& midi, size_t from, u8 key) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < deadline) {
    const auto sent = midi.sent();
    for (size_t i = from; i < sent.size(); ++i) {
      const auto& b = sent[i].bytes;
      if (b.size() == 3 && (b[0] & 0xF0) == 0x90 && b[2] > 0 && b[1] != key)
        return sent[i].arrivedAt;
    }
    midi.waitForSends(sent.size() + 1, 50ms);
  }
  return 0;
}

void BM_PreviewChordChangeToChangedNote(benchmark::State& state) {
  testsupport::FakeMidiSystem& midi = benchsupport::selectStampingOutput();
  testsupport::HookReceiverDouble receiver;
  setAppHookReceiver(&receiver);

  fw::eng_VResetModules();
  fw::initMyKernel();
  fw::initMyItron();
  gQuenta4AcmpWrapper.initMyQuenta4();
  gMidiAccessor.sendSystemOnAndReset(0);
  const previewtest::Bytes image = previewtest::oneBarImage(480, true);
  gQuenta4AcmpWrapper.loadStyle(image.data(), static_cast<u32>(image.size()), 0, 1, 0);
  gQuenta4AcmpWrapper.changeChord(0, 0, 0, 0);
  receiver.stylePlaying = true;
  gQuenta4AcmpWrapper.playStart();
  gMidiAccessor.startSequencer(0);
  nextNoteOnOtherThan(midi, 0, 0xFF);

  double sum = 0;
  double worst = 0;
  int heard = 0;
  u8 root = 0;
  for (auto _ : state) {
    const u8 previousKey = static_cast<u8>(36 + root);
    root = root == 0 ? 2 : 0;
    const size_t from = midi.sent().size();
    const u64 changed = Meridel::getHostTimeMicroseconds();
    gQuenta4AcmpWrapper.changeChord(root, 0, root, 0);
    const u64 arrived = nextNoteOnOtherThan(midi, from, previousKey);
    if (arrived > changed) {
      sum += static_cast<double>(arrived - changed);
      worst = std::max(worst, static_cast<double>(arrived - changed));
      ++heard;
    }
  }
  state.counters["change_to_note_mean_us"] = heard > 0 ? sum / heard : 0;
  state.counters["change_to_note_max_us"] = worst;
  state.counters["heard"] = heard;

  gQuenta4AcmpWrapper.playStop(0);
  gMidiAccessor.stopSequencer();
  setAppHookReceiver(nullptr);
  g_midiDevice.reset();
}
BENCHMARK(BM_PreviewChordChangeToChangedNote)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
