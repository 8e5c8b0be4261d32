#include "core/model/CSmfStyle.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/core/model/smfTestEvents.h"
#include "tests/support/fixtures.h"

namespace {

using Read = CChunkBase::ReadStep;
using StyleLoad = CSmfStyle::LoadStep;
using Assembly = CSmfStyle::AssemblyStep;
using Segment = CSmfStyle::SegmentStep;
using Body = CSmfStyle::BodyStep;
using Ctab = CSmfStyle::CtabStep;
using Ctb2 = CSmfStyle::Ctb2Step;
using Cntt = CSmfStyle::CnttStep;
using Common = CSmfStyle::CommonStep;
using ZoneAll = CSmfStyle::ZoneAllStep;
using Zone = CSmfStyle::ZoneStep;
using NgenCC = CSmfStyle::NgenCCStep;
using Ngen = CSmfStyle::NgenStep;
using Field = CSmfStyle::FieldStep;
using StyleStore = CSmfStyle::StoreStep;
using AssemblyWrite = CSmfStyle::AssemblyWriteStep;
using SegmentWrite = CSmfStyle::SegmentWriteStep;

using smftest::Bytes;
using smftest::chunk;
using smftest::chunkClaiming;
using smftest::text;
using smftest::operator+;
using Names = std::vector<std::string>;

using fixtures::readHexFixture;

Bytes repeat(const Bytes& b, int n) {
  Bytes out;
  for (int i = 0; i < n; ++i) out = out + b;
  return out;
}

const Bytes kOneTrackHeader = chunk("MThd", {0x00, 0x00, 0x00, 0x01, 0x07, 0x80});
const Bytes kTrack =
    chunk("MTrk", {0x00, 0x90, 0x3C, 0x40, 0x60, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00});
const Bytes kSong = kOneTrackHeader + kTrack;

// Common part of a chord table: track 10, "BassMain", part 10.
const Bytes kCommon = Bytes{0x0A} + text("BassMain") +
                      Bytes{0x0A, 0x00, 0x0F, 0xFF, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x02};
const Bytes kZone = {0x00, 0x81, 0x03, 0x1C, 0x7F, 0x02};
// A full "Ctb2" body with Ngen off: common, splits, three zones, append root, NgenCC.
const Bytes kCtb2Body =
    kCommon + Bytes{0x00, 0x7F} + repeat(kZone, 3) + Bytes{0x00, 0, 0, 0, 0, 0} + Bytes{0x00};
const Bytes kCtabBody = kCommon + kZone + Bytes{0x00};
const Bytes kSdec = chunk("Sdec", text("Main A"));
const Bytes kCntt = chunk("Cntt", {0x0A, 0x81});

Bytes segment(const Bytes& body) {
  return chunk("CSEG", body);
}
Bytes casm(const Bytes& body) {
  return chunk("CASM", body);
}
Bytes styleWith(const Bytes& segmentBody) {
  return kSong + casm(segment(segmentBody));
}

CCtabData* bassTable() {
  auto* record = new CCtabData();
  record->setDefault(0);
  record->setTrkNo(10);
  record->setPart(10);
  return record;
}

CSection* namedSection(const Names& names) {
  auto* section = new CSection();
  section->setNameList(names);
  return section;
}

// A style object holding one track and the given sections (taken over).
void fillStyle(CSmfStyle& style, std::vector<CSection*> sections) {
  ASSERT_EQ(style.load(kSong.data(), kSong.size()), kOk);
  ASSERT_EQ(style.loadSection(sections), kOk);
  for (CSection* section : sections) delete section;
}

Bytes storeOf(const CSmfStyle& style, Result expected = kOk) {
  Bytes out{0xEE};
  EXPECT_EQ(style.store(out), expected);
  return out;
}

Names namesOf(const CSection* section) {
  Names names;
  section->getNameList(names);
  return names;
}

}  // namespace

// ------------------------------------------------------------ fixtures

struct FixtureCase {
  const char* name;
  Names firstSectionNames;
  Names lastSectionNames;
  size_t events;
};

