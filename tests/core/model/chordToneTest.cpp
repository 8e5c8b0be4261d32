/*
 * Checks the chord-tone table and the harmonic tests that go with it. The table is compared entry
 * by entry with a written-out copy, including the fallback outside its bounds. The remaining tests
 * work with small chords and check whether one chord's tones contain another's, whether a chord
 * fits a scale in a given key, and whether the root changes near a tick. Roots are codes with the
 * accidental in the high nibble and the letter in the low one.
 */
#include <gtest/gtest.h>

#include "core/model/infoCommonDecorator.h"
#include "core/model/nameTables.h"
#include "tests/core/model/splitText.h"

namespace {

using D = infoCommonDecorator;

// The chord-tone table as the chord detection defines it: per type, the entry
// of each interval 0-11 above the root (1 chord tone, 2 tension, 3 neither).
constexpr const char* kTable[] = {
    "1 3 2 3 1 3 3 1 3 2 3 3", "1 3 2 3 1 3 3 1 3 1 3 2", "1 3 2 3 1 3 3 1 3 2 3 1",
    "1 3 2 3 1 3 1 1 3 2 3 1", "1 3 1 3 1 3 3 1 3 2 3 3", "1 3 1 3 1 3 3 1 3 2 3 1",
    "1 3 1 3 1 3 3 1 3 1 3 2", "1 3 2 3 1 3 2 3 1 3 2 3", "1 3 2 1 3 2 3 1 3 3 3 3",
    "1 3 2 1 3 2 3 1 3 1 3 3", "1 3 3 1 3 2 3 1 3 3 1 3", "1 2 3 1 3 2 1 3 3 3 1 3",
    "1 3 1 1 3 2 3 1 3 3 3 3", "1 3 1 1 3 2 3 1 3 3 1 3", "1 3 2 1 3 1 3 1 3 3 1 3",
    "1 3 2 1 3 2 3 1 3 3 3 1", "1 3 1 1 3 2 3 1 3 3 3 1", "1 3 3 1 3 2 1 3 3 3 3 3",
    "1 3 2 1 3 2 1 3 2 1 3 2", "1 3 3 3 1 3 3 1 3 3 1 3", "1 3 3 3 3 1 3 1 3 3 1 3",
    "1 3 2 3 1 3 1 3 3 3 1 3", "1 3 1 3 1 3 3 1 3 3 1 3", "1 3 2 3 1 3 1 1 3 3 1 3",
    "1 3 2 3 1 3 3 1 3 1 1 3", "1 1 3 3 1 3 3 1 3 3 1 3", "1 2 3 3 1 2 3 1 1 3 1 3",
    "1 3 3 1 1 3 2 1 3 3 1 3", "1 3 2 3 1 2 3 3 1 2 3 1", "1 3 2 3 1 3 2 3 1 3 1 3",
    "1 3 3 3 3 3 3 3 3 3 3 3", "1 3 3 3 3 3 3 1 3 3 3 3", "1 3 2 3 3 1 3 1 3 3 3 3",
    "1 3 1 3 2 3 3 1 3 2 3 3", "3 3 3 3 3 3 3 3 3 3 3 3", "1 3 2 3 1 3 1 2 3 2 3 1",
    "1 3 2 3 1 3 1 3 3 3 3 3", "1 2 3 1 2 3 1 2 3 2 3 1", "1 1 3 1 3 3 3 3 3 3 3 3",
    "1 1 3 3 3 3 1 3 3 3 3 3", "1 1 3 3 3 3 3 1 3 3 3 3", "1 1 3 3 3 3 3 3 3 3 1 3",
    "1 3 1 3 1 3 3 3 3 3 3 3", "1 3 3 1 3 3 3 3 3 3 3 3", "1 3 3 3 1 3 3 3 3 3 3 3",
    "1 3 3 3 3 1 3 3 3 3 3 3", "1 3 3 3 3 3 1 3 3 3 3 3", "1 3 3 3 3 3 3 3 1 3 3 3",
    "1 3 3 3 3 3 3 3 3 1 3 3", "1 3 3 3 3 3 3 3 3 3 1 3", "1 3 3 3 3 3 3 3 3 3 3 1",
    "1 3 1 3 3 3 3 1 3 3 3 3", "1 3 3 1 3 3 3 3 3 3 1 3", "1 3 3 1 3 3 3 3 3 3 3 1",
    "1 3 3 3 1 3 3 3 3 3 1 3", "1 3 3 3 1 3 3 3 3 3 3 1", "1 3 3 3 3 3 1 3 3 3 1 3",
    "1 3 3 3 3 3 3 1 3 3 1 3", "1 3 3 3 3 3 3 1 3 3 3 1"};
// The test below indexes this array by chord type up to kChordTypeCount, so a missing row would be
// read past the end.
static_assert(std::size(kTable) == kChordTypeCount);

TEST(ChordTone, TableMatchesEveryTypeAndInterval) {
  for (u8 type = 0; type < kChordTypeCount; ++type) {
    const auto entries = splitText(kTable[type], ' ');
    // Stops before the inner loop if a row is malformed, since that loop reads twelve entries
    // without checking.
    ASSERT_EQ(entries.size(), 12u);
    for (u8 interval = 0; interval < 12; ++interval) {
      EXPECT_EQ(D::getChordTbl(type, interval), std::stoi(entries[interval]))
          << chordTypeName[type] << " interval " << int(interval);
    }
  }
}

// The first two lines are inside the table: a tension, and type 34, which has no chord tone even
// on its root. Type 59 and interval 12 are the first values past the end, and both give 3, the
// same answer as an interval that is neither tone nor tension.
TEST(ChordTone, OutsideTheTableIsNoChordTone) {
  EXPECT_EQ(D::getChordTbl(0, 9), 2);
  EXPECT_EQ(D::getChordTbl(34, 0), 3);
  EXPECT_EQ(D::getChordTbl(59, 0), 3);
  EXPECT_EQ(D::getChordTbl(255, 0), 3);
  EXPECT_EQ(D::getChordTbl(0, 12), 3);
  EXPECT_EQ(D::getChordTbl(0, 255), 3);
}

// High nibble 3 is a natural and 2 a flat; low nibbles 1 to 7 are C to B. So 0x27 is 2 for flat
// and 7 for B.
constexpr u8 kC = 0x31;
constexpr u8 kD = 0x32;
constexpr u8 kG = 0x35;
constexpr u8 kA = 0x36;
constexpr u8 kBb = 0x27;

tChord chord(u8 root, u8 type) {
  return tChord{0, root, type, kChordRootNone, kChordTypeNone};
}

// Bit 0 of flags means the tones of a lie within b, bit 1 that those of b lie within a. Equal
// chords set both and give 3.
struct SuperSubCase {
  const char* what;
  tChord a, b;
  u8 flags;
};

class SuperSub : public testing::TestWithParam<SuperSubCase> {};

TEST_P(SuperSub, SetsContainmentBits) {
  // Starts with unrelated bits set, so a check that only adds bits or leaves the value untouched
  // fails.
  u8 flags = 99;
  D::checkSuperSub(GetParam().a, GetParam().b, flags);
  EXPECT_EQ(flags, GetParam().flags);
}

// Tones are compared as pitches, not as intervals: Am7 is A C E G and so contains C E G despite
// the other root. Type 34 has no tones, and an empty set lies within any chord, which gives 1.
// Types outside the table give 0 instead.
INSTANTIATE_TEST_SUITE_P(
    Pairs, SuperSub,
    testing::Values(SuperSubCase{"C in Cmaj7", chord(kC, 0), chord(kC, 2), 1},
                    SuperSubCase{"C and C", chord(kC, 0), chord(kC, 0), 3},
                    SuperSubCase{"C in Am7", chord(kC, 0), chord(kA, 10), 1},
                    SuperSubCase{"Am7 over C", chord(kA, 10), chord(kC, 0), 2},
                    SuperSubCase{"C and D", chord(kC, 0), chord(kD, 0), 0},
                    SuperSubCase{"no chord in C", chord(kC, 34), chord(kC, 0), 1},
                    SuperSubCase{"type 59", chord(kC, 59), chord(kC, 0), 0},
                    SuperSubCase{"type none", chord(kC, 0), chord(kC, kChordTypeNone), 0},
                    SuperSubCase{"Bb7 and Bb", chord(kBb, 19), chord(kBb, 0), 2}),
    [](const testing::TestParamInfo<SuperSubCase>& info) {
      // Test names accept letters, digits and underscores, so spaces are replaced. Other
      // punctuation in a case text would not be accepted, and two cases must not share a text.
      std::string name = info.param.what;
      for (char& c : name) c = c == ' ' ? '_' : c;
      return name;
    });

TEST(ChordTone, SubOfScaleIgnoresTensions) {
  // Indexed by semitones above the key. For D major in key 7, D, F# and A fall on 7, 11 and 2,
  // which are all set; in key 0 the F# falls on 6, which is not. Type 34 fits because it has no
  // tone to fail, while type 59 is rejected.
  const std::array<u8, 12> major = {1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1};
  EXPECT_TRUE(D::isSubOfScale(major, 0, chord(kD, 8)));
  EXPECT_FALSE(D::isSubOfScale(major, 0, chord(kD, 0)));
  EXPECT_TRUE(D::isSubOfScale(major, 0, chord(kC, 5)));   // Maj9: the 9th is a chord tone in C
  EXPECT_TRUE(D::isSubOfScale(major, 7, chord(kD, 0)));   // D major in G major
  EXPECT_TRUE(D::isSubOfScale(major, 19, chord(kD, 0)));  // key taken modulo 12
  EXPECT_TRUE(D::isSubOfScale(major, 0, chord(kG, 0)));
  EXPECT_FALSE(D::isSubOfScale(major, 0, chord(kC, 59)));
  EXPECT_TRUE(D::isSubOfScale(major, 0, chord(kD, 34)));
}

// The window runs from tick - range up to, but not including, tick + range.
struct RootChangeCase {
  const char* what;
  std::vector<tChord> chords;
  u64 tick, range;
  bool expected;
};

class RootChange : public testing::TestWithParam<RootChangeCase> {};

TEST_P(RootChange, LooksInsideTheWindow) {
  EXPECT_EQ(D::isChdRootChang(GetParam().chords, GetParam().tick, GetParam().range),
            GetParam().expected);
}

// A root in the window is compared with the one before it, and with C when there is none: a lone C
// is no change, a lone G is. A new type on the same root does not count. Both ends must saturate:
// 100 - 480 would wrap to a huge start, and UINT64_MAX - 5 + 100 to an end below the start, and
// either would lose the chord.
INSTANTIATE_TEST_SUITE_P(
    Lists, RootChange,
    testing::Values(
        RootChangeCase{"single C inside", {{960, kC, 0, 127, 127}}, 960, 480, false},
        RootChangeCase{"single G inside", {{960, kG, 0, 127, 127}}, 960, 480, true},
        RootChangeCase{
            "none in window", {{0, kG, 0, 127, 127}, {4000, kA, 0, 127, 127}}, 1920, 480, false},
        RootChangeCase{"window end excluded", {{2400, kG, 0, 127, 127}}, 1920, 480, false},
        RootChangeCase{"window start included", {{1440, kG, 0, 127, 127}}, 1920, 480, true},
        RootChangeCase{"same root as before window",
                       {{0, kG, 0, 127, 127}, {1900, kG, 8, 127, 127}},
                       1920,
                       480,
                       false},
        RootChangeCase{"start clamped at 0", {{0, kA, 0, 127, 127}}, 100, 480, true},
        RootChangeCase{
            "end near the top", {{UINT64_MAX - 1, kA, 0, 127, 127}}, UINT64_MAX - 5, 100, true},
        RootChangeCase{"empty list", {}, 0, 100, false}),
    [](const testing::TestParamInfo<RootChangeCase>& info) {
      std::string name = info.param.what;
      for (char& c : name) c = c == ' ' ? '_' : c;
      return name;
    });

}  // namespace
