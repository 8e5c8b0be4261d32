/*
 * Checks how effect parameters from a style's setup block are sent and mirrored in the engine's
 * copy, effectState.acc_sEffectData. The tests fill a block with kUnset, set the few bytes of
 * interest, and compare the recorded changes with the copy. Depending on the call and the play
 * object's change state, a block is stored silently, sent outright or sent as differences from the
 * copy. The last two tests cover insertion blocks tied to a part and the drum setup list.
 */
#include "engine/acc/accEffect.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/acc/accPlayObject.h"
#include "tests/engine/acc/ctabRecordBuilder.h"
#include "tests/engine/acc/engineFixture.h"
#include "tests/engine/acc/fakeStyle.h"

namespace {

using namespace fw;
using Change = hookdouble::ParameterChange;

class EffectTest : public enginetest::EngineTest {
 protected:
  // kUnset marks a byte the style does not specify, so a test's block starts out asking for
  // nothing.
  EffectTest() { block_.fill(kUnset); }
  static std::vector<Change>& changes() { return hookdouble::recorder().parameterChanges; }
  std::array<u8, kSetupBlockSize> block_{};
  PlayObject& play = acc_sPlayObject;
};

TEST_F(EffectTest, ReverbTypeAloneSendsItsDefaultsOnly) {
  block_[0] = 0x01;
  block_[1] = 0x00;
  acc_VSendDspSysExAll(block_.data());
  EXPECT_EQ(changes(),
            (std::vector<Change>{
                {2, 1, 0x00, {0x01, 0x00}}, {2, 1, 0x0C, {0x40}}, {2, 1, 0x0D, {0x40}}}));
  changes().clear();
  block_.fill(kUnset);
  // The type takes two bytes; with the second still unset there is no complete type to send.
  block_[32] = 0x41;  // chorus type without its second byte: nothing
  acc_VSendDspSysExAll(block_.data());
  EXPECT_TRUE(changes().empty());
}

TEST_F(EffectTest, PreparedChangeStoresWithoutSending) {
  block_[64] = 0x05;
  block_[65] = 0x01;
  block_[70] = 0x10;
  // Insertion blocks follow at 128, 72 bytes each, so this is parameter 4 of block 2, sent below
  // as {3, 2, 0x04}.
  block_[128 + 72 * 2 + 4] = 0x22;
  // In state 3 the call fills the copy and sends nothing; the same call in state 0 sends.
  play.bDspChgState = 3;
  acc_VSetDspPrm(block_.data());
  EXPECT_TRUE(changes().empty());
  EXPECT_EQ(effectState.acc_sEffectData[64], 0x05);
  EXPECT_EQ(effectState.acc_sEffectData[70], 0x10);
  EXPECT_EQ(effectState.acc_sEffectData[128 + 72 * 2 + 4], 0x22);
  play.bDspChgState = 0;
  acc_VSetDspPrm(block_.data());
  EXPECT_EQ(changes().front(), (Change{2, 1, 0x40, {0x05, 0x01}}));
  EXPECT_EQ(changes().back(), (Change{3, 2, 0x04, {0x22}}));
}

TEST_F(EffectTest, DifferencesOnlyAreSentAndDefaultsClearTheCopy) {
  acc_VPlayObjSendAllDspPrm(effectState.acc_sEffectData.data(), play);
  EXPECT_TRUE(changes().empty());

  // The copy holds a value where the new block has none, so the pair at 66 is sent as zeros and
  // its copy goes back to kUnset.
  effectState.acc_sEffectData[66] = 0x11;
  effectState.acc_sEffectData[67] = 0x22;
  block_[112] = 0x30;
  acc_VPlayObjSendAllDspPrm(block_.data(), play);
  EXPECT_EQ(changes(), (std::vector<Change>{{2, 1, 66, {0, 0}}, {2, 1, 112, {0x30}}}));
  EXPECT_EQ(effectState.acc_sEffectData[66], kUnset);
  EXPECT_EQ(effectState.acc_sEffectData[67], kUnset);
  EXPECT_EQ(effectState.acc_sEffectData[112], 0x30);
  changes().clear();
  // The copy now matches the block, so a repeated call finds no difference.
  acc_VPlayObjSendAllDspPrm(block_.data(), play);
  EXPECT_TRUE(changes().empty());
}

TEST_F(EffectTest, InsertionResetByAnUnusedPartChangesNothing) {
  enginetest::FakeStyle style;
  // Byte 12 of an insertion block names the part that uses it.
  block_[128 + 12] = 10;  // block 0 belongs to part 10
  style.place(enginetest::FakeStyle::kDataStart, block_.data(), kSetupBlockSize);
  style.wr32(hdr::lISetupOfs, enginetest::FakeStyle::kDataStart);
  style.makePlaying();
  effectState.acc_sEffectData[128 + 5] = 0x33;
  // No block names part 11, so the marked byte must survive; the call for part 10 then clears it.
  my_acc_VPlayObjResetInsEffectDataByPart(11);
  EXPECT_EQ(effectState.acc_sEffectData[128 + 5], 0x33);
  my_acc_VPlayObjResetInsEffectDataByPart(10);
  EXPECT_EQ(effectState.acc_sEffectData[128 + 5], kUnset);
}

TEST_F(EffectTest, DrumSetupListSendsNrpnOfMaskedParts) {
  const enginetest::CtabBytes record = enginetest::ctabRecord({.trkNo = 9, .part = 9});
  enginetest::bindTrack(9, record);
  // Events follow each other without delta times: three control changes on channel 9 (NRPN 99 and
  // 98, then data entry 6), a system exclusive whose length byte 8 counts up to and including
  // 0xF7, and 0xFF as the end.
  const u8 list[] = {0xB9, 99,   20,   0xB9, 98,   36, 0xB9, 6,  64,   0xF0,
                     0x08, 0x43, 0x10, 0x4C, 0x31, 36, 0x41, 90, 0xF7, 0xFF};
  acc_VPlayObjReadDrumSetupDataSub(list, list + sizeof list, 0x0000);
  EXPECT_TRUE(hookdouble::recorder().channelMessages.empty());
  EXPECT_TRUE(changes().empty());
  // Bit 9 of the mask lets channel 9 through. The exclusive message arrives as a parameter change,
  // address 0x31, 36, 0x41 with value 90, without its leading 0x43 0x10 0x4C.
  acc_VPlayObjReadDrumSetupDataSub(list, list + sizeof list, 0x0202);
  EXPECT_EQ(hookdouble::recorder().channelMessages,
            (std::vector<hookdouble::ChannelMessage>{
                {0xB0, 9, 99, 20, 0}, {0xB0, 9, 98, 36, 0}, {0xB0, 9, 6, 64, 0}}));
  EXPECT_EQ(changes(), (std::vector<Change>{{0x31, 36, 0x41, {90}}}));
}

}  // namespace
