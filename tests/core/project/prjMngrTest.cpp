/*
 * Checks the binary project file: byte-exact saving and opening, upgrades of older versions,
 * damaged input and failed writes. A test builds its bytes with the layout helpers, puts them in a
 * folder of its own and runs a prjMngr over a Project, whose members the manager reads when saving
 * and fills when opening. Result codes nest, the outer step naming the block that failed and the
 * inner ones the place within it. Two rules run through the tests: a failed open leaves the
 * project in memory as it was, and a failed save leaves the target on disk as it was.
 */
#include "core/project/prjMngr.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/core/project/tvpBytes.h"

namespace {

using Open = prjMngr::OpenStep;
using Save = prjMngr::SaveStep;
using AnalysisStep = prjMngr::AnalysisStep;
using Process = prjMngr::ProcessStep;
using Croma = prjMngr::CromaStep;
using Sections = prjMngr::SectionsStep;

namespace fs = std::filesystem;

// A file that cannot be opened reads as no bytes, so a comparison with expected content then fails
// instead of throwing.
Bytes readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream closes on return, so the bytes can be read back at
// once.
void writeBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Widens byte by byte, which is right for ASCII paths only. The test with other characters adds
// them as wide literals after this call.
std::wstring wide(const fs::path& path) {
  const std::string s = path.string();
  return std::wstring(s.begin(), s.end());
}

// One project's worth of the engine's members, and a folder of its own.
struct Project {
  std::vector<char> song;
  CInfoSmf smf;
  CAnadInfo anad;
  std::vector<tProcInfoTrk> proc;
  // Must stay the last member: members are initialised in order of declaration, and the manager is
  // bound to the four above. What it opens shows up in them.
  prjMngr mngr{song, smf, anad, proc};
};

struct PrjMngrFixture : ::testing::Test {
  // For a parameterised test the name holds a slash, so the folder lies one level deeper and needs
  // create_directories. It is wiped first because a run that was broken off may have left files,
  // which would upset filesInDir.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::path(::testing::TempDir()) / (std::string("prjMngr_") + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The input file stays in the test's folder and counts in filesInDir.
  Result openBytes(const Bytes& bytes, Project& into) {
    writeBytes(dir / "in.tvp", bytes);
    return into.mngr.openPrj(wide(dir / "in.tvp"));
  }
  // Counts direct entries only, and a folder counts as one. Tests use it to see that a save left
  // no temporary file.
  size_t filesInDir() const {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }

  fs::path dir;
};

using PrjMngrFile = PrjMngrFixture;

// Gives each block of the file some content, so that a lost or misplaced block shows in the saved
// bytes. The song is a bare 14-byte MIDI header, the second section has no chords, and the process
// values include both ends of a byte, 0 and 255.
void fillExample(Project& p) {
  p.song = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, static_cast<char>(0xE0)};
  p.anad.croma.values16 = {3, 4};
  p.anad.croma.value64 = 77;
  p.anad.markableChord = {{1, 2}};
  p.anad.fabSec.pushSection(exampleSection());
  CSecInfo fill = exampleSection();
  fill.name = "Fill In AA";
  fill.chords.clear();
  p.anad.fabSec.pushSection(fill);
  p.proc = {{1}, {0}, {255}};
}

TEST_F(PrjMngrFile, T006ProjectSavesAndOpensByteIdentically) {
  Project original;
  fillExample(original);
  const fs::path first = dir / "first.tvp";
  ASSERT_EQ(original.mngr.savePrj(wide(first)), kOk);

  const Bytes file = readBytes(first);
  // The chroma bytes come from the manager's own createBufAnaCroma, while the other blocks are put
  // together from the layout helpers.
  Bytes croma;
  original.mngr.createBufAnaCroma(croma, original.anad.croma);
  Bytes chords;
  // A list starts with its count as a 32-bit word, high byte first. Here one pair follows, each
  // half again a full word.
  appendWord(chords, 1);
  append(chords, {0, 0, 0, 1, 0, 0, 0, 2});
  const Bytes fillRecord = exampleSectionRecord(exampleAsgnRecord(), defaultAsgnRecord(),
                                                ChordList::kEmpty, "Fill In AA");
  const Bytes sections =
      sectionList({exampleSectionRecord(exampleAsgnRecord(), defaultAsgnRecord()), fillRecord});
  const Bytes song(original.song.begin(), original.song.end());
  // The process block is the count 3 followed by one byte for each track.
  const Bytes expected =
      tvpFile("T006", song, anadBlock(croma, chords, sections), Bytes{0, 0, 0, 3, 1, 0, 255});
  EXPECT_EQ(file, expected);
  // The offset words count from 40 although the analysis block starts at 32 + S.
  EXPECT_EQ(file[19], 40 + song.size());

  // Opening into a fresh project means that whatever the second save writes must have come from
  // the file.
  Project reopened;
  ASSERT_EQ(reopened.mngr.openPrj(wide(first)), kOk);
  EXPECT_EQ(reopened.song, original.song);
  EXPECT_EQ(reopened.anad.fabSec.getSectionSize(), 2);
  EXPECT_EQ(reopened.anad.fabSec.sections[1].name, "Fill In AA");
  EXPECT_EQ(reopened.proc.size(), 3u);
  const fs::path second = dir / "second.tvp";
  ASSERT_EQ(reopened.mngr.savePrj(wide(second)), kOk);
  EXPECT_EQ(readBytes(second), file);
}

