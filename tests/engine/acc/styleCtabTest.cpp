#include <gtest/gtest.h>

#include <string>

#include "engine/acc/internal/styleCtab.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/styleLoad.h"
#include "tests/engine/acc/engineFixture.h"
#include "tests/engine/acc/styleImageBuilder.h"

namespace {

using namespace styletest;
namespace hdr = fw::hdr;

constexpr u32 kRecord = 65;
constexpr u32 kBlock = 16 * kRecord + 1;

class StyleCtabTest : public enginetest::EngineTest {};

// A full Ctb2 body (57 bytes) for a track, with recognisable zone bytes.
Bytes ctb2Body(u8 track) {
  Bytes body = {track};
  append(body, text("Track   "));
  append(body, {static_cast<u8>(8 + track % 8), 0x00, 0x0F, 0xFF, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0,
                2, 10, 100});
  for (u8 zone = 0; zone < 3; ++zone) append(body, {zone, 2, 7, 0, 127, 1});
  append(body, Bytes(17, 0));
  return body;
}

Bytes cseg(std::string_view sections, const Bytes& records) {
  return chunk("CSEG", cat({chunk("Sdec", text(sections)), records}));
}

Bytes image(char version, const Bytes& casmBody) {
  return cat({mthd(),
              setupTrack(version)
                  .marker(0, "Main A")
                  .marker(1920, "Main B")
                  .marker(1920, "Main C")
                  .end(1920)
                  .chunkBytes(),
              chunk("CASM", casmBody)});
}

Bytes record(u32 ofs, u32 channel) {
  return dataAt(ofs + kRecord * channel, kRecord);
}

// Guards the ordinary CTAB block: given channels marked as sounding, defaults for the
// rest, both named sections and one record offset pointing at it.
TEST_F(StyleCtabTest, Qlf2SegmentWritesOneBlock) {
  Bytes records;
  for (u8 t = 8; t < 16; ++t) append(records, chunk("Ctb2", ctb2Body(t)));
  ASSERT_EQ(load(image('2', cseg("Main A,Main B", records))), 0);
  const u32 block = sectCtab(0);
  ASSERT_NE(block, 0u);
  EXPECT_EQ(sectCtab(1), block);
  EXPECT_EQ(sectCtab(2), 0u);
  EXPECT_EQ(hdrL(hdr::lCtabOfs), block);
  EXPECT_EQ(hdrL(hdr::lSdecDummyCnt), 1u);
  for (u32 c = 0; c < 8; ++c) {
    const fw::CtabRecord& def = fw::acc_ctb2Default(c);
    EXPECT_EQ(record(block, c), Bytes(def.begin(), def.end())) << c;
  }
  for (u8 c = 8; c < 16; ++c) {
    Bytes expected = cat({text("Ctb2"), be32(57), ctb2Body(c)});
    expected[18] |= 0x80;
    EXPECT_EQ(record(block, c), expected) << int{c};
  }
  EXPECT_EQ(dataAt(block + 16 * kRecord, 1), Bytes{0xFF});
}

// Guards the default records made by rule: part, name and zones of channels 2 and 10.
TEST_F(StyleCtabTest, DefaultRecordsFollowTheirRule) {
  const fw::CtabRecord& bass = fw::acc_ctb2Default(10);
  EXPECT_EQ(Bytes(bass.begin(), bass.begin() + 36),
            cat({text("Ctb2"),
                 be32(57),
                 {10},
                 text("Bass    "),
                 {10, 0, 0x0F, 0xFF, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 0, 127, 0, 0x81, 3, 28,
                  127, 4}}));
  EXPECT_EQ(Bytes(bass.begin() + 48, bass.end()), Bytes(17, 0));
  EXPECT_EQ(fw::acc_ctb2Default(2)[8], 2);
}

// Guards the QLF1 conversion: one zone copied to three, splits 0 and 127, Ngen group
// cleared; the Cntt merge replaces the Ntt of every zone and the style ends as
// version 1.
TEST_F(StyleCtabTest, Qlf1CtabAndCnttBecomeVersionOne) {
  const Bytes records = cat({chunk("Ctab", ctabBody(10)), chunk("Cntt", {10, 0x85})});
  ASSERT_EQ(load(image('1', cseg("Main A", records))), 0);
  EXPECT_EQ(fw::styleLoad.bQLFVer, 1);
  Bytes expected = cat({text("Ctb2"),
                        be32(57),
                        {10},
                        text("Chord1  "),
                        {11, 0x80, 0x0F, 0xFF, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 0, 127}});
  for (int zone = 0; zone < 3; ++zone) append(expected, {1, 0x85, 7, 0, 127, 1});
  append(expected, Bytes(17, 0));
  EXPECT_EQ(record(sectCtab(0), 10), expected);
}

// Guards that a QLF1 Ctab without Cntt leaves version 0 and its own Ntt.
TEST_F(StyleCtabTest, Qlf1CtabAloneStaysVersionZero) {
  ASSERT_EQ(load(image('1', cseg("Main A", chunk("Ctab", ctabBody(10))))), 0);
  EXPECT_EQ(fw::styleLoad.bQLFVer, 0);
  EXPECT_EQ(record(sectCtab(0), 10)[31], 2);
}

// Guards the fill rule of a short record: a body ending with Ngen gets NgenLength 0
// and four rest pairs.
TEST_F(StyleCtabTest, ShortCtb2IsFilled) {
  Bytes body = ctb2Body(9);
  body.resize(47);
  ASSERT_EQ(load(image('2', cseg("Main A", chunk("Ctb2", body)))), 0);
  const Bytes r = record(sectCtab(0), 9);
  EXPECT_EQ(Bytes(r.begin() + 4, r.begin() + 8), be32(57));
  EXPECT_EQ(Bytes(r.begin() + 55, r.end()), (Bytes{0, 0, 0x80, 0, 0x80, 0, 0x80, 0, 0x80, 0}));
}

struct IgnoredRecordCase {
  const char* name;
  char version;
  Bytes records;
};

class StyleCtabIgnoredTest : public StyleCtabTest,
                             public ::testing::WithParamInterface<IgnoredRecordCase> {};

// Guards the records that are read and ignored: Ctab outside QLF1, Ctb2 in QLF1,
// channels above 15 and Cntt without its Ctab.
TEST_P(StyleCtabIgnoredTest, ChannelKeepsItsDefault) {
  ASSERT_EQ(load(image(GetParam().version, cseg("Main A", GetParam().records))), 0);
  for (u32 c = 0; c < 16; ++c) {
    const fw::CtabRecord& def = fw::acc_ctb2Default(c);
    EXPECT_EQ(record(sectCtab(0), c), Bytes(def.begin(), def.end())) << c;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ignored, StyleCtabIgnoredTest,
    ::testing::Values(
        IgnoredRecordCase{
            .name = "CtabInQlf2", .version = '2', .records = chunk("Ctab", ctabBody(3))},
        IgnoredRecordCase{
            .name = "Ctb2InQlf1", .version = '1', .records = chunk("Ctb2", ctb2Body(3))},
        IgnoredRecordCase{
            .name = "Channel16", .version = '2', .records = chunk("Ctb2", ctb2Body(16))},
        IgnoredRecordCase{
            .name = "CnttAlone", .version = '1', .records = chunk("Cntt", {3, 0x81})}),
    [](const auto& info) { return std::string(info.param.name); });

// Guards that a section keeps its first CTAB block: named twice in one Sdec, or
// again by a later segment.
TEST_F(StyleCtabTest, FirstBlockOfASectionWins) {
  const Bytes casm = cat({cseg("Main A,Main A", chunk("Ctb2", ctb2Body(9))),
                          cseg("Main A,Main B", chunk("Ctb2", ctb2Body(10)))});
  ASSERT_EQ(load(image('2', casm)), 0);
  EXPECT_EQ(sectCtab(1), sectCtab(0) + kBlock);
  EXPECT_EQ(record(sectCtab(0), 9)[18], 0x80);
  EXPECT_EQ(hdrL(hdr::lCtabOfs + 4), sectCtab(1));
  EXPECT_EQ(hdrL(hdr::lSdecDummyCnt), 2u);
}

// Guards a segment that holds only its Sdec: no section is assigned, the block of
// default records is still written.
TEST_F(StyleCtabTest, SegmentWithOnlySdecAssignsNothing) {
  ASSERT_EQ(load(image('2', cseg("Main A", {}))), 0);
  EXPECT_EQ(sectCtab(0), 0u);
  EXPECT_EQ(hdrL(hdr::lSdecDummyCnt), 0u);
  const u32 dataEnd = hdrL(hdr::lDataSize);
  EXPECT_EQ(dataAt(dataEnd - 1, 1), Bytes{0xFF});
  const fw::CtabRecord& last = fw::acc_ctb2Default(15);
  EXPECT_EQ(dataAt(dataEnd - 1 - kRecord, kRecord), Bytes(last.begin(), last.end()));
}

// Guards the 24 record offsets of the header: a 25th segment records none instead of
// writing past them into the element-volume bytes.
TEST_F(StyleCtabTest, TwentyFifthSegmentRecordsNoOffset) {
  Bytes casm;
  for (int i = 0; i < 25; ++i) append(casm, cseg("Dummy", chunk("Ctb2", ctb2Body(0))));
  ASSERT_EQ(load(image('2', casm)), 0);
  EXPECT_EQ(hdrL(hdr::lSdecDummyCnt), 24u);
  EXPECT_NE(hdrL(hdr::lCtabOfs + 4 * 23), 0u);
  EXPECT_EQ(dataAt(hdr::bElmVolCtrl, 16), Bytes(16, 0xFF));
}

// Guards the CSEG length check: an inner chunk longer than what is left is malformed.
TEST_F(StyleCtabTest, InnerChunkLongerThanItsSegment) {
  const Bytes sdec = chunk("Sdec", text("Main A"));
  const Bytes casm = cat(
      {text("CSEG"), be32(static_cast<u32>(sdec.size()) + 10), sdec, chunk("Ctb2", ctb2Body(1))});
  EXPECT_EQ(load(image('2', casm)), -2);
}

// Guards the Rsec CTAB block: only the given channels, as they stand, then 0xFF.
TEST_F(StyleCtabTest, RsecSegmentReplacesTheSectionBlock) {
  const Bytes rsec =
      chunk("Rsec",
            cat({chunk("Sdec", text("Main B")), Track().marker(0, "Main A").end(1920).chunkBytes(),
                 chunk("CASM", cseg("Main C", chunk("Ctb2", ctb2Body(9))))}));
  const Bytes full = cat({image('2', cseg("Main A,Main B", {})), rsec});
  ASSERT_EQ(load(full), 0);
  const u32 block = sectCtab(1);
  EXPECT_EQ(record(block, 0), cat({text("Ctb2"), be32(57), ctb2Body(9)}));
  EXPECT_EQ(dataAt(block + kRecord, 1), Bytes{0xFF});
  EXPECT_EQ(hdrL(hdr::lSectFlg), 0b111u);
  EXPECT_EQ(sectCtab(2), 0u);
}

}  // namespace
