#include "core/model/result.h"

#include <gtest/gtest.h>

// Nested codes must keep every level's step: a caller two levels up reads the
// whole path from the one value.
TEST(ResultCode, NestsInnerCodesAboveTheStep) {
  constexpr Result inner = failStep(3);
  constexpr Result middle = failStep(2, inner);
  constexpr Result outer = failStep(5, middle);
  EXPECT_EQ(inner, 0x80000003ULL);
  EXPECT_EQ(middle, 0x80000000ULL | 2 | (0x80000003ULL << 4));
  EXPECT_EQ(outer & 0xF, 5u);
  EXPECT_EQ((outer >> 4) & 0xF, 2u);
  EXPECT_EQ((outer >> 8) & 0xF, 3u);
  EXPECT_GT(outer, 0xFFFFFFFFULL) << "three levels are wider than 32 bits";
  EXPECT_FALSE(failed(kOk));
  EXPECT_TRUE(failed(outer));
}