void PrintTo(const FixtureCase& c, std::ostream* os) {
  *os << c.name;
}

class CSmfStyleFixture : public testing::TestWithParam<FixtureCase> {};

// Both format versions, both chord-table kinds and the note-transposition records
// must survive a load and a store unchanged; the binary seed must match its
// annotated source.
TEST_P(CSmfStyleFixture, ReloadsAndStoresByteIdentically) {
  const FixtureCase& c = GetParam();
  const Bytes image = readHexFixture(std::string(c.name) + ".hex");
  ASSERT_FALSE(image.empty());
  EXPECT_EQ(fixtures::readFixture(std::string(c.name) + ".sty"), image);

  CSmfStyle style;
  ASSERT_EQ(style.load(image), kOk);
  ASSERT_EQ(style.getSectionList().size(), 2u);
  EXPECT_EQ(namesOf(style.getSection(0)), c.firstSectionNames);
  EXPECT_EQ(namesOf(style.getSection(1)), c.lastSectionNames);
  ASSERT_EQ(style.getTrkList().size(), 1u);
  EXPECT_EQ(style.getTrk(0)->getEvntList().size(), c.events);
  EXPECT_EQ(storeOf(style), image);

  CSmfStyle again;
  ASSERT_EQ(again.load(storeOf(style)), kOk);
  ASSERT_EQ(again.getSectionList().size(), 2u);
  for (u64 i = 0; i < 2; ++i) EXPECT_TRUE(*again.getSection(i) == *style.getSection(i));
}

INSTANTIATE_TEST_SUITE_P(
    Images, CSmfStyleFixture,
    testing::Values(FixtureCase{"sty_qlf2_ctb2", {"Main A", "Main B"}, {"Fill In AA"}, 13},
                    FixtureCase{
                        "sty_qlf1_ctab", {"Main A", "Main B"}, {"Fill In AA", "Ending A"}, 7}),
    [](const testing::TestParamInfo<FixtureCase>& info) { return std::string(info.param.name); });

// The records read from the QLF2.0 image hold the annotated values field by field.
TEST(CSmfStyle, Ctb2FixtureFieldsComeThroughTheReader) {
  CSmfStyle style;
  ASSERT_EQ(style.load(readHexFixture("sty_qlf2_ctb2.hex")), kOk);
  const CSection* main = style.getSection(0);
  ASSERT_EQ(main->getCtabDataList().size(), 2u);

  // The default bass table read back equals the one built in memory, except for
  // the pair count: Ngen off stores no pairs.
  CCtabData expected;
  expected.setDefault(0);
  expected.setTrkNo(10);
  expected.setPart(10);
  CCtabData* bass = main->getCtabData(10);
  ASSERT_NE(bass, nullptr);
  EXPECT_EQ(bass->getNgenPairCount(), 0);
  for (u8 pair = 0; pair < 4; ++pair) bass->setNgenNote(pair, 0);
  EXPECT_TRUE(*bass == expected);

  const CCtabData* chord = main->getCtabData(11);
  ASSERT_NE(chord, nullptr);
  u8 lower = 0, upper = 0, ngen = 0, note = 0, velo = 0, ngenCCNote = 0, highLimit = 0;
  chord->getLowerSplitPoint(lower);
  chord->getUpperSplitPoint(upper);
  chord->getHighLimit(0, highLimit);
  chord->getNgen(ngen);
  chord->getNgenNote(1, note);
  chord->getNgenVelo(1, velo);
  chord->getNgenCCNote(ngenCCNote);
  EXPECT_EQ(lower, 48);
  EXPECT_EQ(upper, 96);
  EXPECT_EQ(highLimit, 48);
  EXPECT_EQ(ngen, 1);
  EXPECT_EQ(chord->getNgenPairCount(), 2);
  EXPECT_EQ(note, 64);
  EXPECT_EQ(velo, 80);
  EXPECT_EQ(ngenCCNote, 49);

  u8 onBass = 0, ntt = 0;
  main->getCnttData(10)->getOnBass(onBass);
  main->getCnttData(10)->getNtt(ntt);
  EXPECT_EQ(onBass, 1);
  EXPECT_EQ(ntt, 1);
}

