/*
 * Checks the byte layout and the failure codes of the records that prjMngr writes and reads:
 * sections, chroma, markable chords, track records and the analysed-song block with its master
 * record. The round-trip tests fill a record, write it with a createBuf method, read the bytes
 * back with the matching set method and compare; the failure tests cut or patch the bytes before
 * reading. createBufInfoSmf and setInfoSmf work on the CInfoSmf given to the manager's
 * constructor, whereas the other calls take their record as an argument. Offsets in the case
 * tables follow from the example records, so changing an example moves them.
 */
#include <gtest/gtest.h>

#include "core/project/prjMngr.h"
#include "tests/core/project/tvpBytes.h"

namespace {

using Croma = prjMngr::CromaStep;
using Sections = prjMngr::SectionsStep;
using InfoSmf = prjMngr::InfoSmfStep;
using Master = prjMngr::MasterStep;

// With this layout the section reader expects a chord list after the track records; with the next
// one it expects none.
constexpr u8 kT006Layout = 0;
constexpr u8 kT005Layout = prjMngr::kLayoutNoChords;

// The manager works on smf in place, so a test fills smf before it writes a block. Members are
// constructed in order of declaration, so mngr must stay below the four objects it is built from.
struct RecordsFixture : ::testing::Test {
  std::vector<char> song;
  CInfoSmf smf;
  CAnadInfo anad;
  std::vector<tProcInfoTrk> proc;
  prjMngr mngr{song, smf, anad, proc};
};

using PrjRecords = RecordsFixture;

TEST_F(PrjRecords, SectionExampleIsWrittenFieldByFieldAndReadsBack) {
  CFabricateSec fab;
  fab.pushSection(exampleSection());
  Bytes out;
  ASSERT_EQ(mngr.createBufFabriSec(out, fab), kOk);
  // The expected bytes come from the test helpers and not from the manager, so a mistake made
  // alike in writer and reader still shows. The 117 bytes are 12 for times and name length, 6 for
  // the name, 15 for the key fields, 4 + 2 * 34 for the tracks and 4 + 8 for the chord.
  const Bytes record = exampleSectionRecord(exampleAsgnRecord(), defaultAsgnRecord());
  ASSERT_EQ(record.size(), 117u);
  EXPECT_EQ(out, sectionList({record}));

  CFabricateSec back;
  ASSERT_EQ(mngr.setFabriSec(out, kT006Layout, 0, back), kOk);
  ASSERT_EQ(back.getSectionSize(), 1);
  const CSecInfo& s = back.sections[0];
  EXPECT_EQ(s.name, "Main A");
  EXPECT_EQ(s.timeS, 7680u);
  EXPECT_EQ(s.timeE, 15360u);
  EXPECT_EQ(s.keyR, 2);
  EXPECT_EQ(s.keyMm, 1);
  EXPECT_EQ(s.keySigMode, 2);
  EXPECT_EQ(s.keySigSmf, 3);
  EXPECT_EQ(s.keySigEst, 4);
  EXPECT_EQ(s.keySigMan, 5);
  ASSERT_EQ(s.trkInfo.size(), 2u);
  expectSameAsgn(s.trkInfo[0].asgn, exampleTrack().asgn);
  EXPECT_EQ(s.trkInfo[0].asgn.prmMain.convAdjust, -2);
  expectSameAsgn(s.trkInfo[1].asgn, CTrkInfo().asgn);
  ASSERT_EQ(s.chords.size(), 1u);
  EXPECT_EQ(s.chords[0].time, 480u);
  EXPECT_EQ(s.chords[0].root, 0x31);
  EXPECT_EQ(s.chords[0].type, 0);
  EXPECT_EQ(s.chords[0].bassRoot, 127);
  EXPECT_EQ(s.chords[0].bassType, 127);
}

TEST_F(PrjRecords, EmptyRecordsTakeTheirCountWordsOnly) {
  Bytes croma, chords, sections;
  ASSERT_EQ(mngr.createBufAnaCroma(croma, tAnalyzedCroma()), kOk);
  ASSERT_EQ(mngr.createBufMarkableChord(chords, tMarkableChord()), kOk);
  ASSERT_EQ(mngr.createBufFabriSec(sections, CFabricateSec()), kOk);
  EXPECT_EQ(croma, emptyCroma());
  EXPECT_EQ(chords, emptyList());
  EXPECT_EQ(sections, emptyList());

  // The targets start filled because an empty list must replace what they hold; with fresh
  // targets, a reader that did nothing would pass.
  tAnalyzedCroma c;
  c.values16 = {1};
  c.value32 = 9;
  tMarkableChord m = {{1, 2}};
  CFabricateSec f;
  f.pushSection(exampleSection());
  EXPECT_EQ(mngr.setAnaCroma(croma, c), kOk);
  EXPECT_TRUE(c.values16.empty());
  EXPECT_EQ(c.value32, 0u);
  EXPECT_EQ(mngr.setMarkableChord(chords, m), kOk);
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(mngr.setFabriSec(sections, kT006Layout, 0, f), kOk);
  EXPECT_EQ(f.getSectionSize(), 0);
}

TEST_F(PrjRecords, FilledChromaAndMarkableChordsRoundTrip) {
  tAnalyzedCroma c;
  c.values16 = {0x1234, 0xFFFF};
  // The first value sets both the top and the bottom bit, so losing either half of a 64-bit value
  // shows. The empty middle group still takes a count word, which keeps the third group at its
  // index.
  c.groups64 = {{1, 0x8000000000000001ULL}, {}, {7}};
  c.valuesA64 = {42};
  c.value32 = 0xDEADBEEF;
  c.valuesB64 = {5, 6};
  c.value64 = 0x0102030405060708ULL;
  Bytes bytes;
  mngr.createBufAnaCroma(bytes, c);
  // The sum follows the order of the fields and comes to 92. The three groups take 4 + 16, 4 and 4
  // + 8 bytes after the group count.
  EXPECT_EQ(bytes.size(), 4 + 4u + 4 + (4 + 16) + 4 + (4 + 8) + 4 + 8 + 4 + 4 + 16 + 8);
  tAnalyzedCroma back;
  ASSERT_EQ(mngr.setAnaCroma(bytes, back), kOk);
  EXPECT_EQ(back.values16, c.values16);
  EXPECT_EQ(back.groups64, c.groups64);
  EXPECT_EQ(back.valuesA64, c.valuesA64);
  EXPECT_EQ(back.value32, c.value32);
  EXPECT_EQ(back.valuesB64, c.valuesB64);
  EXPECT_EQ(back.value64, c.value64);

  // The file keeps the low 32 bits of each markable-chord value.
  tMarkableChord m = {{0x100000002ULL, 3}, {4, 5}};
  // The buffer still holds the 92 chroma bytes here. The expected 20 bytes are only met if the
  // writer replaces the old content instead of appending to it.
  mngr.createBufMarkableChord(bytes, m);
  EXPECT_EQ(bytes.size(), 4u + 2 * 8);
  tMarkableChord mb;
  ASSERT_EQ(mngr.setMarkableChord(bytes, mb), kOk);
  ASSERT_EQ(mb.size(), 2u);
  EXPECT_EQ(mb[0].valueA, 2u);
  EXPECT_EQ(mb[1].valueB, 5u);
}

// Each field of the chroma record is checked against the block before it is
// read; a cut at any place gives the code of the field it falls in.
TEST_F(PrjRecords, TruncatedChromaGivesTheCodeOfTheMissingField) {
  tAnalyzedCroma c;
  c.values16 = {1};    // bytes 0-5
  c.groups64 = {{2}};  // 6-9 count, 10-13 inner count, 14-21 value
  c.valuesA64 = {3};   // 22-25, 26-33
  c.valuesB64 = {4};   // 34-37 value32, 38-41, 42-49
  Bytes full;          // value64 50-57
  mngr.createBufAnaCroma(full, c);
  ASSERT_EQ(full.size(), 58u);
  // A cut is the number of bytes kept. Apart from 0 and 58, each one stops a single byte short of
  // a field's end: 13 keeps bytes 0-12, so the inner count at 10-13 lacks its last byte.
  const struct {
    size_t cut;
    Result code;
  } cases[] = {{0, failStep(Croma::kValues16Count)},
               {3, failStep(Croma::kValues16Count)},
               {5, failStep(Croma::kValues16)},
               {9, failStep(Croma::kGroupCount)},
               {13, failStep(Croma::kGroupSize)},
               {21, failStep(Croma::kGroupValues)},
               {25, failStep(Croma::kValuesACount)},
               {33, failStep(Croma::kValuesA)},
               {37, failStep(Croma::kValue32)},
               {41, failStep(Croma::kValuesBCount)},
               {49, failStep(Croma::kValuesB)},
               {57, failStep(Croma::kValue64)},
               {58, kOk}};
  for (const auto& tc : cases) {
    tAnalyzedCroma back;
    EXPECT_EQ(mngr.setAnaCroma(Bytes(full.begin(), full.begin() + tc.cut), back), tc.code)
        << "cut " << tc.cut;
  }
}

// A count with the top bit set reads as an empty list, not as 2^31 entries.
TEST_F(PrjRecords, CountWithTopBitReadsAsEmptyList) {
  Bytes croma = emptyCroma();
  // Words are stored with the high byte first, so this makes the first count 0x80000000. The zero
  // bytes after it still read as the remaining fields, and the record as a whole succeeds.
  croma[0] = 0x80;
  tAnalyzedCroma c;
  c.values16 = {1};
  EXPECT_EQ(mngr.setAnaCroma(croma, c), kOk);
  EXPECT_TRUE(c.values16.empty());

  // The block ends right after the count 0xFFFFFFFF, so success also shows that no section record
  // was looked for.
  Bytes sections = {0xFF, 0xFF, 0xFF, 0xFF};
  CFabricateSec f;
  f.pushSection(exampleSection());
  EXPECT_EQ(mngr.setFabriSec(sections, kT006Layout, 0, f), kOk);
  EXPECT_EQ(f.getSectionSize(), 0);
}

// A failing read used to leave the entries read so far in the list; now the list
// stays as it was, so a failed open changes nothing.
TEST_F(PrjRecords, MarkableChordsPromisingMoreThanHeldLeaveTheListAsItWas) {
  Bytes block;
  // Three chords need 24 bytes, but only 16 follow. The reader reports this with the same code as
  // a count word that is itself cut short, as the second half of the test shows.
  appendWord(block, 3);
  append(block, {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4});
  tMarkableChord m = {{9, 9}};
  EXPECT_EQ(mngr.setMarkableChord(block, m), failStep(prjMngr::MarkableChordStep::kChordCount));
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].valueA, 9u);

  tMarkableChord kept = {{9, 9}};
  EXPECT_EQ(mngr.setMarkableChord(Bytes{0, 0, 0}, kept),
            failStep(prjMngr::MarkableChordStep::kChordCount));
  EXPECT_EQ(kept.size(), 1u);
}

