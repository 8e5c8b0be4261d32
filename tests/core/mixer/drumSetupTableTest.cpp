#include "core/mixer/drumSetupTable.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/mixer/CSetupData.h"

namespace {

bool allUnset(const drumSetupTable::tSetup& setup) {
  for (const auto& notes : setup) {
    for (const u8 value : notes) {
      if (value != drumSetupTable::kUnset) return false;
    }
  }
  return true;
}

// Setups share one unset table until written: copies must be deep, clearing must
// give the storage back, and equality must look at values only.
TEST(DrumSetupTableTest, CopiesClearsAndComparesByValue) {
  drumSetupTable table;
  const drumSetupTable empty;
  EXPECT_TRUE(allUnset(empty[2]));
  table[2][5][40] = 33;
  drumSetupTable copy(table);
  table[2][5][40] = 34;
  EXPECT_EQ(copy[2][5][40], 33);
  EXPECT_FALSE(copy == table);

  copy = empty;
  EXPECT_TRUE(allUnset(std::as_const(copy)[2]));
  EXPECT_TRUE(copy == empty);

  // Written back to unset, or cleared: equal to a table never written.
  table[2][5][40] = drumSetupTable::kUnset;
  EXPECT_TRUE(table == empty);
  table[1][0][0] = 9;
  table.clear(1);
  EXPECT_TRUE(table == empty);
}

// A drum parameter arriving by TQ message is written through an address: it must
// land in the state's own setup, never in the shared unset values.
TEST(DrumSetupTableTest, TqDrumParameterStaysInItsState) {
  CSetupData written(true);
  written.updateTqMulti1(tTqPrm1{48, 40, 2, 33});
  EXPECT_EQ(written.getTqPrm(48, 40, 2), 33);
  const CSetupData fresh(true);
  EXPECT_EQ(fresh.getTqPrm(48, 40, 2), 255);
  EXPECT_TRUE(allUnset(fresh.drumInst[0]));
}

}  // namespace
