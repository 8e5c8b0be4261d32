/*
 * Pins the shared level, attenuation and sign conversion tables at their ends and at the entries
 * where a rule changes, such as the top entry that is rounded up to a full 128 or 256. The decibel
 * table is also recomputed from its formula for the entries 1 to 255.
 */
#include "synth/tg/internal/utgTables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SharedTables, LevelScalesAndAttenuations) {
  EXPECT_EQ(tCnv127To128[126], 126);
  EXPECT_EQ(tCnv127To128[127], 128);
  EXPECT_EQ(tCnv127To256[64], 128);
  EXPECT_EQ(tCnv127To256[127], 256);
  EXPECT_EQ(tCnv127To255[127], 255);
  // The anchor points of the squared-gain attenuation.
  EXPECT_EQ(tCnvSquareDB[0], 257);
  EXPECT_EQ(tCnvSquareDB[15], 128);
  EXPECT_EQ(tCnvSquareDB[63], 64);
  EXPECT_EQ(tCnvSquareDB[127], 32);
  EXPECT_EQ(tCnvSquareDB[255], 0);
  EXPECT_EQ(tCnvDb[0], 255);
  EXPECT_EQ(tCnvDb[255], 0);
  // One step is 0.375 dB, rounded half up: level 128 lies 5.99 dB below 255, or 15.96 steps, so
  // its entry is 16. Entry 0 has no finite decibel value and is pinned separately at 255, well
  // above the 128 of entry 1.
  for (int i = 1; i < 256; ++i) {
    const double exact = 20.0 * std::log10(255.0 / i) / 0.375;
    EXPECT_EQ(tCnvDb[i], static_cast<int>(std::floor(exact + 0.5))) << i;
    EXPECT_LE(tCnvDb[i], tCnvDb[i - 1]) << i;
  }
  EXPECT_EQ(utgd_LevelToAtt(127), 0);
  EXPECT_EQ(utgd_LevelToAtt(0), 255);
}

TEST(SharedTables, SignedFieldsReadAsTwosComplement) {
  EXPECT_EQ(utgd_tCnv8bit2compToPm128[126], 126);
  EXPECT_EQ(utgd_tCnv8bit2compToPm128[127], 128);  // the one exception
  EXPECT_EQ(utgd_tCnv8bit2compToPm128[128], -128);
  EXPECT_EQ(utgd_tCnv8bit2compToPm128[255], -1);
  EXPECT_EQ(utgd_tCnv0_127ToPm64[0], -64);
  EXPECT_EQ(utgd_tCnv0_127ToPm64[126], 62);
  EXPECT_EQ(utgd_tCnv0_127ToPm64[127], 64);
  EXPECT_EQ(utgd_tCnv3bit2compToSigned[3], 3);
  EXPECT_EQ(utgd_tCnv3bit2compToSigned[4], -4);
  EXPECT_EQ(utgd_tCnv5bit2compToSigned[16], -16);
  EXPECT_EQ(utgd_tCnv6bit2compToSigned[63], -1);
  EXPECT_EQ(utgd_tCnv7bit2compToSigned[63], 63);
  EXPECT_EQ(utgd_tCnv7bit2compToSigned[64], -64);
  EXPECT_EQ(utgd_tCnv9bit2compToSigned[255], 255);
  EXPECT_EQ(utgd_tCnv9bit2compToSigned[256], -256);
}

}  // namespace