TEST_F(PrjMngrFile, EmptyProjectWritesTheMinimalBlocksAndReadsThemBack) {
  Project empty;
  ASSERT_EQ(empty.mngr.savePrj(wide(dir / "min.tvp")), kOk);
  const Bytes minimalAnad = anadBlock(emptyCroma(), emptyList(), emptyList());
  // 24 bytes of block header, 28 of empty chroma and a count word of 4 bytes for each of the two
  // empty lists.
  ASSERT_EQ(minimalAnad.size(), 60u);
  EXPECT_EQ(readBytes(dir / "min.tvp"), tvpFile("T006", {}, minimalAnad, emptyList()));

  Project p;
  // Filled beforehand, so the checks below show that blocks holding empty lists clear the old
  // content.
  fillExample(p);
  ASSERT_EQ(p.mngr.openPrj(wide(dir / "min.tvp")), kOk);
  EXPECT_TRUE(p.song.empty());
  EXPECT_TRUE(p.anad.croma.values16.empty());
  EXPECT_EQ(p.anad.croma.value64, 0u);
  EXPECT_TRUE(p.anad.markableChord.empty());
  EXPECT_EQ(p.anad.fabSec.getSectionSize(), 0);
  EXPECT_TRUE(p.proc.empty());
}

TEST_F(PrjMngrFile, ZeroLengthBlocksLeaveTheRecordsAsTheyWere) {
  Project p;
  fillExample(p);
  ASSERT_EQ(openBytes(tvpFile("T006", {}, {}, {}), p), kOk);
  // The song is the exception: a length of zero replaces it with an empty one. An analysis or
  // process block of length zero is passed over, unlike a block that holds a count of zero, which
  // clears its list.
  EXPECT_TRUE(p.song.empty());
  EXPECT_EQ(p.anad.fabSec.getSectionSize(), 2);
  EXPECT_EQ(p.proc.size(), 3u);
}

TEST_F(PrjMngrFile, OffsetWordsAreIgnoredAndTrailingBytesToo) {
  Project source;
  fillExample(source);
  source.mngr.savePrj(wide(dir / "ok.tvp"));
  Bytes file = readBytes(dir / "ok.tvp");
  // These are the high bytes of the words, so both offsets now point far past the end. The open
  // still works because the blocks are found by their lengths, one after the other.
  for (size_t at : {16u, 24u}) file[at] = 0xAB;  // both offset words
  file.insert(file.end(), {1, 2, 3});
  Project p;
  ASSERT_EQ(openBytes(file, p), kOk);
  EXPECT_EQ(p.anad.fabSec.getSectionSize(), 2);
  EXPECT_EQ(p.proc.size(), 3u);
}

// --- Older versions, built from the layout tables ---

// Fields a layout leaves out are stored as nothing; 0 is what they read as.
struct AsgnFields {
  std::array<u8, 3> ctab{};  // main, low, high
  std::array<u8, 3> conv{};
  std::array<u8, 3> convAdjust{};
  std::array<u8, 3> hiKey{};
  std::array<u8, 3> loLim{};
  std::array<u8, 3> hiLim{};
};