// A "Ctab" chunk carries the main zone only: it stands for all three zones, the
// split points keep 0 and 127, and the pairs read set the pair count.
TEST(CSmfStyle, CtabFixtureFillsAllZonesFromTheMainZone) {
  CSmfStyle style;
  ASSERT_EQ(style.load(readHexFixture("sty_qlf1_ctab.hex")), kOk);
  const CSection* main = style.getSection(0);
  const CCtabData* bass = main->getCtabData(10);
  ASSERT_NE(bass, nullptr);
  for (u8 zone = 0; zone < 3; ++zone) {
    u8 ntt = 0, lowLimit = 0;
    bass->getNttOnBass(zone, ntt);
    bass->getLowLimit(zone, lowLimit);
    EXPECT_EQ(ntt, 0x03);
    EXPECT_EQ(lowLimit, 28);
  }
  u8 lower = 9, upper = 0;
  bass->getLowerSplitPoint(lower);
  bass->getUpperSplitPoint(upper);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 127);
  EXPECT_EQ(bass->getNgenPairCount(), 0);
  const CCtabData* phrase = main->getCtabData(14);
  ASSERT_NE(phrase, nullptr);
  EXPECT_EQ(phrase->getNgenPairCount(), 3);
  u8 id[4];
  u64 n = 4;
  phrase->getChunkId(id, n);
  EXPECT_EQ(Bytes(id, id + 4), text("Ctab"));
}

// ------------------------------------------------------------ writer

// The chord-table example: the default bass table given track 10 and part 10.
TEST(CSmfStyle, WritesTheDefaultBassTableExactly) {
  const Bytes expected = {
      0x43, 0x74, 0x62, 0x32, 0x00, 0x00, 0x00, 0x2F,              // "Ctb2", length 47
      0x0A, 0x42, 0x61, 0x73, 0x73, 0x4D, 0x61, 0x69, 0x6E,        // track 10, "BassMain"
      0x0A, 0x00, 0x0F, 0xFF, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0x00,  // part .. source root
      0x02, 0x00, 0x7F,                                            // source type, splits
      0x00, 0x81, 0x03, 0x1C, 0x7F, 0x02, 0x00, 0x81, 0x03, 0x1C, 0x7F, 0x02,  // zones 0, 1
      0x00, 0x81, 0x03, 0x1C, 0x7F, 0x02,                                      // zone 2
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};  // append root, NgenCC group, Ngen 0
  ASSERT_EQ(expected.size(), 55u);
  CSmfStyle style;
  CCtabData* record = bassTable();
  Bytes out;
  ASSERT_EQ(style.setCtb2Chunk(out, record), kOk);
  EXPECT_EQ(out, expected);

  // Inside a whole image: one segment with two names (13-byte Sdec, one comma).
  CSection* section = namedSection({"Main A", "Main B"});
  section->addCtabData(record);
  fillStyle(style, {section});
  const Bytes stored = storeOf(style);
  const Bytes casmBody = chunk("CSEG", chunk("Sdec", text("Main A,Main B")) + expected);
  EXPECT_EQ(stored, kOneTrackHeader + kTrack + chunk("CASM", casmBody));
}

