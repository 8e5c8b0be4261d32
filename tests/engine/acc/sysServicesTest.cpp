/*
 * Checks small system services and stub modules by calling them directly, then comparing return
 * values, output arguments and the globals sysState and stubState. Calls within a test build on
 * each other, since the allocator's position, the headphone status and the loaded bits carry over.
 */
#include "engine/acc/sysServices.h"

#include "engine/acc/stubModules.h"
#include "tests/engine/acc/engineFixture.h"

namespace {

using namespace fw;

class SysServicesTest : public enginetest::EngineTest {};

TEST_F(SysServicesTest, BlockAllocatorRoundsToFourAndRefusesOverflow) {
  u8 area[16];
  sys_InzAllocBlk(area, sizeof area);
  EXPECT_EQ(sys_AllocBlk(5), area);
  EXPECT_EQ(sys_AllocBlk(4), area + 8);
  // Sizes 5 and 4 have used 8 + 4 of the 16 bytes, so 5, rounded to 8, no longer fits. The refusal
  // consumes nothing: the next request still gets offset 12.
  EXPECT_EQ(sys_AllocBlk(5), nullptr);
  EXPECT_EQ(sys_AllocBlk(4), area + 12);
  EXPECT_EQ(sys_AllocBlk(1), nullptr);
}

// Guards the rounding of a size near 2^32 wrapping to a small block.
TEST_F(SysServicesTest, HugeRequestIsRefused) {
  u8 area[16];
  sys_InzAllocBlk(area, sizeof area);
  EXPECT_EQ(sys_AllocBlk(0xFFFFFFFF), nullptr);
  // The smallest size whose rounding wraps: 0xFFFFFFFD + 3 is 2^32, which is 0 in 32 bits.
  EXPECT_EQ(sys_AllocBlk(0xFFFFFFFD), nullptr);
}

TEST_F(SysServicesTest, MciCallbackSetsHeadphoneStatus) {
  const u32 on = 0x41000100;
  sys_VMciCallbackSystem(1, &on);
  EXPECT_EQ(sysState.sys_OHPStatus, 1);
  const u32 otherId = 0x41010100;
  sys_VMciCallbackSystem(1, &otherId);
  EXPECT_EQ(sysState.sys_OHPStatus, 1);
  const u32 off = 0x41000200;
  sys_VMciCallbackSystem(1, &off);
  EXPECT_EQ(sysState.sys_OHPStatus, 0);
  // Back to 1 first, so an off message accepted despite the first argument 2 would show.
  sys_VMciCallbackSystem(1, &on);
  sys_VMciCallbackSystem(2, &off);
  EXPECT_EQ(sysState.sys_OHPStatus, 1);
}

TEST_F(SysServicesTest, FixedAnswers) {
  EXPECT_EQ(sys_LChg_ims(12), 0u);
  EXPECT_EQ(sys_LGetTimeCnt(), 0u);
  EXPECT_EQ(sys_HGetCopyrightFirstYear(), 2010);
  EXPECT_EQ(sys_OChkRelativePathMemoryMode(), 1);
  sys_VInitDebugPrintf();
  EXPECT_EQ(sysState.sys_VDebugPrintfFunc("x"), 0);
}

TEST_F(SysServicesTest, LoadedOtsBitsIgnoreSwitchesAboveSeven) {
  rst_VLoadSet_OtsSw_FD(0);
  rst_VLoadSet_OtsSw_FD(7);
  rst_VLoadSet_OtsSw_FD(8);
  rst_VLoadSet_OtsSw_FD(200);
  // Switches 0 and 7 give 0x01 | 0x80; 8 and 200 add no bit.
  EXPECT_EQ(stubState.loadedOtsBits, 0x81);
}

TEST_F(SysServicesTest, StubModulesAnswerFixedValues) {
  // Of the 17 set bits only the low 16 count.
  EXPECT_EQ(bit_BShortDataBitCount(0x1FFFF), 16);
  EXPECT_EQ(est_HGetEffUserTypNum(), 255);
  EXPECT_EQ(rst_HPlayRgstAcmp(5), 0xFF00);
  EXPECT_EQ(rsm_fn_HConvPdlSwTypIntToMidi(), 0xFFFF);
  // Nonzero start values prove that the call writes both zeros.
  u8 msb = 9, lsb = 9;
  EXPECT_EQ(rsm_MpGetMSBLSBFromSeqNum(3, &msb, &lsb), 0u);
  EXPECT_EQ(msb, 0);
  EXPECT_EQ(lsb, 0);
  StyleJobRecord job;
  job.dataSize = 55;
  EXPECT_EQ(rst_SLLoadOtsFromPreset(&job, 1), 0);
  EXPECT_EQ(job.dataSize, 0u);
}

}  // namespace
