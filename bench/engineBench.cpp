// Engine play speed: a 16-track style whose every channel plays, bound to the eight parts,
// with a chord change on every beat, stepped through acc_LPlaySequence with hooks that
// only count. The goal is 1000 times real time: 3.84 million engine ticks a second.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdarg>

#include "engine/acc/accControl.h"
#include "engine/acc/apm.h"
#include "engine/acc/appHook.h"
#include "engine/acc/engineReset.h"
#include "engine/acc/kernelShim.h"
#include "engine/acc/styleLoad.h"
#include "tests/engine/acc/ctabRecordBuilder.h"
#include "tests/engine/acc/styleImageBuilder.h"

namespace {

// Sits in the unnamed namespace yet is reachable from the hook at the end of the file, because
// both are in one translation unit.
u64 channelMessages = 0;

using styletest::Bytes;

// Main A of two 4/4 measures: every channel strikes a note each eighth, off a sixteenth later.
Bytes sixteenTrackImage() {
  styletest::Track track = styletest::setupTrack('2');
  track.marker(0, "Main A");
  // Delta time owed to the next event. Only the first of the sixteen simultaneous events carries
  // it; zeroing it keeps the others on the same tick. Each eighth adds 480 + 480, so sixteen make
  // 15360 ticks: two measures of 7680 at 1920 a quarter.
  u32 pending = 0;
  for (u32 eighth = 0; eighth < 16; ++eighth) {
    for (u8 c = 0; c < 16; ++c) {
      track.event(pending, {static_cast<u8>(0x90 | c), static_cast<u8>(48 + c + eighth % 5), 100});
      pending = 0;
    }
    pending = 480;
    for (u8 c = 0; c < 16; ++c) {
      // Velocity 0 makes this a note off. The key expression must match the strike above, or the
      // note would keep sounding.
      track.event(pending, {static_cast<u8>(0x90 | c), static_cast<u8>(48 + c + eighth % 5), 0});
      pending = 0;
    }
    pending = 480;
  }
  // The last 480 ticks go to the end event; without them the track would stop short of the second
  // bar line.
  track.end(pending);
  Bytes records;
  for (u8 c = 0; c < 16; ++c) {
    // Channels c and c + 8 share a part, so sixteen channels fill parts 8 to 15 in pairs. The
    // differing moduli mix the ntr, ntt and rtr values across the channels.
    const enginetest::CtabBytes record = enginetest::ctabRecord(enginetest::allZones(
        {.trkNo = c, .part = static_cast<u8>(8 + c % 8)}, {.ntr = static_cast<u8>(c % 2),
                                                           .ntt = static_cast<u8>(c % 3 + 1),
                                                           .rtr = static_cast<u8>(c % 5)}));
    records.insert(records.end(), record.begin(), record.end());
  }
  const Bytes segment = styletest::chunk(
      "CSEG", styletest::cat({styletest::chunk("Sdec", styletest::text("Main A")), records}));
  return styletest::cat(
      {styletest::mthd(0, 1, 1920), track.chunkBytes(), styletest::chunk("CASM", segment)});
}

void BM_EnginePlay(benchmark::State& state) {
  const Bytes image = sixteenTrackImage();
  fw::eng_VResetModules();
  fw::initMyKernel();
  fw::initMyItron();
  fw::initMyQuenta4();
  if (fw::my_acc_oLoadStyle(image.data(), static_cast<u32>(image.size()), 0, 1, 8) != 0) {
    state.SkipWithError("style did not load");
    return;
  }
  fw::acc_LPlayStart();
  constexpr std::array<std::array<u8, 2>, 4> kChords = {{{0, 0}, {5, 0}, {7, 19}, {9, 8}}};
  u64 ticks = 0;
  u32 beat = 0;
  for (auto _ : state) {
    const u32 step = fw::acc_LPlaySequence();
    ticks += step;
    // The division finds the beat: at tick 7680 it gives 4, which wraps to the first chord. Beat 0
    // sends no change, so the first one sent is {5, 0} at tick 1920. A step that crosses several
    // beats sends one change, for the beat it lands on.
    if (ticks / 1920 != beat) {
      beat = static_cast<u32>(ticks / 1920);
      const auto& chord = kChords[beat % kChords.size()];
      fw::acc_VChgChord(chord[0], chord[1], chord[0], chord[1]);
    }
    benchmark::DoNotOptimize(step);
  }
  // A rate divides by elapsed time, so this compares directly with the goal: 3840 ticks a second
  // is two beats, real time at 120 BPM.
  state.counters["ticks"] =
      benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
  state.counters["messages"] =
      benchmark::Counter(static_cast<double>(channelMessages), benchmark::Counter::kIsRate);
  fw::acc_VPlayStop(0);
}
BENCHMARK(BM_EnginePlay);

}  // namespace

// Hooks of the application, counting only.
void AppHook_CheckEventForExtract(u8, u8, u8, u8, u8, u32*, u32*) {}
u32 AppHook_IsExternalPlayMode() {
  return 0;
}
u32 AppHook_IsSendInitDataEnabled() {
  return 1;
}
void AppHook_NotifyKeyEvent(u8, u8, u8) {}
void AppHook_NotifyPlayPosition(u32, u32, u32, u32, u32) {}
void AppHook_NotifyPlayStop(u8) {}
void AppHook_OnEventOutput() {}
void AppHook_OnPlaySequence() {}
void AppHook_PrintMessage(const char*, ...) {}
void AppHook_ReserveSection(u8, u8) {}
u32 AppHook_ResetEffectData() {
  return 0;
}
// Parameter changes and system-exclusive messages arrive through the hooks below and stay out of
// the count.
void AppHook_SendChannelMessage(u8, u8, u8, u8, u8) {
  ++channelMessages;
}
void AppHook_SendParameterChange(u8, u8, u8, u8, const u8*, u32) {}
void AppHook_SendSongSysEx(u8, const u8*, u32) {}
u32 AppHook_SetOtherCc() {
  return 0;
}
void AppHook_SetTempo(u32) {}