// Sections built in memory come back equal after a store and a load, for records
// the two chunk kinds can carry whole: "Ctb2" with outer zones and split points,
// "Ctab" with equal zones and no NgenCC group, both with Ngen on and four pairs.
TEST(CSmfStyle, StoredSectionsReadBackEqual) {
  std::vector<CSection*> built;
  for (int variant = 0; variant < 2; ++variant) {
    CSection* section = namedSection({variant == 0 ? "Main A" : "Main B", "Fill In AA"});
    for (u8 item = 0; item <= 12; ++item) {
      if (variant == 1 && item == 6) continue;  // its NgenCC group has no place in "Ctab"
      auto* record = new CCtabData();
      if (variant == 0) {
        record->setDefault(item);
        record->setDefaultLoZone(item % 2, 40);
        record->setDefaultHiZone(item % 3, 90);
      } else {
        record->setDefault4V1_0Export(item);
      }
      record->setTrkNo(item);
      record->setPart(static_cast<u8>(8 + item % 8));
      record->setNgen(1);
      const u8 length[] = {0x00, static_cast<u8>(item)};
      record->setNgenLength(length, 2);
      record->setNgenVelo(3, 100);
      section->addCtabData(record);
      auto* cntt = new CCnttData();
      cntt->setDefault(item);
      cntt->setOnBass(item % 2);
      section->addCnttData(cntt);
    }
    built.push_back(section);
  }
  CSmfStyle style;
  fillStyle(style, built);
  CSmfStyle again;
  ASSERT_EQ(again.load(storeOf(style)), kOk);
  ASSERT_EQ(again.getSectionList().size(), 2u);
  for (u64 i = 0; i < 2; ++i) EXPECT_TRUE(*again.getSection(i) == *style.getSection(i)) << i;
}

// The QLF1.0 export default is written as a 27-byte "Ctab" body.
TEST(CSmfStyle, WritesTheQlf1ExportTableAsCtab) {
  CCtabData record;
  record.setDefault4V1_0Export(0);
  record.setTrkNo(10);
  record.setPart(10);
  CSmfStyle style;
  Bytes out;
  ASSERT_EQ(style.setCtabChunk(out, &record), kOk);
  EXPECT_EQ(out, chunk("Ctab", kCommon + Bytes{0x00, 0x03, 0x03, 0x1C, 0x7F, 0x02, 0x00}));
}

// The length and the pairs go out only with Ngen on and pairs in use.
TEST(CSmfStyle, WritesNgenPairsOnlyWhenSwitchedOn) {
  CSmfStyle style;
  CCtabData record;
  record.setChunkId(text("Ctab").data(), 4);
  const u8 length[] = {0x00, 0x18};
  record.setNgenLength(length, 2);
  record.setNgenNote(0, 60);
  record.setNgenVelo(0, 100);
  Bytes out;
  ASSERT_EQ(style.setCtabChunk(out, &record), kOk);
  EXPECT_EQ(out.size(), 8u + 27u) << "Ngen 0: the pairs are left out";
  record.setNgen(1);
  out.clear();
  ASSERT_EQ(style.setCtabChunk(out, &record), kOk);
  ASSERT_EQ(out.size(), 8u + 27u + 4u);
  EXPECT_EQ(Bytes(out.end() - 5, out.end()), Bytes({0x01, 0x00, 0x18, 60, 100}));
}

// Sections without names are left out; with none named the CASM body is empty;
// without sections there is no CASM chunk at all.
TEST(CSmfStyle, WriterSkipsUnnamedSections) {
  CSmfStyle style;
  fillStyle(style, {});
  EXPECT_EQ(storeOf(style), kSong);

  CSection* unnamed = namedSection({});
  unnamed->addCnttData(new CCnttData());
  CSection* named = namedSection({"Intro A"});
  named->addCnttData(new CCnttData());
  fillStyle(style, {unnamed, named});
  EXPECT_EQ(storeOf(style),
            kSong + casm(segment(chunk("Sdec", text("Intro A")) + chunk("Cntt", {0x00, 0x00}))));

  fillStyle(style, {namedSection({}), namedSection({})});
  EXPECT_EQ(storeOf(style), kSong + casm({}));
}

