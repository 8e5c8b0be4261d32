/*
 * Checks the shared tables and helpers of the engine: bit masks, section code conversion, the
 * replaceable verify hook, and bounds-checked access to a style's memory.
 */
#include "engine/acc/engineCommon.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace fw;

TEST(EngineCommonTables, BitTablesAreSingleBitsAndTheirComplements) {
  for (u32 i = 0; i < 8; ++i) {
    EXPECT_EQ(bt_Bit[i], 1u << i);
    EXPECT_EQ(static_cast<u8>(bt_Bit[i] ^ bt_InvBit[i]), 0xFF);
  }
  for (u32 i = 0; i < 16; ++i) {
    EXPECT_EQ(ht_Bit[i], 1u << i);
    EXPECT_EQ(static_cast<u16>(ht_Bit[i] ^ ht_InvBit[i]), 0xFFFF);
  }
  for (u32 i = 0; i < 32; ++i) {
    EXPECT_EQ(lt_Bit[i], 1u << i);
    EXPECT_EQ(lt_Bit[i] ^ lt_InvBit[i], 0xFFFFFFFFu);
  }
}

// The round trip goes from panel section to CRVS code and back. The reverse table also accepts
// codes that the forward one need not produce, so a few of those are checked separately.
TEST(EngineCommonTables, SectionCodesGoThereAndBack) {
  for (u32 s = 0; s < kSectionCount; ++s) {
    EXPECT_EQ(acc_btChgToPnlSect[acc_btChgToCrvsSect[s]], s) << s;
  }
  EXPECT_EQ(sectToCrvs(8), 0);  // Intro A
  EXPECT_EQ(sectToCrvs(20), kNone);
  EXPECT_EQ(acc_btChgToPnlSect[7], 11);  // +4..+7 stand for D
  EXPECT_EQ(acc_btChgToPnlSect[39], 15);
  EXPECT_EQ(acc_btChgToPnlSect[28], 19);
}

TEST(EngineCommonVerify, DefaultHookDoesNothingAndCanBeRestored) {
  // Static, because a lambda that becomes a plain function pointer cannot capture a local.
  static int reports = 0;
  sys_VVerifyFunc = [](const char*, const char*, u32) { ++reports; };
  sys_VVerifyFunc("0", "IAS_PART", 334);
  sys_VResetVerifyFunc();
  sys_VVerifyFunc("0", "IAS_PART", 334);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(sys_VVerifyFunc, sys_VVerifyDefault);
}

// Guards offsets read from a header being followed out of the style's area.
TEST(EngineCommonStyleRef, OffsetsAreCheckedAgainstTheArea) {
  // Leaves exactly 100 bytes after the header. Four bytes at 96 end at 100 and fit, while at 97
  // they would end at 101. For 0xFFFFFFFC plus 8 a 32-bit sum wraps to 4, so a check on the bare
  // sum would let it pass.
  std::vector<u8> bytes(kStyleDataTop + 100);
  const StyleRef ref = headerOfArea({bytes.data(), static_cast<u32>(bytes.size())});
  ASSERT_TRUE(ref.valid());
  EXPECT_EQ(ref.header, bytes.data() + kOtsAreaSize);
  EXPECT_EQ(styleAt(ref, kStyleHeaderSize + 96, 4), ref.header + kStyleHeaderSize + 96);
  EXPECT_EQ(styleAt(ref, kStyleHeaderSize + 97, 4), nullptr);
  EXPECT_EQ(styleAt(ref, 0xFFFFFFFC, 8), nullptr);
  EXPECT_EQ(styleAt(ref, 8, 0xFFFFFFFC), nullptr);
  EXPECT_FALSE(headerOfArea({bytes.data(), kStyleDataTop - 1}).valid());
  EXPECT_EQ(styleAt(StyleRef{}, 0, 1), nullptr);
}

}  // namespace