// An assignment record in a version's layout: "T003" and "T004" leave out the
// conversion adjustments, "T002" the limits as well.
Bytes asgnRecordFor(const std::string& version, const AsgnFields& f) {
  const bool t002 = version == "T002";
  const bool noAdjust = t002 || version == "T003" || version == "T004";
  // Without limits and adjustments a record has 5 + 6 + 1 + 10 = 22 bytes. The nine key and limit
  // bytes make it 31, and the three adjustments 34.
  Bytes out = {1, 2, 3, 4, 12};  // pro, atri, part
  append(out, {f.ctab[0], f.ctab[1], f.ctab[2]});
  append(out, {f.conv[0], f.conv[1], f.conv[2]});
  if (!noAdjust) append(out, {f.convAdjust[0], f.convAdjust[1], f.convAdjust[2]});
  append(out, {60});  // split
  if (!t002) {
    append(out, {f.hiKey[0], f.hiKey[1], f.hiKey[2]});
    append(out, {f.loLim[0], f.loLim[1], f.loLim[2]});
    append(out, {f.hiLim[0], f.hiLim[1], f.hiLim[2]});
  }
  append(out, {0, 0, 0, 1, 0, 0, 0, 9, 1, 0});  // quantise on, length 9, hard, center
  return out;
}

// The stored fields go through the layout of the version, and expected holds what the open must
// turn them into. recordSize checks the helper itself before the file is built.
struct UpgradeCase {
  const char* name;
  const char* version;
  size_t recordSize;
  bool chordsStored;
  AsgnFields stored;
  AsgnFields expected;
};

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class PrjMngrUpgrade : public PrjMngrFixture, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(PrjMngrUpgrade, OlderRecordsUpgradeAsTheTablesSay) {
  const UpgradeCase& tc = GetParam();
  const Bytes record = asgnRecordFor(tc.version, tc.stored);
  ASSERT_EQ(record.size(), tc.recordSize);
  // Both tracks get the same record. The checks below look at the second one, which is only read
  // correctly if the first was taken at the right size for its version.
  const Bytes sections = sectionList({exampleSectionRecord(
      record, record, tc.chordsStored ? ChordList::kOneChord : ChordList::kAbsent)});
  const Bytes file = tvpFile(tc.version, {'x'}, anadBlock(emptyCroma(), emptyList(), sections),
                             Bytes{0, 0, 0, 1, 7});
  Project p;
  ASSERT_EQ(openBytes(file, p), kOk);
  ASSERT_EQ(p.anad.fabSec.getSectionSize(), 1);
  const CSecInfo& s = p.anad.fabSec.sections[0];
  EXPECT_EQ(s.chords.size(), tc.chordsStored ? 1u : 0u);
  ASSERT_EQ(s.trkInfo.size(), 2u);
  const tAsgnInfo& a = s.trkInfo[1].asgn;
  // The order main, low, high must match the order in AsgnFields, since both are indexed by z.
  const tCTabPrm* zones[3] = {&a.prmMain, &a.prmLo, &a.prmHi};
  for (int z = 0; z < 3; ++z) {
    SCOPED_TRACE(z);
    EXPECT_EQ(zones[z]->ctab, tc.expected.ctab[z]);
    EXPECT_EQ(zones[z]->conv, tc.expected.conv[z]);
    // The cast compares the stored byte: 0xFD is -3 as a signed value.
    EXPECT_EQ(static_cast<u8>(zones[z]->convAdjust), tc.expected.convAdjust[z]);
    EXPECT_EQ(zones[z]->HiKey, tc.expected.hiKey[z]);
    EXPECT_EQ(zones[z]->LoLim, tc.expected.loLim[z]);
    EXPECT_EQ(zones[z]->HiLim, tc.expected.hiLim[z]);
  }
  // The fields from here on are present in all layouts and must come through unchanged, which also
  // shows that nothing before them shifted the reading.
  EXPECT_EQ(a.pro.program, 3);
  EXPECT_EQ(a.part, 12);
  EXPECT_EQ(a.split, 60);
  EXPECT_TRUE(a.qnt.qntEnable);
  EXPECT_EQ(a.qnt.qntLen, 9u);
  EXPECT_EQ(a.qnt.qntSlitRatio, 1);
  EXPECT_EQ(a.qnt.qntOffsetRatio, 0);
  EXPECT_EQ(p.proc.size(), 1u);
}

