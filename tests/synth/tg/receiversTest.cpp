// Message words through the tone generator's receivers to parts, part groups,
// system data and drum set-ups.

#include <gtest/gtest.h>

#include "synth/tg/internal/intSetup.h"
#include "synth/tg/internal/nkey.h"
#include "tests/synth/voiceImage.h"

namespace synthtest {
namespace {

class Receivers : public ToneGeneratorTest {
 protected:
  // Feeds one four-byte message in at MessageHandler, so routing by the part byte is exercised
  // together with the receiver. Calling RcvMessage on a part skips that routing.
  void word(uint8_t type, uint8_t d1, uint8_t d2, uint8_t part) {
    const unsigned char w[4] = {type, d1, d2, part};
    tg().MessageHandler(w, 4);
  }
  PART_C& groupOnePart() { return *tg().groups[1].parts[0]; }
  bool sounds(int p) { return part(p).curVkey->GetFirstNkey() != nullptr; }
  int nibble(int group, uint8_t i) { return tg().groups[group].sysd.GetMessage(2, i); }
};

// Moving part 5 to channel 3 raises bit 0 of routeFlags. From then on the channel is matched
// against the parts' receive channels instead of serving as the part index, so note 0x40 on
// channel 3 starts part 5, which was silent until then.
TEST_F(Receivers, ChannelsReachPartsByIndexUntilAReceiveChannelChanges) {
  word(0x90, 0x3C, 0x64, 3);
  word(0x90, 0x3C, 0x64, 15);
  EXPECT_TRUE(sounds(3));
  EXPECT_TRUE(sounds(15));
  EXPECT_FALSE(sounds(4));
  part(5).RcvMessage(8, part_prm::kRxChannel, 3, 0);
  EXPECT_EQ(tg().groups[0].routeFlags & 1, 1);
  word(0x90, 0x40, 0x64, 3);
  EXPECT_TRUE(sounds(5));
  // With parts 3 and 5 both on channel 4, nothing listens to channel 3. Note 0x41 must then appear
  // nowhere, rather than fall back to the part with index 3.
  part(3).RcvMessage(8, part_prm::kRxChannel, 4, 0);
  part(5).RcvMessage(8, part_prm::kRxChannel, 4, 0);
  word(0x90, 0x41, 0x64, 3);
  for (int p = 0; p < 16; ++p)
    for (NKEY_C* n = part(p).curVkey->GetFirstNkey(); n; n = n->next) EXPECT_NE(n->note, 0x41);
}

TEST_F(Receivers, ResetsCentreOrKeepTheMasterTuning) {
  word(0x78, 0x01, 0x05, 0x00);
  EXPECT_EQ(nibble(0, 1), 5);
  EXPECT_EQ(nibble(1, 1), 5);
  // Volume 50 differs from the reset value of 100, so it marks whether group 1's parts have been
  // reset. It survives both reset words with part byte 0 and goes only when part byte 0x40
  // addresses group 1.
  groupOnePart().RcvMessage(8, part_prm::kVolume, 50, 0);
  word(0x00, 0x7E, 0x00, 0x00);  // TQ system on: group 0 only, tuning kept
  EXPECT_EQ(nibble(0, 1), 5);
  EXPECT_EQ(nibble(1, 1), 5);
  EXPECT_EQ(groupOnePart().GetPartPrm(part_prm::kVolume), 50);
  word(0x00, 0x7F, 0x00, 0x00);  // all parameters: tuning centred in both groups
  EXPECT_EQ(nibble(0, 1), 4);
  EXPECT_EQ(nibble(1, 1), 4);
  EXPECT_EQ(groupOnePart().GetPartPrm(part_prm::kVolume), 50);
  word(0x00, 0x7F, 0x00, 0x40);
  EXPECT_EQ(groupOnePart().GetPartPrm(part_prm::kVolume), 100);
}

TEST_F(Receivers, GmWordsReachTheirGroups) {
  word(0x70, 0x04, 0x64, 0x00);  // master volume: group 0 only
  EXPECT_EQ(tg().groups[0].sysd.GetMessage(3, 4), 0x64);
  EXPECT_NE(tg().groups[1].sysd.GetMessage(3, 4), 0x64);
  word(0x70, 0x00, 0x50, 0x00);  // fine tune MSB: both groups
  EXPECT_EQ(tg().groups[0].sysd.GetMessage(1, 0), 0x50);
  EXPECT_EQ(tg().groups[1].sysd.GetMessage(1, 0), 0x50);
  word(0x72, 0x15, 0x7F, 0x02);  // amplitude depth of pressure: table value doubled
  EXPECT_EQ(part(2).GetMessage(4, 0x52, 0xFF), 126);
  word(0x72, 0x13, 0xC8, 0x02);  // a raw byte above 127 is clamped
  EXPECT_EQ(part(2).GetMessage(4, 0x50, 0xFF), 127);
}

TEST_F(Receivers, KeyBasedPanReachesTheKitOfTheChosenPart) {
  // This word picks part 9 for the pan word after it, which carries part byte 0 and still has to
  // land in part 9's kit.
  word(0x73, 0x80, 0x00, 0x09);
  word(0x73, 0x26, 0x0A, 0x00);
  INT_SETUP* key = part(9).GetIntSetup(0x26);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->GetMessage(4, part(9).GetSetup(0x26)), 1);
}

TEST_F(Receivers, NoteOnsCanBeSwitchedOffWhileNoteOffsPass) {
  word(0x90, 0x3C, 0x64, 0);
  word(0x7F, 0x01, 0x01, 0);
  word(0x90, 0x3E, 0x40, 0);
  // A second entry in the list would mean that note 0x3E got through. The same pointer then shows
  // that the note-off for 0x3C is still taken.
  NKEY_C* first = part(0).curVkey->GetFirstNkey();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->next, nullptr);
  word(0x80, 0x3C, 0x40, 0);
  EXPECT_NE(first->flags & NKEY_C::kKeyedOff, 0);
}

