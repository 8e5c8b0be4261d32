/*
 * Sets and waits on event flags, then reads kernelState directly to see what stayed behind. Bits
 * gather in a flag record until a wait takes them, and a wait reports through its result pointer
 * without blocking. The start-up call and the fixed answers of the other services are checked at
 * the end.
 */
#include "engine/acc/kernelShim.h"

#include "tests/engine/acc/engineFixture.h"

namespace {

using namespace fw;

class KernelShimTest : public enginetest::EngineTest {};

// A wait must never block: bits that are not set simply give 0.
TEST_F(KernelShimTest, WaitOnClearFlagReturnsAtOnceWithZero) {
  u64 result = 0xDEAD;
  EXPECT_EQ(kernel_intfc_wai_flg_p_tr(7, ~u64{0}, 1, &result), E_OK);
  EXPECT_EQ(result, 0u);
}

// Sets combine by OR, so 1 and 2 are both pending as 3 when the single wait comes.
TEST_F(KernelShimTest, TwoSetsThenOneWaitTakesBothAndClears) {
  kernel_intfc_set_flg_p_tr(20, 1);
  kernel_intfc_set_flg_p_tr(20, 2);
  u64 result = 0;
  kernel_intfc_wai_flg_p_tr(20, 3, 1, &result);
  EXPECT_EQ(result, 3u);
  EXPECT_EQ(kernelState.gl_waitFlg[20].pattern, 0u);
}

TEST_F(KernelShimTest, WaitTakesOnlyTheWaitedBits) {
  kernel_intfc_set_flg_p_tr(3, 0b110);
  u64 result = 0;
  kernel_intfc_wai_flg_p_tr(3, 0b010, 0, &result);
  EXPECT_EQ(result, 0b010u);
  EXPECT_EQ(kernelState.gl_waitFlg[3].pattern, 0b100u);
}

// Fault guarded: ids of 101 and above indexed past the 101 event-flag records.
TEST_F(KernelShimTest, IdsOutsideTheObjectTableAreRefusedWithoutTouchingMemory) {
  // A copy of the whole state shows a stray write to any record, not just to the one addressed.
  const KernelState before = kernelState;
  for (u32 id : {101u, 102u, 255u, 0xFFFFFFFFu}) {
    EXPECT_EQ(kernel_intfc_set_flg_p_tr(id, 0xFF), E_ID) << id;
    u64 result = 0x55;
    EXPECT_EQ(kernel_intfc_wai_flg_p_tr(id, ~u64{0}, 1, &result), E_ID) << id;
    EXPECT_EQ(result, 0x55u) << id;
  }
  EXPECT_EQ(kernelState, before);
  // Id 100 is the last of the 101 records and must still work.
  EXPECT_EQ(kernel_intfc_set_flg_p_tr(100, 1), E_OK);
}

TEST_F(KernelShimTest, ItronStartUpClearsIdsAndFlags) {
  kernelState.gl_idList[5] = 9;
  kernel_intfc_set_flg_p_tr(5, 0xF0);
  kernelState.gl_waitFlg[5].word = 4;
  initMyItron();
  EXPECT_EQ(kernelState, KernelState{});
}

TEST_F(KernelShimTest, SenseCallsAnswerOneAndOtherServicesAnswerOk) {
  EXPECT_EQ(kernel_intfc_sns_ctx_p_tr(), 1);
  EXPECT_EQ(kernel_intfc_sns_loc_p_tr(), 1);
  EXPECT_EQ(kernel_intfc_sns_dsp_p_tr(), 1);
  EXPECT_EQ(kernel_intfc_sns_dpn_p_tr(), 1);
  EXPECT_EQ(kernel_intfc_dly_tsk_p_tr(), E_OK);
  EXPECT_EQ(kernel_cnfgtbl.rot_rdq(8), E_OK);
  EXPECT_EQ(get_imask(), 0u);
  EXPECT_EQ(get_cr(), 0u);
}

}  // namespace