// The two reads differ in what happens to the held section: a count word of three bytes fails and
// keeps it, while a complete count of zero succeeds and clears the list.
TEST_F(PrjRecords, SectionBlockTooShortForItsCountLeavesSectionsAlone) {
  CFabricateSec f;
  f.pushSection(exampleSection());
  EXPECT_EQ(mngr.setFabriSec(Bytes{0, 0, 0}, kT006Layout, 0, f), failStep(Sections::kSectionCount));
  EXPECT_EQ(f.getSectionSize(), 1);
  EXPECT_EQ(mngr.setFabriSec(emptyList(), kT006Layout, 0, f), kOk);
  EXPECT_EQ(f.getSectionSize(), 0);
}

// Cutting the example section inside each field gives that field's code, and the
// sections held before the read stay as they were (they used to be replaced by
// the sections read up to the cut).
TEST_F(PrjRecords, TruncatedSectionGivesTheCodeOfTheMissingField) {
  const Bytes first = exampleSectionRecord(exampleAsgnRecord(), defaultAsgnRecord());
  const Bytes list = sectionList({first, first});
  // The second record starts at 4 + 117 = 121. Cutting there means that one section has already
  // been read in full when the failure occurs, which is the case where a partial result could
  // reach the caller.
  const size_t second = 4 + first.size();
  // The cuts are offsets within the record: times at 0 and 4, name length at 8, name at 12-17, key
  // fields at 18-32, track count at 33, tracks at 37-104, chord count at 105 and the chord at
  // 109-116.
  const struct {
    size_t cutInSecond;
    Result code;
  } cases[] = {
      {0, failStep(Sections::kStartTime)},    {4, failStep(Sections::kEndTime)},
      {8, failStep(Sections::kNameLength)},   {12, failStep(Sections::kName)},
      {17, failStep(Sections::kName)},        {18, failStep(Sections::kKeyFields)},
      {26, failStep(Sections::kKeyFields)},   {32, failStep(Sections::kKeyFields)},
      {33, failStep(Sections::kTrackCount)},  {36, failStep(Sections::kTrackCount)},
      {37, failStep(Sections::kTrackRecord)}, {104, failStep(Sections::kTrackRecord)},
      {105, failStep(Sections::kChordCount)}, {108, failStep(Sections::kChordCount)},
      {109, failStep(Sections::kChords)},     {116, failStep(Sections::kChords)},
  };
  for (const auto& tc : cases) {
    CFabricateSec f;
    CSecInfo held = exampleSection();
    // Held and incoming lists would both have one section at the cut, so the size alone cannot
    // tell them apart. The name can, as the records in the block are called "Main A".
    held.name = "Ending A";
    f.pushSection(held);
    const Bytes cut(list.begin(), list.begin() + second + tc.cutInSecond);
    EXPECT_EQ(mngr.setFabriSec(cut, kT006Layout, 0, f), tc.code) << "cut " << tc.cutInSecond;
    ASSERT_EQ(f.getSectionSize(), 1) << "cut " << tc.cutInSecond;
    EXPECT_EQ(f.getName(0), "Ending A") << "cut " << tc.cutInSecond;
  }
}

