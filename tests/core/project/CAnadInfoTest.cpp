/*
 * Tests how CAnadInfo writes itself as XML, reads that text back and empties itself, and how
 * vecSecCandiAccessor answers questions about a region. The XML tests pass through two helpers,
 * xmlOf and readInfo, so a style can be written, read into a fresh object and written again for
 * comparison. Failure tests compare the whole nested result code, which shows the level that
 * refused the text as well as the refusal. The accessor tests run every query against one small
 * candidate list, so a change in one rule shows beside the answers of the others.
 */
#include "core/project/CAnadInfo.h"

#include <gtest/gtest.h>

#include "core/project/XmlNodes.h"
#include "core/project/vecSecCandiAccessor.h"
#include "tests/core/project/sampleStyle.h"
#include "tests/support/xmlWellFormed.h"

namespace {

// The lines are joined without a separator because each one already ends in its own newline.
// EXPECT does not stop the helper, so after a failed write the caller still gets whatever lines
// were produced.
std::string xmlOf(const CAnadInfo& info) {
  std::vector<std::string> lines;
  EXPECT_EQ(info.convToXml(lines), kOk);
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

// Only the children of the first top-level node reach parseXml, not the root element itself. Text
// that yields no node returns failStep(15), which keeps front() from being called on an empty
// list.
Result readInfo(const std::string& text, CAnadInfo& info) {
  XmlNodes nodes;
  EXPECT_EQ(nodes.remakeXmlNodesFromText(text), kOk);
  if (nodes.nodes.empty()) return failStep(15);
  return info.parseXml(nodes.nodes.front().children);
}

// Several sections with chords, assignments, zone settings and mixer values.
CFabricateSec makeRichStyle() {
  CSecInfo mainA = makeSection("Main A", 1920, 9600, 16, {{0, 8}, {1, 10}, {2, 11}, {9, 9}});
  mainA.keyR = 7;
  mainA.keySigEst = 7;
  // The first chord is the one the round-trip test expects as "0:G,Maj,-,-", with each 127 written
  // as a dash. The second one fills the last two values too, so both forms go through the writer
  // and the reader.
  mainA.chords = {{0, 0x35, 0, 127, 127}, {1920, 0x36, 10, 0x35, 0}, {3840, 0x33, 8, 127, 127}};
  CSecInfo fill = makeSection("Fill In AA", 9600, 11520, 16, {{0, 8}, {1, 10}, {9, 9}});
  fill.chords = {{0, 0x35, 19, 127, 127}};
  fill.tsN = 6;
  fill.tsD = 8;
  CSecInfo intro = makeSection("Intro A", 0, 1920, 16, {{4, 13}});
  intro.keyMm = 1;
  intro.keySigMode = 2;
  intro.keySigMan = 21;
  // The loop goes through pointers so that the changes land in the three local sections. It must
  // run before makeStyle receives them.
  for (CSecInfo* s : {&mainA, &fill, &intro}) {
    for (int ch = 0; ch < 16; ++ch) {
      CTrkInfo& t = s->trkInfo[ch];
      // Most values depend on the channel, so a track read back into the wrong place changes the
      // text. Channel 13, for example, gets 65 here, then 1 from the remainder by 12 and 0 from
      // the remainder by 13.
      t.asgn.pro = {0, 0, static_cast<u8>(ch * 5)};
      t.asgn.atri = static_cast<u8>(ch % 12);
      t.asgn.prmMain.ctab = static_cast<u8>(ch % 13);
      t.asgn.prmMain.conv = static_cast<u8>(ch % 16);
      t.asgn.prmLo.LoLim = 24;
      t.asgn.split = ch == 1 ? 48 : 0;
      t.asgn.qnt = {ch % 2 == 0, static_cast<u64>(ch % 12), 0, 2};
      t.mixChMngr.setPro(false, 0, 0, static_cast<u8>(ch * 5));
      t.mixChMngr.setCc(false, 7, static_cast<u8>(100 - ch));
    }
  }
  // The order fixes the list indexes the round-trip test uses: intro 0, Main A 1, fill 2. It also
  // follows the section positions, 0 to 1920, 1920 to 9600 and 9600 to 11520.
  return makeStyle({intro, mainA, fill});
}

TEST(CAnadInfoXml, SectionsRoundTripToIdenticalWellFormedText) {
  CAnadInfo info;
  info.fabSec = makeRichStyle();
  const std::string text = xmlOf(info);
  EXPECT_TRUE(isWellFormedXml(text));
  // A backward search from position 0 can match only at the very start, so this checks a prefix
  // without scanning the text.
  EXPECT_EQ(text.rfind("<anadInfo>\n  <fabSec>\n    <secInfo no=\"0\">\n", 0), 0u);
  EXPECT_NE(text.find("\n      <chord>\n        0:G,Maj,-,-\n"), std::string::npos);

  CAnadInfo read;
  ASSERT_EQ(readInfo(text, read), kOk);
  ASSERT_EQ(read.fabSec.getSectionSize(), 3);
  EXPECT_EQ(read.fabSec.getName(2), "Fill In AA");
  EXPECT_EQ(read.fabSec.getStylePart(1, 9), 9);
  // Only the intro was given 21, and it sits at index 0 of a list of three. The 8 is therefore a
  // section number that has to be looked up, not an index.
  EXPECT_EQ(read.fabSec.getSecKeySig(8), 21);
  // Covers the fields that have no check of their own: a written value lost or altered by the
  // reader makes the second text differ from the first.
  EXPECT_EQ(xmlOf(read), text);
}

TEST(CAnadInfoXml, NoSectionsWritesFourLines) {
  std::vector<std::string> lines;
  ASSERT_EQ(CAnadInfo().convToXml(lines), kOk);
  EXPECT_EQ(lines, (std::vector<std::string>{"<anadInfo>\n", "  <fabSec>\n", "  </fabSec>\n",
                                             "</anadInfo>\n"}));
}

// A fabSec element without children must keep the section already held instead of replacing the
// list with an empty one. The unknown element after it must not turn the result into a failure.
TEST(CAnadInfoXml, FabSecWithoutChildrenLeavesTheSections) {
  CAnadInfo info;
  info.fabSec = makeStyle({makeSection("Main A")});
  EXPECT_EQ(
      readInfo("<anadInfo>\n  <fabSec>\n  </fabSec>\n  <other>\n  </other>\n</anadInfo>\n", info),
      kOk);
  EXPECT_EQ(info.fabSec.getSectionSize(), 1);
}

// Places that no element fills hold nameless records, which every lookup by
// number skips.
TEST(CAnadInfoXml, RestoresSectionsAtTheirPlaces) {
  CAnadInfo info;
  // Place 2 comes before place 0 on purpose: the list must grow to three for the first element,
  // and the second must fill its own place without shrinking the list or moving Main B.
  ASSERT_EQ(readInfo("<anadInfo>\n<fabSec>\n"
                     "<secInfo no=\"2\">\n<name>Main B</name>\n</secInfo>\n"
                     "<secInfo no=\"0\">\n<name>Main A</name>\n</secInfo>\n"
                     "</fabSec>\n</anadInfo>\n",
                     info),
            kOk);
  ASSERT_EQ(info.fabSec.getSectionSize(), 3);
  EXPECT_TRUE(info.fabSec.emptyName(1));
  // Number 1 belongs to Main B, which stands at place 2. A lookup that took the number for an
  // index would stop at the nameless record in place 1.
  EXPECT_EQ(info.fabSec.getSectionIndex(1), 2);
}

struct FailCase {
  const char* sections;
  Result code;
};

class AnadInfoFailure : public testing::TestWithParam<FailCase> {};

// A section number far past the list would otherwise allocate billions of records.
TEST_P(AnadInfoFailure, NestsTheSectionCode) {
  CAnadInfo info;
  const std::string text =
      std::string("<anadInfo>\n<fabSec>\n") + GetParam().sections + "</fabSec>\n</anadInfo>\n";
  EXPECT_EQ(readInfo(text, info), GetParam().code);
}

// Codes nest from the outside in: kSections, then kSection, then the step inside CSecInfo. A
// missing number and a bad track carry that innermost step, while -1, 256 and 2000000000 end at
// kSection with no inner code.
INSTANTIATE_TEST_SUITE_P(
    Texts, AnadInfoFailure,
    testing::Values(FailCase{"<secInfo>\n</secInfo>\n",
                             failStep(CAnadInfo::XmlStep::kSections,
                                      failStep(CFabricateSec::XmlStep::kSection,
                                               failStep(CSecInfo::XmlStep::kNoNumber)))},
                    FailCase{"<secInfo no=\"-1\">\n</secInfo>\n",
                             failStep(CAnadInfo::XmlStep::kSections,
                                      failStep(CFabricateSec::XmlStep::kSection))},
                    FailCase{"<secInfo no=\"256\">\n</secInfo>\n",
                             failStep(CAnadInfo::XmlStep::kSections,
                                      failStep(CFabricateSec::XmlStep::kSection))},
                    FailCase{"<secInfo no=\"2000000000\">\n</secInfo>\n",
                             failStep(CAnadInfo::XmlStep::kSections,
                                      failStep(CFabricateSec::XmlStep::kSection))},
                    FailCase{"<secInfo no=\"0\">\n<trkInfo no=\"99\">\n</trkInfo>\n</secInfo>\n",
                             failStep(CAnadInfo::XmlStep::kSections,
                                      failStep(CFabricateSec::XmlStep::kSection,
                                               failStep(CSecInfo::XmlStep::kTrackRecord)))}));

// Every member checked after clear is filled first, because one that started empty would pass even
// if clear skipped it.
TEST(CAnadInfo, ClearLeavesTheRhythmGroupsAndUndoResetOnlyTheSections) {
  CAnadInfo info;
  info.croma.values16 = {1};
  info.croma.value32 = 3;
  info.croma.value64 = 4;
  info.markableChord = {{1, 2}};
  info.fabSec = makeStyle({makeSection("Main A")});
  info.barProperty.setInstBar(2);
  info.noteAlncLabels.resize(2);
  info.chExistLabels.resize(2);
  info.chExistOfLabels.resize(1);
  info.rhythmBarMarks = {4, 0};
  info.rhythmGroups.resize(1);

  // The reset works on a copy, so info is still full when clear is tested below.
  CAnadInfo undo = info;
  undo.resetForUndoParseXml();
  EXPECT_EQ(undo.fabSec.getSectionSize(), 0);
  EXPECT_EQ(undo.noteAlncLabels.size(), 2u);
  EXPECT_TRUE(undo.barProperty.isInstBar(2));

  info.clear();
  EXPECT_TRUE(info.croma.values16.empty());
  EXPECT_EQ(info.croma.value32, 0u);
  EXPECT_EQ(info.croma.value64, 0u);
  EXPECT_TRUE(info.markableChord.empty());
  EXPECT_EQ(info.fabSec.getSectionSize(), 0);
  EXPECT_EQ(info.barProperty.size(), 0u);
  EXPECT_TRUE(info.noteAlncLabels.empty());
  EXPECT_TRUE(info.chExistLabels.empty());
  EXPECT_TRUE(info.chExistOfLabels.empty());
  EXPECT_TRUE(info.rhythmBarMarks.empty());
  EXPECT_EQ(info.rhythmGroups.size(), 1u);
}

// The first three numbers describe the single candidate, s and e the region asked about, and the
// flags give the expected answers in the order the test asks.
struct RegionCase {
  const char* what;
  u64 candS, candE;
  u8 kind;
  u64 s, e;
  bool assignedOverlap, mainOverlap, sameArea, instOverlap, instInclude;
};

class CandidateRegion : public testing::TestWithParam<RegionCase> {};

// The overlap test looks only at the region's two ends: a region covering a
// whole candidate does not overlap it, and the section search relies on that.
TEST_P(CandidateRegion, AnswersEachQuery) {
  const RegionCase& c = GetParam();
  const std::vector<_tSecCandi> list = {makeCandidate(c.candS, c.candE, c.kind)};
  const vecSecCandiAccessor accessor(list);
  EXPECT_EQ(accessor.isAssignedOverlap(c.s, c.e), c.assignedOverlap);
  EXPECT_EQ(accessor.isAssignedMainOverlap(c.s, c.e), c.mainOverlap);
  EXPECT_EQ(accessor.isAssignedSameArea(c.s, c.e), c.sameArea);
  EXPECT_EQ(accessor.isSpecOverlapInst(c.s, c.e), c.instOverlap);
  EXPECT_EQ(accessor.isSpecIncludeInst(c.s, c.e), c.instInclude);
}

// In "touching before" the candidate ends at 1920, where the region starts, and that is no
// overlap. In "end inside" the region's end, 2880, lies between 1920 and 3840, which is enough.
// The rows with equal bounds separate the kinds: 1 counts as assigned and main, 2 as assigned
// only, 3 and 6 as inst only, and 4 as none of them.
INSTANTIATE_TEST_SUITE_P(
    Regions, CandidateRegion,
    testing::Values(
        RegionCase{"touching before", 960, 1920, 0, 1920, 3840, false, false, false, false, false},
        RegionCase{"start inside", 1920, 7680, 0, 1920, 3840, true, false, false, true, true},
        RegionCase{"covering whole", 1920, 3840, 0, 0, 9600, false, false, false, false, false},
        RegionCase{"end inside", 1920, 3840, 1, 960, 2880, true, true, false, false, false},
        RegionCase{"same main", 1920, 3840, 1, 1920, 3840, true, true, true, false, false},
        RegionCase{"same fill", 1920, 3840, 2, 1920, 3840, true, false, true, false, false},
        RegionCase{"same inst 3", 1920, 3840, 3, 1920, 3840, false, false, false, true, true},
        RegionCase{"same inst 6", 1920, 3840, 6, 1920, 3840, false, false, false, true, true},
        RegionCase{"kind 4", 1920, 3840, 4, 1920, 3840, false, false, false, false, false}),
    [](const testing::TestParamInfo<RegionCase>& info) {
      std::string name = info.param.what;
      // GoogleTest allows no spaces in parameter names, so "same inst 3" becomes "same_inst_3".
      for (char& c : name) c = c == ' ' ? '_' : c;
      return name;
    });

TEST(vecSecCandiAccessor, RegisteredKindAndEmptyList) {
  // Both candidates cover the same area, so finding kind 11 means looking past the first match on
  // bounds. The queries below change the end by one and then the kind, since all three values must
  // agree.
  const std::vector<_tSecCandi> list = {makeCandidate(0, 1920, 10), makeCandidate(0, 1920, 11)};
  const vecSecCandiAccessor accessor(list);
  EXPECT_TRUE(accessor.isRegisteredSameArea(0, 1920, 11));
  EXPECT_FALSE(accessor.isRegisteredSameArea(0, 1921, 11));
  EXPECT_FALSE(accessor.isRegisteredSameArea(0, 1920, 12));

  const std::vector<_tSecCandi> none;
  const vecSecCandiAccessor empty(none);
  EXPECT_FALSE(empty.isAssignedOverlap(0, 100));
  EXPECT_FALSE(empty.isRegisteredSameArea(0, 0, 0));
  EXPECT_FALSE(empty.isSpecIncludeInst(0, 100));
}

// Both ends of the range count: 0 to 3 and 3 to 3 find bar 3, while 0 to 2 misses it. Ranges past
// the last record or with the end before the start are false. The candidate list is empty, so the
// answers come from the bars alone.
TEST(vecSecCandiAccessor, InstOverlapReadsTheBarRange) {
  CBarProperty bars;
  bars.setInstBar(3);
  const std::vector<_tSecCandi> none;
  const vecSecCandiAccessor accessor(none);
  EXPECT_TRUE(accessor.isInstOverlap(bars, 0, 3));
  EXPECT_TRUE(accessor.isInstOverlap(bars, 3, 3));
  EXPECT_FALSE(accessor.isInstOverlap(bars, 0, 2));
  EXPECT_FALSE(accessor.isInstOverlap(bars, 4, 10));
  EXPECT_FALSE(accessor.isInstOverlap(bars, 5, 4));
  EXPECT_TRUE(accessor.isInstOverlap(bars, INT32_MIN, INT32_MAX));  // answers at once
}

}  // namespace