// A record whose chunk ID is neither kind cannot be written; the whole store
// fails and hands back nothing.
TEST(CSmfStyle, StoreFailsWholeOnAnUnwritableRecord) {
  CSmfStyle style;
  CSection* section = namedSection({"Main A"});
  section->addCtabData(new CCtabData());  // chunk ID of four blanks
  fillStyle(style, {section});
  EXPECT_TRUE(storeOf(style, failStep(StyleStore::kAssemblyChunk,
                                      failStep(AssemblyWrite::kSegmentChunk,
                                               failStep(SegmentWrite::kUnknownChunkId))))
                  .empty());

  // The all-zero default of item 14 fails alike.
  section = namedSection({"Main A"});
  section->setDefault();
  fillStyle(style, {section});
  EXPECT_TRUE(storeOf(style, failStep(StyleStore::kAssemblyChunk,
                                      failStep(AssemblyWrite::kSegmentChunk,
                                               failStep(SegmentWrite::kUnknownChunkId))))
                  .empty());

  CSmfStyle noTracks;
  EXPECT_TRUE(storeOf(noTracks, failStep(StyleStore::kTrackChunks,
                                         failStep(CSmf::TrackChunksStep::kNoTracks)))
                  .empty());
}

// The header must count the track chunks written, not what a file claimed.
TEST(CSmfStyle, HeaderCountsTheTracksWritten) {
  const Bytes claimsThree = chunk("MThd", {0x00, 0x01, 0x00, 0x03, 0x01, 0xE0});
  CSmfStyle style;
  ASSERT_EQ(style.load(claimsThree + kTrack), kOk);
  EXPECT_EQ(style.getHead().numTrks, 3);
  EXPECT_EQ(storeOf(style), chunk("MThd", {0x00, 0x01, 0x00, 0x01, 0x01, 0xE0}) + kTrack);
}

// ------------------------------------------------------------ reader

struct LoadCase {
  const char* label;
  Bytes image;
  Result result;
  size_t sections;  // sections in the object after the load
};

void PrintTo(const LoadCase& c, std::ostream* os) {
  *os << c.label;
}

class CSmfStyleLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(CSmfStyleLoad, GivesTheResultCode) {
  const LoadCase& c = GetParam();
  CSmfStyle style;
  EXPECT_EQ(style.load(c.image.data(), c.image.size()), c.result);
  EXPECT_EQ(style.getSectionList().size(), c.sections);
}

// The load code of a failing CSEG inner chunk.
constexpr Result segmentFails(unsigned step, Result inner) {
  return failStep(StyleLoad::kAssembly, failStep(Assembly::kSegment, failStep(step, inner)));
}
constexpr Result endsEarly(unsigned fieldStep) {
  return failStep(fieldStep, failStep(Field::kEndsEarly));
}
constexpr Result ngenEndsEarly() {
  return failStep(Ngen::kNgen, failStep(Field::kEndsEarly));
}

const Bytes kNgenPairs = {0x01, 0x00, 0x18, 60, 100, 64, 80};

Bytes cut(const Bytes& body, size_t size) {
  return Bytes(body.begin(), body.begin() + size);
}