// A chord count promising more chords than the block holds used to be read
// on past the block; now nothing beyond it is read and the section fails.
TEST_F(PrjRecords, ChordCountPastTheBlockFailsWithoutReadingOn) {
  Bytes record = exampleSectionRecord(exampleAsgnRecord(), defaultAsgnRecord());
  // The chord count is the word at 105, and its low byte is at 108.
  record[105 + 3] = 2;  // two chords promised, one held
  CFabricateSec f;
  EXPECT_EQ(mngr.setFabriSec(sectionList({record}), kT006Layout, 0, f),
            failStep(Sections::kChords));
  EXPECT_EQ(f.getSectionSize(), 0);

  // The count is now 0x7F000002. Its top bit is clear, so it is positive even as a signed word,
  // and at 8 bytes a chord the size needed no longer fits in 32 bits.
  record[105] = 0x7F;  // near 2^31 chords
  EXPECT_EQ(mngr.setFabriSec(sectionList({record}), kT006Layout, 0, f),
            failStep(Sections::kChords));
}

TEST_F(PrjRecords, SectionWithEmptyNameAndNoTracks) {
  CSecInfo s;
  CFabricateSec f;
  f.pushSection(s);
  Bytes out;
  mngr.createBufFabriSec(out, f);
  // The total is 39 bytes: the list count, two times and a name length, 15 bytes of key fields,
  // then a track count and a chord count that are both zero.
  EXPECT_EQ(out.size(), 4u + 4 + 4 + 4 + 0 + 2 + 8 + 1 + 4 + 4 + 4);
  EXPECT_EQ(out[12 + 3], 0);  // name length 0, no name bytes
  CFabricateSec back;
  ASSERT_EQ(mngr.setFabriSec(out, kT006Layout, 0, back), kOk);
  ASSERT_EQ(back.getSectionSize(), 1);
  EXPECT_EQ(back.sections[0].name, "");
  // The time signature is not stored; a read section has a new section's.
  EXPECT_EQ(back.sections[0].tsN, CSecInfo().tsN);
}

