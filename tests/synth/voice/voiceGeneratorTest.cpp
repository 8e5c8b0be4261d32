/*
 * Checks the voice generator two ways: tone tests measure pitch and level in audio rendered by a
 * whole model, and the rest run the generator alone and read its state directly. A played note
 * takes three steps: fill the channel's record, register it, then key it on. Time then advances in
 * pages of 64 samples, and tests see envelopes and statuses only between pages, so expected page
 * counts are sample lengths divided by 64 and rounded up. VoiceOf gives the voice now serving a
 * channel, which damping can replace.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "synth/voice/internal/egMath.h"
#include "synth/voice/svtgModel.h"
#include "synth/voice/vtg.h"
#include "tests/synth/synthFixture.h"

namespace {

using namespace wsyn::sopw::svtg;
using synthtest::Model;

// Kept low enough that the level test's fourfold peak, 0.8, stays below full scale.
constexpr double kAmplitude = 0.2;

// A model holding one 100-sample sine cycle, channel 0 filled to play it.
struct ToneModel : Model {
  // The record is looked up in the body because it belongs to the voice generator, which exists
  // only once the Model base is built.
  ToneModel() : Model(synthtest::sineWave16(100, kAmplitude)) {
    chnl = vtg_GetChnlPtr(0, &svtg());
    synthtest::fillPlainRecord(*chnl, wvd.waveData, 100);
  }
  // Registering only prepares the note; the key-on that follows starts what has been registered,
  // so the order matters.
  void play() {
    vtg_RegisterKeyOn(chnl);
    vtg_KeyOn(&svtg());
  }
  CSvtgCh& voice() { return *svtg().VoiceOf(chnl); }
  _VTG_CHNL* chnl;
};

// Signed distance from the reference: 882 against 441 gives +1200, one octave up.
double cents(double f, double reference) {
  return 1200.0 * std::log2(f / reference);
}

// A 100-sample cycle at 44100 Hz repeats 441 times a second. The first 4410 frames are dropped so
// that the start of the note affects neither the frequency nor the peak.
TEST(Tone, LoopedSinePlaysAtItsPitchAndLevel) {
  ToneModel m;
  m.play();
  std::vector<float> l, r;
  m.render(44100 + 4410, l, r);
  const std::vector<float> settled(l.begin() + 4410, l.end());
  EXPECT_NEAR(cents(synthtest::measureFrequency(settled, 44100), 441.0), 0.0, 1.0);
  float peak = 0;
  for (float v : settled) peak = std::max(peak, std::fabs(v));
  EXPECT_NEAR(peak, 4.0 * kAmplitude, 4.0 * kAmplitude * 0.005);
  float peakRight = 0;
  for (size_t i = 4410; i < r.size(); ++i) peakRight = std::max(peakRight, std::fabs(r[i]));
  EXPECT_NEAR(peakRight, peak, 1e-6);
}

// Raising the pitch by 1200 cents doubles 441 Hz to 882. At 48000 Hz the same wave stepped sample
// by sample would sound at 480 Hz, so hearing 441 shows that the generator corrects for the output
// rate.
TEST(Tone, PitchOffsetAndOutputRate) {
  {
    ToneModel m;
    m.chnl->pitch = 1200;
    m.play();
    std::vector<float> l, r;
    m.render(44100 + 4410, l, r);
    EXPECT_NEAR(cents(synthtest::measureFrequency({l.begin() + 4410, l.end()}, 44100), 882.0), 0.0,
                1.0);
  }
  {
    ToneModel m;
    // The rate is set before the record is filled and the note started, because a change to
    // another listed rate puts a sounding voice back to reserved.
    m.synth->SetSampleRate(48000.0f);
    synthtest::fillPlainRecord(*m.chnl, m.wvd.waveData, 100);
    m.play();
    std::vector<float> l, r;
    m.render(48000 + 4800, l, r);
    EXPECT_NEAR(cents(synthtest::measureFrequency({l.begin() + 4800, l.end()}, 48000), 441.0), 0.0,
                1.0);
  }
}

// The voice generator alone, on its own bus block.
using synthtest::Voices;

// The fastest attack lasts 129 samples, so the gain after one page is about 64/129 = 0.496 and
// after two 128/129 = 0.992. Only the third page reaches exactly 1.
TEST(Envelope, AttackFromSilenceAtTheFastestRate) {
  Voices v(kAmplitude);
  _VTG_CHNL* c = vtg_GetChnlPtr(0, v.svtg.get());
  synthtest::fillPlainRecord(*c, v.wave.data(), 100);
  c->aegInitialLevel = 255;
  vtg_RegisterKeyOn(c);
  vtg_KeyOn(v.svtg.get());
  CSvtgCh& voice = *v.svtg->VoiceOf(c);
  EXPECT_EQ(voice.aeg.gain, 0.0f);
  v.page();
  EXPECT_NEAR(voice.aeg.gain, 0.5f, 0.01f);
  v.page();
  EXPECT_NEAR(voice.aeg.gain, 0.99f, 0.01f);
  EXPECT_LT(voice.aeg.gain, 1.0f);
  v.page();
  EXPECT_EQ(voice.aeg.gain, 1.0f);
}

TEST(Envelope, ReleaseAtRate64FromFullLevelTakes512Pages) {
  Voices v(kAmplitude);
  _VTG_CHNL* c = v.keyOn(0);
  CSvtgCh& voice = *v.svtg->VoiceOf(c);
  for (int i = 0; i < 4; ++i) v.page();
  vtg_KeyOff(c, 0, 0);
  EXPECT_EQ(vtg_GetStatus(c), 2);
  int pages = 0;
  // The limit of 1000 turns a release that never finishes into a failed count instead of a hanging
  // test.
  while (voice.aeg.phase != CSvtgCh::kFinished && pages < 1000) {
    v.page();
    ++pages;
  }
  EXPECT_EQ(pages, 512);  // 32,766 samples by the table is 511.97 pages
  EXPECT_EQ(voice.state, CSvtgCh::kReleasedFinished);
  v.page();  // the finishing page still answered "sounding"; from now on it is silent
  EXPECT_EQ(v.svtg->status[0], kStatusSilent);
}

// Equal start and end levels must not end a decay at once: it holds for the time its
// rate gives. The plain record keeps full level through attack and both decays.
TEST(Envelope, DecaysWithoutALevelChangeStillTakeTheirTime) {
  Voices v(kAmplitude);
  _VTG_CHNL* c = v.record(0);
  c->aegDecay2Rate = 40;
  v.start(c);
  CSvtgCh& voice = *v.svtg->VoiceOf(c);
  // Counts the pages spent in one phase, checking the gain on each. It returns 0 if the voice has
  // already left that phase, so the calls must follow the envelope's order.
  auto pagesIn = [&](int32_t phase) {
    int pages = 0;
    while (voice.aeg.phase == phase && pages < 100000) {
      v.page();
      EXPECT_EQ(voice.aeg.gain, 1.0f);
      ++pages;
    }
    return pages;
  };
  // Run only to get past the attack; its page count is not needed.
  pagesIn(CSvtgCh::kAttack);
  ASSERT_EQ(voice.aeg.phase, CSvtgCh::kDecay1);
  // A decay spans 0x80000 counts and loses one step a page, rounded up: a step of 1000 needs 525
  // pages, since 524 cover only 524000 of 524288.
  const auto pagesFor = [](int32_t step) { return (0x80000 + step - 1) / step; };
  EXPECT_EQ(pagesIn(CSvtgCh::kDecay1), pagesFor(voice.aeg.decay1Step));
  EXPECT_EQ(pagesIn(CSvtgCh::kDecay2), pagesFor(voice.aeg.decay2Step));
  // Rate 40 must make the second decay the longer one; otherwise both counts could come from the
  // same step unnoticed.
  EXPECT_GT(pagesFor(voice.aeg.decay2Step), pagesFor(voice.aeg.decay1Step));
  EXPECT_EQ(voice.aeg.phase, CSvtgCh::kSustain);
}

// Each channel starts on the voice of its own number, so 32 is the first voice no channel owns.
// Damping hands it to channel 5 at once, while voice 5 keeps fading until its status turns free.
TEST(VoiceGenerator, DampingMovesTheChannelToAFreeVoice) {
  Voices v(kAmplitude);
  _VTG_CHNL* c = v.keyOn(5);
  for (int i = 0; i < 3; ++i) v.page();
  EXPECT_EQ(v.svtg->status[5], kStatusSounding);
  vtg_Damp(c, 127, 0);
  EXPECT_EQ(v.svtg->VoiceOf(c), v.svtg->voices[32]);
  EXPECT_EQ(v.svtg->status[32], kStatusReserved);
  EXPECT_EQ(v.svtg->status[5], kStatusDamping);
  // The damp's rate is written into the channel's record too, not just into the fading voice.
  EXPECT_EQ(c->aegReleaseRate, 127);
  int pages = 0;
  while (v.svtg->status[5] != kStatusFree && pages < 100) {
    v.page();
    ++pages;
  }
  EXPECT_GT(pages, 0);
  EXPECT_LT(pages, 100);
  // The next note of channel 5 plays on voice 32 while voice 5 is free again.
  vtg_RegisterKeyOn(c);
  vtg_KeyOn(v.svtg.get());
  EXPECT_EQ(v.svtg->status[32], kStatusSounding);
  EXPECT_EQ(v.svtg->GetCurrentNotes(), 1);
}

TEST(VoiceGenerator, ReservedChannelVoicesAreNeverHandedToAnotherChannel) {
  Voices v(kAmplitude);
  // Damp channel 0 63 times: the search wraps past voice 63 but skips the voices
  // that the other 31 channels still own.
  _VTG_CHNL* c = vtg_GetChnlPtr(0, v.svtg.get());
  // Channel 0 can use 33 voices, its own and 32 to 63, so 63 damps are enough to send the search
  // round past the end.
  for (int i = 0; i < 63; ++i) {
    vtg_Damp(c, 127, 0);
    const int served = v.svtg->VoiceOf(c)->VoiceIndex();
    EXPECT_TRUE(served == 0 || served >= 32) << served;
  }
  for (int ch = 1; ch < 32; ++ch) EXPECT_EQ(v.svtg->channelMap[ch], v.svtg->voices[ch]);
}

TEST(VoiceGenerator, KeyOnDelayAndOneShotEnd) {
  Voices v(kAmplitude);
  _VTG_CHNL* c = vtg_GetChnlPtr(0, v.svtg.get());
  synthtest::fillPlainRecord(*c, v.wave.data(), 100);
  c->keyOnDelay = 1;
  vtg_RegisterKeyOn(c);
  vtg_KeyOn(v.svtg.get());
  // The delay is 441 samples, 10 ms at 44100 Hz. Six pages cover 384, so the note is still silent;
  // the seventh would reach 448, and the elapsed count stops at 441.
  for (int i = 0; i < 6; ++i) {
    v.page();
    EXPECT_EQ(v.svtg->status[0], kStatusSilent) << i;
  }
  v.page();
  EXPECT_EQ(v.svtg->status[0], kStatusSounding);
  EXPECT_EQ(v.svtg->VoiceOf(c)->delayElapsed, 441);

  // A one-shot wave of ten samples stops at position 8 and starts one fast release.
  synthtest::fillPlainRecord(*c, v.wave.data(), 10);
  c->waveLoopMode = 1;
  vtg_RegisterKeyOn(c);
  vtg_KeyOn(v.svtg.get());
  CSvtgCh& voice = *v.svtg->VoiceOf(c);
  v.page();
  EXPECT_EQ(voice.osc->position, 8);
  EXPECT_EQ(voice.oneShotEndSeen, 1);
  EXPECT_EQ(voice.aeg.phase, CSvtgCh::kReleaseLinear);
  EXPECT_EQ(voice.bound, 0);
}

// An unlisted rate leaves both the rate index and the sounding note alone, while a listed one
// resets the voice. The pitch offset is log2(44100 / rate) in units of 65536 an octave: 11025 Hz
// is two octaves, 131072, and 96000 Hz lies exactly one octave below the 48000 Hz value, -8012 -
// 65536 = -73548.
TEST(VoiceGenerator, SampleRatesOutsideTheListChangeNothing) {
  Voices v(kAmplitude);
  _VTG_CHNL* c = v.keyOn(0);
  v.svtg->SetSampleRate(32000.0f);
  EXPECT_EQ(vtg_GetFs(c), 2);
  EXPECT_EQ(v.svtg->status[0], kStatusSounding);
  v.svtg->SetSampleRate(11025.0f);
  EXPECT_EQ(vtg_GetFs(c), 0);
  EXPECT_EQ(v.svtg->status[0], kStatusReserved);
  EXPECT_EQ(v.svtg->common->pitchOffset, 131072);
  v.svtg->SetSampleRate(48000.0f);
  EXPECT_EQ(v.svtg->common->pitchOffset, -8012);
  v.svtg->SetSampleRate(96000.0f);
  EXPECT_EQ(v.svtg->common->pitchOffset, -73548);
}

struct LookupCase {
  const char* name;
  uint32_t count;
  int16_t rate;
};

class AttackLookup : public ::testing::TestWithParam<LookupCase> {};

// The lookup returns the lowest rate whose attack fits in the count. Rate 127 takes 129 samples,
// yet a count of 129 gives 119, the slowest rate that is as short. A count of zero fits no rate
// and falls back to 127.
TEST_P(AttackLookup, SlowestRateWithinTheCount) {
  Voices v(kAmplitude);
  _VTG_CHNL* c = vtg_GetChnlPtr(0, v.svtg.get());
  EXPECT_EQ(vtg_GetAegAttackRateOfCycleCount(c, GetParam().count), GetParam().rate);
}

INSTANTIATE_TEST_SUITE_P(Counts, AttackLookup,
                         ::testing::Values(LookupCase{"zero", 0, 127},
                                           LookupCase{"longest", 873373, 0},
                                           LookupCase{"beyond", 5000000, 0},
                                           LookupCase{"count130", 130, 116},
                                           LookupCase{"count129", 129, 119}),
                         [](const auto& info) { return std::string(info.param.name); });

// Rates are held to 0..127 before the table is read: 500 answers as 127 and -5 as 0, whose 873373
// is also the longest count in the lookup cases above.
TEST(VoiceGenerator, CycleCountLookupsClampTheRate) {
  Voices v(kAmplitude);
  _VTG_CHNL* c = vtg_GetChnlPtr(0, v.svtg.get());
  EXPECT_EQ(vtg_GetCycleCountOfAegAttackRate(c, 500), 129);
  EXPECT_EQ(vtg_GetCycleCountOfAegAttackRate(c, -5), 873373);
  EXPECT_EQ(vtg_GetCycleCountOfAegReleaseRate(c, 127), 93);
  EXPECT_EQ(vtg_GetCycleCountOfPegRate(c, 64), 32766);
  EXPECT_EQ(v.svtg->common->attack[0], 76);
  EXPECT_EQ(v.svtg->common->release[0], 0);
}

// Every 0x10000 counts halve the gain, and between halvings it falls in a straight line, so 0x8000
// stands for 0.75. Counts below zero clamp to full gain and 0x100000 is silence. Silence does not
// survive the round trip, because a gain of 0 converts back to 0xFFFFF; the loop therefore stops
// short of 0x100000.
TEST(EgMath, CountsAndGains) {
  EXPECT_EQ(ConvertEgCntToLinear(0x10000), 0.5f);
  EXPECT_EQ(ConvertEgCntToLinear(0xFFFFF), 65536.0f / (32768.0f * 131071.0f));
  EXPECT_EQ(ConvertEgCntToLinear(0x100000), 0.0f);
  EXPECT_EQ(ConvertEgCntToLinear(-3), 1.0f);
  EXPECT_EQ(ConvertLinearToEGCnt(0.5f), 0x10000);
  EXPECT_EQ(ConvertLinearToEGCnt(0.75f), 0x8000);
  EXPECT_EQ(ConvertLinearToEGCnt(1.5f), 0);
  EXPECT_EQ(ConvertLinearToEGCnt(0.0f), 0xFFFFF);
  for (int32_t c = 0; c < 0x100000; c += 0x1234)
    EXPECT_LE(std::abs(ConvertLinearToEGCnt(ConvertEgCntToLinear(c)) - c), 2) << c;
}

TEST(PitchEnvelope, HoldShiftsOnPage345AndPortamentoArrivesInTwoPages) {
  Voices v(kAmplitude);
  _VTG_CHNL* c = vtg_GetChnlPtr(0, v.svtg.get());
  synthtest::fillPlainRecord(*c, v.wave.data(), 100);
  c->pegOn = 1;
  c->pegHoldTime = 50;
  c->pegInitialLevel = 0;
  c->pegLevel1 = 100;
  c->pegRate1 = 127;
  c->portaOn = 1;
  c->portaSourceLevel = -1200;
  c->portaTargetLevel = 0;
  c->portaRate = 127;
  vtg_RegisterKeyOn(c);
  vtg_KeyOn(v.svtg.get());
  CSvtgCh& voice = *v.svtg->VoiceOf(c);
  v.page();
  EXPECT_EQ(vtg_GetPortamentSegment(c), 0);
  v.page();
  EXPECT_EQ(voice.porta.level, 0);
  EXPECT_EQ(vtg_GetPortamentSegment(c), 1);
  // Two pages have already run, so this ends after page 344, at 344 x 64 = 22016 samples. The hold
  // of 50 is 22050 samples, half a second, which page 345 passes; the elapsed count is capped
  // there.
  for (int p = 3; p <= 344; ++p) v.page();
  EXPECT_EQ(voice.peg.segment, SvtgEnvelope::kHold);
  EXPECT_EQ(voice.peg.elapsed, 22016);
  v.page();  // page 345 passes the hold length and shifts
  EXPECT_EQ(voice.peg.elapsed, 22050);
  EXPECT_EQ(voice.peg.segment, SvtgEnvelope::kToLevel1);
  // The page that ends the hold only changes the segment; the level starts moving on the next one.
  EXPECT_EQ(voice.peg.level, 0);
  v.page();
  EXPECT_GT(voice.peg.level, 0);
  EXPECT_EQ(vtg_GetPegCurrentHoldTime(c), 50);
}

TEST(Lfo, FrequencyQuantisesAndTheVoiceOffsetIsComputedIn64Bits) {
  Voices v(kAmplitude);
  _VTG_CHNL* c = vtg_GetChnlPtr(0, v.svtg.get());
  EXPECT_EQ(vtg_GetChnlPtr(40, v.svtg.get()), nullptr);
  synthtest::fillPlainRecord(*c, v.wave.data(), 100);
  c->lfoUnit[0].frequency = 500;
  c->lfoUnit[0].wave = 4;
  vtg_RegisterKeyOn(c);
  CSvtgLfoUnit& lfo = *v.svtg->VoiceOf(c)->lfo;
  // A full LFO cycle is 2^20 and the step is added once a page. Frequencies are in hundredths of a
  // hertz and snap to multiples of about 0.084 Hz: 500 becomes 59 of them, 4.96 Hz.
  const double hz = lfo.step * (44100.0 / 64) / 1048576.0;
  EXPECT_NEAR(hz, 59.0 / 128 * 44100 / 4096, 0.005);
  // Both 0.01 and 0.04 Hz lie nearer to zero than to one multiple, yet a nonzero frequency gets at
  // least one, so the LFO still moves. Only 0 stops it.
  for (int f : {1, 4}) {
    c->lfoUnit[0].frequency = f;
    lfo.UpdateFrequency();
    EXPECT_NEAR(lfo.step * (44100.0 / 64) / 1048576.0, 1.0 / 128 * 44100 / 4096, 0.001);
  }
  c->lfoUnit[0].frequency = 0;
  lfo.UpdateFrequency();
  EXPECT_EQ(lfo.step, 0);
  // Voice 40's 65-degree offset: 40 x 0x4100000 passes 2^31.
  EXPECT_EQ(v.svtg->voices[40]->lfo->voicePhaseOffset,
            static_cast<int32_t>((40LL * 0x4100000 / 360) & 0xFFFFF));
}

// Registering alone computes the coefficients, so no key-on or page is needed, and each change to
// the record shows only after registering again. A cutoff of -1 is not raised to the floor: it
// gives 2^-15, far below the 2^-8 of 9600 cents.
TEST(Filter, CutoffCoefficients) {
  EXPECT_EQ(CSvtgUnitDcf::CutoffCoefficient(0x10000), std::ldexp(1.0f, -15));
  Voices v(kAmplitude);
  _VTG_CHNL* c = vtg_GetChnlPtr(0, v.svtg.get());
  synthtest::fillPlainRecord(*c, v.wave.data(), 100);
  c->dcfUnit[0].type = 0;
  c->dcfUnit[0].cutoff = -1;
  vtg_RegisterKeyOn(c);
  CSvtgUnitDcf& dcf = *v.svtg->VoiceOf(c)->dcf;
  EXPECT_EQ(dcf.f2End, std::ldexp(1.0f, -15));
  // With the model's floor, any cutoff below 9600 cents filters like 9600.
  c->dcfUnit[0].cutoff = 4800;
  vtg_RegisterKeyOn(c);
  EXPECT_EQ(dcf.f2End, std::ldexp(1.0f, -8));
  c->dcfUnit[0].type = 2;
  vtg_RegisterKeyOn(c);
  EXPECT_EQ(dcf.inputScale, 0.0f);
}

}  // namespace
