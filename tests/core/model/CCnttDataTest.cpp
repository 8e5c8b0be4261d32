#include "core/model/CCnttData.h"

#include <gtest/gtest.h>

// The Ntt and on-bass views share one byte; each must keep the other's bits.
TEST(CCnttData, NttAndOnBassShareOneByte) {
  CCnttData record;
  ASSERT_EQ(record.setNtt(0xFF), kOk);
  ASSERT_EQ(record.setOnBass(3), kOk);
  u8 value = 0;
  record.getNttOnBass(value);
  EXPECT_EQ(value, 0xFF);
  ASSERT_EQ(record.setOnBass(0), kOk);
  ASSERT_EQ(record.setNtt(0x83), kOk);
  record.getNttOnBass(value);
  EXPECT_EQ(value, 0x03);
  record.getOnBass(value);
  EXPECT_EQ(value, 0);
  record.setNttOnBass(0x86);
  record.getNtt(value);
  EXPECT_EQ(value, 6);
  record.getOnBass(value);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(record.initialize(), kOk);
  EXPECT_TRUE(record == CCnttData());
}

// Every style track gets its own default; a track past 15 must not read past the
// table and leaves a zeroed record.
TEST(CCnttData, DefaultsFollowTheTrack) {
  const u8 expected[16] = {6, 6, 3, 7, 7, 7, 7, 7, 6, 6, 3, 7, 7, 7, 7, 7};
  for (u8 track = 0; track < 16; ++track) {
    CCnttData record;
    ASSERT_EQ(record.setDefault(track), kOk);
    u8 trkNo = 0, ntt = 0;
    record.getTrkNo(trkNo);
    record.getNttOnBass(ntt);
    EXPECT_EQ(trkNo, track);
    EXPECT_EQ(ntt, expected[track]) << int(track);
  }
  CCnttData record;
  record.setDefault(10);
  EXPECT_EQ(record.setDefault(16), failStep(2));
  EXPECT_TRUE(record == CCnttData());
}