TEST_F(PrjRecords, SectionsWithoutChordListsInT003ToT005) {
  // Two records are needed here: if the reader took a chord count after the first one, it would
  // start the second at the wrong place, and the checks on sections[1] would fail.
  const Bytes record =
      exampleSectionRecord(exampleAsgnRecord(), defaultAsgnRecord(), ChordList::kAbsent);
  CFabricateSec f;
  ASSERT_EQ(mngr.setFabriSec(sectionList({record, record}), kT005Layout, 0, f), kOk);
  ASSERT_EQ(f.getSectionSize(), 2);
  EXPECT_TRUE(f.sections[1].chords.empty());
  expectSameAsgn(f.sections[1].trkInfo[0].asgn, exampleTrack().asgn);
}

TEST_F(PrjRecords, QuantiseWordsAndTicksKeepTheirLow32Bits) {
  Bytes rec = exampleAsgnRecord();
  // The flag is the word at bytes 24-27. Its low byte is cleared and a higher one set, so a reader
  // that tested only the low byte would give false.
  rec[24] = 0;
  rec[25] = 1;  // qntEnable 0x00010000
  rec[27] = 0;
  CTrkInfo trk;
  mngr.setTrkInfoSmf(rec, kT006Layout, 0, trk);
  EXPECT_TRUE(trk.asgn.qnt.qntEnable);

  trk.asgn.qnt.qntLen = 0x100000005ULL;
  Bytes out;
  mngr.createBufTrackInfo(out, trk);
  ASSERT_EQ(out.size(), 34u);
  // The flag was read from 0x00010000 but is written as 1, so a value other than 0 or 1 does not
  // survive a round trip. The length 0x100000005 is cut to 5.
  EXPECT_EQ(Bytes(out.begin() + 24, out.begin() + 32), (Bytes{0, 0, 0, 1, 0, 0, 0, 5}));

  CSecInfo s = exampleSection();
  s.timeS = 0x100000010ULL;
  CFabricateSec f;
  f.pushSection(s);
  mngr.createBufFabriSec(out, f);
  CFabricateSec back;
  mngr.setFabriSec(out, kT006Layout, 0, back);
  EXPECT_EQ(back.sections[0].timeS, 0x10u);
}