// Values that show each upgrade step: table kinds 1, 16, 5 become 0, 13, 4 up to "T004", and modes
// 11 and 12 become 3 and 4 up to "T003". The adjustments are dropped by those layouts and read as
// 0. From "T005" on, everything stays.
constexpr AsgnFields kStoredLimits = {.ctab = {1, 16, 5},
                                      .conv = {11, 12, 3},
                                      .convAdjust = {0xFD, 4, 0},
                                      .hiKey = {2, 3, 4},
                                      .loLim = {10, 11, 12},
                                      .hiLim = {90, 91, 92}};

// In "T002" and "T003", modes 9 to 12 drop by 8, so 10 becomes 2, while 8 and 13 stay. "T002"
// stores no limits, so they are filled in from the new kind: kind 0 gets high key 3 and low limit
// 28, kind 13 gets high key 6 and low limit 0, and the upper limit is 127 throughout. The two
// "T002" cases put kind 0 in the low and then in the high zone, so that no zone can be left out of
// the rule.
INSTANTIATE_TEST_SUITE_P(
    Versions, PrjMngrUpgrade,
    ::testing::Values(UpgradeCase{.name = "T002_kinds_modes_and_limits",
                                  .version = "T002",
                                  .recordSize = 22,
                                  .chordsStored = true,
                                  .stored = {.ctab = {0, 1, 20}, .conv = {10, 13, 9}},
                                  .expected = {.ctab = {6, 0, 13},
                                               .conv = {2, 13, 1},
                                               .convAdjust = {0, 0, 0},
                                               .hiKey = {7, 3, 6},
                                               .loLim = {0, 28, 0},
                                               .hiLim = {127, 127, 127}}},
                      UpgradeCase{.name = "T002_high_zone_of_bass_kind",
                                  .version = "T002",
                                  .recordSize = 22,
                                  .chordsStored = true,
                                  .stored = {.ctab = {17, 3, 1}, .conv = {12, 8, 0}},
                                  .expected = {.ctab = {13, 2, 0},
                                               .conv = {4, 8, 0},
                                               .convAdjust = {0, 0, 0},
                                               .hiKey = {6, 7, 3},
                                               .loLim = {0, 0, 28},
                                               .hiLim = {127, 127, 127}}},
                      UpgradeCase{.name = "T003_kinds_and_modes",
                                  .version = "T003",
                                  .recordSize = 31,
                                  .chordsStored = false,
                                  .stored = kStoredLimits,
                                  .expected = {.ctab = {0, 13, 4},
                                               .conv = {3, 4, 3},
                                               .convAdjust = {0, 0, 0},
                                               .hiKey = {2, 3, 4},
                                               .loLim = {10, 11, 12},
                                               .hiLim = {90, 91, 92}}},
                      UpgradeCase{.name = "T004_kinds_only",
                                  .version = "T004",
                                  .recordSize = 31,
                                  .chordsStored = false,
                                  .stored = kStoredLimits,
                                  .expected = {.ctab = {0, 13, 4},
                                               .conv = {11, 12, 3},
                                               .convAdjust = {0, 0, 0},
                                               .hiKey = {2, 3, 4},
                                               .loLim = {10, 11, 12},
                                               .hiLim = {90, 91, 92}}},
                      UpgradeCase{.name = "T005_unchanged",
                                  .version = "T005",
                                  .recordSize = 34,
                                  .chordsStored = false,
                                  .stored = kStoredLimits,
                                  .expected = kStoredLimits},
                      UpgradeCase{.name = "T006_unchanged",
                                  .version = "T006",
                                  .recordSize = 34,
                                  .chordsStored = true,
                                  .stored = kStoredLimits,
                                  .expected = kStoredLimits}),
    [](const ::testing::TestParamInfo<UpgradeCase>& info) { return std::string(info.param.name); });

// --- Damaged files ---

