/*
 * Checks the chord lookup tables against chd_tPatterns by walking through the 12-bit pitch-class
 * sets, in which bit n stands for pitch class n. A rotation helper moves an interval pattern to
 * each root, and the result is used as the index into both tables. One table gives the chord type;
 * the other packs the number of notes into the high nibble and the root into the low one.
 */
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "engine/chd/internal/chdTables.h"

namespace {

using namespace fw;

// Bits pushed past bit 11 come back at the bottom: 0x091 moved by 5 gives 0x221. steps must not
// exceed 12, or the unsigned count of the right shift wraps.
u16 rotateUp(u16 set, unsigned steps) {
  return static_cast<u16>(((set << steps) | (set >> (12 - steps))) & 0xFFF);
}

// Checked by brute force over all 4096 sets, independently of how the table is built:
// a set with two owners would make identification depend on the build order.
TEST(ChdLookupTables, EverySetOfThreeToSixIsAtMostOnePatternAndFindsItsType) {
  for (unsigned set = 0; set < 4096; ++set) {
    const int count = std::popcount(set);
    if (count < 3) continue;
    int owners = 0;
    unsigned ownerIndex = 0;
    unsigned smallestRoot = 0;
    for (unsigned p = 0; p < chd_tPatterns.size(); ++p) {
      for (unsigned root = 0; root < 12; ++root) {
        if (rotateUp(chd_tPatterns[p].intervals, root) != set) continue;
        ++owners;
        ownerIndex = p;
        smallestRoot = root;
        // Symmetric patterns match at several roots, as 0x111 returns to itself every 4 steps.
        // Stopping at the first match counts the pattern once and keeps the smallest root.
        break;
      }
    }
    // Ends the test on failure, because ownerIndex and smallestRoot can describe only one owner.
    ASSERT_LE(owners, 1) << "set " << set;
    if (owners == 0) {
      EXPECT_EQ(CHD_T_DCTROOT[set], kChdUnknown) << "set " << set;
      EXPECT_EQ(CHD_T_DCTTYPE[set], kChdUnknown) << "set " << set;
    } else {
      EXPECT_EQ(CHD_T_DCTTYPE[set], chd_tPatterns[ownerIndex].type) << "set " << set;
      EXPECT_EQ(CHD_T_DCTROOT[set], 16 * count + smallestRoot) << "set " << set;
    }
  }
}

TEST(ChdLookupTables, EveryThreeKeySetIsKnown) {
  for (unsigned set = 0; set < 4096; ++set) {
    if (std::popcount(set) == 3) {
      EXPECT_NE(CHD_T_DCTTYPE[set], kChdUnknown) << "set " << set;
    }
  }
}

struct SymmetricCase {
  const char* name;
  u8 type;
  u16 intervals;
  unsigned period;  // the chord repeats every `period` semitones
};

class ChdSymmetricChords : public ::testing::TestWithParam<SymmetricCase> {};

TEST_P(ChdSymmetricChords, CarrySmallestRoot) {
  const SymmetricCase& c = GetParam();
  for (unsigned root = 0; root < 12; ++root) {
    const u16 set = rotateUp(c.intervals, root);
    EXPECT_EQ(CHD_T_DCTTYPE[set], c.type) << c.name << " at " << root;
    // An augmented chord on 5 is the set 0x222, the same as on 1, so the low nibble is 5 % 4 = 1.
    EXPECT_EQ(CHD_T_DCTROOT[set] & 0x0F, root % c.period) << c.name << " at " << root;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, ChdSymmetricChords,
    ::testing::Values(
        SymmetricCase{.name = "aug", .type = kChdAug, .intervals = 0x111, .period = 4},
        SymmetricCase{.name = "dim7", .type = kChdDim7, .intervals = 0x249, .period = 3},
        SymmetricCase{.name = "sevenFlat5", .type = kChd7b5, .intervals = 0x451, .period = 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChdLookupTables, FewerThanThreePitchClassesCarryTheirCountAndRoot) {
  EXPECT_EQ(CHD_T_DCTROOT[0], kChdUnknown);
  EXPECT_EQ(CHD_T_DCTTYPE[0], kChdUnknown);
  for (unsigned x = 0; x < 12; ++x) {
    EXPECT_EQ(CHD_T_DCTROOT[1u << x], 16 + x);
    EXPECT_EQ(CHD_T_DCTTYPE[1u << x], kChdUnknown);
    for (unsigned y = x + 1; y < 12; ++y) {
      const unsigned set = 1u << x | 1u << y;
      // Up to a tritone the lower key is the root, beyond it the upper one.
      const unsigned root = y - x <= 6 ? x : y;
      // Pitch classes 0 and 5 give 32 + 0 = 32, while 0 and 7 give 32 + 7 = 39.
      EXPECT_EQ(CHD_T_DCTROOT[set], 32 + root) << x << "," << y;
      EXPECT_EQ(CHD_T_DCTTYPE[set], kChdUnknown);
    }
  }
}

}  // namespace