// --- Analysed-song block (no file carries it) ---

CInfoSmf exampleSong() {
  // Later tests depend on these list sizes: three tracks put the master record at byte 135 of the
  // block, and three bar lines with two chords make that record 54 bytes long.
  CInfoSmf smf;
  smf.trkInfo = {exampleTrack(), CTrkInfo(), CTrkInfo()};
  smf.master.songLength = 30000;
  smf.master.firstNoteOnTime = 10;
  smf.master.lastNoteOnTime = 29000;
  smf.master.lastNoteOffTime = 29900;
  smf.master.division = 480;
  smf.master.barLine = {0, 1920, 3840};
  smf.master.chord = {tChord{0, 0x31, 0, 127, 127}, tChord{1920, 0x27, 5, 127, 127}};
  return smf;
}

TEST_F(PrjRecords, AnalysedSongBlockRoundTrips) {
  smf = exampleSong();
  Bytes block;
  ASSERT_EQ(mngr.createBufInfoSmf(block), kOk);
  // In order these are four times, the division, the bar-line count and three entries, then the
  // chord count and two chords of 8 bytes.
  const size_t master = 4 * 4 + 2 + 4 + 3 * 4 + 4 + 2 * 8;
  ASSERT_EQ(block.size(), 1 + 3 * 8 + 8 + 3 * 34 + master);
  EXPECT_EQ(block[0], 3);
  // The block opens with a one-byte track count, then an offset and a length for each track and
  // for the master. That directory takes 1 + 24 + 8 = 33 bytes, so the first record starts at 33
  // and is 34 long.
  EXPECT_EQ(Bytes(block.begin() + 1, block.begin() + 9), (Bytes{0, 0, 0, 33, 0, 0, 0, 34}));

  // The reader gets objects of its own, so the values compared below can only have come from the
  // block.
  std::vector<char> s2;
  CInfoSmf back;
  CAnadInfo a2;
  std::vector<tProcInfoTrk> p2;
  prjMngr reader(s2, back, a2, p2);
  ASSERT_EQ(reader.setInfoSmf(block, kT006Layout, 0), kOk);
  ASSERT_EQ(back.trkInfo.size(), 3u);
  expectSameAsgn(back.trkInfo[0].asgn, exampleTrack().asgn);
  EXPECT_EQ(back.master.songLength, 30000u);
  EXPECT_EQ(back.master.lastNoteOffTime, 29900u);
  EXPECT_EQ(back.master.division, 480);
  EXPECT_EQ(back.master.barLine, smf.master.barLine);
  ASSERT_EQ(back.master.chord.size(), 2u);
  EXPECT_EQ(back.master.chord[1].root, 0x27);
  EXPECT_EQ(back.master.chord[1].time, 1920u);
}

