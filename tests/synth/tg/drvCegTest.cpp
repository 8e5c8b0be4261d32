// Cutoff envelope driver: scaled levels, rates with the part's envelope offsets in
// the plain and GS forms, the release of a disabled envelope, legato hold.

#include "synth/tg/internal/drvCeg.h"

#include <gtest/gtest.h>

#include <vector>

#include "synth/tg/internal/part.h"
#include "tests/synth/tg/modDriverFixture.h"

namespace synthtest {
namespace {

constexpr int kPrmDamper = 136;

class CegDriver : public ModDriverTest {
 protected:
  // Fills the four 16-bit level words at bytes 10 to 16 of the filter block. Levels left out are
  // written as zero, so no value from the image's voice remains in them.
  void levels(int initial, int l1, int l2 = 0, int l3 = 0) {
    put16(flt().b + 10, initial);
    put16(flt().b + 12, l1);
    put16(flt().b + 14, l2);
    put16(flt().b + 16, l3);
  }
};

TEST_F(CegDriver, DisabledEnvelopeStillReleases) {
  flt().b[7] = 40;
  put16(flt().b + 18, 1000);
  DRV_CH_C& d = driver();
  // The 99 is a mark: with the envelope off, key-on must leave this field as it was. The release
  // rate and level arrive at key-off.
  d.chnl->cegRate1 = 99;
  keyOn();
  EXPECT_EQ(d.chnl->cegOn, 0);
  EXPECT_EQ(d.chnl->cegRate1, 99);  // nothing else written
  d.KeyOff();
  EXPECT_EQ(d.chnl->cegReleaseRate, 40);
  EXPECT_EQ(d.chnl->cegReleaseLevel, 1000);
}

struct LevelCase {
  int depth;
  enum { kNone, kRamp, kZero } table;
  int initial, l1;
  int outInitial, out1;
};

class CegLevels : public CegDriver, public ::testing::WithParamInterface<LevelCase> {};

// Depth 64 is unity: 32 halves 2000 to 1000, and -64 turns it into -2000. The velocity factor
// multiplies on top, 2000 x 100 / 128 = 1562.5, and the fraction is dropped towards zero, so
// -781.25 becomes -781.
TEST_P(CegLevels, DepthAndVelocityFactor) {
  const LevelCase& c = GetParam();
  flt().b[1] = static_cast<uint8_t>(c.depth);
  // The order must follow the enum in LevelCase, whose value is the index.
  const uint16_t tables[] = {kVdNone, image.rampTable, image.zeroTable};
  put16(flt().b + 24, tables[c.table]);
  flt().b[33] = 0xF0;  // velocity-to-level depth 15
  levels(c.initial, c.l1);
  const _VTG_CHNL& r = *keyOn().chnl;
  EXPECT_EQ(r.cegOn, 1);
  EXPECT_EQ(r.cegInitialLevel, c.outInitial);
  EXPECT_EQ(r.cegLevel1, c.out1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CegLevels,
    ::testing::Values(LevelCase{64, LevelCase::kNone, 2000, -1000, 2000, -1000},
                      LevelCase{32, LevelCase::kNone, 2000, -1000, 1000, -500},
                      LevelCase{-64, LevelCase::kNone, 2000, -1000, -2000, 1000},
                      // Entry 100 at the key-on velocity: factor 100 of 128.
                      LevelCase{64, LevelCase::kRamp, 2000, -1000, 1562, -781},
                      LevelCase{64, LevelCase::kZero, 2000, -1000, 0, 0}));

struct RateCase {
  uint8_t prm36, prm37;
  bool firstLevelFalls;
  int rate1, rate3;
};

class CegRates : public CegDriver, public ::testing::WithParamInterface<RateCase> {};

// First rate 80, third rate 30.
TEST_P(CegRates, PartAttackAndDecay) {
  const RateCase& c = GetParam();
  // The part's attack acts on a first segment that rises. With the level falling from 1000 to 0,
  // the same attack value of 10 leaves the rate at 80.
  if (c.firstLevelFalls)
    levels(1000, 0, 0, 0);
  else
    levels(0, 1000, 0, 0);
  flt().b[4] = 80;
  flt().b[6] = 30;
  prm(part_prm::kEgAttack, c.prm36);
  prm(part_prm::kEgDecay, c.prm37);
  const _VTG_CHNL& r = *keyOn().chnl;
  EXPECT_EQ(r.cegRate1, c.rate1);
  EXPECT_EQ(r.cegRate3, c.rate3);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CegRates,
    ::testing::Values(RateCase{64, 64, false, 80, 30}, RateCase{100, 64, false, 51, 30},
                      RateCase{10, 64, false, 119, 30}, RateCase{10, 64, true, 80, 30},
                      RateCase{64, 10, false, 80, 119}, RateCase{64, 127, false, 80, 9}));

TEST_F(CegDriver, DamperKeepsThePartReleaseOffPlainVoicesOnly) {
  levels(0, 1000);
  flt().b[7] = 20;
  flt().b[8] = 90;  // damper down
  prm(kPrmDamper, 127);
  prm(part_prm::kEgRelease, 100);
  // The two voices take separate channels, so the plain one is still there to be updated after the
  // damper is lifted.
  DRV_CH_C& plain = keyOn(VoiceImage::kModProgram, 0);
  plain.KeyOff();
  // With the damper down a plain voice releases at byte 8 of its block, 90, and ignores the part's
  // release. The GS voice follows the part even then.
  EXPECT_EQ(plain.chnl->cegReleaseRate, 90);
  DRV_CH_C& gs = keyOn(VoiceImage::kGsModProgram, 1);
  gs.KeyOff();
  EXPECT_EQ(gs.chnl->cegReleaseRate, DRV_CEG_GS::tGSPartTimeToCegRate[100]);
  prm(kPrmDamper, 0);
  // The lifted damper reaches the channel through this call, which now takes the part's release of
  // 100 from the plain table.
  plain.ChgChAegRelease();
  EXPECT_EQ(plain.chnl->cegReleaseRate, DRV_CEG::tCnvPartRate[100]);
}

TEST_F(CegDriver, AttackChangeReachesTheSoundingChannel) {
  levels(0, 1000);
  flt().b[4] = 80;
  DRV_CH_C& d = keyOn();
  prm(part_prm::kEgAttack, 100);
  // The new part value is brought to the sounding note by this call; the result, 51, is that of a
  // key-on with attack 100.
  d.ChgChAegAttack();
  EXPECT_EQ(d.chnl->cegRate1, 51);
}

TEST_F(CegDriver, LegatoDuringTheHoldKeepsWhatIsLeftOfIt) {
  levels(0, 1000, 500, 200);
  put16(flt().b + 2, 100);  // one second
  flt().b[4] = 70;
  DRV_CH_C& previous = keyOn();
  EXPECT_EQ(previous.chnl->cegHoldTime, 100);
  // Key-on fills the channel record; the trigger has to follow before rendering, or the hold would
  // not run.
  tg().drv.KeyOnTrigger();
  std::vector<float> l, r;
  model.render(4410, l, r);
  // What is left of the hold has a meaning only while the previous note is still in segment 1.
  ASSERT_EQ(previous.ceg->CalcSegment(), 1);
  KEY_ON_INFO k = info(62);
  k.portamentoType = 3;
  // The new note reads the progress of the envelope from this partner, so the partner's channel
  // must still be valid here.
  k.clogPartner = &previous;
  DRV_CH_C& next = driver(1);
  next.PrepareKeyOnMono(&k);
  // Rendering 4410 samples at 44100 Hz takes 0.1 s, or 10 of the 100 hold units, which leaves 90.
  // The remaining rates and levels are the voice's own.
  EXPECT_NEAR(next.chnl->cegHoldTime, 90, 1);
  EXPECT_EQ(next.chnl->cegRate1, 70);
  EXPECT_EQ(next.chnl->cegLevel1, 1000);
  EXPECT_EQ(next.chnl->cegLevel3, 200);
}

}  // namespace
}  // namespace synthtest