// Shapes of image the reader accepts or refuses. The "cut" cases guard the mended
// fault: every field of a Ctab, Ctb2 or Cntt record is bounded by its own chunk,
// so a short record fails with the missing field's code even when the next
// chunk's bytes would fill it.
const LoadCase kLoadCases[] = {
    {"SongOnly", kSong, kOk, 0},
    {"RawChunkKept", kSong + chunk("OTSc", {1, 2, 3}), kOk, 0},
    {"EmptyCasm", kSong + casm({}), kOk, 0},
    {"ChunksInAnyOrder", casm(segment(kSdec)) + kTrack + kOneTrackHeader + casm(segment(kSdec)),
     kOk, 2},
    {"UnknownChunkId", kSong + chunk("XXXX", {}),
     failStep(StyleLoad::kChunkType, failStep(Read::kUnknownId)), 0},
    {"TrailingBytes", kSong + Bytes{0, 0, 0},
     failStep(StyleLoad::kChunkType, failStep(Read::kPastData)), 0},
    {"LongHeader", chunk("MThd", Bytes(8, 0)),
     failStep(StyleLoad::kHeader, failStep(CSmf::HeaderStep::kHeaderSize)), 0},
    {"RawChunkPastEnd", kSong + chunkClaiming("OTSc", 9, {1}),
     failStep(StyleLoad::kUnsupported, failStep(CSmf::RawChunkStep::kPastImage)), 0},
    {"CtabDirectlyInCasm", kSong + casm(segment(kSdec) + chunk("Ctab", kCtabBody)),
     failStep(StyleLoad::kAssembly, failStep(Assembly::kNotASegment)), 1},
    {"TrackInsideSegment", styleWith(kSdec + kTrack), segmentFails(Segment::kUnknownChunk, kOk), 1},
    {"EmptySegment", kSong + casm(segment({})),
     failStep(StyleLoad::kAssembly, failStep(Assembly::kSegment, failStep(Segment::kEmpty))), 0},
    {"EmptySdec", styleWith(chunk("Sdec", {})),
     segmentFails(Segment::kDeclaration, failStep(Body::kEmptyBody)), 1},
    // A segment without names used to load and then lose its chord tables on store.
    {"SegmentWithoutSdec", kSong + casm(segment(kCntt)), segmentFails(Segment::kNoSectionName, kOk),
     1},
    {"SdecOfCommasOnly", styleWith(chunk("Sdec", text(",,")) + kCntt),
     segmentFails(Segment::kNoSectionName, kOk), 1},
    {"SdecPastEnd", kSong + casm(segment(chunkClaiming("Sdec", 100, text("Main A")))),
     segmentFails(Segment::kDeclaration, failStep(Body::kPastImage)), 1},
    {"CasmLengthNear4G", kSong + chunkClaiming("CASM", 0xFFFFFFFF, segment(kSdec)),
     failStep(StyleLoad::kAssembly, failStep(Assembly::kChunkType, failStep(Read::kPastData))), 1},
    {"SegmentLengthNear4G", kSong + casm(chunkClaiming("CSEG", 0xFFFFFFFF, kSdec)),
     failStep(
         StyleLoad::kAssembly,
         failStep(Assembly::kSegment, failStep(Segment::kChunkType, failStep(Read::kPastData)))),
     1},
    {"CtabLengthNear4G", styleWith(kSdec + chunkClaiming("Ctab", 0xFFFFFFFE, kCtabBody)),
     segmentFails(Segment::kCtab, failStep(Body::kPastImage)), 1},
    {"CtabEmpty", styleWith(chunk("Ctab", {})),
     segmentFails(Segment::kCtab, failStep(Body::kEmptyBody)), 1},
    {"CtabCutInCommonPart", styleWith(chunk("Ctab", cut(kCtabBody, 10)) + kCntt + kCntt),
     segmentFails(Segment::kCtab, failStep(Ctab::kCommon, endsEarly(Common::kPartEdit))), 1},
    {"CtabCutInZone", styleWith(chunk("Ctab", cut(kCtabBody, 23)) + kCntt),
     segmentFails(Segment::kCtab, failStep(Ctab::kZones, endsEarly(ZoneAll::kLowLimit))), 1},
    {"CtabWithoutNgen", styleWith(chunk("Ctab", cut(kCtabBody, 26)) + kCntt),
     segmentFails(Segment::kCtab, failStep(Ctab::kNgen, ngenEndsEarly())), 1},
    {"CtabCutInNgenLength", styleWith(chunk("Ctab", kCtabBody + Bytes{0x00}) + kCntt),
     segmentFails(Segment::kCtab, failStep(Ctab::kNgen, ngenEndsEarly())), 1},
    {"Ctb2CutInCommonPart", styleWith(chunk("Ctb2", cut(kCtb2Body, 19)) + kCntt),
     segmentFails(Segment::kCtb2, failStep(Ctb2::kCommon, endsEarly(Common::kSourceChordType))), 1},
    {"Ctb2WithoutSplitPoint", styleWith(chunk("Ctb2", cut(kCtb2Body, 21)) + kCntt),
     segmentFails(Segment::kCtb2, failStep(Ctb2::kUpperSplit, failStep(Field::kEndsEarly))), 1},
    {"Ctb2CutInZone1", styleWith(chunk("Ctb2", cut(kCtb2Body, 30)) + kCntt),
     segmentFails(Segment::kCtb2, failStep(Ctb2::kZone, failStep(Zone::kHighestKey,
                                                                 failStep(Field::kZoneEndsEarly)))),
     1},
    {"Ctb2WithoutAppendRoot", styleWith(chunk("Ctb2", cut(kCtb2Body, 40)) + kCntt),
     segmentFails(Segment::kCtb2, failStep(Ctb2::kAppendRoot, failStep(Field::kEndsEarly))), 1},
    {"Ctb2CutInNgenCCLength", styleWith(chunk("Ctb2", cut(kCtb2Body, 43)) + kCntt),
     segmentFails(Segment::kCtb2, failStep(Ctb2::kNgenCC, endsEarly(NgenCC::kLength))), 1},
    {"Ctb2WithoutNgen", styleWith(chunk("Ctb2", cut(kCtb2Body, 46)) + kCntt),
     segmentFails(Segment::kCtb2, failStep(Ctb2::kNgen, ngenEndsEarly())), 1},
    {"CnttWithoutNttByte", styleWith(chunk("Cntt", {0x0A}) + kCntt),
     segmentFails(Segment::kCntt, failStep(Cntt::kOnBass, failStep(Field::kEndsEarly))), 1},
    {"CnttEmpty", styleWith(chunk("Cntt", {})),
     segmentFails(Segment::kCntt, failStep(Body::kEmptyBody)), 1},
    {"CnttPastEnd", styleWith(chunkClaiming("Cntt", 3, {0x0A, 0x01})),
     segmentFails(Segment::kCntt, failStep(Body::kPastImage)), 1},
};