Bytes patched(Bytes bytes, size_t at, std::initializer_list<u8> values) {
  // Overwrites in place and never grows the buffer, so the new values must fit between the offset
  // and the end. The parameter is a copy, which lets a case start from a shared good file.
  std::copy(values.begin(), values.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  return bytes;
}

// The words are, in order, the header length, the song length, then offset and length of the
// analysis block and of the process block. Passing fewer of them gives a header that is cut short.
Bytes header(const std::string& magicAndVersion, std::initializer_list<u32> words) {
  Bytes out;
  appendText(out, magicAndVersion);
  for (const u32 w : words) appendWord(out, w);
  return out;
}

// The code is the full nested result, so a case fails as well when the open stops in the right
// block but at another step.
struct DamagedCase {
  const char* name;
  Bytes file;
  Result code;
};

class PrjMngrDamaged : public PrjMngrFixture, public ::testing::WithParamInterface<DamagedCase> {};

// A failed open used to clear the song and the sections before the analysis block
// was checked; now the open project saves to the same bytes afterwards.
TEST_P(PrjMngrDamaged, FailsWithItsResultCodeAndChangesNothing) {
  Project p;
  fillExample(p);
  // Saving before and after compares everything a save writes, without listing the fields. The
  // project is filled, so a block cleared by the failed open would show.
  ASSERT_EQ(p.mngr.savePrj(wide(dir / "before.tvp")), kOk);
  EXPECT_EQ(openBytes(GetParam().file, p), GetParam().code);
  ASSERT_EQ(p.mngr.savePrj(wide(dir / "after.tvp")), kOk);
  EXPECT_EQ(readBytes(dir / "after.tvp"), readBytes(dir / "before.tvp"));
}

// The song is a single byte, so the analysis block starts at 32 + 1, and the cases add their
// offset within the block to that. Its parts lie at 24 for the chroma, 52 for the chords and 56
// for the sections, with the end at 60.
Bytes minimalFile() {
  return tvpFile("T006", {'s'}, anadBlock(emptyCroma(), emptyList(), emptyList()), emptyList());
}

// Where the track count sits in the example section record: after the two
// times, the name length and "Main A", the keys, the chord record, the fixed byte
// and the key signatures.
constexpr size_t kTrackCountOffset = 33;

// No song and no process block, so a failure can only come from the sections.
Bytes fileWithSections(const Bytes& sections) {
  return tvpFile("T006", {}, anadBlock(emptyCroma(), emptyList(), sections), {});
}

// Patches hit single bytes of big-endian words. Byte 14 adds 256 to the song length, while 20 and
// 28 are the high bytes of the other two lengths. Within the analysis block, 51 is one short of
// the chords' place at 52, and lengths of 9 and 5 end at 61, one past the block. In a section
// record the name length is at 8, and the chord count at 105, which is 33 + 4 + 2 * 34, after two
// track records. The file with 257 sections holds no record, so the count itself must be refused.
INSTANTIATE_TEST_SUITE_P(
    Files, PrjMngrDamaged,
    ::testing::Values(
        DamagedCase{"fewer_than_4_bytes", Bytes{'C', 'L', 'V'}, failStep(Open::kNotAProject)},
        DamagedCase{"wrong_magic", patched(minimalFile(), 3, {'X'}), failStep(Open::kNotAProject)},
        DamagedCase{"magic_only", Bytes{'C', 'L', 'V', 'T'}, failStep(Open::kUnknownVersion)},
        DamagedCase{"version_cut", Bytes{'C', 'L', 'V', 'T', 'T', '0', '0'},
                    failStep(Open::kUnknownVersion)},
        DamagedCase{"lower_case_version", patched(minimalFile(), 4, {'t'}),
                    failStep(Open::kUnknownVersion)},
        DamagedCase{"later_version", patched(minimalFile(), 7, {'7'}),
                    failStep(Open::kUnknownVersion)},
        DamagedCase{"header_length_32", patched(minimalFile(), 11, {32}),
                    failStep(Open::kHeaderLength)},
        DamagedCase{"header_length_cut", header("CLVTT006", {}), failStep(Open::kCutShort)},
        DamagedCase{"header_words_cut", header("CLVTT006", {40, 0, 40}), failStep(Open::kCutShort)},
        // A length that promises more than the file holds fails before anything
        // is allocated for it.
        DamagedCase{"song_length_near_4G", header("CLVTT006", {40, 0xFFFFFFF0, 0, 0, 0, 0}),
                    failStep(Open::kCutShort)},
        DamagedCase{"song_past_end", patched(minimalFile(), 14, {1}), failStep(Open::kCutShort)},
        DamagedCase{"analysis_length_past_end", patched(minimalFile(), 20, {0x7F}),
                    failStep(Open::kCutShort)},
        DamagedCase{"process_length_past_end", patched(minimalFile(), 28, {0xFF}),
                    failStep(Open::kCutShort)},
        DamagedCase{"analysis_header_only", tvpFile("T006", {}, anadBlock({}, {}, {}), {}),
                    failStep(Open::kAnalysisBlock,
                             failStep(AnalysisStep::kCroma, failStep(Croma::kValues16Count)))},
        DamagedCase{"analysis_header_length_not_24", patched(minimalFile(), 32 + 1 + 3, {23}),
                    failStep(Open::kAnalysisBlock, failStep(AnalysisStep::kHeader))},
        DamagedCase{"chroma_past_its_block", patched(minimalFile(), 32 + 1 + 7, {0x7F}),
                    failStep(Open::kAnalysisBlock, failStep(AnalysisStep::kCromaPastBlock))},
        DamagedCase{"markable_offset_wrong", patched(minimalFile(), 32 + 1 + 11, {51}),
                    failStep(Open::kAnalysisBlock, failStep(AnalysisStep::kChordsNotInPlace))},
        DamagedCase{"markable_past_its_block", patched(minimalFile(), 32 + 1 + 15, {9}),
                    failStep(Open::kAnalysisBlock, failStep(AnalysisStep::kChordsPastBlock))},
        DamagedCase{"section_offset_wrong", patched(minimalFile(), 32 + 1 + 19, {0}),
                    failStep(Open::kAnalysisBlock, failStep(AnalysisStep::kSectionsNotInPlace))},
        DamagedCase{"sections_past_their_block", patched(minimalFile(), 32 + 1 + 23, {5}),
                    failStep(Open::kAnalysisBlock, failStep(AnalysisStep::kSectionsPastBlock))},
        // The nesting example: a section name running past its block.
        DamagedCase{
            "section_name_past_its_block",
            fileWithSections(sectionList({patched(
                exampleSectionRecord(exampleAsgnRecord(), defaultAsgnRecord()), 8, {0, 0, 1, 0})})),
            failStep(Open::kAnalysisBlock,
                     failStep(AnalysisStep::kSections, failStep(Sections::kName)))},
        DamagedCase{"chord_count_past_its_block",
                    fileWithSections(sectionList({patched(exampleSectionRecord(exampleAsgnRecord(),
                                                                               defaultAsgnRecord()),
                                                          105, {0, 0, 0, 9})})),
                    failStep(Open::kAnalysisBlock,
                             failStep(AnalysisStep::kSections, failStep(Sections::kChords)))},
        DamagedCase{"process_count_past_its_block",
                    tvpFile("T006", {}, {}, Bytes{0, 0, 0, 5, 1, 2}),
                    failStep(Open::kProcessBlock, failStep(Process::kPastBlock))},
        DamagedCase{"process_block_under_4_bytes", tvpFile("T006", {}, {}, Bytes{0, 0, 1}),
                    failStep(Open::kProcessBlock, failStep(Process::kCount))},
        // The song and a good analysis block come before the failing process block.
        DamagedCase{"good_blocks_then_a_bad_one",
                    tvpFile("T006", {'s', 'o', 'n', 'g'},
                            anadBlock(emptyCroma(), emptyList(), emptyList()), Bytes{0, 0, 1}),
                    failStep(Open::kProcessBlock, failStep(Process::kCount))},
        DamagedCase{"five_track_records_promised_none_held",
                    fileWithSections(sectionList({patched(exampleSectionRecord(exampleAsgnRecord(),
                                                                               defaultAsgnRecord()),
                                                          kTrackCountOffset, {0, 0, 0, 5})})),
                    failStep(Open::kAnalysisBlock,
                             failStep(AnalysisStep::kSections, failStep(Sections::kTrackRecord)))},
        // A valid-looking file of millions of track records used to take gigabytes.
        DamagedCase{"seventeen_track_records",
                    fileWithSections(sectionList({patched(exampleSectionRecord(exampleAsgnRecord(),
                                                                               defaultAsgnRecord()),
                                                          kTrackCountOffset, {0, 0, 0, 17})})),
                    failStep(Open::kAnalysisBlock, failStep(AnalysisStep::kSections,
                                                            failStep(Sections::kTooManyTracks)))},
        DamagedCase{
            "sections_past_the_cap", fileWithSections(Bytes{0, 0, 1, 1}),
            failStep(Open::kAnalysisBlock,
                     failStep(AnalysisStep::kSections, failStep(Sections::kTooManySections)))}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST_F(PrjMngrFile, MissingFileCannotBeOpened) {
  Project p;
  // A file that is not there has its own code, apart from the one for a file that is no project.
  EXPECT_EQ(p.mngr.openPrj(wide(dir / "none.tvp")), failStep(Open::kCannotOpen));
}

// --- Saving never destroys the previous file ---

TEST_F(PrjMngrFile, FailedWriteKeepsThePreviousFileWhole) {
  const fs::path target = dir / "kept.tvp";
  const Bytes previous(100, 0x5A);
  writeBytes(target, previous);
  Project p;
  fillExample(p);
  // Larger than the 1024-byte limit set below, while the 32-byte file header still fits, so the
  // song is the write that fails.
  p.song.assign(4096, 'x');

  // The file-size limit makes the song's write come up short (the runner ignores
  // SIGXFSZ from the start, as the application does).
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again without special rights.
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked later, so that the limit is lifted before anything else in the
  // process writes a file.
  const Result r = p.mngr.savePrj(wide(target));
  setrlimit(RLIMIT_FSIZE, &saved);

  EXPECT_EQ(r, failStep(Save::kWriteSong));
  // The old bytes can only survive if the save writes elsewhere and replaces the target at the
  // very end.
  EXPECT_EQ(readBytes(target), previous);
  EXPECT_EQ(filesInDir(), 1u);  // no temporary file left behind
}

TEST_F(PrjMngrFile, FailedRenameKeepsTheTargetAndRemovesTheTemporary) {
  const fs::path target = dir / "folder.tvp";
  // A file cannot be renamed over a folder. Everything before the rename succeeds, so the save
  // gets as far as its last step and fails there.
  fs::create_directories(target / "inside");
  Project p;
  EXPECT_EQ(p.mngr.savePrj(wide(target)), failStep(Save::kCommit));
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  // The one entry is the target folder itself, so the temporary file is gone.
  EXPECT_EQ(filesInDir(), 1u);
}

TEST_F(PrjMngrFile, SaveReplacesAnExistingFileAndFailsInAMissingFolder) {
  const fs::path target = dir / "old.tvp";
  // Longer than the new file, so leftover bytes of the old one would show in the size of 96
  // checked below.
  writeBytes(target, Bytes(500, 1));
  Project p;
  ASSERT_EQ(p.mngr.savePrj(wide(target)), kOk);
  EXPECT_EQ(readBytes(target).size(), 32u + 60 + 4);
  EXPECT_EQ(filesInDir(), 1u);
  // The missing folder is not created; the save fails at its first step.
  EXPECT_EQ(p.mngr.savePrj(wide(dir / "no" / "such.tvp")), failStep(Save::kOpen));
}

// Wide paths reach the file system as UTF-8; one that UTF-8 cannot hold is
// refused instead of being cut or mangled.
TEST_F(PrjMngrFile, WidePathsAreWrittenAsUtf8) {
  Project p;
  fillExample(p);
  const std::wstring folder = wide(dir);
  // The three characters outside ASCII take two, three and four bytes in UTF-8, so each longer
  // form is covered once.
  ASSERT_EQ(p.mngr.savePrj(folder + L"/\u00fcber \u266a\U0001F3B9.tvp"), kOk);
  // The literal is split because a hex escape takes in as many hex digits as follow, and the "b"
  // of "ber" would become part of it.
  EXPECT_TRUE(fs::exists(dir / "\xC3\xBC"
                               "ber \xE2\x99\xAA\xF0\x9F\x8E\xB9.tvp"));
  Project back;
  EXPECT_EQ(back.mngr.openPrj(folder + L"/\u00fcber \u266a\U0001F3B9.tvp"), kOk);

  // Half of a surrogate pair is no character by itself and has no UTF-8 form.
  const std::wstring loneSurrogate = folder + L"/a" + wchar_t{0xD800} + L".tvp";
  EXPECT_EQ(p.mngr.savePrj(loneSurrogate), failStep(Save::kOpen));
  EXPECT_EQ(p.mngr.openPrj(loneSurrogate), failStep(Open::kCannotOpen));
  // The explicit length of 8 keeps the zero character inside the string. Passed on as a C string,
  // the path would end at "/a" and name another file.
  EXPECT_EQ(p.mngr.savePrj(folder + std::wstring(L"/a\0b.tvp", 8)), failStep(Save::kOpen));
  // Only the first save left a file; the refused ones created nothing, not even under a shortened
  // name.
  EXPECT_EQ(filesInDir(), 1u);
}

}  // namespace
