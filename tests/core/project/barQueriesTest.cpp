/*
 * Checks bar-level queries over hand-built lists: the numerator in force at each bar line, whether
 * a span of bars holds notes, and the grid length that a quantize setting gives. Bar lines and
 * signatures are absolute times, and a bar's index in the bar line list also selects its note
 * count. Expected values follow from the literals in each test, and no state passes between tests.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/model/infoCommonDecorator.h"
#include "core/model/tQntData.h"
#include "core/project/CDistributeInfo.h"
#include "core/project/CTrkInfo.h"
#include "core/project/tMasterInfo.h"

namespace {

using icd = infoCommonDecorator;

tTS sig(u64 time, u8 numerator, u8 denominator) {
  return {.time = time, .numerator = numerator, .denominator = denominator};
}

TEST(MakeTSNbyBar, AppendsTheNumeratorInForceAtEachBar) {
  tMasterInfo master;
  master.division = 480;
  master.barLine = {0, 1920, 3840, 5280, 6720};
  master.ts = {sig(1920, 3, 4), sig(3840, 6, 8), sig(6720, 5, 0)};
  // The 9 already present must stay in front, because results are appended. The bar at 5280 has no
  // signature of its own and keeps the 6 set at 3840.
  std::vector<int> numerators = {9};
  EXPECT_EQ(icd::makeTSNbyBar(master, numerators), kOk);
  EXPECT_EQ(numerators, (std::vector<int>{9, 4, 3, 6, 6, 4}))
      << "4 before the first signature and for a denominator of 0";
  master.ts.clear();
  // Without this the five new values would follow the six from the first call.
  numerators.clear();
  icd::makeTSNbyBar(master, numerators);
  EXPECT_EQ(numerators, (std::vector<int>{4, 4, 4, 4, 4}));
}

// A project may store its meters out of time order: each bar takes the meter the walk of the
// list stops at, where a plain search of the list finds 2/4 for the bar at 1920.
TEST(MakeTSNbyBar, ReadsMetersOutOfOrderAsTheWalkDoes) {
  tMasterInfo master;
  master.division = 480;
  master.barLine = {0, 1920, 3840, 5000, 5760, 6000, 7440};
  master.ts = {sig(0, 4, 4), sig(5000, 3, 4), sig(1920, 2, 4), sig(6000, 6, 8)};
  std::vector<int> numerators;
  EXPECT_EQ(icd::makeTSNbyBar(master, numerators), kOk);
  // At 1920 the walk halts before the entry for 5000, so 4 stays. At 5000 it passes both 5000 and
  // the later-stored 1920, ending on 2. At 6000 it reaches 6.
  EXPECT_EQ(numerators, (std::vector<int>{4, 4, 4, 2, 2, 6, 6}));
}

struct AreaCase {
  const char* what;
  // Bar indices, with end excluded; from and to below bound the bar's start time in the same
  // half-open way.
  u64 first;
  u64 end;
  u64 from;
  u64 to;
  bool exists;
};

class ExistNoteInArea : public testing::TestWithParam<AreaCase> {};

// Bars at 0, 1920, 3840, 5760; notes only in the bar at 3840.
TEST_P(ExistNoteInArea, LooksAtBarsStartingInTheRange) {
  const AreaCase& c = GetParam();
  const std::vector<u64> bars = {0, 1920, 3840, 5760};
  std::vector<tCountNote> counts(4);
  counts[2].numNote = 3;
  EXPECT_EQ(icd::existNoteInArea(c.first, c.end, c.from, c.to, bars, counts), c.exists) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExistNoteInArea,
    testing::Values(AreaCase{"all bars", 0, 4, 0, 10000, true},
                    AreaCase{"end excludes the bar", 0, 2, 0, 10000, false},
                    AreaCase{"to excludes its bar line", 0, 4, 0, 3840, false},
                    AreaCase{"from skips earlier bars", 0, 4, 3841, 10000, false},
                    AreaCase{"first at or after end", 3, 2, 0, 10000, false},
                    // Fault guarded: indices past the lists were read.
                    AreaCase{"end past the lists", 3, 1000, 0, u64{1} << 40, false},
                    AreaCase{"first past the lists", 500, 1000, 0, 10000, false}));

TEST(ExistNoteInArea, BoundsByTheShorterList) {
  const std::vector<u64> bars = {0, 1920, 3840};
  std::vector<tCountNote> counts(2);
  // Bar 1 is the last with both a line and a count; index 2 has a line only and must not be read.
  counts[1].numNote = 1;
  EXPECT_TRUE(icd::existNoteInArea(0, 3, 0, 10000, bars, counts));
  counts[1].numNote = 0;
  EXPECT_FALSE(icd::existNoteInArea(0, 3, 0, 10000, bars, counts));
}

TEST(GetMinimumQntLength, IsTheGridOfTheSetting) {
  const std::vector<CTrkInfo> tracks(16);
  tQntData setting;
  setting.qntLen = 4;
  // Setting 4 gives half the division, 240 of 480; setting 7 below gives the full 960.
  EXPECT_EQ(icd::getMinimumQntLength(tracks, 0xFFFF, 480, {}, setting), 240u);
  setting.qntLen = 7;
  EXPECT_EQ(icd::getMinimumQntLength(tracks, 0, 960, {{0, 3, 4}}, setting), 960u);
}

}  // namespace
