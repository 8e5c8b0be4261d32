/*
 * Checks how an accompaniment part turns notes and channel values into output, from the constant
 * tables up to the MIDI messages. A velocity passes through the touch curve, the dynamics template
 * for its position and the boost, while a volume is attenuated by the playing style. The senders
 * put messages on the part's channel and note the values in its sent record, unless an override
 * record or the application's extract check holds them back. The fixture tests work on one part in
 * the shared objectState and read the messages from the shared hook recorder, cleared where a
 * later check needs an empty list.
 */
#include "engine/acc/accPartObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/acc/accControl.h"
#include "engine/acc/accDynamics.h"
#include "engine/acc/accTrackObject.h"
#include "tests/engine/acc/engineFixture.h"
#include "tests/engine/acc/fakeStyle.h"

namespace {

using namespace fw;

TEST(PartDynamicsTables, RowsFollowTheirEasedSegments) {
  const auto& rows = acc_htDynamicsPartialTable;
  for (u32 i = 0; i < kDynamicsSlotLen; ++i) {
    EXPECT_EQ(rows[0][i], 400);
    EXPECT_EQ(rows[1][i], 100);
    // Rows 3 and 4 switch sharply at tick 240, the middle of the 480-tick slot, and mirror each
    // other.
    EXPECT_EQ(rows[3][i], i < 240 ? 100 : 0);
    EXPECT_EQ(rows[4][i], i < 240 ? 0 : 100);
  }
  // One segment from 400 to 100: starts at 400, halfway at the middle, eases out to 100.
  EXPECT_EQ(rows[5][0], 400);
  EXPECT_EQ(rows[5][240], 250);
  // The last tick already holds the end value, because the curve is so flat there that the
  // remaining fraction of the 300 rounds away.
  EXPECT_EQ(rows[5][479], 100);
  // (1/2)^6 / 2 of the way after a quarter of the slot.
  EXPECT_EQ(rows[5][120], static_cast<u16>(std::floor(400 - 300.0 / 128 + 0.5)));
  // Each segment runs the ease over its own 240 ticks, so ticks 120 and 360 are the two midpoints.
  EXPECT_EQ(rows[13][120], 250);  // two segments of 240 ticks
  EXPECT_EQ(rows[13][360], 50);
  for (const DynamicsRow& row : rows) {
    for (u16 w : row) EXPECT_LE(w, 400);
  }
  // A template refers to its rows by index, so a slot number of kDynamicsRowCount or more would
  // point past the end of the row table.
  for (const DynamicsTemplate& t : acc_stDynamics) {
    for (u8 slot : t) EXPECT_LT(slot, kDynamicsRowCount);
  }
}

TEST(PartDynamicsTables, ConversionsAndVolumeCurves) {
  // Both entries equal n * 6.5536 rounded up: 655.36 is stored as 656 and 6.55 as 7.
  EXPECT_EQ(acc_htStrengthConvert[100], 656);
  EXPECT_EQ(acc_htStrengthConvert[1], 7);
  EXPECT_EQ(acc_htBoostExpandConvert[100], 32);
  // At 32 per 100, entry 399 comes to 127.68 and is stored as 128.
  EXPECT_EQ(acc_htBoostExpandConvert[399], 128);
  EXPECT_EQ(acc_btVolChgGmtoDb[127], 0);
  // Volume 0 has no finite attenuation, so its entry is pinned to 255, and entry 255 of the
  // reverse table leads back to 0.
  EXPECT_EQ(acc_btVolChgGmtoDb[0], 255);
  EXPECT_EQ(acc_btVolChgDbtoGm[0], 127);
  EXPECT_EQ(acc_btVolChgDbtoGm[255], 0);
  for (u32 v = 1; v < 128; ++v) {
    EXPECT_EQ(acc_btVelocityOffset[kIdentityCurve][v], v);
    EXPECT_LE(acc_btVolChgGmtoDb[v], acc_btVolChgGmtoDb[v - 1]) << v;
    // Attenuating by a volume's own steps and back lands within a step of it.
    EXPECT_NEAR(acc_btVolChgDbtoGm[acc_btVolChgGmtoDb[v]], v, 3) << v;
  }
  EXPECT_EQ(acc_pbtVelocityOffsetTable[70], &acc_btVelocityOffset[kIdentityCurve]);
}

// The touch curves and the volume pair follow their decibel rules over every entry.
TEST(PartDynamicsTables, CurvesFollowTheirDecibelRules) {
  // The gains fall from +3 dB to -1.5 dB with the curve number, and curve 4 with 0 dB leaves a
  // velocity as it is. Only the boosting curves can reach the cap of 127.
  constexpr double kGainDb[kVelocityCurveCount] = {3, 2.25, 1.5, 0.75, 0, -0.25, -0.5, -1, -1.5};
  for (u32 k = 0; k < kVelocityCurveCount; ++k) {
    for (u32 v = 0; v < 128; ++v) {
      const double exact = std::min(127.0, std::round(v * std::pow(10.0, kGainDb[k] / 20)));
      EXPECT_EQ(acc_btVelocityOffset[k][v], exact) << k << " " << v;
    }
  }
  for (u32 v = 1; v < 128; ++v) {
    // One step is 0.375 dB on a 40 * log10 scale. Volume 64 gives 11.9 dB, or 31.75 steps, which
    // becomes 32 after adding 0.54 and taking the floor. The loop starts at 1 because the
    // logarithm has no value for volume 0.
    EXPECT_EQ(acc_btVolChgGmtoDb[v], std::floor(40 * std::log10(127.0 / v) / 0.375 + 0.54)) << v;
  }
  // Entry 255 is left out because it breaks the formula: the rule would round 0.52 up to 1, but
  // the table holds 0 so that the last step is silent. Step 32 gives 63.65, rounded to 64, which
  // undoes the example above.
  for (u32 x = 0; x < 255; ++x) {
    EXPECT_EQ(acc_btVolChgDbtoGm[x], std::round(127 * std::pow(10.0, -0.375 * x / 40))) << x;
  }
  // Lowest offset volume of each curve, listed by curve number. A louder offset selects a lower
  // curve number, so the list runs downwards and the quietest curve starts at 0.
  const u32 firstOfCurve[kVelocityCurveCount] = {110, 100, 90, 81, 60, 50, 40, 30, 0};
  for (u32 k = 0; k < kVelocityCurveCount; ++k) {
    EXPECT_EQ(acc_pbtVelocityOffsetTable[firstOfCurve[k]], &acc_btVelocityOffset[k]) << k;
  }
}

class PartObjectTest : public enginetest::EngineTest {
 protected:
  // Part index 3 stands for style part 8 + 3, which is why the tests below use track 11 and expect
  // channel 11 in the messages.
  PartObject& part() { return objectState.parts[kPart]; }
  std::vector<hookdouble::ChannelMessage>& sent() { return hookdouble::recorder().channelMessages; }
  static constexpr u32 kPart = 3;  // style part 11, channel 11
};

// One velocity run through the part at position 0; offsetVolume selects the touch curve and has an
// effect only while touch is on.
struct VelocityCase {
  const char* name;
  bool touch;
  u8 offsetVolume;
  u8 velocity;
  u8 expect;
};

class PartVelocity : public PartObjectTest, public testing::WithParamInterface<VelocityCase> {};

TEST_P(PartVelocity, TouchCurveAndOffsetVolume) {
  const VelocityCase& c = GetParam();
  // Touch is never switched off here, so the cases with touch false depend on it being off after
  // the fixture's setup.
  if (c.touch) acc_VPartObjAllPartSetAcmpTouchOn();
  acc_VPartObjAllPartSetOffsetVolume(c.offsetVolume);
  EXPECT_EQ(part().velocity(part(), 0, c.velocity), c.expect);
}

// Offset 127 selects the +3 dB curve, where 90 becomes 127.1 and rounds to 127. Offset 0 selects
// the -1.5 dB curve, where 127 becomes 106.9 and rounds to 107. Offset 70 falls on the 0 dB curve.
INSTANTIATE_TEST_SUITE_P(Cases, PartVelocity,
                         testing::Values(VelocityCase{.name = "touchOffIgnoresOffset",
                                                      .touch = false,
                                                      .offsetVolume = 127,
                                                      .velocity = 90,
                                                      .expect = 90},
                                         VelocityCase{.name = "neutralOffset",
                                                      .touch = true,
                                                      .offsetVolume = 70,
                                                      .velocity = 90,
                                                      .expect = 90},
                                         VelocityCase{.name = "loudestOffset",
                                                      .touch = true,
                                                      .offsetVolume = 127,
                                                      .velocity = 90,
                                                      .expect = 127},
                                         VelocityCase{.name = "quietestOffset",
                                                      .touch = true,
                                                      .offsetVolume = 0,
                                                      .velocity = 127,
                                                      .expect = 107}),
                         [](const testing::TestParamInfo<VelocityCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(PartObjectTest, TemplatesShapeVelocitiesOverTwoMeasures) {
  // Before a template is chosen, velocities pass unchanged, even at a position in the middle of
  // the pattern.
  for (u32 v = 1; v < 128; ++v) EXPECT_EQ(part().velocity(part(), 5000, static_cast<u8>(v)), v);
  acc_VPartObjOnePartSetDynamicsTemplate(6, kPart);  // slot 1 of template 6 is row 2 (weight 0)
  // Position 480 is the first tick of slot 1. Weight 0 still yields velocity 1, since a MIDI
  // note-on with velocity 0 would count as a note-off.
  EXPECT_EQ(part().velocity(part(), 480, 127), 1);
  // One kDynamicsSpan later the position wraps round to the same slot, so the result is 1 again.
  EXPECT_EQ(part().velocity(part(), 480 + kDynamicsSpan, 100), 1);
  acc_VPartObjOnePartSetDynamicsTemplate(0, kPart);
  acc_VPartObjOnePartSetDynamicsBoost(200, kPart);  // double
  // The boost is applied before the cap: 50 doubles to 100, while 100 would become 200 and is held
  // at 127.
  EXPECT_EQ(part().velocity(part(), 0, 50), 100);
  EXPECT_EQ(part().velocity(part(), 0, 100), 127);
}

TEST_F(PartObjectTest, StyleVolumeAttenuatesVolumes) {
  enginetest::FakeStyle style;
  style.makePlaying();
  EXPECT_EQ(part().volume(part(), 127), 127);
  // Sixteen steps of 0.375 dB make 6 dB on the 40 * log10 scale: 127 * 10^-0.15 is 89.9, rounded
  // to 90. The byte is written after makePlaying and already counts in the next call.
  style.wr8(hdr::bStyleVolume, 16);
  EXPECT_EQ(part().volume(part(), 127), 90);
}

TEST_F(PartObjectTest, OverrideVolumeWinsOverTheStyle) {
  ChannelRecord revoice{};
  // kNone marks a field the override leaves open, so only the volume is fixed here. The part keeps
  // a bare pointer to this local record, which therefore has to outlive the sends below.
  revoice.fill(kNone);
  revoice[chrec::kVolume] = 100;
  part().overrideRecord = revoice.data();
  // A single volume change is swallowed because the override owns the volume. The setup data
  // further down does send a volume, but takes the override's 100 in place of the track's 30.
  my_acc_VPartObjSendVol(part(), 30, 0);
  EXPECT_TRUE(sent().empty());

  TrackObject& track = objectState.tracks[11];
  track.part = &part();
  track.off = 0;
  track.state[chrec::kVolume] = 30;
  my_acc_VPartObjSendSetupData(part(), track, 0);
  ASSERT_FALSE(sent().empty());
  EXPECT_EQ(sent()[0], (hookdouble::ChannelMessage{0xB0, 11, 7, 100, 0}));
  EXPECT_EQ(part().sent[chrec::kVolume], 100);
}

TEST_F(PartObjectTest, ExtractCheckDropsOrReplaces) {
  auto& rec = hookdouble::recorder();
  // Result 1 makes the application drop the message. The sent record then keeps its old 100, so it
  // still describes what the channel last received.
  rec.extractResult = 1;
  my_acc_VPartObjSendVol(part(), 30, 4);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(part().sent[chrec::kVolume], 100);
  ASSERT_EQ(rec.extractChecks.size(), 1u);
  // The check sees the caller's last argument, the channel, the status byte, the controller, a 0
  // and the value.
  EXPECT_EQ(rec.extractChecks[0], (hookdouble::ExtractCheck{4, 11, 0xB0, 7, 0, 30}));

  // Result 2 makes the sender use extractValue instead of its own: 0x85 cut to seven bits is 5.
  rec.extractResult = 2;
  rec.extractValue = 0x85;  // each byte taken to seven bits
  my_acc_VPartObjSendVol(part(), 30, 4);
  EXPECT_EQ(sent().back(), (hookdouble::ChannelMessage{0xB0, 11, 7, 5, 0}));

  // A program change passes its three numbers through the check as one packed value. Bank 0, 0 and
  // program 9 pack to 9, and the replacement 0x7F0105 unpacks to bank MSB 127 and program 5.
  rec.extractValue = 0x7F0105;
  my_acc_VPartObjSendPrgChg(part(), 0, 0, 9, 4);
  EXPECT_EQ(rec.extractChecks.back().value, 9u);
  EXPECT_EQ(part().sent[chrec::kBankMsb], 127);
  EXPECT_EQ(part().sent[chrec::kProgram], 5);
}

// The senders without the extract check send what comes, where the application would drop
// it; the override still wins over them.
TEST_F(PartObjectTest, UncheckedSendersKeepWhatTheCheckWouldDrop) {
  using hookdouble::ChannelMessage;
  auto& rec = hookdouble::recorder();
  rec.extractResult = 1;
  acc_VPartObjSendVol(part(), 30);
  EXPECT_EQ(sent(), (std::vector<ChannelMessage>{{0xB0, 11, 7, 30, 0}}));
  EXPECT_EQ(part().sent[chrec::kVolume], 30);
  sent().clear();
  acc_VPartObjSendPrgChg(part(), 0, 1, 24);
  // Other messages may come before the program change, so only the last four are compared: bank
  // MSB, bank LSB, program, and then the modulation.
  ASSERT_GE(sent().size(), 4u);
  EXPECT_EQ(
      std::vector<ChannelMessage>(sent().end() - 4, sent().end()),
      (std::vector<ChannelMessage>{
          {0xB0, 11, 0, 0, 0}, {0xB0, 11, 32, 1, 0}, {0xC0, 11, 24, 0, 0}, {0xB0, 11, 1, 0, 0}}));
  EXPECT_EQ(part().sent[chrec::kProgram], 24);

  TrackObject& track = objectState.tracks[11];
  track.part = &part();
  track.off = 0;
  track.state[chrec::kVolume] = 50;
  track.state[chrec::kExpression] = 90;
  track.state[chrec::kProgram] = 33;
  const auto programs = [this] {
    return std::count_if(sent().begin(), sent().end(),
                         [](const ChannelMessage& m) { return m.kind == 0xC0 && m.data1 == 33; });
  };
  sent().clear();
  // With the check set to drop, the checked setup call loses both the volume and the program.
  // Those are the two checks counted at the end of this block.
  my_acc_VPartObjSendSetupData(part(), track, 0);
  EXPECT_NE(sent().front(), (ChannelMessage{0xB0, 11, 7, 50, 0}));
  EXPECT_EQ(programs(), 0);
  sent().clear();
  acc_VPartObjSendSetupData(part(), track);
  ASSERT_FALSE(sent().empty());
  EXPECT_EQ(sent().front(), (ChannelMessage{0xB0, 11, 7, 50, 0}));
  EXPECT_EQ(programs(), 1);
  sent().clear();
  acc_VPartObjSendAllData(part(), track);
  ASSERT_GE(sent().size(), 2u);
  // All data puts the expression in front of the volume, whereas setup data starts with the
  // volume.
  EXPECT_EQ(sent()[0], (ChannelMessage{0xB0, 11, 11, 90, 0}));
  EXPECT_EQ(sent()[1], (ChannelMessage{0xB0, 11, 7, 50, 0}));
  // Only the checked senders asked the application.
  EXPECT_EQ(rec.extractChecks.size(), 2u);

  // This override fixes the volume, the bank and the program, so even the unchecked senders have
  // nothing left to send.
  ChannelRecord revoice{};
  revoice.fill(kNone);
  revoice[chrec::kVolume] = 100;
  revoice[chrec::kBankMsb] = 8;
  revoice[chrec::kBankLsb] = 0;
  revoice[chrec::kProgram] = 5;
  part().overrideRecord = revoice.data();
  sent().clear();
  acc_VPartObjSendVol(part(), 30);
  acc_VPartObjSendPrgChg(part(), 0, 1, 24);
  EXPECT_TRUE(sent().empty());
}

TEST_F(PartObjectTest, RpnAndNrpnGroupsGoOnThePartsChannel) {
  using hookdouble::ChannelMessage;
  // The parameter number goes out first, MSB before LSB, because the data entry on controller 6
  // applies to the number selected last. Controllers 101 and 100 select an RPN, 99 and 98 an NRPN.
  acc_VPartObjSendChkRpn(part(), 0, 2, 66);
  acc_VPartObjSendChkNrpn(part(), 1, 8, 70);
  EXPECT_EQ(sent(), (std::vector<ChannelMessage>{{0xB0, 11, 101, 0, 0},
                                                 {0xB0, 11, 100, 2, 0},
                                                 {0xB0, 11, 6, 66, 0},
                                                 {0xB0, 11, 99, 1, 0},
                                                 {0xB0, 11, 98, 8, 0},
                                                 {0xB0, 11, 6, 70, 0}}));
}

TEST_F(PartObjectTest, ProgramChangeIsKeptWhenTheOverrideFixesOnlyTheBank) {
  ChannelRecord revoice{};
  revoice.fill(kNone);
  revoice[chrec::kBankMsb] = 8;
  part().overrideRecord = revoice.data();
  my_acc_VPartObjSendPrgChg(part(), 0, 1, 24, 0);
  // The override's bank 8 is not mixed in: without a fixed program, the caller's bank 0 goes out
  // together with its program 24.
  EXPECT_EQ(part().sent[chrec::kBankMsb], 0);
  // Part mode word, bank MSB, bank LSB, program, then the modulation again.
  bool program = false;
  for (const auto& m : sent()) program |= m.kind == 0xC0 && m.data1 == 24;
  EXPECT_TRUE(program);
  EXPECT_EQ(sent().back(), (hookdouble::ChannelMessage{0xB0, 11, 1, 0, 0}));
}

TEST_F(PartObjectTest, PitchBendSensitivityMakesTheNextBendAlwaysGo) {
  acc_VPartObjSendDataEntryMsb(part(), 12, 13);
  // The same bend value means another pitch once the sensitivity has changed, so the part is
  // switched to a sender that transmits unconditionally. That sender puts the normal one back
  // after a single bend.
  EXPECT_EQ(part().pitchBendSender, acc_VPartObjSendPitchBend_Always);
  acc_VPartObjSendPitchBend(part(), 0, 80);
  EXPECT_EQ(sent().back(), (hookdouble::ChannelMessage{0xE0, 11, 0, 80, 0}));
  EXPECT_EQ(part().pitchBendSender, acc_VPartObjSendPitchBend_Normal);
  sent().clear();
  acc_VPartObjSendDataEntryMsb(part(), 12, 15);  // no such target
  acc_VPartObjSendDataEntryMsb(part(), 12, 200);
  EXPECT_TRUE(sent().empty());
}

TEST_F(PartObjectTest, RevoiceRecordsStandInReverseOrder) {
  enginetest::FakeStyle style;
  // Sixteen records of 40 bytes, with kNone in each field that is not set below.
  std::vector<u8> records(640, kNone);
  records[0 * 40 + chrec::kProgram] = 15;  // part 15
  records[7 * 40 + chrec::kProgram] = 8;   // part 8
  const u32 ofs = style.place(enginetest::FakeStyle::kDataStart, records.data(), 640);
  style.wr32(hdr::lRvceISetupOfs, ofs);
  acc_VPartObjAllPartSetRvceDataPtr(style.ref());
  // Index i of the parts takes record 7 - i: record 0 belongs to part 15 at index 7, and record 7
  // to part 8 at index 0.
  EXPECT_EQ(objectState.parts[7].overrideRecord[chrec::kProgram], 15);
  EXPECT_EQ(objectState.parts[0].overrideRecord[chrec::kProgram], 8);
  // An offset that leaves the style falls back on the all-255 records.
  style.wr32(hdr::lRvceISetupOfs, 0xFFFFFF00);
  acc_VPartObjAllPartSetRvceDataPtr(style.ref());
  // The pointer stays usable after the fallback, so a sender reads kNone and treats the field as
  // open.
  EXPECT_EQ(objectState.parts[7].overrideRecord[chrec::kProgram], kNone);
}

}  // namespace
