/*
 * Checks how a part takes in messages, by reading stored parameters and a few derived values back.
 * Messages enter through RcvMessage(), whose first argument picks the kind: 0 for channel voice
 * messages such as program change, 1 for controllers, 4 for multi part parameters, with further
 * kinds called directly. The same parameter can obey different limits on different routes, so some
 * cases try more than one. SetPartPrm() serves where a stored value is wanted without a message.
 */
#include "synth/tg/internal/part.h"

#include <gtest/gtest.h>

#include <string>

#include "synth/tg/internal/tqd.h"
#include "synth/tg/utg.h"
#include "tests/synth/voiceImage.h"

namespace {

using namespace part_prm;

class Part : public synthtest::ToneGeneratorTest {
 protected:
  void cc(int i, uint8_t controller, uint8_t value) { part(i).RcvMessage(1, controller, value, 0); }
  void multi(int i, uint8_t address, uint8_t value) { part(i).RcvMessage(4, address, value, 0); }
};

TEST_F(Part, InitialisationSetsTheDrumPartAndReceiveChannels) {
  ASSERT_NE(model.synth, nullptr);
  EXPECT_EQ(part(0).GetPartPrm(kRxChannel), 0);
  EXPECT_EQ(part(5).GetPartPrm(kRxChannel), 5);
  EXPECT_EQ(part(0).GetPartPrm(kElementReserve), 2);
  EXPECT_EQ(part(9).GetPartPrm(kElementReserve), 0);
  EXPECT_EQ(part(9).GetPartPrm(kBankMsb), 127);
  EXPECT_EQ(part(9).GetPartPrm(kPartMode), 2);
  EXPECT_EQ(part(9).curKind, 1u);  // the kit voice went to the drum voice key
  EXPECT_EQ(part(0).curKind, 0u);
  EXPECT_EQ(part(0).GetPartPrm(kVolume), 100);
  EXPECT_EQ(part(0).GetPartPrm(2), 100);  // the direct volume shares the stored value
}

TEST_F(Part, TheSameValueTwiceRecalculatesOnce) {
  multi(0, 0x0B, 90);
  const int computed = part(0).ctrlr.partVol;
  // The planted -1 survives only if the repeated 90 is dropped before the volume is worked out
  // again.
  part(0).ctrlr.partVol = -1;
  multi(0, 0x0B, 90);
  EXPECT_EQ(part(0).ctrlr.partVol, -1);  // refused as unchanged: no recalculation
  multi(0, 0x0B, 60);
  // partVol works as an attenuation: the lower volume 60 gives the larger number.
  EXPECT_GT(part(0).ctrlr.partVol, computed);
}

TEST_F(Part, PanZeroOnlyThroughTheMultiPartParameter) {
  cc(0, 10, 0);
  EXPECT_EQ(part(0).GetPartPrm(kPan), 1);
  multi(0, 0x0E, 0);
  EXPECT_EQ(part(0).GetPartPrm(kPan), 0);  // random pan
}

TEST_F(Part, ElementReservesOfAGroupStayBelowThirtyTwo) {
  // 15 parts with 2 and the drum part with 0: 30.
  multi(0, 0x00, 4);
  EXPECT_EQ(part(0).GetPartPrm(kElementReserve), 2);  // 32: refused
  multi(0, 0x00, 3);
  EXPECT_EQ(part(0).GetPartPrm(kElementReserve), 3);  // 31
  // The group's sum now stands at 31, so one more on another part would reach 32 and is refused as
  // well.
  multi(1, 0x00, 3);
  EXPECT_EQ(part(1).GetPartPrm(kElementReserve), 2);
  multi(0, 0x00, 0);
  EXPECT_EQ(part(0).GetPartPrm(kElementReserve), 0);  // lowering always passes
}

TEST_F(Part, ChannelModeMessagesNeedTheirExactValues) {
  // For controller 126 the boundary lies between 16 and 17. Controllers 127 and 121 act on 0,
  // while 5 and 3 leave the parameters as they were.
  cc(0, 126, 17);
  EXPECT_EQ(part(0).GetPartPrm(kMonoPoly), 1);
  cc(0, 126, 16);
  EXPECT_EQ(part(0).GetPartPrm(kMonoPoly), 0);
  cc(0, 127, 5);
  EXPECT_EQ(part(0).GetPartPrm(kMonoPoly), 0);
  cc(0, 127, 0);
  EXPECT_EQ(part(0).GetPartPrm(kMonoPoly), 1);
  cc(0, 11, 40);
  cc(0, 121, 3);  // not a reset
  EXPECT_EQ(part(0).GetPartPrm(kExpression), 40);
  cc(0, 121, 0);
  EXPECT_EQ(part(0).GetPartPrm(kExpression), 127);
}

TEST_F(Part, AnAssignableControllerKeepsItsOwnFunction) {
  multi(0, 0x59, 7);  // assignable controller 1 is CC 7
  cc(0, 7, 50);
  EXPECT_EQ(part(0).ctrlr.ac1, 50);
  EXPECT_EQ(part(0).GetPartPrm(kVolume), 50);
}

TEST_F(Part, GmOnClosesNrpnAndBankSelect) {
  tg().groups[0].Init(&tg(), 0, kUtgResetGm);
  EXPECT_EQ(part(0).GetPartPrm(58), 0);
  EXPECT_EQ(part(0).GetPartPrm(67), 0);
  cc(0, 0, 5);
  EXPECT_EQ(part(0).prg.rcvMsb, 255);  // bank select not received
  tg().groups[0].Init(&tg(), 0, kUtgResetGm2);
  EXPECT_EQ(part(0).GetPartPrm(kBankMsb), 121);
  EXPECT_EQ(part(9).GetPartPrm(kBankMsb), 120);
}

// Addresses past the tables used to read beyond them; now they reach nothing.
TEST_F(Part, AddressesOutsideTheTablesChangeNothing) {
  const uint8_t before = part(0).GetPartPrm(kElementReserve);
  multi(0, 0x80, 9);
  part(0).RcvMessage(5, 0x90, 9, 0);
  part(0).RcvMessage(8, 200, 9, 0);
  part(0).RcvMessage(6, 0, 9, 130);
  part(0).RcvMessage(6, 1, 9, 3);  // no second bytes block
  EXPECT_EQ(part(0).GetPartPrm(kElementReserve), before);
  // A read outside the tables gives 0 for kinds 4 and 6, but 255 for kind 0.
  EXPECT_EQ(part(0).GetMessage(4, 0x90, 0), 0);
  EXPECT_EQ(part(0).GetMessage(6, 0, 200), 0);
  EXPECT_EQ(part(0).GetMessage(0, 0x90, 0), 255);
  // This route stores the byte as it comes: 77 goes past the limit on the group's sum that kind 4
  // enforces.
  part(0).RcvMessage(6, 0, 77, 2);  // index 2 is the element reserve
  EXPECT_EQ(part(0).GetPartPrm(kElementReserve), 77);
}

TEST_F(Part, BendSensitivityIsStoredAroundSixtyFour) {
  part(0).RcvMessage(3, 0, 12, 0);
  EXPECT_EQ(part(0).GetPartPrm(167), 12);
  EXPECT_EQ(part(0).GetPartPrm(45), 76);
  // The range stops at 24 semitones: 100 becomes 24, stored as 64 + 24 = 88.
  part(0).RcvMessage(3, 0, 100, 0);
  EXPECT_EQ(part(0).GetPartPrm(45), 88);
  multi(0, 0x23, 50);
  EXPECT_EQ(part(0).GetPartPrm(167), 0);  // below 64 reads 0
}

TEST_F(Part, ModulationDepthRangeSetsTheWheelsLfoDepth) {
  // The low byte is cleared first, so that the range is exactly the whole semitones sent next.
  part(0).RcvMessage(8, kModRangeLsb, 0, 0);
  part(0).RcvMessage(3, 5, 1, 0);  // 1 semitone: 128 * 100 / 640
  EXPECT_EQ(part(0).GetPartPrm(kMwLfoPitch), 20);
  // By the same formula 127 semitones would give 2540; the depth stops at 127.
  part(0).RcvMessage(3, 5, 127, 0);
  EXPECT_EQ(part(0).GetPartPrm(kMwLfoPitch), 127);
}

TEST_F(Part, SostenutoLatchesTheHoldPedal) {
  cc(0, 64, 100);
  cc(0, 66, 127);
  EXPECT_EQ(part(0).GetPartPrm(kHold), 127);
  // Bit 7 says the latch is active, and the low seven bits keep the pedal value to restore: 100
  // here, 0 after the next pedal message.
  EXPECT_EQ(part(0).sostenutoLatch, 0x80 | 100);
  cc(0, 64, 0);  // refused while latched; only the value to restore changes
  EXPECT_EQ(part(0).GetPartPrm(kHold), 127);
  EXPECT_EQ(part(0).sostenutoLatch, 0x80);
  cc(0, 66, 0);
  EXPECT_EQ(part(0).GetPartPrm(kHold), 0);
  EXPECT_EQ(part(0).sostenutoLatch, 0);
  cc(0, 66, 127);  // hold below 64: no latch
  EXPECT_EQ(part(0).sostenutoLatch, 0);
}

TEST_F(Part, HoldOfBankOneHundredEightReadsThroughItsCurve) {
  part(0).SetPartPrm(kBankMsb, 108);
  const std::pair<uint8_t, uint8_t> cases[] = {{55, 0},  {56, 5},   {68, 68},
                                               {69, 73}, {80, 123}, {81, 127}};
  // The curve applies on reading and stretches the middle of the pedal's travel: stored 56 to 80
  // spread over 5 to 123, with 0 at 55 and 127 at 81.
  for (auto [stored, read] : cases) {
    part(0).SetPartPrm(kHold, stored);
    EXPECT_EQ(part(0).GetPartPrm(kHold), read) << int{stored};
  }
}

TEST_F(Part, PartModesPastTheKitsTakeTheLastKit) {
  multi(0, 0x07, 9);
  EXPECT_EQ(part(0).GetPartPrm(kPartMode), 3);
  multi(0, 0x07, 2);
  EXPECT_EQ(part(0).GetPartPrm(kPartMode), 2);
  // Part 0 is in drum mode 2 at this point and accepts the value; part 1 is in normal mode and
  // keeps 1.
  multi(0, 0x06, 2);  // same-note assign 2 refused in normal mode only
  EXPECT_EQ(part(0).GetPartPrm(kAssignMode), 2);
  multi(1, 0x06, 2);
  EXPECT_EQ(part(1).GetPartPrm(kAssignMode), 1);
}

TEST_F(Part, ProgramChangeSelectsTheVoice) {
  VCE_COMMON* plain = tg().vd.GetVce(0, 0, synthtest::VoiceImage::kPianoProgram);
  // Going through another program first makes the piano change that follows a real one, not a
  // repeat of the current value.
  part(0).RcvMessage(0, 0xC0, synthtest::VoiceImage::kLayeredProgram, 0);
  EXPECT_EQ(part(0).GetPartPrm(kProgram), synthtest::VoiceImage::kLayeredProgram);
  part(0).RcvMessage(0, 0xC0, synthtest::VoiceImage::kPianoProgram, 0);
  EXPECT_EQ(part(0).normalKey.voice, plain);
  EXPECT_EQ(part(0).curVkey, &part(0).normalKey);
  multi(0, 0x32, 0);  // program change reception off
  part(0).RcvMessage(0, 0xC0, 5, 0);
  EXPECT_EQ(part(0).GetPartPrm(kProgram), synthtest::VoiceImage::kPianoProgram);
}

}  // namespace
