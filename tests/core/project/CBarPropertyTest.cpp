/*
 * Tests the per-bar flags and the melody label of CBarProperty, mainly how writes change the
 * length of the bar list. A table of member pointers runs the same two tests on each flag, and the
 * plain tests after it cover growth, an empty list and the label.
 */
#include "core/project/CBarProperty.h"

#include <gtest/gtest.h>

namespace {

// One row per flag: a set, reset or clear-all that touched another flag's byte
// would show up in the cross checks below.
struct FlagOps {
  const char* name;
  void (CBarProperty::*set)(int);
  void (CBarProperty::*reset)(int);
  void (CBarProperty::*resetAll)();
  bool (CBarProperty::*is)(int) const;
};

// The row names become the test name suffixes, so they have to stay unique and free of spaces.
const FlagOps kFlags[] = {
    {"irregularMeter", &CBarProperty::setIrregularMeterBar, &CBarProperty::resetIrregularMeterBar,
     &CBarProperty::resetIrregularMeterBarAll, &CBarProperty::isIrregularMeterBar},
    {"count", &CBarProperty::setCountBar, &CBarProperty::resetCountBar,
     &CBarProperty::resetCountBarAll, &CBarProperty::isCountBar},
    {"tempoDiff", &CBarProperty::setTempoDiffBar, &CBarProperty::resetTempoDiffBar,
     &CBarProperty::resetTempoDiffBarAll, &CBarProperty::isTempoDiffBar},
    {"dbc", &CBarProperty::setDbcBar, &CBarProperty::resetDbcBar, &CBarProperty::resetDbcBarAll,
     &CBarProperty::isDbcBar},
    {"inst", &CBarProperty::setInstBar, &CBarProperty::resetInstBar, &CBarProperty::resetInstBarAll,
     &CBarProperty::isInstBar},
    {"intro", &CBarProperty::setIntroBar, &CBarProperty::resetIntroBar,
     &CBarProperty::resetIntroBarAll, &CBarProperty::isIntroBar},
    {"ending", &CBarProperty::setEndingBar, &CBarProperty::resetEndingBar,
     &CBarProperty::resetEndingBarAll, &CBarProperty::isEndingBar},
};

class CBarPropertyFlag : public ::testing::TestWithParam<FlagOps> {};

TEST_P(CBarPropertyFlag, GrowsOnSetAndResetAndKeepsOtherFlags) {
  const FlagOps& f = GetParam();
  CBarProperty bars;
  (bars.*f.set)(3);
  EXPECT_EQ(bars.size(), 4u);
  EXPECT_TRUE((bars.*f.is)(3));
  EXPECT_FALSE((bars.*f.is)(2));
  for (const FlagOps& other : kFlags) {
    // The query pointer identifies the row, so the flag under test is left out of the cross check.
    if (other.is != f.is) {
      EXPECT_FALSE((bars.*other.is)(3)) << other.name;
    }
  }
  // A reset past the end grows the list too, with clear records.
  (bars.*f.reset)(6);
  EXPECT_EQ(bars.size(), 7u);
  EXPECT_FALSE((bars.*f.is)(6));

  (bars.*f.set)(5);
  (bars.*f.resetAll)();
  // Clearing a flag in all bars keeps the records: the size stays 7 although bars 3 and 5 both
  // lose the flag.
  EXPECT_EQ(bars.size(), 7u);
  EXPECT_FALSE((bars.*f.is)(3));
  EXPECT_FALSE((bars.*f.is)(5));
}

TEST_P(CBarPropertyFlag, OutsideTheListIsFalse) {
  const FlagOps& f = GetParam();
  CBarProperty bars;
  (bars.*f.set)(0);
  EXPECT_FALSE((bars.*f.is)(-1));
  EXPECT_FALSE((bars.*f.is)(1));
  (bars.*f.set)(-2);
  // Setting a negative bar is ignored, so the list keeps the one record made for bar 0.
  EXPECT_EQ(bars.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EveryFlag, CBarPropertyFlag, ::testing::ValuesIn(kFlags),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CBarProperty, CountBarPastTheEndGrowsWithClearRecords) {
  CBarProperty bars;
  bars.setCountBar(1);
  const int size = static_cast<int>(bars.size());
  // With bar 1 set the size is 2, so this sets bar 7 and the list must grow to 8. Bars 2 to 6 are
  // the new records that have to stay clear.
  bars.setCountBar(size + 5);
  EXPECT_EQ(bars.size(), static_cast<size_t>(size + 6));
  for (int b = size; b < size + 5; ++b) EXPECT_FALSE(bars.isCountBar(b)) << b;
  EXPECT_TRUE(bars.isCountBar(size + 5));
  EXPECT_FALSE(bars.isCountBar(size + 6));
}

TEST(CBarProperty, ClearAllOnAnEmptyListStaysEmpty) {
  CBarProperty bars;
  bars.resetDbcBarAll();
  bars.resetMeloAlncLabelAll();
  EXPECT_EQ(bars.size(), 0u);
}

TEST(CBarProperty, MelodyLabelGrowsTheListAndLeavesFlags) {
  CBarProperty bars;
  bars.setDbcBar(1);
  // Writing a label at bar 4 grows the list from 2 to 5 records, and the new ones must not carry
  // the flag set on bar 1.
  bars.setMeloAlncLabel(4, 7, 9);
  EXPECT_EQ(bars.size(), 5u);
  EXPECT_TRUE(bars.isDbcBar(1));
  EXPECT_FALSE(bars.isDbcBar(4));
  // Clearing the labels must leave both the flags and the list length alone.
  bars.resetMeloAlncLabelAll();
  EXPECT_TRUE(bars.isDbcBar(1));
  EXPECT_EQ(bars.size(), 5u);
}

}  // namespace
