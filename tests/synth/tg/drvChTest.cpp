/*
 * Exercises the channel driver from the key-on record to the values in the tone generator's
 * channel record, for mono and stereo waves. A note is prepared first and started by a separate
 * trigger; damps likewise gather in a list until their own trigger sends them. Further tests cover
 * helpers that need no sounding channel: the wave format decoder, the random source and the cycle
 * scheduler, which spreads periodic callbacks over 2 ms slices.
 */
#include "synth/tg/internal/drvCh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "synth/tg/internal/ckey.h"
#include "synth/tg/utg.h"
#include "synth/voice/vtg.h"
#include "tests/synth/tg/modDriverFixture.h"

namespace {

using synthtest::VoiceImage;

class ChannelDriver : public synthtest::ModDriverTest {
 protected:
  // The key-on record of the piano voice's first element at a note and velocity.
  KEY_ON_INFO info(uint8_t note = 60, uint8_t velocity = 100) {
    // The qualifier is required: this function hides the base one of the same name, and a plain
    // call with three arguments would not compile.
    return ModDriverTest::info(note, velocity, VoiceImage::kPianoProgram);
  }
};

TEST_F(ChannelDriver, MonoKeyOnWritesTheWaveBlockAndSounds) {
  KEY_ON_INFO k = info();
  DRV_CH_C& d = driver(0);
  EXPECT_EQ(d.GetChStatus(), 3);  // idle
  d.PrepareKeyOnMono(&k);
  const _VTG_CHNL& r = *d.chnl;
  EXPECT_EQ(r.waveFormat, 3);  // 16-bit
  EXPECT_EQ(r.waveInvalid, 0);
  EXPECT_EQ(r.waveBase, tg().GetWvPtr());
  // The offset is in bytes, two for a 16-bit sample, and points at the loop start, not the wave
  // start: the attack length is already added.
  EXPECT_EQ(r.waveOffset, 2 * (image.sinePosition + VoiceImage::kSineAttack));
  EXPECT_EQ(r.waveAttackLength, VoiceImage::kSineAttack);
  EXPECT_EQ(r.waveLoopLength, VoiceImage::kSineLoop);
  EXPECT_EQ(r.waveLoopMode, 0);
  EXPECT_EQ(d.aeg, tg().vd.GetRgnAeg(k.voice, k.cmn, k.bnk));
  EXPECT_NE(d.GetChStatus(), 3);  // registered
  // Preparing the note registers the channel but does not start it; without the trigger there
  // would be no tone to measure.
  tg().drv.KeyOnTrigger();
  std::vector<float> left, right;
  model.render(8820, left, right);
  // Measuring starts past the onset. A 100-sample cycle at 44100 Hz is 441 Hz, and nine semitones
  // down gives about 262.2 Hz.
  left.erase(left.begin(), left.begin() + 1000);
  // The 100-sample cycle, recorded at key 69, nine semitones lower at key 60.
  EXPECT_NEAR(synthtest::measureFrequency(left, 44100.0), 441.0 * std::pow(2.0, -0.75), 0.3);
}

TEST_F(ChannelDriver, RightChannelCopiesTheLeftAndReadsTheSecondData) {
  KEY_ON_INFO k = info();
  // The wave is edited in a copy, which leaves the image intact. The key-on record points at this
  // local, so it must outlive both key-ons.
  WAVE_PRM stereo = *k.wave;
  stereo.channels = 2;
  le_Put32(stereo.dataPos2, image.clickPosition);
  // With start and loop start at 0 the channel offsets reduce to twice the data position, which
  // makes the two data blocks easy to tell apart.
  le_Put32(stereo.start, 0);
  le_Put32(stereo.loopStart, 0);
  le_Put32(stereo.end, 40);
  k.wave = &stereo;
  DRV_CH_C& l = driver(0);
  DRV_CH_C& r = driver(1);
  l.PrepareKeyOnStereoL(&k);
  // The left channel must be prepared first, because the right one copies its envelope and volume
  // from it.
  r.PrepareKeyOnStereoR(&l, &k);
  EXPECT_EQ(l.waveAttr, WAVE_LEFT);
  EXPECT_EQ(r.waveAttr, WAVE_RIGHT);
  EXPECT_EQ(l.chnl->waveOffset, 2 * image.sinePosition);
  EXPECT_EQ(r.chnl->waveOffset, 2 * image.clickPosition);
  // The two halves carry 255 on opposite sides, and the right half's own side takes the value of
  // the left half's.
  EXPECT_EQ(l.chnl->panRight, 255);
  EXPECT_EQ(r.chnl->panLeft, 255);
  EXPECT_EQ(r.chnl->panRight, l.chnl->panLeft);
  EXPECT_EQ(r.chnl->aegAttackRate, l.chnl->aegAttackRate);
  EXPECT_EQ(r.chnl->volume, l.chnl->volume);
}

struct DampCase {
  UTG_D_DAMP_MODE mode;
  short rate, wait;
};

class DampModes : public ::testing::TestWithParam<DampCase> {};

TEST_P(DampModes, RateAndWaitLevel) {
  short rate = 0, wait = 0;
  DRV_CH_C::GetChnlDampRateAndWaitLevel(GetParam().mode, &rate, &wait);
  EXPECT_EQ(rate, GetParam().rate);
  EXPECT_EQ(wait, GetParam().wait);
}

// Among these modes 1 and 7 give the rate 126 and the others 112; the wait level is 0 for modes 0
// and 2 and 128 for the rest.
INSTANTIATE_TEST_SUITE_P(Table, DampModes,
                         ::testing::Values(DampCase{0, 112, 0}, DampCase{1, 126, 128},
                                           DampCase{2, 112, 0}, DampCase{3, 112, 128},
                                           DampCase{4, 112, 128}, DampCase{7, 126, 128}));

// A seventeenth damp before the trigger used to write past the sixteen entries.
TEST_F(ChannelDriver, DampListFlushesWhenFull) {
  DRV_DAMP& damp = tg().drv.damp;
  KEY_ON_INFO k = info();
  // Seventeen channels are started because damping an idle one adds no entry.
  for (int n = 0; n < 17; ++n) driver(n).PrepareKeyOnMono(&k);
  tg().drv.KeyOnTrigger();
  driver(20).Damp(7);  // idle: nothing to damp
  EXPECT_EQ(damp.count, 0);
  for (int n = 0; n < 17; ++n) driver(n).Damp(7);
  // Sixteen damps fill the list. The seventeenth sends them off and becomes the first entry of the
  // emptied list, hence a count of 1 and channel 16 in slot 0.
  EXPECT_EQ(damp.count, 1);
  EXPECT_EQ(damp.entries[0].chnl, driver(16).chnl);
  EXPECT_EQ(damp.entries[0].rate, 126);
  EXPECT_EQ(damp.entries[0].second, 128);
  tg().drv.DampTrigger();
  EXPECT_EQ(damp.count, 0);
}

TEST_F(ChannelDriver, KeyDelayIsCappedAtTwoThousand) {
  KEY_ON_INFO k = info();
  // The bank's blocks follow its header in the image: change the delay in place.
  le_Put16(k.bnk->keyOnDelay, 0xF7FF);  // bits above 10 are not part of it
  // Bits 0 to 10 of 0xF7FF are all set, which gives 2047. The driver keeps that value, and the cap
  // of 2000 applies to what goes into the channel record.
  driver(0).PrepareKeyOnMono(&k);
  EXPECT_EQ(driver(0).kdly.fixedDelay, 2047);
  EXPECT_EQ(driver(0).chnl->keyOnDelay, 2000);
}

TEST(WaveDriver, RandomSourceSequence) {
  DRV_RND rnd;
  rnd.Init();
  std::vector<int> values;
  for (int i = 0; i < 5; ++i) values.push_back(static_cast<uint8_t>(rnd.GetRandomValue()));
  EXPECT_EQ(values, (std::vector<int>{17, 244, 173, 8, 169}));
  // Init restarts the sequence, so the same values return: 17, then 244, whose low seven bits are
  // 116.
  rnd.Init();
  EXPECT_EQ(rnd.GetRandomValue() & 127, 17);
  EXPECT_EQ(rnd.GetRandomValue() & 127, 116);
}

struct Format {
  const char* name;
  uint8_t format, loopMode;
  int32_t code, invalid, loopFlagB;
  uint64_t offset;  // for data position 100, start 2, loop start 10, end 30
};

class WaveFormats : public ::testing::TestWithParam<Format> {};

// The attack runs from start 2 to loop start 10, 8 samples, and the loop from there to end 30, 20
// samples.
TEST_P(WaveFormats, FormatCodesAndAddresses) {
  WAVE_PRM w = vd_Wave16(100, 10, 30, true, 44100, 60);
  le_Put32(w.start, 2);
  w.format = GetParam().format;
  w.loopMode = GetParam().loopMode;
  const DRV_WAVE_SETUP s = DRV_WAVE::Calc(w, 0);
  EXPECT_EQ(s.format, GetParam().code);
  EXPECT_EQ(s.invalid, GetParam().invalid);
  EXPECT_EQ(s.loopMode, GetParam().loopFlagB);
  // An invalid wave has no address worth checking; its code and flag are what count.
  if (!s.invalid) {
    EXPECT_EQ(s.offset, GetParam().offset);
    EXPECT_EQ(s.attack, 8u);
    EXPECT_EQ(s.loop, 20u);
  }
}

// Two 8-bit samples share a 16-bit word, so loop start 10 adds 5 words there against 10 for 16-bit
// data. Format 13 keeps a code of its own, 6, yet is flagged invalid like the silent ones.
INSTANTIATE_TEST_SUITE_P(Table, WaveFormats,
                         ::testing::Values(Format{"sixteenBit", 10, 0, 3, 0, 0, 2 * (100 + 10)},
                                           Format{"eightBit", 8, 1, 1, 0, 1, 2 * (100 + 5)},
                                           Format{"loopMode3", 10, 3, 3, 0, 1, 2 * (100 + 10)},
                                           Format{"loopMode4", 10, 4, 3, 0, 0, 2 * (100 + 10)},
                                           Format{"format13AsSix", 13, 0, 6, 1, 0, 0},
                                           Format{"format14Silent", 14, 0, 0, 1, 0, 0},
                                           Format{"format15Silent", 15, 0, 0, 1, 0, 0},
                                           Format{"loopMode6Silent", 10, 6, 0, 1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ten milliseconds make five slices of 2 ms. 32 links divided by 5 give 6 a slice, and the last
// slice also takes the remainder of 2.
TEST(DriverCycle, TenMillisecondsServeSixSixSixSixEight) {
  DRV_CYCLE cycle;
  cycle.Init(10);
  EXPECT_EQ(cycle.slices, 5);
  // Static, so that the lambda needs no capture and can convert to a plain function pointer.
  static int calls;
  TAG_DRV_CYCLE_CH links[32];
  for (auto& link : links) cycle.AddCycleLink(&link, nullptr, [](DRV_CH_C*) { ++calls; });
  cycle.Periodic();  // the first period waits for the list to start
  std::vector<int> perSlice;
  for (int s = 0; s < 5; ++s) {
    calls = 0;
    cycle.CycleControl2ms();
    perSlice.push_back(calls);
  }
  EXPECT_EQ(perSlice, (std::vector<int>{6, 6, 6, 6, 8}));
  calls = 0;
  cycle.CycleControl2ms();
  cycle.DelCycleLink(&links[10]);  // mid-period: the rest of this period pauses
  for (int s = 1; s < 5; ++s) cycle.CycleControl2ms();
  // The 6 calls come from the slice before the deletion. The next full period serves the 31 links
  // that remain.
  EXPECT_EQ(calls, 6);
  calls = 0;
  cycle.Periodic();
  EXPECT_EQ(calls, 31);
}

TEST(DriverCycle, EmptyAndShortCycles) {
  DRV_CYCLE cycle;
  cycle.Init(10);
  for (int s = 0; s < 7; ++s) cycle.CycleControl2ms();
  // Seven steps over five slices wrap round to slice 2.
  EXPECT_EQ(cycle.slice, 2);  // advances and wraps with no links
  EXPECT_EQ(cycle.CallCycleFunc(0), 0);
  // Below 2 ms there are no slices, and nothing divides by them.
  cycle.Init(1);
  EXPECT_EQ(cycle.slices, 0);
  EXPECT_EQ(cycle.perSlice, 0);
  cycle.CycleControl2ms();
  cycle.Periodic();
  EXPECT_EQ(cycle.slice, 0);
}

}  // namespace
