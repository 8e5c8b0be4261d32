/*
 * Pins small conversion functions with literal tables of inputs and results: section numbers
 * against Cc03 codes and a default order, quantise settings against grids and windows in ticks,
 * tempo against a 50 ms tick count, root notes against PV bytes, and note conversion modes against
 * selection items. The tests are independent of each other and keep no state between them. Besides
 * the normal rows, they fix what each function returns for input outside its table, since callers
 * get a fallback value there and not an error.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "core/model/cc03Section.h"
#include "core/model/noteConvSel.h"
#include "core/model/tQntData.h"

namespace {

// One row serves four lookups. Section 8, for example, has code 3 and position 0, so position 0 of
// the default order has to give code 3.
struct SectionRow {
  u8 section;
  u8 code;
  u8 position;
};

// The section table: number, Cc03 code and position in the default order.
constexpr std::array<SectionRow, 20> kSections = {{
    {0, 0, 2},    {1, 6, 4},    {2, 12, 6},  {3, 18, 8},   {4, 1, 1},    {5, 7, 3},    {6, 13, 5},
    {7, 19, 7},   {8, 3, 0},    {9, 9, 11},  {10, 15, 13}, {11, 21, 15}, {12, 4, 10},  {13, 10, 12},
    {14, 16, 14}, {15, 22, 19}, {16, 2, 16}, {17, 8, 9},   {18, 14, 17}, {19, 20, 18},
}};

TEST(Cc03Section, TableHoldsBothWays) {
  for (const SectionRow& row : kSections) {
    EXPECT_EQ(convFromSectionToCc03(row.section), row.code);
    EXPECT_EQ(convFromCc03ToSection(row.code), row.section);
    EXPECT_EQ(convSectionToDefaultOrder(row.section), row.position);
    EXPECT_EQ(getDefaultCc03Oder(row.position), row.code);
  }
}

TEST(Cc03Section, CodesAndNumbersOutsideTheTable) {
  // The codes run from 0 to 22 in groups of five with a gap after each; 5, 11, 17 and 23 are those
  // gaps, so a plain range check wouldn't reject them.
  for (int code : {5, 11, 17, 23, 127, 255}) {
    EXPECT_EQ(convFromCc03ToSection(static_cast<u8>(code)), -1) << code;
  }
  EXPECT_EQ(convFromSectionToCc03(20), 255);
  // The low 32 bits of this number are zero. If the argument were narrowed before the range check,
  // it would pass as section 0 and return code 0.
  EXPECT_EQ(convFromSectionToCc03(u64{1} << 40), 255);
  EXPECT_EQ(getDefaultCc03Oder(20), 255);
  EXPECT_EQ(convSectionToDefaultOrder(20), 255);
  // A set drops repeats, so 20 entries mean that no two positions lead to the same section.
  std::set<s64> visited;
  for (u8 position = 0; position < 20; ++position) {
    visited.insert(convFromCc03ToSection(getDefaultCc03Oder(position)));
  }
  EXPECT_EQ(visited.size(), 20u) << "the default order visits every section once";
}

struct GridCase {
  u16 division;
  u8 index;
  u16 grid;
};

class QntBase : public testing::TestWithParam<GridCase> {};

// Index 0 is a sixth of the division and 11 is three times it. The division is clamped first: 30
// counts as 48 and 3840 as 1920, as index 7, one whole division, shows. An index past 11 falls
// back to a quarter of the clamped division, so 480 gives 120 and 30 gives 48 / 4 = 12.
TEST_P(QntBase, ScalesWithTheClampedDivision) {
  EXPECT_EQ(getQntBase(GetParam().division, GetParam().index), GetParam().grid);
}

INSTANTIATE_TEST_SUITE_P(Cases, QntBase,
                         testing::Values(GridCase{480, 0, 80}, GridCase{480, 11, 1440},
                                         GridCase{960, 4, 480}, GridCase{1920, 7, 1920},
                                         GridCase{96, 0, 16}, GridCase{30, 7, 48},
                                         GridCase{3840, 7, 1920}, GridCase{480, 12, 120},
                                         GridCase{30, 200, 12}, GridCase{480, 2, 180},
                                         GridCase{480, 9, 640}));

struct WindowCase {
  const char* name;
  // Filled in the order enable, length index, slit ratio, offset ratio.
  tQntData setting;
  u16 grid;
  u64 before;
  u64 after;
};

class QntWindows : public testing::TestWithParam<WindowCase> {};

// HardBackward is switched off yet expects full windows: grid and windows are worked out whatever
// the enable flag says.
TEST_P(QntWindows, AtDivision480) {
  tQntPrmForWrk out;
  convertQntPrm(480, GetParam().setting, out);
  EXPECT_EQ(out.qntEnable, GetParam().setting.qntEnable ? 1 : 0);
  EXPECT_EQ(out.qntBase, GetParam().grid);
  EXPECT_EQ(out.slitBefore, GetParam().before);
  EXPECT_EQ(out.slitAfter, GetParam().after);
}

// With length index 4 the grid is 240, and hard and centred gives 40% of it, 96, on each side.
// Backward and forward mirror each other with 182 and 9, which add up to 191, one tick less than
// 96 + 96. Length 256 has a low byte of 0, so it acts as index 0 with grid 80 and windows of 32.
INSTANTIATE_TEST_SUITE_P(
    Cases, QntWindows,
    testing::Values(WindowCase{"HardCenter", {true, 4, 1, 0}, 240, 96, 96},
                    WindowCase{"HardBackward", {false, 4, 1, 1}, 240, 182, 9},
                    WindowCase{"HardForward", {true, 4, 1, 2}, 240, 9, 182},
                    WindowCase{"SoftCenter", {true, 4, 0, 0}, 240, 31, 31},
                    WindowCase{"UnknownOffsetIsBackward", {true, 4, 1, 7}, 240, 182, 9},
                    WindowCase{"UnknownSlitIsHard", {true, 4, 9, 0}, 240, 96, 96},
                    WindowCase{"LowByteOfLength", {true, 256, 1, 0}, 80, 32, 32}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QntWindows, DistributionUsesHalfTheGrid) {
  tQntPrmForWrk out;
  // Index 2 gives a grid of 180 at this division, halved here to 90. The windows follow the halved
  // grid: 40% of 90 is 36, where the full grid would give 72.
  convertDistPrm(480, tQntData{true, 2, 1, 0}, out);
  EXPECT_EQ(out.qntBase, 90);
  EXPECT_EQ(out.slitBefore, 36u);
  EXPECT_EQ(out.slitAfter, 36u);
  EXPECT_EQ(tQntData{}.qntLen, 4u) << "default 8th, hard, backward, off";
  EXPECT_EQ(tQntData{}.qntSlitRatio, 1);
  EXPECT_EQ(tQntData{}.qntOffsetRatio, 1);
  EXPECT_FALSE(tQntData{}.qntEnable);
}

// The expected values follow division * bpm / 1200, as a minute holds 1200 spans of 50 ms. A tempo
// of 500000 microseconds is 120 bpm, so 480 * 120 / 1200 = 48. The bpm is a whole number, so a
// tempo just above 60000000 becomes 0 bpm and yields 0 ticks.
TEST(Fifty, MillisecondsInTicks) {
  EXPECT_EQ(get50msecTick(480, 500000), 48u);
  EXPECT_EQ(get50msecTick(960, 600000), 80u);
  EXPECT_EQ(get50msecTick(480, 461538), 480u * 130 / 1200) << "bpm truncated first";
  EXPECT_EQ(get50msecTick(480, 60000001), 0u);
  // A tempo of 0 lies outside the domain; it must not divide by zero.
  EXPECT_EQ(get50msecTick(480, 0), 0u);
}

// The low digit picks the letter, 1 for C up to 7 for B, and the high digit the accidental, with 3
// as natural and 4 as sharp. Writing only uses those two. Reading also takes flats: 0x27 is B
// lowered by one, 10, and 0x13 is E lowered by two, 2.
TEST(PvRoot, SharpsOutAndAnySpellingIn) {
  constexpr std::array<u8, 12> kPv = {0x31, 0x41, 0x32, 0x42, 0x33, 0x34,
                                      0x44, 0x35, 0x45, 0x36, 0x46, 0x37};
  for (u8 root = 0; root < 12; ++root) {
    EXPECT_EQ(convRootToPV(root), kPv[root]);
    EXPECT_EQ(convRootFromPV(kPv[root]), root);
  }
  // Root 12 is written as 0, but byte 0 reads back as 9, so an out-of-range root doesn't survive a
  // round trip.
  EXPECT_EQ(convRootToPV(12), 0);
  EXPECT_EQ(convRootFromPV(0x42), 3);
  EXPECT_EQ(convRootFromPV(0x27), 10);
  EXPECT_EQ(convRootFromPV(0x13), 2);
  EXPECT_EQ(convRootFromPV(0x00), 9);
  EXPECT_EQ(convRootFromPV(0x70), 0);
  EXPECT_EQ(convRootFromPV(0xFF), 0);
}

struct MainZoneRow {
  u8 item;
  std::set<u8> modes;
  // Modes admitted in addition to the others, and only when the flag is true. Item 2 takes mode 9
  // with the flag and refuses it without.
  std::set<u8> flagModes;
};

TEST(NoteConvSel, MainZoneAdmitsTheTableModes) {
  const std::array<MainZoneRow, 8> rows = {{
      {0, {3, 5, 13}, {}},
      {2, {1, 5}, {9, 14, 15}},
      {3, {1, 3, 4, 5, 7, 8}, {14}},
      {10, {1, 3, 4, 5, 7, 8}, {14}},
      {9, {9}, {}},
      {11, {11}, {}},
      {12, {10}, {}},
      {1, {0}, {}},
  }};
  for (const MainZoneRow& row : rows) {
    // Runs past 15, the highest mode in the rows, so that a mode admitted by mistake is caught
    // too.
    for (int mode = 0; mode < 20; ++mode) {
      const bool base = row.modes.count(mode) != 0;
      const bool extra = row.flagModes.count(mode) != 0;
      EXPECT_EQ(isNoteConvSelItemForMainZone(false, row.item, mode), base)
          << int(row.item) << " " << mode;
      EXPECT_EQ(isNoteConvSelItemForMainZone(true, row.item, mode), base || extra)
          << int(row.item) << " " << mode;
    }
  }
  for (int item : {4, 5, 6, 7, 8, 13, 200}) {
    EXPECT_TRUE(isNoteConvSelItemForMainZone(true, item, 0));
    EXPECT_FALSE(isNoteConvSelItemForMainZone(true, item, 1));
  }
  // In the low zone the flag swaps the admitted mode and doesn't widen the choice: 0 is accepted
  // without it, 13 with it, and 0 is then refused.
  EXPECT_TRUE(isNoteConvSelItemForLoZone(false, 0));
  EXPECT_FALSE(isNoteConvSelItemForLoZone(false, 3));
  EXPECT_TRUE(isNoteConvSelItemForLoZone(true, 13));
  EXPECT_FALSE(isNoteConvSelItemForLoZone(true, 0));
}

// The third argument selects between the two defaults, and any row gives 0 when it is 2. Only
// items 2, 3 and 10 have a selection item that depends on the flag: 1 when on, 5 when off.
struct DefaultRow {
  u8 item;
  u8 mode0;
  u8 mode1;
  u8 selItemFlagOn;
  u8 selItemFlagOff;
};

TEST(NoteConvSel, DefaultsAndSelectionItems) {
  constexpr std::array<DefaultRow, 12> rows = {{
      {0, 3, 7, 5, 5},
      {2, 1, 5, 1, 5},
      {3, 1, 5, 1, 5},
      {10, 1, 5, 1, 5},
      {9, 9, 6, 2, 2},
      {11, 11, 11, 3, 3},
      {12, 10, 10, 4, 4},
      {5, 0, 0, 0, 0},
      {8, 0, 0, 0, 0},
      {13, 0, 0, 0, 0},
      {14, 0, 0, 0, 0},
      {99, 0, 0, 0, 0},
  }};
  for (const DefaultRow& row : rows) {
    EXPECT_EQ(getDefaultNoteConvForMainZone(row.item, 0, false), row.mode0) << int(row.item);
    EXPECT_EQ(getDefaultNoteConvForMainZone(row.item, 1, true), row.mode1) << int(row.item);
    EXPECT_EQ(getDefaultNoteConvForMainZone(row.item, 2, true), 0) << int(row.item);
    // With true as second argument the combined function has to agree with the main-zone one.
    EXPECT_EQ(getDefaultNoteConv(row.item, true, 0, false), row.mode0) << int(row.item);
    EXPECT_EQ(getNoteConvSelItem(row.item, true), row.selItemFlagOn) << int(row.item);
    EXPECT_EQ(getNoteConvSelItem(row.item, false), row.selItemFlagOff) << int(row.item);
  }
  // Kept out of the rows because these items give 12 for mode 0 with the flag on, while the rows
  // ask for mode 0 with it off.
  for (u8 item : {1, 4}) {
    EXPECT_EQ(getDefaultNoteConvForMainZone(item, 0, true), 12);
    EXPECT_EQ(getDefaultNoteConvForMainZone(item, 1, false), 0);
    EXPECT_EQ(getDefaultNoteConvForMainZone(item, 3, true), 0);
    EXPECT_EQ(getNoteConvSelItem(item, false), 12);
  }
  EXPECT_EQ(getDefaultNoteConvForLoZone(0, 0), 3);
  EXPECT_EQ(getDefaultNoteConvForLoZone(0, 1), 7);
  EXPECT_EQ(getDefaultNoteConvForLoZone(0, 2), 0);
  EXPECT_EQ(getDefaultNoteConvForLoZone(1, 0), 0);
  EXPECT_EQ(getDefaultNoteConv(0, false, 1, true), 7);
}

}  // namespace