TEST_F(Receivers, DrumWordsReachOnlyExistingSetUps) {
  const uint8_t before = tg().groups[0].drums[1]->GetParameter(0x24, 0);
  word(0x31, 0x24, 0x00, 0x10);
  EXPECT_EQ(tg().groups[0].drums[1]->GetParameter(0x24, 0), 0x10);
  EXPECT_NE(before, 0x10);
  word(0x34, 0x24, 0x00, 0x20);  // group 1 has no kit of its own
  EXPECT_EQ(tg().groups[0].drums[1]->GetParameter(0x24, 0), 0x10);
}

TEST_F(Receivers, ProgramChangesFallBackAsTheirBankSays) {
  struct Case {
    uint8_t msb, lsb, program;
    VCE_COMMON* expected;
  };
  VCE_COMMON* single = vd().GetVce(0, 0, VoiceImage::kSingleProgram);
  for (const Case& c :
       {Case{96, 3, VoiceImage::kSingleProgram, single},  // neither 96/3 nor 0/3 has it
        Case{0, 5, VoiceImage::kSingleProgram, single},   // LSB from memory
        Case{0, 0, 77, nullptr}}) {
    // The bank bytes have to precede the program change, which picks the voice from the bank held
    // at that moment. Program 77 in bank 0/0 has nothing left to fall back on, so the part ends up
    // with no voice.
    word(0xB0, 0x00, c.msb, 1);
    word(0xB0, 0x20, c.lsb, 1);
    word(0xC0, 0x00, c.program, 1);
    EXPECT_EQ(part(1).curVkey->GetCurVce(), c.expected) << int{c.msb} << "/" << int{c.lsb};
  }
  word(0xB0, 0x00, 96, 1);
  word(0xB0, 0x20, 3, 1);
  word(0xC0, 0x00, VoiceImage::kSingleProgram, 1);
  EXPECT_EQ(part(1).GetPartPrm(part_prm::kBankMsb), 96);
  EXPECT_EQ(part(1).GetPartPrm(part_prm::kBankLsb), 3);
}

TEST_F(Receivers, AfterGmOnBankSelectIsIgnored) {
  word(0x70, 0x91, 0x00, 0xFF);
  // The drum kit is stored under bank MSB 127, so this is the select that would matter most if it
  // got through. The part must stay on normalKey with MSB 0.
  word(0xB0, 0x00, 127, 1);
  word(0xC0, 0x00, VoiceImage::kSingleProgram, 1);
  EXPECT_EQ(part(1).GetPartPrm(part_prm::kBankMsb), 0);
  EXPECT_EQ(part(1).curVkey, &part(1).normalKey);
}

}  // namespace
}  // namespace synthtest
