#include "synth/tg/internal/adp.h"

#include <gtest/gtest.h>

#include <vector>

#include "synth/tg/internal/utgTables.h"
#include "synth/tg/utg.h"
#include "tests/synth/synthFixture.h"

namespace {

constexpr unsigned char kAd = 0xE0;

class AudioInputPart : public ::testing::Test {
 protected:
  synthtest::Model m{std::vector<unsigned char>(64, 0)};
  UTG_C& tg = *m.model().toneGenerator;

  void send(unsigned char type, unsigned char d1, unsigned char d2, unsigned char part = kAd) {
    const unsigned char word[4] = {type, d1, d2, part};
    tg.MessageHandler(word, 4);
  }
  unsigned char query(unsigned char type, unsigned char d1, unsigned char part = kAd) {
    const unsigned char address[4] = {type, d1, 0, part};
    return tg.GetTgParameter(address);
  }
  unsigned char attenuation() { return tg.adPart.GetMessage(4, kAdpAttenuation); }
};

TEST_F(AudioInputPart, StaysSilentUntilItsInputLevelRises) {
  EXPECT_EQ(attenuation(), 255);
  EXPECT_EQ(tg.tgr.ir.volume, 255);
  send(0xB0, 7, 127);  // full volume alone does not open the input
  EXPECT_EQ(attenuation(), 255);

  send(0x11, 0x80, 255);
  EXPECT_EQ(query(0x11, 0x80), 255);
  EXPECT_EQ(attenuation(), 0);
  EXPECT_EQ(tg.tgr.ir.volume, 0);  // the external input follows the part

  send(0xB0, 11, 100);  // expression 100 with volume 127: gain 200/256
  EXPECT_EQ(attenuation(), tCnvSquareDB[200]);
  send(0x11, 0x80, 250);
  EXPECT_EQ(attenuation(), tCnvSquareDB[200] + 5);
}

TEST_F(AudioInputPart, AnswersItsParametersForPartByteE0) {
  struct Case {
    unsigned char type, address, expected;
  };
  const Case cases[] = {
      {0x10, 0x04, 127},  // receive channel off
      {0x10, 0x0B, 0},    // volume
      {0x10, 0x0E, 64},   // pan
      {0x10, 0x11, 127},  // dry level
      {0x10, 0x33, 1},   {0x10, 0x35, 1}, {0x10, 0x59, 16},
      {0x10, 0x60, 17},  {0x10, 0x05, 0},  // an address of no record
      {0x11, 0x10, 0},                     // individual output
      {0x11, 0x01, 255},                   // not an extended address
  };
  for (const Case& c : cases)
    EXPECT_EQ(query(c.type, c.address), c.expected) << int(c.type) << " " << int(c.address);
  EXPECT_EQ(query(0x10, 0x0B, 0x05), 0xFF);  // other part bytes are not the input's
}

TEST_F(AudioInputPart, AliasesShareOneValueWithTheirOwnRanges) {
  send(0x10, 0x13, 40);  // reverb send by A/D address
  EXPECT_EQ(tg.adPart.GetPartPrm(5), 40);
  send(0xB0, 93, 30);  // chorus send by controller
  EXPECT_EQ(query(0x10, 0x12), 30);
  send(0x10, 0x0E, 0);  // pan by address is at least 1, by controller 0
  EXPECT_EQ(tg.adPart.GetPartPrm(3), 1);
  send(0xB0, 10, 0);
  EXPECT_EQ(tg.adPart.GetPartPrm(3), 0);
  send(0x10, 0x39, 0);  // the volume switch does not stop controller 7
  send(0xB0, 7, 90);
  EXPECT_EQ(query(0x10, 0x0B), 90);
}

TEST_F(AudioInputPart, ProgramChangeWaitsForItsSwitch) {
  send(0xC0, 0, 5);
  EXPECT_EQ(query(0x10, 0x03), 0);
  send(0x10, 0x32, 1);
  send(0xC0, 0, 5);
  EXPECT_EQ(query(0x10, 0x03), 5);
}

TEST_F(AudioInputPart, VariationSendFollowsTheVariationMode) {
  ASSERT_EQ(tg.tgr.GetVarSysIns(), 0);
  send(0xB0, 94, 50);  // an insertion effect takes no send
  EXPECT_EQ(query(0x10, 0x14), 0);
  tg.tgr.ChgVarSysIns(1);
  send(0xB0, 94, 50);
  EXPECT_EQ(query(0x10, 0x14), 50);
}

TEST_F(AudioInputPart, ReceiveChannelRoutesThatChannelsControllers) {
  send(0xB0, 7, 100, 3);  // not yet listening to part 3
  EXPECT_EQ(query(0x10, 0x0B), 0);
  send(0x10, 0x04, 3);
  send(0xB0, 7, 100, 3);
  EXPECT_EQ(query(0x10, 0x0B), 100);
  send(0xB0, 10, 20, 0);  // other channels stay the parts' own
  EXPECT_EQ(query(0x10, 0x0E), 64);
}

}  // namespace