INSTANTIATE_TEST_SUITE_P(Images, CSmfStyleLoad, testing::ValuesIn(kLoadCases),
                         [](const testing::TestParamInfo<LoadCase>& info) {
                           return std::string(info.param.label);
                         });

// A short record must not take the following chunk's bytes, even where they would
// have completed it: a Cntt of one byte followed by another Cntt fails instead of
// reading "Cn" as its Ntt byte, and the records before the failure stay.
TEST(CSmfStyle, FailedLoadKeepsWhatWasRead) {
  const Bytes image =
      kSong + casm(segment(kSdec) + segment(kSdec + kCntt + chunk("Cntt", {7}) + kCntt));
  CSmfStyle style;
  EXPECT_EQ(
      style.load(image),
      failStep(StyleLoad::kLoadImage,
               segmentFails(Segment::kCntt, failStep(Cntt::kOnBass, failStep(Field::kEndsEarly)))));
  ASSERT_EQ(style.getSectionList().size(), 2u);
  EXPECT_EQ(style.getSection(1)->getCnttDataList().size(), 1u);
  EXPECT_EQ(style.getTrkList().size(), 1u);
  EXPECT_EQ(style.getSection(2), nullptr);
}

// Bytes of a record body after its last field are skipped; the pairs of a Ngen
// group are taken whatever Ngen is, and a note without its velocity still counts.
TEST(CSmfStyle, ReaderTakesWhatTheChunkHolds) {
  struct Case {
    const char* label;
    Bytes segmentBody;
    s8 pairCount;
    size_t writtenBody;  // body size of the chord-table chunk when written back
  };
  const Case cases[] = {
      {"Ctab35", chunk("Ctab", cut(kCtabBody, 26) + kNgenPairs + Bytes{67, 70}), 3, 35},
      {"Ctb2Ngen0WithPairs", chunk("Ctb2", kCtb2Body + Bytes{0x00, 0x18, 1, 2, 3, 4, 5, 6, 7, 8}),
       4, 47},
      {"ExtraBytesSkipped",
       chunk("Ctab", kCtabBody + Bytes{0x00, 0x18, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9}) + kCntt, 4, 27},
      {"LoneNote", chunk("Ctab", kCtabBody + Bytes{0x00, 0x18, 60}), 1, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CSmfStyle style;
    ASSERT_EQ(style.load(styleWith(kSdec + c.segmentBody)), kOk);
    const CCtabData* record = style.getSection(0)->getCtabData(10);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getNgenPairCount(), c.pairCount);
    Bytes out;
    u8 id[4];
    u64 n = 4;
    record->getChunkId(id, n);
    if (id[2] == 'b' && id[3] == '2') {
      ASSERT_EQ(style.setCtb2Chunk(out, record), kOk);
    } else {
      ASSERT_EQ(style.setCtabChunk(out, record), kOk);
    }
    EXPECT_EQ(out.size(), 8 + c.writtenBody);
  }
  CSmfStyle style;
  ASSERT_EQ(
      style.load(styleWith(kSdec + chunk("Ctab", cut(kCtabBody, 26) + Bytes{1, 0, 0x18, 60}))),
      kOk);
  u8 note = 0, velo = 9;
  style.getSection(0)->getCtabData(10)->getNgenNote(0, note);
  style.getSection(0)->getCtabData(10)->getNgenVelo(0, velo);
  EXPECT_EQ(note, 60);
  EXPECT_EQ(velo, 0);
}

