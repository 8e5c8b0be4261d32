// LFO driver: the voice's vibrato fields, the part's rate, depth and delay limits,
// the GS controller stage, and the modulation wheel heard as vibrato.

#include "synth/tg/drvLfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "tests/synth/tg/modDriverFixture.h"

namespace synthtest {
namespace {

constexpr int kPrmRate = 31, kPrmDepth = 32, kPrmDelay = 33, kPrmMwLfoAmp = 44;

class LfoDrv : public ModDriverTest {};

TEST_F(LfoDrv, VoiceFieldsReachTheUnit) {
  struct Case {
    uint8_t index, wave;
    int frequency, sentWave;
  };
  // Waves 4 and 8 pass through, while 9 and 12 are sent as 0. Indexes 93 and 100 give the same
  // 1016, so the frequency has stopped rising by 93.
  for (const Case& c :
       {Case{100, 4, 1016, 4}, Case{0, 12, 6, 0}, Case{68, 9, 313, 0}, Case{93, 8, 1016, 8}}) {
    lfo().b[0] = static_cast<uint8_t>(0x40 | c.wave);  // with key-on sync
    lfo().b[1] = c.index;
    lfo().b[2] = 7;
    // The value sets bits 7 and 5 and leaves bit 6 clear, which is why amplitude inversion is
    // expected to be 0.
    lfo().b[15] = 0xA0;  // invert PM and CM
    const VTG_VR_LFO_UNIT& u = keyOn().chnl->lfoUnit[0];
    EXPECT_EQ(u.frequency, c.frequency) << int(c.index);
    EXPECT_EQ(u.wave, c.sentWave) << int(c.wave);
    EXPECT_EQ(u.keyOnSync, 1);
    EXPECT_EQ(u.initialPhase, 7);
    EXPECT_EQ(u.invertPm, 1);
    EXPECT_EQ(u.invertAm, 0);
    EXPECT_EQ(u.invertCm, 1);
    EXPECT_EQ(u.pmRange, 400);
  }
}

TEST_F(LfoDrv, PartRateLimitsTheFrequency) {
  // The key-on attaches the driver to the part and voice before the frequency function is called
  // directly.
  keyOn();
  DRV_LFO& d = *driver().lfoDrv;
  struct Case {
    uint8_t prm;
    int in, out;
  };
  // The part value sets a limit, not an offset. Above 64 it is a floor: 127 lifts 300 to 1000, but
  // 80 leaves 800 alone. Below 64 it is a ceiling: 0 lowers 300 to 15, but 40 leaves 100 alone.
  for (const Case& c : {Case{127, 300, 1000}, Case{0, 300, 15}, Case{64, 300, 300},
                        Case{80, 800, 800}, Case{40, 100, 100}}) {
    prm(kPrmRate, c.prm);
    EXPECT_EQ(d.ReflectCtrlrFreq(c.in), c.out) << int(c.prm);
  }
}

TEST_F(LfoDrv, PartDelayOnlyShortensBelowAndLengthensAbove) {
  put16(lfo().b + 8, 100);
  put16(lfo().b + 10, 700);
  struct Case {
    uint8_t prm;
    int delay;
  };
  // The voice's delay is 100. A part value of 32 cuts it to 3, whereas 100 changes nothing because
  // the delay it stands for is no longer than the voice's.
  for (const Case& c : {Case{64, 100}, Case{32, 3}, Case{0, 1}, Case{100, 100}, Case{127, 447}}) {
    prm(kPrmDelay, c.prm);
    const _VTG_CHNL& r = *keyOn().chnl;
    EXPECT_EQ(r.lfoEgDelayTime, c.delay) << int(c.prm);
    // The voice asks for a fade-in of 700, which is capped at 500 whatever the part's delay is.
    EXPECT_EQ(r.lfoEgFadeInTime, 500);
  }
}

TEST_F(LfoDrv, VibratoDepthOffsetsTheVoiceDepth) {
  put16(lfo().b + 4, 100);
  lfo().b[3] = 200;  // amplitude depth beyond 128
  put16(lfo().b + 6, 9000);
  // The top three bits of this word are flags that share it with the delay in the lower bits, so
  // writing it also sets the delay to 0.
  put16(lfo().b + 8, 0xE000);  // envelope enables of all three
  struct Case {
    uint8_t prm;
    int pmd;
  };
  // Part depth adds 200 for the 32 steps from 64 to 96. The sum is held to 0..400, so 127 stops at
  // 400 and 0 does not go negative. The amplitude and cutoff depths have limits of their own, 128
  // and 4800.
  for (const Case& c : {Case{64, 100}, Case{96, 300}, Case{127, 400}, Case{0, 0}}) {
    prm(kPrmDepth, c.prm);
    const VTG_VR_LFO_UNIT& u = keyOn().chnl->lfoUnit[0];
    EXPECT_EQ(u.egPmDepth, c.pmd) << int(c.prm);
    EXPECT_EQ(u.egAmDepth, 128);
    EXPECT_EQ(u.egCmDepth, 4800);
    EXPECT_EQ(u.egPmEnable + u.egAmEnable + u.egCmEnable, 3);
  }
}

// The GS stage counts only what the controller asks beyond the voice's own depth.
TEST_F(LfoDrv, GsControllerDepthBelowTheVoiceGivesNothing) {
  prm(kPrmMwLfoAmp, 127);
  const unsigned char wheel[] = {0xB0, 0x01, 127};
  model.synth->ProcessMidiMessage(wheel, 3);
  // A timer pass follows the wheel message before the controller's value is read back.
  tg().TimerHandler();
  const int amd = part(0).ctrlr.GetPartValue(5, 60);
  // Guards the loop below, where amd - 10 must stay positive to be stored as a byte.
  ASSERT_GT(amd, 10);
  for (int voiceDepth : {amd - 10, amd + 10}) {
    lfo().b[3] = static_cast<uint8_t>(voiceDepth);
    EXPECT_EQ(keyOn(VoiceImage::kModProgram).chnl->lfoUnit[0].amDepth, amd);
    // With the voice 10 below the wheel's depth the GS stage gives the difference, 10; with it 10
    // above, the difference would be negative and 0 is sent. The plain voice gives the wheel's
    // full depth in both cases.
    EXPECT_EQ(keyOn(VoiceImage::kGsModProgram).chnl->lfoUnit[0].amDepth,
              std::max(0, amd - voiceDepth));
  }
}

TEST_F(LfoDrv, GsRateFollowsTheProgramsSpeedRow) {
  lfo().b[1] = 68;
  prm(13, 16);  // speed row offset 38
  struct Case {
    uint8_t prm;
    int frequency;
  };
  // At 64 the result is 313, the same as index 68 gives a plain voice, so the centre adds nothing;
  // 127 ends at 1016.
  for (const Case& c : {Case{80, 892}, Case{0, 151}, Case{127, 1016}, Case{64, 313}}) {
    prm(kPrmRate, c.prm);
    EXPECT_EQ(keyOn(VoiceImage::kGsModProgram).chnl->lfoUnit[0].frequency, c.frequency);
  }
  prm(13, 0);  // offset 10
  prm(kPrmRate, 30);
  EXPECT_EQ(keyOn(VoiceImage::kGsModProgram).chnl->lfoUnit[0].frequency, 168);
}

// Pitch per cycle of the saw (cents from 441 Hz) at the time of each cycle.
struct PitchTrack {
  std::vector<double> time, cents;
};

PitchTrack trackPitch(const std::vector<float>& x, double rate) {
  PitchTrack p;
  // Negative means no crossing yet: the first one merely opens a cycle and yields no pitch.
  double last = -1;
  for (size_t i = 1; i < x.size(); ++i)
    if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
      // Straight-line interpolation between two samples: -0.25 followed by 0.75 puts the crossing
      // a quarter of a sample after the first. Whole-sample times would be too coarse, as one
      // sample in a 100-sample cycle is about 17 cents.
      const double t = (i - 1) + x[i - 1] / (x[i - 1] - x[i]);
      if (last >= 0) {
        // The pitch belongs to the whole cycle, so it is stamped with the cycle's middle.
        p.time.push_back((t + last) / 2 / rate);
        p.cents.push_back(1200.0 * std::log2(rate / (t - last) / 441.0));
      }
      last = t;
    }
  return p;
}

TEST_F(LfoDrv, ModulationWheelVibratoRunsAtTheQuantisedRate) {
  lfo().b[0] = 4;   // sine
  lfo().b[1] = 66;  // 256: 2.56 Hz asked, 2.5234 Hz played
  prm(42, 127);     // the wheel's pitch-modulation depth
  const unsigned char program[] = {0xC0, VoiceImage::kModProgram};
  const unsigned char note[] = {0x90, 69, 100};
  const unsigned char wheel[] = {0xB0, 0x01, 127};
  model.synth->ProcessMidiMessage(program, 2);
  model.synth->ProcessMidiMessage(note, 3);
  std::vector<float> l, r;
  model.render(4410, l, r);
  model.synth->ProcessMidiMessage(wheel, 3);
  model.render(4 * 44100, l, r);
  const int depth = tg().ckeys[0].driver.chnl->lfoUnit[0].pmDepth;
  ASSERT_GT(depth, 50);
  PitchTrack p = trackPitch(std::vector<float>(l.begin() + 8820, l.end()), 44100.0);
  const auto [lo, hi] = std::minmax_element(p.cents.begin(), p.cents.end());
  // The depth is the full swing from lowest to highest pitch, not the distance from the centre,
  // and it ends at the range of 400 cents.
  EXPECT_NEAR(*hi - *lo, std::min(depth, 400), 6.0);
  double mean = 0;
  for (double c : p.cents) mean += c;
  mean /= p.cents.size();
  // Times at which the pitch rises through its mean, interpolated as above; each marks the start
  // of one vibrato cycle.
  std::vector<double> ups;
  for (size_t i = 1; i < p.cents.size(); ++i)
    if (p.cents[i - 1] < mean && p.cents[i] >= mean)
      ups.push_back(p.time[i - 1] + (mean - p.cents[i - 1]) / (p.cents[i] - p.cents[i - 1]) *
                                        (p.time[i] - p.time[i - 1]));
  ASSERT_GE(ups.size(), 5u);
  // A run of n crossings encloses n - 1 cycles.
  const double measured = (ups.size() - 1) / (ups.back() - ups.front());
  // Adding half the divisor rounds to the nearest step: 256 x 524288 / 4410000 is 30.43, so 30.
  // Then 30 / 128 x 44100 / 4096 = 2.5234 Hz, and the tolerance of 0.01 is narrow enough to rule
  // out the 2.56 Hz asked for.
  const int m = (256 * 524288 + 2205000) / 4410000;  // 30 of 128 steps
  EXPECT_NEAR(measured, m / 128.0 * 44100 / 4096, 0.01);
}

// The right channel of a stereo pair takes every modulation block from the left.
TEST_F(LfoDrv, StereoPairSharesTheModulationBlocks) {
  lfo().b[1] = 70;
  pit().b[1] = 64;
  put16(pit().b + 8, 300);
  put16(flt().b + 12, 900);
  flt().b[0x2D] = 60;
  KEY_ON_INFO k = info();
  WAVE_PRM stereo = *k.wave;
  // Two channels and a second data position turn the copied mono wave into a stereo one, both
  // halves reading the sine.
  stereo.channels = 2;
  le_Put32(stereo.dataPos2, image.sinePosition);
  k.wave = &stereo;
  DRV_CH_C& left = driver(0);
  DRV_CH_C& right = driver(1);
  left.PrepareKeyOnStereoL(&k);
  right.PrepareKeyOnStereoR(&left, &k);
  const _VTG_CHNL& a = *left.chnl;
  const _VTG_CHNL& b = *right.chnl;
  // The right channel is checked against the voice's numbers, since two records that were equal
  // but unfilled would pass a plain comparison.
  EXPECT_EQ(b.pegInitialLevel, 300);
  EXPECT_EQ(b.cegLevel1, 900);
  EXPECT_EQ(b.lfoUnit[0].frequency, 369);
  EXPECT_EQ(b.dcfUnit[0].resonance, 32 - 60);
  EXPECT_EQ(b.dcfUnit[0].cutoff, a.dcfUnit[0].cutoff);
  // Compares eleven consecutive 16-bit fields starting at pegOn, and below at cegOn. The count
  // relies on the layout of _VTG_CHNL and must change with it.
  EXPECT_EQ(std::memcmp(&a.pegOn, &b.pegOn, sizeof(int16_t) * 11), 0);
  EXPECT_EQ(std::memcmp(&a.cegOn, &b.cegOn, sizeof(int16_t) * 11), 0);
}

}  // namespace
}  // namespace synthtest
