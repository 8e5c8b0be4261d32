/*
 * Pins which quantize setting a track gets: its own when the section holds a record for it,
 * otherwise the caller's fallback. The expected values are made by running the chosen setting
 * through convertQntPrm, so the tests fix the choice and not the converted numbers.
 */
#include "core/project/sectionQntPrm.h"

#include <gtest/gtest.h>

#include "core/project/CSecInfo.h"

namespace {

bool sameParams(const tQntPrmForWrk& a, const tQntPrmForWrk& b) {
  return a.qntEnable == b.qntEnable && a.qntBase == b.qntBase && a.slitBefore == b.slitBefore &&
         a.slitAfter == b.slitAfter;
}

tQntPrmForWrk paramsOf(u16 division, const tQntData& setting) {
  tQntPrmForWrk out;
  convertQntPrm(division, setting, out);
  return out;
}

TEST(SectionQntPrm, EachTrackFromItsOwnSettingOrTheFallback) {
  const tQntData fallback{true, 2, 0, 0};
  CSecInfo section;
  section.trkInfo.resize(16);
  for (int ch = 0; ch < 16; ++ch) {
    // Slit and offset ratios 1 and 2 differ from the fallback's zeros, so no track's setting
    // equals the fallback, even where ch 2 shares its enable flag and length.
    section.trkInfo[ch].asgn.qnt = {ch % 2 == 0, static_cast<u64>(ch % 12), 1, 2};
  }
  tQntPrmForWrk out[16];
  getQntPrmEachTrk(480, section, fallback, out);
  for (int ch = 0; ch < 16; ++ch) {
    EXPECT_TRUE(sameParams(out[ch], paramsOf(480, section.trkInfo[ch].asgn.qnt))) << ch;
  }

  section.trkInfo.clear();
  getQntPrmEachTrk(960, section, fallback, out);
  for (const tQntPrmForWrk& p : out) EXPECT_TRUE(sameParams(p, paramsOf(960, fallback)));
}

// A track number of 128 or more must not be read as a negative index.
TEST(SectionQntPrm, TrackPastTheRecordsUsesTheFallback) {
  const tQntData fallback{true, 5, 1, 1};
  CSecInfo section;
  section.trkInfo.resize(3);
  section.trkInfo[2].asgn.qnt = {false, 9, 0, 0};
  // Tracks 0 to 2 have records, so 3 is the first without one; 127 and 128 straddle the signed
  // 8-bit limit, where 128 would become -128 and 255 would become -1.
  for (u8 trk : {u8{3}, u8{127}, u8{128}, u8{255}}) {
    tQntPrmForWrk out;
    getQntPrm(trk, 480, section, fallback, out);
    EXPECT_TRUE(sameParams(out, paramsOf(480, fallback))) << int(trk);
  }
  tQntPrmForWrk out;
  getQntPrm(2, 480, section, fallback, out);
  EXPECT_TRUE(sameParams(out, paramsOf(480, section.trkInfo[2].asgn.qnt)));
}

}  // namespace
