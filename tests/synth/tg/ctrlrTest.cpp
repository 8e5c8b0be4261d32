/*
 * Tests how controller messages become pitch, filter, volume and modulation values of a part. A
 * message updates stored contributions at once, but several results stay pending in mask until the
 * timer tick carries them out, which is why many tests read a value both before and after tick().
 * Glides also advance by one step per tick. Part-level pitch, filter and volume offsets are read
 * straight after their messages, without a tick.
 */
#include "synth/tg/internal/ctrlr.h"

#include <gtest/gtest.h>

#include "synth/tg/internal/part.h"
#include "synth/tg/internal/tqd.h"
#include "synth/tg/utg.h"
#include "tests/synth/voiceImage.h"

namespace {

using namespace part_prm;

class Controllers : public synthtest::ToneGeneratorTest {
 protected:
  CTRLR_C& ctrlr() { return part(0).ctrlr; }
  void tick() { tg().TimerSystem(); }
};

TEST(ControllerTables, AmplitudeControlToAttenuation) {
  const auto& t = CTRLR_C::tCnvtAmpToDb;
  // Row 64 is the neutral setting and must add nothing at any controller value. Rows above it
  // mirror those below with the sign turned: 100 lies 36 above 64 and 28 lies 36 below.
  for (int x = 0; x < 128; ++x) EXPECT_EQ(t[64][x], 0) << x;
  EXPECT_EQ(t[0][0], 0);
  EXPECT_EQ(t[0][64], 32);
  EXPECT_EQ(t[0][126], 193);
  EXPECT_EQ(t[0][127], 257);
  EXPECT_EQ(t[1][90], t[0][90]);
  EXPECT_EQ(t[32][127], 128);
  EXPECT_EQ(t[100][50], -t[28][50]);
}

TEST_F(Controllers, FullBendUpGivesExactlyTheBendRange) {
  part(0).RcvMessage(3, 0, 12, 0);          // bend range 12 semitones
  part(0).RcvMessage(0, 0xE0, 0x7F, 0x7F);  // +8191
  // 12 semitones are 1200 hundredths. The raw range is uneven, +8191 against -8192, yet both ends
  // must give the full 1200.
  EXPECT_EQ(ctrlr().contribution[0][CTRLR_C::kDestPitch], 1200);
  EXPECT_EQ(ctrlr().GetPartValue(2, 60), 0);  // reaches the channels at the tick
  tick();
  EXPECT_EQ(ctrlr().GetPartValue(2, 60), 1200);
  part(0).RcvMessage(0, 0xE0, 0x00, 0x00);  // -8192
  tick();
  EXPECT_EQ(ctrlr().GetPartValue(2, 60), -1200);
}

TEST_F(Controllers, PolyPressureActsOnItsOwnNote) {
  // 76 is 12 above the neutral 64, so full pressure on note 60 gives 1200 while note 61 stays at
  // 0.
  part(0).RcvMessage(4, 0x53, 76, 0);  // poly pressure raises the pitch a semitone
  part(0).RcvMessage(0, 0xA0, 30, 127);
  part(0).RcvMessage(0, 0xA0, 100, 127);
  EXPECT_EQ(ctrlr().GetCtrlrValue(1, 30), 0);
  EXPECT_EQ(ctrlr().GetCtrlrValue(1, 100), 0);
  part(0).RcvMessage(0, 0xA0, 60, 127);
  tick();
  EXPECT_EQ(ctrlr().GetPartValue(2, 60), 1200);
  EXPECT_EQ(ctrlr().GetPartValue(2, 61), 0);
}

TEST_F(Controllers, NeutralControlsChangeOnlyTheStoredValue) {
  part(0).RcvMessage(1, 17, 100, 0);  // assignable 2: every control of it neutral
  EXPECT_EQ(ctrlr().ac2, 100);
  // Neutral controls contribute nothing and set no mask bit, so no work is left for the tick.
  for (int16_t v : ctrlr().contribution[4]) EXPECT_EQ(v, 0);
  EXPECT_EQ(ctrlr().mask, 0);
}

TEST_F(Controllers, ModulationWithinOneTickUpdatesTheDepthOnce) {
  part(0).RcvMessage(1, 1, 64, 0);
  // The second message arrives before the tick and replaces the first, so one update runs, with
  // the wheel at 127.
  part(0).RcvMessage(1, 1, 127, 0);
  EXPECT_EQ(ctrlr().lfoPitchDepth, 0);
  EXPECT_TRUE(ctrlr().mask & CTRLR_C::kLfoPitch);
  tick();
  // Wheel depth 10 at full scale: 10 * 128 * 128, then * 10 >> 7.
  EXPECT_EQ(ctrlr().lfoPitchDepth, 100);
  EXPECT_EQ(ctrlr().mask & 0xFD80, 0);
}

TEST_F(Controllers, GlideOfTimeZeroJumpsAtTheNextTick) {
  part(0).RcvMessage(8, kGlideRange, 76, 0);  // +12 semitones
  part(0).RcvMessage(8, kGlideTimeUp, 0, 0);
  part(0).RcvMessage(8, kGlideValue, 1, 0);
  EXPECT_EQ(ctrlr().glidePosition, 0);
  tick();
  // The glide position counts in hundredths of the pitch value: 120000 here reads as 1200 there.
  // With time 0 the tick covers the whole way and clears the glide bit.
  EXPECT_EQ(ctrlr().glidePosition, 120000);
  EXPECT_EQ(ctrlr().GetPartValue(2, 60), 1200);
  EXPECT_FALSE(ctrlr().mask & CTRLR_C::kGlide);
}

// A glide back used to run the whole range from wherever the last one stood, and a
// step of 0 never arrived.
TEST_F(Controllers, GlidesRunFromTheirPositionAndAlwaysArrive) {
  part(0).RcvMessage(8, kGlideRange, 76, 0);
  part(0).RcvMessage(8, kGlideTimeUp, 10, 0);
  part(0).RcvMessage(8, kGlideValue, 1, 0);
  for (int i = 0; i < 3; ++i) tick();
  // Time 10 spreads the 120000 of the range over 20 ticks, which is 6000 per tick.
  ASSERT_EQ(ctrlr().glidePosition, 3 * 6000);
  part(0).RcvMessage(8, kGlideTimeBack, 20, 0);
  part(0).RcvMessage(8, kGlideValue, 0, 0);  // return: 18000 over 40 ticks
  int last = ctrlr().glidePosition;
  // The return starts from 18000, so 40 ticks take 450 each. The position must never rise or pass
  // below 0 on the way.
  for (int i = 0; i < 40; ++i) {
    tick();
    EXPECT_LE(ctrlr().glidePosition, last);
    EXPECT_GE(ctrlr().glidePosition, 0);
    last = ctrlr().glidePosition;
  }
  EXPECT_EQ(ctrlr().glidePosition, 0);

  // Only 10 remain, and a whole-number division over the many ticks of time 100 gives a step of 0.
  // The tick must then go straight to the target, or the glide bit would stay set for ever.
  ctrlr().glidePosition = 119990;
  part(0).RcvMessage(8, kGlideTimeUp, 100, 0);
  part(0).RcvMessage(8, kGlideValue, 2, 0);  // 10 to go at a step of 0
  tick();
  EXPECT_EQ(ctrlr().glidePosition, 120000);
  EXPECT_FALSE(ctrlr().mask & CTRLR_C::kGlide);
}

TEST_F(Controllers, PartLevelValues) {
  part(0).RcvMessage(3, 2, 65, 0);  // coarse +1
  EXPECT_EQ(ctrlr().partPitch, 100);
  part(0).RcvMessage(8, kFineLsb, 127, 0);
  // The two halves combine to 127 * 128 + 127 = 16383, which is past 16320, so fine tuning adds a
  // full 100 to the 100 from coarse.
  part(0).RcvMessage(3, 1, 127, 0);  // fine 127/127: +100 from 16320 on
  EXPECT_EQ(ctrlr().partPitch, 200);
  part(0).RcvMessage(4, 0x18, 0, 0);  // cutoff offset 0
  // Offset 0 lies 64 below neutral, and 64 * 128 gives 8192.
  EXPECT_EQ(ctrlr().partFlt, -8192);
  EXPECT_EQ(ctrlr().GetPartValue(1, 60), -4800);
  part(0).RcvMessage(4, 0x0B, 127, 0);
  EXPECT_EQ(ctrlr().partVol, 0);  // volume, expression and master volume full
  part(0).RcvMessage(1, 11, 0, 0);
  // Expression 0 gives 257, the largest attenuation in the table above, even with volume at full.
  EXPECT_EQ(ctrlr().partVol, 257);
  EXPECT_EQ(ctrlr().GetPartValue(254, 60), 257);
}

}  // namespace
