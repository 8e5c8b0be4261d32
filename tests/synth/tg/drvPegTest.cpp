// Pitch envelope driver: levels and rates from the voice's pitch block with their
// part offsets, release values, legato continuation, and the pitch it moves.

#include "synth/tg/internal/drvPeg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "synth/tg/internal/part.h"
#include "tests/synth/tg/modDriverFixture.h"

namespace synthtest {
namespace {

constexpr int kPrmInitLevel = 108, kPrmPegAtk = 109, kPrmRlsLevel = 110;

class PegDriver : public ModDriverTest {
 protected:
  void SetUp() override { pit().b[1] = 64; }  // unit level depth
  void levels(int initial, int l1, int l2, int l3) {
    put16(pit().b + 8, initial);
    put16(pit().b + 10, l1);
    put16(pit().b + 12, l2);
    put16(pit().b + 14, l3);
  }
};

// The depth counts in 64ths: 32 turns 1000 into 500 and -64 turns it into -1000. The out columns
// are compared only where the envelope should be on, so rows with on = 0 carry fillers there.
struct PegLevelCase {
  int depth, initial, l1, l2, l3;
  uint8_t prm108;
  bool velocityTable;  // every entry -64 at depth 15: factor 65 of 128
  int on, outInitial, out1, out2, out3;
};

class PegLevels : public PegDriver, public ::testing::WithParamInterface<PegLevelCase> {};

TEST_P(PegLevels, ScaledClampedAndOffset) {
  const PegLevelCase& c = GetParam();
  // A negative depth is stored as its two's complement byte, -64 as 192; the expected -1000 holds
  // only if the driver reads it back signed.
  pit().b[1] = static_cast<uint8_t>(c.depth);
  levels(c.initial, c.l1, c.l2, c.l3);
  if (c.velocityTable) {
    put16(pit().b + 18, image.minusTable);
    pit().b[22] = 15;
  }
  prm(kPrmInitLevel, c.prm108);
  const _VTG_CHNL& r = *keyOn().chnl;
  EXPECT_EQ(r.pegOn, c.on);
  if (!c.on) return;
  EXPECT_EQ(r.pegInitialLevel, c.outInitial);
  EXPECT_EQ(r.pegLevel1, c.out1);
  EXPECT_EQ(r.pegLevel2, c.out2);
  EXPECT_EQ(r.pegLevel3, c.out3);
}

// The first row fixes the order of the clamps: 3000 is cut to 2400, then the offset (0 - 64) x 75
// / 8 = -600 gives 1800, where a single clamp at the end would give 2400. The second adds 63 x 75
// / 8 = 590 to 2000 and is cut back to 2400. The offset reaches the initial level alone. In the
// last row 1000 x 65 / 128 = 507.8 drops its fraction.
INSTANTIATE_TEST_SUITE_P(
    Table, PegLevels,
    ::testing::Values(
        // Beyond +-2400 before and after the part's offset of (v - 64) x 75 / 8.
        PegLevelCase{64, 3000, -3000, 500, 0, 0, false, 1, 1800, -2400, 500, 0},
        PegLevelCase{64, 2000, 0, 0, 0, 127, false, 1, 2400, 0, 0, 0},
        // Flat levels: off, unless the part offsets the start.
        PegLevelCase{64, 0, 0, 0, 0, 64, false, 0, 0, 0, 0, 0},
        PegLevelCase{64, 0, 0, 0, 0, 80, false, 1, 150, 0, 0, 0},
        PegLevelCase{32, 1000, -1000, 0, 0, 64, false, 1, 500, -500, 0, 0},
        PegLevelCase{-64, 1000, 0, 0, 0, 64, false, 1, -1000, 0, 0, 0},
        PegLevelCase{64, 1000, 0, 0, 0, 64, true, 1, 507, 0, 0, 0}));

// The modulation voice's own levels are flat here, so the offset (80 - 64) x 75 / 8 = 150 is all
// that can switch its envelope on; the kit voice must stay off under the same part value.
TEST_F(PegDriver, DrumVoicesIgnoreTheLevelOffset) {
  prm(kPrmInitLevel, 80);
  EXPECT_EQ(keyOnKit().chnl->pegOn, 0);
  EXPECT_EQ(keyOn().chnl->pegOn, 1);
}

struct PegRateCase {
  uint8_t prm109, prm36, prm37;
  int rate1, rate3;
};

class PegRates : public PegDriver, public ::testing::WithParamInterface<PegRateCase> {};

// First rate 60, third rate 80.
TEST_P(PegRates, PartOffsets) {
  const PegRateCase& c = GetParam();
  // The start level must differ from zero, since flat levels leave the envelope off.
  levels(100, 0, 0, 0);
  pit().b[4] = 60;
  pit().b[5] = 70;
  pit().b[6] = 80;
  prm(kPrmPegAtk, c.prm109);
  prm(part_prm::kEgAttack, c.prm36);
  prm(part_prm::kEgDecay, c.prm37);
  const _VTG_CHNL& r = *keyOn().chnl;
  EXPECT_EQ(r.pegRate1, c.rate1);
  EXPECT_EQ(r.pegRate2, 70);
  EXPECT_EQ(r.pegRate3, c.rate3);
}

// A part value of 64 is neutral. Attack and decay count half: attack 80 takes (80 - 64) / 2 = 8
// from 60, decay 96 takes 16 from 80. The clamped row makes 60 + 44 + 32 = 136 and ends at 127.
// The second rate stays 70 throughout, as none of the three parameters reaches it.
INSTANTIATE_TEST_SUITE_P(Table, PegRates,
                         ::testing::Values(PegRateCase{64, 64, 64, 60, 80},
                                           PegRateCase{127, 64, 64, 0, 80},    // table end: 0
                                           PegRateCase{100, 64, 64, 22, 80},   // limit 22
                                           PegRateCase{32, 64, 64, 92, 80},    // 32 faster
                                           PegRateCase{64, 80, 64, 52, 80},    // attack - 16 / 2
                                           PegRateCase{20, 0, 64, 127, 80},    // +44 +32, clamped
                                           PegRateCase{64, 64, 96, 60, 64}));  // decay - 32 / 2

TEST_F(PegDriver, KeyScalingAndVelocityMoveEveryRate) {
  levels(100, 0, 0, 0);
  pit().b[4] = pit().b[5] = pit().b[6] = 40;
  pit().b[0] = 60;
  pit().b[23] = 16;    // +16: (note - 60) x 16 x 128 / 2032
  pit().b[24] = 0x38;  // -8: 8 x (129 - velocity) / 16
  const _VTG_CHNL& r = *keyOn(VoiceImage::kModProgram, 0, 72, 100).chnl;
  // In numbers, 12 x 16 x 128 / 2032 = 12 and 8 x 28 / 16 = 14, so 40 becomes 66. The 101 is
  // velocity 100 plus one, as info() passes it on.
  const int expected = 40 + 12 * 16 * 128 / 2032 + 8 * (129 - 101) / 16;
  EXPECT_EQ(r.pegRate1, expected);
  EXPECT_EQ(r.pegRate3, expected);
}

TEST_F(PegDriver, ReleaseIsWrittenEvenWhenTheEnvelopeIsOff) {
  put16(pit().b + 16, 600);
  pit().b[7] = 50;
  prm(kPrmRlsLevel, 72);
  DRV_CH_C& d = keyOn();
  EXPECT_EQ(d.chnl->pegOn, 0);
  d.KeyOff();
  EXPECT_EQ(d.chnl->pegReleaseLevel, 600 + 8 * 75 / 8);
  EXPECT_EQ(d.chnl->pegReleaseRate, 50);
  // Faster part release changes the sent rate only after key off.
  prm(111, 20);
  d.peg.ChgRealTimeRls();
  EXPECT_EQ(d.chnl->pegReleaseRate, 50 + 44);
}

TEST_F(PegDriver, LegatoFromASustainingChannelHoldsItsLevelAndIgnoresAttackChanges) {
  levels(-1200, 300, 600, 900);
  pit().b[4] = pit().b[5] = pit().b[6] = 127;
  DRV_CH_C& previous = keyOn();
  // Most cases only read the prepared record; here the note has to run into its sustain, so the
  // channel is triggered before rendering.
  tg().drv.KeyOnTrigger();
  std::vector<float> l, r;
  model.render(4410, l, r);
  ASSERT_EQ(previous.peg.CalcSegment(), 5);  // sustain
  const int16_t now = vtg_GetPegLevel(previous.chnl);
  EXPECT_NEAR(now, 900, 2);
  KEY_ON_INFO k = info(64);
  k.portamentoType = 3;
  k.clogPartner = &previous;
  DRV_CH_C& next = driver(1);
  next.PrepareKeyOnMono(&k);
  const _VTG_CHNL& c = *next.chnl;
  EXPECT_EQ(c.pegOn, 1);
  // Four equal levels without hold time make the new envelope a flat line at the offset already
  // sounding, so it adds no jump.
  for (int16_t level : {c.pegInitialLevel, c.pegLevel1, c.pegLevel2, c.pegLevel3})
    EXPECT_EQ(level, now);
  EXPECT_EQ(c.pegHoldTime, 0);
  for (int16_t rate : {c.pegRate1, c.pegRate2, c.pegRate3}) EXPECT_EQ(rate, 127);
  EXPECT_EQ(next.peg.prtmState, DRV_PEG::kPrtmSustain);
  // On an ordinary note this value pulls the first rate down to 0, as the rate table above shows;
  // the sustain state keeps it at 127.
  prm(kPrmPegAtk, 127);
  next.ChgChPegAttack();
  EXPECT_EQ(c.pegRate1, 127);
}

// A previous channel whose voice has already ended leaves nothing to continue:
// the new note starts its own envelope instead of keeping stale record values.
TEST_F(PegDriver, LegatoFromAnIdleChannelStartsAnew) {
  levels(500, 0, 0, 0);
  pit().b[4] = 33;
  DRV_CH_C& idle = driver(2);
  ASSERT_EQ(idle.peg.CalcSegment(), 7);
  DRV_CH_C& next = driver(1);
  // These are planted leftovers: if the idle partner counted as a legato source, 1999 and 5 would
  // remain instead of the block's 500 and 33.
  next.chnl->pegInitialLevel = 1999;
  next.chnl->pegRate1 = 5;
  KEY_ON_INFO k = info();
  k.portamentoType = 3;
  k.clogPartner = &idle;
  next.PrepareKeyOnMono(&k);
  EXPECT_EQ(next.chnl->pegInitialLevel, 500);
  EXPECT_EQ(next.chnl->pegRate1, 33);
}

TEST_F(PegDriver, HoldsAnOctaveUpThenFallsToThePlayedPitch) {
  levels(1200, 0, 0, 0);
  put16(pit().b + 2, 50);  // half a second
  pit().b[4] = 127;
  const unsigned char program[] = {0xC0, VoiceImage::kModProgram};
  const unsigned char note[] = {0x90, 69, 100};
  model.synth->ProcessMidiMessage(program, 2);
  model.synth->ProcessMidiMessage(note, 3);
  std::vector<float> l, r;
  model.render(44100, l, r);
  // The hold lasts until about frame 22050. The first window, 0.05 to 0.4 s, lies inside it and
  // the second starts at 0.68 s, after the fall, so neither measurement mixes the two pitches.
  // 1200 cents double 441 Hz to 882 Hz.
  const std::vector<float> held(l.begin() + 2205, l.begin() + 17640);
  const std::vector<float> after(l.begin() + 30000, l.end());
  EXPECT_NEAR(measureFrequency(held, 44100.0), 882.0, 2.0);
  EXPECT_NEAR(measureFrequency(after, 44100.0), 441.0, 1.0);
}

}  // namespace
}  // namespace synthtest
