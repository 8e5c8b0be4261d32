// Effect resources: the connection each part's channels get from the variation's
// mode and owner.

#include <gtest/gtest.h>

#include "synth/tg/internal/drvMixer.h"
#include "tests/synth/voiceImage.h"

namespace synthtest {
namespace {

class EffectResources : public ToneGeneratorTest {
 protected:
  UTG_D_CNCTN connectionOf(int p) {
    UTG_D_CNCTN c{99, 99};
    tg().tgr.GetConnection(&part(p), &c, nullptr, nullptr, 60);
    return c;
  }
  void word(uint8_t d2, uint8_t partByte) {
    const unsigned char w[4] = {0x02, 0x01, d2, partByte};
    tg().MessageHandler(w, 4);
  }
};

TEST_F(EffectResources, ConnectionsFollowTheVariationModeAndOwner) {
  EXPECT_EQ(connectionOf(0).type, 1u);  // after reset: insertion mode, no owner
  word(0x5B, 3);                        // variation part: part 3
  EXPECT_EQ(connectionOf(3).type, 2u);
  EXPECT_EQ(connectionOf(4).type, 1u);
  word(0x5A, 1);  // system mode frees the variation but remembers part 3
  EXPECT_EQ(connectionOf(3).type, 0u);
  EXPECT_EQ(connectionOf(4).type, 0u);
  EXPECT_EQ(tg().tgr.var.requested, &part(3));
  word(0x5A, 0);  // insertion again: part 3 owns it once more
  EXPECT_EQ(connectionOf(3).type, 2u);
  part(5).RcvMessage(8, 188, 1, 0);  // individual output
  const UTG_D_CNCTN individual = connectionOf(5);
  EXPECT_EQ(individual.type, 5u);
  EXPECT_EQ(individual.block, 127);
}

TEST_F(EffectResources, SoundingChannelsReconnectWhenThePartTakesTheVariation) {
  part(3).RcvMessage(0, 0xC0, VoiceImage::kSingleProgram, 0);
  part(3).RcvMessage(0, 0x90, 60, 100);
  const _VTG_CHNL& r = *tg().ckeys[0].driver.chnl;
  EXPECT_EQ(r.connectDevice, 1);
  EXPECT_EQ(r.dryLevel, 8);
  word(0x5B, 3);
  EXPECT_EQ(tg().ckeys[0].driver.mixer->connection.type, 2u);
}

}  // namespace
}  // namespace synthtest
