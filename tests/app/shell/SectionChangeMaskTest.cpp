/*
 * Checks which flags SectionChangeMask::of reports when an edited section is compared with the one
 * a style holds. Each case takes a copy of the style's section, applies one edit function to it
 * and compares the whole mask, so one test body serves the table. The style is built anew for each
 * case, so no edit reaches the next one. The last test asks about an index under which the style
 * holds no section.
 */
#include "app/shell/SectionChangeMask.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// One Main A of sixteen tracks with a chord, as the style holds it; each case edits a copy.
CFabricateSec styleWithOneSection() {
  CSecInfo section;
  section.name = "Main A";
  section.timeS = 1920;
  // The cases index tracks up to trkInfo[15], so fewer than sixteen would put their edits out of
  // range.
  section.timeE = 9600;
  section.trkInfo.resize(16);
  section.trkInfo[3].asgn.part = 10;
  // The chord cases edit chords[0], so this entry must exist; its zero bassType makes the later 3
  // a real difference.
  section.chords.push_back(tChord{.time = 0, .root = 0, .type = 0, .bassRoot = 0, .bassType = 0});
  CFabricateSec style;
  style.pushSection(section);
  return style;
}

struct MaskCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and hold only
  // letters, digits or underscores.
  std::string name;
  std::function<void(CSecInfo&)> edit;
  unsigned long mask;
};

class SectionChangeMaskTest : public testing::TestWithParam<MaskCase> {};

TEST_P(SectionChangeMaskTest, EachDifferenceGivesItsExtractionFlags) {
  const CFabricateSec style = styleWithOneSection();
  CSecInfo edited = *style.getSection(0);
  GetParam().edit(edited);
  // Compares for equality, so a flag too many fails just as a missing one does.
  EXPECT_EQ(SectionChangeMask::of(style, 0, edited), GetParam().mask);
}

// The masks are sums of bits: 0x32 is 0x20 + 0x10 + 0x02 for a moved start or end, and 0x0A is
// 0x08 + 0x02. Every non-zero mask here includes 0x02.
INSTANTIATE_TEST_SUITE_P(
    Differences, SectionChangeMaskTest,
    testing::Values(
        MaskCase{.name = "unchanged", .edit = [](CSecInfo&) {}, .mask = 0},
        MaskCase{.name = "start", .edit = [](CSecInfo& s) { s.timeS = 0; }, .mask = 0x32},
        MaskCase{.name = "end", .edit = [](CSecInfo& s) { s.timeE += 1920; }, .mask = 0x32},
        MaskCase{.name = "keyMode", .edit = [](CSecInfo& s) { s.keySigMode = 2; }, .mask = 0x0A},
        MaskCase{.name = "manualKey", .edit = [](CSecInfo& s) { s.keySigMan = 5; }, .mask = 0x0A},
        MaskCase{.name = "numerator", .edit = [](CSecInfo& s) { s.tsN = 3; }, .mask = 0x0A},
        MaskCase{
            .name = "part", .edit = [](CSecInfo& s) { s.trkInfo[3].asgn.part = 16; }, .mask = 0x0A},
        MaskCase{.name = "split",
                 .edit = [](CSecInfo& s) { s.trkInfo[15].asgn.split = 48; },
                 .mask = 0x0A},
        MaskCase{.name = "chordTable",
                 .edit = [](CSecInfo& s) { s.trkInfo[0].asgn.prmMain.ctab += 1; },
                 .mask = 0x0A},
        MaskCase{.name = "conversion",
                 .edit = [](CSecInfo& s) { s.trkInfo[0].asgn.prmMain.conv += 1; },
                 .mask = 0x0A},
        MaskCase{.name = "limit",
                 .edit = [](CSecInfo& s) { s.trkInfo[0].asgn.prmMain.HiLim += 1; },
                 .mask = 0x02},
        MaskCase{.name = "adjust",
                 .edit = [](CSecInfo& s) { s.trkInfo[0].asgn.prmMain.convAdjust += 1; },
                 .mask = 0x02},
        MaskCase{.name = "quantise",
                 .edit = [](CSecInfo& s) { s.trkInfo[7].asgn.qnt.qntEnable = true; },
                 .mask = 0x02},
        MaskCase{.name = "chordCount",
                 .edit = [](CSecInfo& s) { s.chords.push_back(tChord{}); },
                 .mask = 0x02},
        MaskCase{.name = "chordBass",
                 .edit = [](CSecInfo& s) { s.chords[0].bassType = 3; },
                 .mask = 0x02},
        // Only the four chord bytes count; the time of a chord is not re-extracted.
        MaskCase{
            .name = "chordTime", .edit = [](CSecInfo& s) { s.chords[0].time = 480; }, .mask = 0},
        MaskCase{.name = "areaAndLimit",
                 .edit =
                     [](CSecInfo& s) {
                       // The end alone gives 0x32 and a limit alone 0x02; the flags are joined,
                       // and 0x32 | 0x02 stays 0x32.
                       s.timeE += 1920;
                       s.trkInfo[2].asgn.prmLo.LoLim += 1;
                     },
                 .mask = 0x32}),
    [](const testing::TestParamInfo<MaskCase>& info) { return info.param.name; });

TEST(SectionChangeMask, ANameTheStyleLacksChangesNothing) {
  const CFabricateSec style = styleWithOneSection();
  // The only section sits under index 0, so index 1 finds nothing to compare with and the mask
  // must be 0.
  EXPECT_EQ(SectionChangeMask::of(style, 1, *style.getSection(0)), 0U);
}

}  // namespace
