// Rendering speed of the voice generator: seconds of voice audio rendered per
// second of time (voices x audio seconds / wall seconds).
#include <benchmark/benchmark.h>

#include <vector>

#include "synth/voice/vtg.h"
#include "tests/synth/synthFixture.h"

namespace {

void keyOn(synthtest::Model& m, int channel) {
  _VTG_CHNL* c = vtg_GetChnlPtr(channel, &m.svtg());
  synthtest::fillPlainRecord(*c, m.wvd.waveData, 100);
  c->dcfUnit[0].type = 0;  // the resonant low-pass, the costlier filter path
  c->dcfUnit[0].cutoff = 9000;
  c->lfoUnit[0].wave = 4;
  c->lfoUnit[0].frequency = 500;
  c->lfoUnit[0].pmDepth = 20;
  c->lfoUnit[0].pmRange = 2400;
  c->lfoUnit[0].keyOnSync = 1;
  c->reverbSend = c->chorusSend = 40;
  vtg_RegisterKeyOn(c);
}

// Sounding voices 1, 16 or 64. For 64 every channel is held and four channels a
// page are damped and keyed again, so damped voices fading out fill the other 32.
void BM_RenderVoices(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  synthtest::Model m(synthtest::sineWave16(100, 0.01));
  const int channels = voices < 32 ? voices : 32;
  for (int ch = 0; ch < channels; ++ch) keyOn(m, ch);
  vtg_KeyOn(&m.svtg());
  std::vector<float> left(64), right(64);
  float* out[2] = {left.data(), right.data()};
  int page = 0;
  long long voicePages = 0;
  for (auto _ : state) {
    if (voices == 64) {
      for (int k = 0; k < 4; ++k) {
        _VTG_CHNL* c = vtg_GetChnlPtr((4 * page + k) % 32, &m.svtg());
        vtg_Damp(c, 127, 0);
        keyOn(m, c->chnlNo);
      }
      vtg_KeyOn(&m.svtg());
    }
    m.synth->Process(out, 64);
    for (int v = 0; v < 64; ++v)
      if (m.svtg().status[v] == wsyn::sopw::svtg::kStatusSounding ||
          m.svtg().status[v] == wsyn::sopw::svtg::kStatusDamping)
        ++voicePages;
    benchmark::DoNotOptimize(left.data());
    ++page;
  }
  const double voiceSeconds = static_cast<double>(voicePages) * 64.0 / 44100.0;
  state.counters["voices"] = static_cast<double>(voicePages) / static_cast<double>(page);
  state.counters["voiceSecondsPerSecond"] =
      benchmark::Counter(voiceSeconds, benchmark::Counter::kIsRate);
  state.counters["realTimeFactor"] =
      benchmark::Counter(page * 64.0 / 44100.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderVoices)->Arg(1)->Arg(16)->Arg(64);

}  // namespace