// The directory of the analysed-song block is checked against the block
// before any record is read: misplaced, overlong or short records fail.
TEST_F(PrjRecords, InconsistentAnalysedSongBlockFails) {
  smf = exampleSong();
  Bytes good;
  mngr.createBufInfoSmf(good);
  const size_t masterAt = 1 + 24 + 8 + 3 * 34;
  // The block is taken by value, so each case changes one word of its own copy and good stays
  // intact for the next.
  const auto patchWord = [](Bytes b, size_t at, u32 v) {
    b[at] = static_cast<u8>(v >> 24);
    b[at + 1] = static_cast<u8>(v >> 16);
    b[at + 2] = static_cast<u8>(v >> 8);
    b[at + 3] = static_cast<u8>(v);
    return b;
  };
  // Patch offsets point into the directory: 1 and 5 are the first track's offset and length, 21
  // the third track's length, 25 and 29 the master's offset and length. The huge values would wrap
  // in 32-bit sums: the third record starts at 101, and 101 + 0xFFFFFFF0 wraps to 85, which would
  // seem to lie inside the 189-byte block.
  const struct {
    const char* name;
    Bytes block;
    Result code;
  } cases[] = {
      {"empty", Bytes{}, failStep(InfoSmf::kTrackCount)},
      {"offset word cut", Bytes(good.begin(), good.begin() + 3), failStep(InfoSmf::kTrackOffset)},
      {"length word cut", Bytes(good.begin(), good.begin() + 7), failStep(InfoSmf::kTrackLength)},
      {"master offset cut", Bytes(good.begin(), good.begin() + 27),
       failStep(InfoSmf::kMasterOffset)},
      {"master length cut", Bytes(good.begin(), good.begin() + 31),
       failStep(InfoSmf::kMasterLength)},
      {"first record misplaced", patchWord(good, 1, 34), failStep(InfoSmf::kTrackNotInPlace)},
      {"record past the block", patchWord(good, 21, 0xFFFFFFF0),
       failStep(InfoSmf::kTrackPastBlock)},
      {"record shorter than its layout", patchWord(good, 5, 20), failStep(InfoSmf::kTrackTooShort)},
      {"master past the block", patchWord(good, 29, 0xFFFFFFFF),
       failStep(InfoSmf::kMasterPastBlock)},
      {"master offset past the block", patchWord(good, 25, 0xFFFFFFF0),
       failStep(InfoSmf::kMasterPastBlock)},
      {"master chords promised", patchWord(good, masterAt + 34, 0x00FFFFFF),
       failStep(InfoSmf::kMaster, failStep(Master::kChords))},
  };
  for (const auto& tc : cases) {
    CInfoSmf target;
    std::vector<char> s2;
    CAnadInfo a2;
    std::vector<tProcInfoTrk> p2;
    EXPECT_EQ(prjMngr(s2, target, a2, p2).setInfoSmf(tc.block, kT006Layout, 0), tc.code) << tc.name;
  }
}

TEST_F(PrjRecords, TruncatedMasterRecordGivesTheCodeOfTheMissingList) {
  Bytes record;
  mngr.createBufMaster(record, exampleSong().master);
  // The times and the division share one code and end at byte 18. For each list, the count word
  // and the entries share a code too, so cuts at 21 and 33 give the same result, as do 37 and 53.
  const struct {
    size_t cut;
    Result code;
  } cases[] = {{17, failStep(Master::kTimes)},    {21, failStep(Master::kBarLines)},
               {33, failStep(Master::kBarLines)}, {37, failStep(Master::kChords)},
               {53, failStep(Master::kChords)},   {54, kOk}};
  ASSERT_EQ(record.size(), 54u);
  for (const auto& tc : cases) {
    tMasterInfo master;
    EXPECT_EQ(mngr.setMaster(Bytes(record.begin(), record.begin() + tc.cut), master), tc.code)
        << "cut " << tc.cut;
  }
}

}  // namespace
