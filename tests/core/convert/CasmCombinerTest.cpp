/*
 * Builds style images with the CASM combiners and checks them by loading the result through the
 * style reader, so each expectation is about what a reader of the finished image gets. The tests
 * fill a CFabricateSec with sections first and track assignments second, then hand it to buildInto
 * together with a target. sectionNamed finds a section in the loaded style, getCtabData gives a
 * track's record, and the small helpers turn the record's out parameters into values that can be
 * compared. The sequence bytes are made anew for each build, which lets one CFabricateSec serve
 * several targets in a row.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/convert/CasmCombinerV1_0ForExportV1_0.h"
#include "core/convert/CasmCombinerV2_0ForAuditionV1_0.h"
#include "core/convert/CasmCombinerV2_0ForV2_0.h"
#include "core/model/CSmfStyle.h"
#include "core/project/CFabricateSec.h"
#include "tests/core/convert/smfBytes.h"
#include "tests/core/convert/styleFixtures.h"

namespace {

using smfbytes::Bytes;
using stylefixtures::asgnOf;
using stylefixtures::assign;
using stylefixtures::section;

// Selects the combiner class under test, so the same section data can be built by different
// combiners and the results compared.
enum class Target { kQlf2, kQlf1Audition, kQlf1Export };

// kQlf2 has no case of its own and takes the default branch, so a new enumerator would also get
// the V2_0ForV2_0 combiner until it is given a case here.
std::unique_ptr<CasmCombiner> makeCombiner(Target target) {
  switch (target) {
    case Target::kQlf1Audition:
      return std::make_unique<CasmCombinerV2_0ForAuditionV1_0>();
    case Target::kQlf1Export:
      return std::make_unique<CasmCombinerV1_0ForExportV1_0>();
    default:
      return std::make_unique<CasmCombinerV2_0ForV2_0>();
  }
}

// A two-track sequence of one bar, as the sequence builder hands it over.
Bytes sequence() {
  // 500000 microseconds per quarter is 120 beats per minute, and the 2 is a power of two, so 4 and
  // 2 mean 4/4.
  smfbytes::Track setup;
  setup.tempo(0, 500000).timeSignature(0, 4, 2);
  smfbytes::Track notes;
  // The note stops at tick 480, so the end tick is set by hand to fill the bar: 4 quarters of 1920
  // ticks are 7680.
  notes.note(0, 480, 36, 9).endTick = 7680;
  // The input is deliberately format 1 with two tracks: the image test expects one track in format
  // 0, which shows that the combiner merges them.
  return smfbytes::build(1, 1920, {setup, notes});
}

// Builds the image and reads it back through the style reader.
struct Built {
  // When ok is false, style stays as constructed and only error says anything, so tests check ok
  // before they look at style.
  bool ok = false;
  std::string error;
  CSmfStyle style;
};

// Returns void because ASSERT_EQ leaves the function with a plain return, and so the results go
// out through a parameter. A failed load ends only this helper: the calling test goes on, with ok
// already true.
void buildInto(Target target, const CFabricateSec& fab, Built& out) {
  // The vector is input and output at once: it goes in holding the plain sequence and comes back
  // holding the finished style.
  std::vector<unsigned char> image = sequence();
  auto combiner = makeCombiner(target);
  out.ok = combiner->build(fab, image);
  // The text is copied into out because the combiner is destroyed when this function returns.
  out.error = combiner->getErrorText();
  if (out.ok) {
    ASSERT_EQ(out.style.load(image), kOk);
  }
}

// Only a section with exactly one name can match; one with no name or several is passed over. The
// result is nullptr when nothing matches, and otherwise the pointer kept in the style's own list,
// so the style must outlive its use.
const CSection* sectionNamed(const CSmfStyle& style, const std::string& name) {
  for (const CSection* s : style.getSectionList()) {
    std::vector<std::string> names;
    s->getNameList(names);
    if (names.size() == 1 && names[0] == name) return s;
  }
  return nullptr;
}

// The four id bytes carry no terminator, which is why the string is built with an explicit length.
// A getter that wrote nothing would give four zero bytes, which match neither "Ctab" nor "Ctb2".
std::string chunkIdOf(const CCtabData& record) {
  u8 id[4] = {};
  u64 len = sizeof id;
  record.getChunkId(id, len);
  return std::string(reinterpret_cast<const char*>(id), 4);
}

// The result is eight characters long whatever the name, so an expected value has to include the
// padding: "Dummy" is compared with three spaces after it.
std::string instNameOf(const CCtabData& record) {
  u8 name[8] = {};
  u64 len = sizeof name;
  record.getInstName(name, len);
  return std::string(reinterpret_cast<const char*>(name), 8);
}

// Starting from 0 keeps the result defined even if the getter writes nothing, and no test here
// expects part 0.
u8 partOf(const CCtabData& record) {
  u8 part = 0;
  record.getPart(part);
  return part;
}

// Gives the raw chord type number. The expectations in these tests use 0, 2, 8 and 14.
u8 sourceChordOf(const CCtabData& record) {
  u8 type = 0;
  record.getSourceChordType(type);
  return type;
}

// Main B is pushed before Intro A on purpose: a combiner that sorted sections by name or by
// musical order would put Intro A first and fail the check on the first section's name.
TEST(CasmCombiner, ImageIsOneTrackFormatZeroWithOneSegmentPerSectionInStyleOrder) {
  CFabricateSec fab;
  fab.pushSection(section("Main B"));
  fab.pushSection(section("Intro A"));
  // The arguments after the section name are the track, the part and the chord table, here track 9
  // with part 8 and table 7. Some tests add a conversion rule as a last argument.
  assign(fab, "Main B", 9, 8, 7);
  assign(fab, "Intro A", 9, 8, 7);
  Built built;
  buildInto(Target::kQlf2, fab, built);
  ASSERT_TRUE(built.ok) << built.error;
  EXPECT_EQ(built.style.getHead().format, 0);
  // The division must come through unchanged from the sequence, since every tick in the image is
  // counted in it.
  EXPECT_EQ(built.style.getHead().division, 1920);
  EXPECT_EQ(built.style.getTrkList().size(), 1U);
  ASSERT_EQ(built.style.getSectionList().size(), 2U);
  std::vector<std::string> first;
  built.style.getSectionList()[0]->getNameList(first);
  EXPECT_EQ(first, std::vector<std::string>{"Main B"});
  // The sequence's notes survive the merge.
  EXPECT_GT(built.style.getTrk(0)->getEvntList().size(), 3U);
}

// The image holds plain text with no MThd header, so it cannot be read as a sequence. The combiner
// must empty the vector on failure, or a caller could take its own input for a finished style.
// buildInto is bypassed because it supplies a valid sequence.
TEST(CasmCombiner, AFailedCombineLeavesAnEmptyImageAndSaysWhy) {
  CFabricateSec fab;
  fab.pushSection(section("Main A"));
  std::vector<unsigned char> image{'n', 'o', 't', ' ', 'a', 'n', ' ', 'S', 'M', 'F'};
  CasmCombinerV2_0ForV2_0 combiner;
  EXPECT_FALSE(combiner.build(fab, image));
  EXPECT_TRUE(image.empty());
  EXPECT_EQ(combiner.getErrorText(), "combine CASM failed!");
}

// Which tracks get a record of their own, per target.
struct RecordCase {
  // Becomes part of the test's name through the generator below, so it must be unique and hold
  // only letters, digits and underscores.
  const char* name;
  Target target;
  const char* sectionName;
  // 16 stands for no part: the NoPart case uses it and expects no record, although its chord table
  // is a real one.
  u8 part;
  // 13 stands for no chord table: with part 11 it yields no record, as the NoChordTable case
  // shows.
  u8 ctab;
  bool expectRecord;
  // Read only when a record is expected; the other cases leave it empty and the test returns
  // before comparing it.
  const char* expectChunk;
};

class CasmRecordChoice : public ::testing::TestWithParam<RecordCase> {};

// Puts a single assignment on track 2 of a single section, so whether that track has a record
// depends only on the target, the section's name, the part and the chord table.
TEST_P(CasmRecordChoice, OwnRecordFollowsTheTargetRules) {
  const RecordCase& c = GetParam();
  CFabricateSec fab;
  fab.pushSection(section(c.sectionName));
  assign(fab, c.sectionName, 2, c.part, c.ctab);
  Built built;
  buildInto(c.target, fab, built);
  ASSERT_TRUE(built.ok) << built.error;
  const CSection* s = sectionNamed(built.style, c.sectionName);
  ASSERT_NE(s, nullptr);
  const CCtabData* record = s->getCtabData(2);
  // Compares presence in both directions, so an unwanted record fails just as a missing one does.
  // It has to be an ASSERT, because the lines after it dereference the pointer.
  ASSERT_EQ(record != nullptr, c.expectRecord);
  if (record == nullptr) return;
  EXPECT_EQ(partOf(*record), c.part);
  EXPECT_EQ(chunkIdOf(*record), c.expectChunk);
}

// The export cases vary one thing at a time around part 11 with table 2: in Fill In AA it gets no
// record, while in Main A or in the break Fill In BA it does. Part 9 in the same fill keeps its
// record, and so does the chord part when the target is the audition. Export records are Ctab
// chunks, those of the other two targets Ctb2.
INSTANTIATE_TEST_SUITE_P(
    Targets, CasmRecordChoice,
    ::testing::Values(RecordCase{.name = "Qlf2FillChord",
                                 .target = Target::kQlf2,
                                 .sectionName = "Fill In AA",
                                 .part = 11,
                                 .ctab = 2,
                                 .expectRecord = true,
                                 .expectChunk = "Ctb2"},
                      RecordCase{.name = "Qlf1ExportFillChord",
                                 .target = Target::kQlf1Export,
                                 .sectionName = "Fill In AA",
                                 .part = 11,
                                 .ctab = 2,
                                 .expectRecord = false,
                                 .expectChunk = ""},
                      // The break is no fill: its chord part stays in the small-fill file.
                      RecordCase{.name = "Qlf1ExportBreakChord",
                                 .target = Target::kQlf1Export,
                                 .sectionName = "Fill In BA",
                                 .part = 11,
                                 .ctab = 2,
                                 .expectRecord = true,
                                 .expectChunk = "Ctab"},
                      RecordCase{.name = "Qlf1ExportFillRhythm",
                                 .target = Target::kQlf1Export,
                                 .sectionName = "Fill In AA",
                                 .part = 9,
                                 .ctab = 7,
                                 .expectRecord = true,
                                 .expectChunk = "Ctab"},
                      RecordCase{.name = "Qlf1AuditionFillChord",
                                 .target = Target::kQlf1Audition,
                                 .sectionName = "Fill In AA",
                                 .part = 11,
                                 .ctab = 2,
                                 .expectRecord = true,
                                 .expectChunk = "Ctb2"},
                      RecordCase{.name = "Qlf1ExportMainChord",
                                 .target = Target::kQlf1Export,
                                 .sectionName = "Main A",
                                 .part = 11,
                                 .ctab = 2,
                                 .expectRecord = true,
                                 .expectChunk = "Ctab"},
                      RecordCase{.name = "NoChordTable",
                                 .target = Target::kQlf2,
                                 .sectionName = "Main A",
                                 .part = 11,
                                 .ctab = 13,
                                 .expectRecord = false,
                                 .expectChunk = ""},
                      RecordCase{.name = "NoPart",
                                 .target = Target::kQlf2,
                                 .sectionName = "Main A",
                                 .part = 16,
                                 .ctab = 2,
                                 .expectRecord = false,
                                 .expectChunk = ""}),
    [](const auto& info) { return std::string(info.param.name); });

class CasmDummyRecord : public ::testing::TestWithParam<Target> {};

// Intro A is given no assignment at all, so the part 8 expected in its track 9 record has to
// follow from what Main A assigns to that track. The test runs the same way for all three targets;
// only the chunk id differs.
TEST_P(CasmDummyRecord, ARhythmPartCarriedAloneGetsADummyRecord) {
  CFabricateSec fab;
  fab.pushSection(section("Intro A"));
  fab.pushSection(section("Main A"));
  // Track 9 plays no part in the Intro but is the only Rhythm 1 track from the Main on;
  // track 3 plays Rhythm 2 in the Main without a chord table.
  assign(fab, "Main A", 9, 8, 7);
  // Table 13 means no chord table, which leaves a chord part without a record in the NoChordTable
  // case. Here the part is 9, and a dummy record carrying that part is expected instead.
  assign(fab, "Main A", 3, 9, 13);
  Built built;
  buildInto(GetParam(), fab, built);
  ASSERT_TRUE(built.ok) << built.error;

  const CCtabData* intro = sectionNamed(built.style, "Intro A")->getCtabData(9);
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(instNameOf(*intro), "Dummy   ");
  EXPECT_EQ(partOf(*intro), 8);
  const CCtabData* main = sectionNamed(built.style, "Main A")->getCtabData(3);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(instNameOf(*main), "Dummy   ");
  EXPECT_EQ(partOf(*main), 9);
  // A dummy record uses the same chunk type as the target's ordinary records: Ctab for the export,
  // Ctb2 otherwise.
  EXPECT_EQ(chunkIdOf(*main), GetParam() == Target::kQlf1Export ? "Ctab" : "Ctb2");
  // A track with no part anywhere gets nothing.
  EXPECT_EQ(sectionNamed(built.style, "Main A")->getCtabData(5), nullptr);
}

// There is no name generator, so the cases are numbered 0 to 2 in the order of this list.
INSTANTIATE_TEST_SUITE_P(Targets, CasmDummyRecord,
                         ::testing::Values(Target::kQlf2, Target::kQlf1Audition,
                                           Target::kQlf1Export));

// Source chord type of a track's record from its main-zone rules and the key.
struct SourceChordCase {
  const char* name;
  u8 ctab;
  u8 conv;
  // Values below 12 are major keys, those from 12 up minor ones: 2 serves as a major key in the
  // cases, 12 and 21 as minor ones.
  u8 keySigEst;
  // Makes a difference under conversion rule 15, where it decides between chord types 14 and 2.
  bool lowerNote;
  u8 expect;
};

class CasmSourceChord : public ::testing::TestWithParam<SourceChordCase> {};

// Runs one track through the QLF2.0 builder and compares the source chord type written to its
// record. The conversion rule is looked at together with the chord table, and the key counts only
// for some pairs of the two.
TEST_P(CasmSourceChord, RulesOfConversionThenChordTable) {
  const SourceChordCase& c = GetParam();
  CFabricateSec fab;
  CSecInfo main = section("Main A");
  main.keySigMode = CSecInfo::kKeySigEst;
  main.keySigEst = c.keySigEst;
  // For example, an estimated key of 21 is paired with 0 and one of 2 with 12, so a combiner that
  // read this field would swap the results of the minor and major cases.
  main.keySigSmf = c.keySigEst < 12 ? 12 : 0;  // the other mode, which must not count
  // Index 1 is the track assigned below; a flag on another track would have no bearing on the
  // record under test.
  main.trkInfo[1].agregate.hasLowerNote = c.lowerNote;
  fab.pushSection(main);
  assign(fab, "Main A", 1, 10, c.ctab, c.conv);
  Built built;
  buildInto(Target::kQlf2, fab, built);
  ASSERT_TRUE(built.ok) << built.error;
  const CCtabData* record = sectionNamed(built.style, "Main A")->getCtabData(1);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(sourceChordOf(*record), c.expect);
}

// Table 1 with rule 0 follows the key, giving 8 for minor and 0 for major, but rule 12 gives 8
// even in a major key. Rule 1 shows the chord table's share: with table 0 it gives 2, with table 9
// it gives 14.
INSTANTIATE_TEST_SUITE_P(Rules, CasmSourceChord,
                         ::testing::Values(SourceChordCase{.name = "BassIntroMinorKey",
                                                           .ctab = 1,
                                                           .conv = 0,
                                                           .keySigEst = 21,
                                                           .lowerNote = false,
                                                           .expect = 8},
                                           SourceChordCase{.name = "BassIntroMajorKey",
                                                           .ctab = 1,
                                                           .conv = 0,
                                                           .keySigEst = 2,
                                                           .lowerNote = false,
                                                           .expect = 0},
                                           SourceChordCase{.name = "BassIntroMajorMinorRule",
                                                           .ctab = 1,
                                                           .conv = 12,
                                                           .keySigEst = 2,
                                                           .lowerNote = false,
                                                           .expect = 8},
                                           SourceChordCase{.name = "MajMinIntroMinorKey",
                                                           .ctab = 4,
                                                           .conv = 5,
                                                           .keySigEst = 12,
                                                           .lowerNote = false,
                                                           .expect = 8},
                                           SourceChordCase{.name = "LowCutWithLowerNote",
                                                           .ctab = 2,
                                                           .conv = 15,
                                                           .keySigEst = 0,
                                                           .lowerNote = true,
                                                           .expect = 14},
                                           SourceChordCase{.name = "LowCutWithoutLowerNote",
                                                           .ctab = 2,
                                                           .conv = 15,
                                                           .keySigEst = 0,
                                                           .lowerNote = false,
                                                           .expect = 2},
                                           SourceChordCase{.name = "SnapMin",
                                                           .ctab = 2,
                                                           .conv = 2,
                                                           .keySigEst = 0,
                                                           .lowerNote = false,
                                                           .expect = 8},
                                           SourceChordCase{.name = "RootOnly",
                                                           .ctab = 0,
                                                           .conv = 3,
                                                           .keySigEst = 0,
                                                           .lowerNote = false,
                                                           .expect = 0},
                                           SourceChordCase{.name = "StableForMain",
                                                           .ctab = 0,
                                                           .conv = 1,
                                                           .keySigEst = 0,
                                                           .lowerNote = false,
                                                           .expect = 2},
                                           SourceChordCase{.name = "ChordMin11Table",
                                                           .ctab = 9,
                                                           .conv = 1,
                                                           .keySigEst = 0,
                                                           .lowerNote = false,
                                                           .expect = 14}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both sections assign track 4 alike, with table 2 and rule 15, and only Main B has the flag. The
// chord type in the fill's record therefore tells whose flag was read: 14 for the Main's, 2 for
// the fill's own.
TEST(CasmCombiner, AuditionOfAFillReadsTheLowerNoteFlagOfItsMain) {
  CFabricateSec fab;
  CSecInfo main = section("Main B");
  main.trkInfo[4].agregate.hasLowerNote = true;
  fab.pushSection(main);
  fab.pushSection(section("Fill In BB"));
  assign(fab, "Main B", 4, 11, 2, 15);
  assign(fab, "Fill In BB", 4, 11, 2, 15);

  Built audition;
  buildInto(Target::kQlf1Audition, fab, audition);
  ASSERT_TRUE(audition.ok) << audition.error;
  EXPECT_EQ(sourceChordOf(*sectionNamed(audition.style, "Fill In BB")->getCtabData(4)), 14);

  // The QLF2.0 builder reads the fill's own flag, which is clear.
  Built qlf2;
  buildInto(Target::kQlf2, fab, qlf2);
  ASSERT_TRUE(qlf2.ok) << qlf2.error;
  EXPECT_EQ(sourceChordOf(*sectionNamed(qlf2.style, "Fill In BB")->getCtabData(4)), 2);
}

TEST(CasmCombiner, OuterZoneLimitsOnlyWithASplitAndOnlyInQlf2) {
  CFabricateSec fab;
  fab.pushSection(section("Main A"));
  // This is a reference into fab, so setting a.split further down changes what the next build sees
  // without assigning the track again.
  tAsgnInfo& a = asgnOf(fab, "Main A", 6);
  a.part = 11;
  a.prmMain.ctab = 2;
  // The three zones meet without a gap: the lower one ends at 49, the main one covers 50 to 90 and
  // the upper one starts at 91.
  a.prmMain.LoLim = 50;
  a.prmMain.HiLim = 90;
  a.prmLo.conv = 1;
  a.prmLo.HiLim = 49;
  a.prmHi.ctab = 1;
  a.prmHi.LoLim = 91;

  // Zone 0 is the lower, 1 the main and 2 the upper zone. The limits are widened to int so that
  // they compare with make_pair(50, 90) and print as numbers instead of characters.
  auto limitsOf = [](const CSmfStyle& style, u8 zone) {
    u8 low = 0, high = 0;
    const CCtabData* record = sectionNamed(style, "Main A")->getCtabData(6);
    record->getLowLimit(zone, low);
    record->getHighLimit(zone, high);
    return std::pair<int, int>(low, high);
  };

  // Without a split the lower zone's limit of 49 must not reach the record, while the upper zone
  // still starts at 91.
  a.split = 0;
  Built noSplit;
  buildInto(Target::kQlf2, fab, noSplit);
  ASSERT_TRUE(noSplit.ok) << noSplit.error;
  EXPECT_EQ(limitsOf(noSplit.style, 1), std::make_pair(50, 90));
  EXPECT_NE(limitsOf(noSplit.style, 0).second, 49);
  EXPECT_EQ(limitsOf(noSplit.style, 2).first, 91);

  // With a split set, the lower zone's 49 is written, and the split value itself turns up as the
  // record's lower split point.
  a.split = 48;
  Built withSplit;
  buildInto(Target::kQlf2, fab, withSplit);
  ASSERT_TRUE(withSplit.ok) << withSplit.error;
  EXPECT_EQ(limitsOf(withSplit.style, 0).second, 49);
  u8 lowerSplit = 0;
  sectionNamed(withSplit.style, "Main A")->getCtabData(6)->getLowerSplitPoint(lowerSplit);
  EXPECT_EQ(lowerSplit, 48);

  // The QLF1.0 preview has one zone: the main limits only, whatever the assignment says.
  Built audition;
  // The split is still 48 from the build before, so a missing 49 and 91 here comes from the target
  // and not from the assignment.
  buildInto(Target::kQlf1Audition, fab, audition);
  ASSERT_TRUE(audition.ok) << audition.error;
  EXPECT_EQ(limitsOf(audition.style, 1), std::make_pair(50, 90));
  EXPECT_NE(limitsOf(audition.style, 0).second, 49);
  EXPECT_NE(limitsOf(audition.style, 2).first, 91);
}

}  // namespace