// Inner chunks of a segment come in any order; a second Sdec replaces the names.
TEST(CSmfStyle, SegmentAcceptsInnerChunksInAnyOrder) {
  CSmfStyle style;
  ASSERT_EQ(style.load(styleWith(kCntt + chunk("Ctab", kCtabBody) + kSdec +
                                 chunk("Sdec", text(",Main B,,Main C")))),
            kOk);
  const CSection* section = style.getSection(0);
  EXPECT_EQ(namesOf(section), (Names{"Main B", "Main C"}));
  EXPECT_EQ(section->getCtabDataList().size(), 1u);
  EXPECT_EQ(section->getCnttDataList().size(), 1u);
}

// A load replaces tracks and sections but keeps the header; empty input is refused.
TEST(CSmfStyle, LoadReplacesTracksAndSections) {
  CSmfStyle style;
  const Bytes image = styleWith(kSdec);
  ASSERT_EQ(style.load(image), kOk);
  ASSERT_EQ(style.load(kTrack + kTrack + casm(segment(kSdec) + segment(kSdec))), kOk);
  EXPECT_EQ(style.getTrkList().size(), 2u);
  EXPECT_EQ(style.getSectionList().size(), 2u);
  EXPECT_EQ(style.getHead().division, 1920);
  EXPECT_EQ(style.load(nullptr, 4), failStep(StyleLoad::kNoData));
  EXPECT_EQ(style.load(image.data(), 0), failStep(StyleLoad::kNoData));
  EXPECT_EQ(style.load(Bytes{}), failStep(StyleLoad::kEmptyImage));
  EXPECT_EQ(style.getSectionList().size(), 2u);
}

// ------------------------------------------------------------ section list

// The sections handed over are copied, and initialisation clears them.
TEST(CSmfStyle, LoadSectionCopiesAndInitializeClears) {
  CSmfStyle style;
  CSection* section = namedSection({"Main A"});
  section->addCtabData(bassTable());
  std::vector<CSection*> given = {nullptr, section};
  ASSERT_EQ(style.loadSection(given), kOk);
  ASSERT_EQ(style.getSectionList().size(), 1u);
  EXPECT_NE(style.getSection(0), section);
  EXPECT_TRUE(*style.getSection(0) == *section);
  delete section;
  EXPECT_EQ(namesOf(style.getSection(0)), Names{"Main A"});
  EXPECT_EQ(style.getSection(1), nullptr);

  std::vector<CSection*> scratch = {namedSection({"x"})};
  EXPECT_EQ(style.clearSection(scratch), kOk);
  EXPECT_TRUE(scratch.empty());

  ASSERT_EQ(style.initialize(), kOk);
  EXPECT_TRUE(style.getSectionList().empty());
}
