/*
 * Builds style images in memory, loads them and checks how the loader walks their chunks: the
 * order and nesting it accepts, how it steps over long or unknown data, and how it resumes between
 * blocks. A load returns 0 on success and -2 for the images refused here. Header fields and stored
 * sequences are read only after a load, since they describe the style loaded last.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/acc/internal/styleChunk.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/styleLoad.h"
#include "tests/engine/acc/engineFixture.h"
#include "tests/engine/acc/styleImageBuilder.h"

namespace {

using namespace styletest;
namespace hdr = fw::hdr;

class StyleChunkTest : public enginetest::EngineTest {};

Bytes mainTrack() {
  return setupTrack().marker(0, "Main A").end(1920).chunkBytes();
}

struct OrderCase {
  // Also becomes the test's name suffix, so it may hold only letters, digits and underscores and
  // must be unique in the table.
  const char* name;
  Bytes image;
  s32 result;
};

class StyleChunkOrderTest : public StyleChunkTest,
                            public ::testing::WithParamInterface<OrderCase> {};

// Guards the order and nesting rules of chunks and the container countdown.
TEST_P(StyleChunkOrderTest, ChunkRules) {
  EXPECT_EQ(load(GetParam().image), GetParam().result);
}

// In ContainerEndsInsideChunk the Rvce length of 10 covers the inner chunk's 8 header bytes and
// just 2 bytes of its events, so the container runs out inside the MTrk. MetaLengthOfFiveBytes
// uses a fifth length byte where the MIDI file format allows four.
INSTANTIATE_TEST_SUITE_P(
    Rules, StyleChunkOrderTest,
    ::testing::Values(
        OrderCase{.name = "UnknownFirstChunkSkipped",
                  .image = cat({chunk("XYZW", {1, 2, 3}), mthd(), mainTrack()}),
                  .result = 0},
        OrderCase{.name = "CasmBeforeFirstMTrk",
                  .image = cat({mthd(), chunk("CASM", {}), mainTrack()}),
                  .result = -2},
        OrderCase{.name = "MTrkBeforeHeader", .image = cat({mainTrack(), mthd()}), .result = -2},
        OrderCase{.name = "TdecOutsideRtrk",
                  .image = cat({mthd(), mainTrack(), chunk("Tdec", {})}),
                  .result = -2},
        OrderCase{.name = "MThdInsideRsec",
                  .image = cat({mthd(), mainTrack(), chunk("Rsec", mthd())}),
                  .result = -2},
        OrderCase{.name = "CsegInsideOTSc",
                  .image = cat({mthd(), mainTrack(), chunk("OTSc", chunk("CSEG", {}))}),
                  .result = -2},
        OrderCase{.name = "EmptyRsecClosesAtOnce",
                  .image = cat({mthd(), mainTrack(), chunk("Rsec", {}), chunk("XXXX", {})}),
                  .result = 0},
        OrderCase{.name = "ContainerEndsInsideChunk",
                  .image = cat({mthd(), mainTrack(), text("Rvce"), be32(10),
                                chunk("MTrk", Track().end().events())}),
                  .result = -2},
        OrderCase{.name = "CtabOutsideCsegSkipped",
                  .image = cat({mthd(), mainTrack(), chunk("Ctab", Bytes(27, 0))}),
                  .result = 0},
        OrderCase{.name = "MetaLengthOfFiveBytes",
                  .image = cat({mthd(),
                                chunk("MTrk", cat({setupTrack().events(),
                                                   {0x00, 0xFF, 0x7F, 0x81, 0x80, 0x80, 0x80, 0x00},
                                                   Track().end().events()}))}),
                  .result = -2},
        OrderCase{
            .name = "EndOfTrackWithLength",
            .image = cat({mthd(), chunk("MTrk", cat({setupTrack().marker(0, "Main A").events(),
                                                     {0x00, 0xFF, 0x2F, 0x01, 0x00}}))}),
            .result = -2}),
    [](const auto& info) { return std::string(info.param.name); });

// Guards that exactly six MThd data bytes are read whatever its length says: two
// more bytes start the next chunk id.
TEST_F(StyleChunkTest, HeaderReadsSixBytesWhateverItsLength) {
  // The first six data bytes end with division 0x0780 = 1920. The two X bytes then join YZ as the
  // id XXYZ with length 0, an unknown chunk that is skipped. If all eight were consumed, the next
  // length would be read as 0x00004D54, 19796 bytes, and swallow the track.
  const Bytes image = cat({text("MThd"),
                           be32(8),
                           {0, 0, 0, 1, 0x07, 0x80, 'X', 'X'},
                           text("YZ"),
                           be32(0),
                           mainTrack()});
  ASSERT_EQ(load(image), 0);
  EXPECT_EQ(fw::styleLoad.hStyleDivision, 1920);
  // BC 00 is a variable-length delta of 0x3C * 128 = 7680 ticks, four quarters of 1920: the
  // section is stored as a whole 4/4 bar although its track ends after one quarter.
  EXPECT_EQ(sequenceAt(sectSeq(0)), (Bytes{0xBC, 0x00, 0xFF, 0x2F, 0x00}));
}

class StyleLongMetaTest : public StyleChunkTest, public ::testing::WithParamInterface<u32> {};

// Guards the skipping of long meta events in pieces of the work buffer: the bytes
// inside (here end-of-track patterns) are never read as events.
TEST_P(StyleLongMetaTest, LongMetaIsSkippedWhole) {
  Bytes data;
  while (data.size() < GetParam()) append(data, {0x00, 0xFF, 0x2F, 0x00});
  // The loop adds four bytes at a time, so for 1027 it stops at 1028 and this cut leaves the last
  // pattern incomplete.
  data.resize(GetParam());
  const Bytes image =
      cat({mthd(), setupTrack().meta(0, 0x7F, data).marker(0, "Main A").end(1920).chunkBytes()});
  ASSERT_EQ(load(image), 0);
  EXPECT_EQ(sequenceAt(sectSeq(0)), (Bytes{0xBC, 0x00, 0xFF, 0x2F, 0x00}));
}

INSTANTIATE_TEST_SUITE_P(Sizes, StyleLongMetaTest,
                         ::testing::Values(128u, 300u, 1024u, 1027u, 5000u));

// Guards the chunk code of further MTrk chunks: section data in a format-2 image,
// setup data in format 0 and 1.
TEST_F(StyleChunkTest, FurtherMTrkDependsOnTheFormat) {
  const auto image = [](u16 format) {
    return cat({mthd(format, 2), setupTrack().end().chunkBytes(),
                Track().event(0, {0xB0, 7, 33}).marker(0, "Main A").end(1920).chunkBytes()});
  };
  ASSERT_EQ(load(image(2)), 0);
  // The 40-byte records start 704 bytes into the setup block, with channel 0 at index 15.
  // Controller 7 reaches its first byte in format 1 (33) but not in format 2 (100).
  const u32 record0 = hdrL(hdr::lISetupOfs) + 704 + 40 * 15;
  EXPECT_EQ(dataAt(record0, 1), Bytes{100});
  ASSERT_EQ(load(image(1)), 0);
  EXPECT_EQ(dataAt(hdrL(hdr::lISetupOfs) + 704 + 40 * 15, 1), Bytes{33});
}

// Guards an image split inside a long meta event and inside a chunk id.
TEST_F(StyleChunkTest, LoadResumesInsideLongEvents) {
  const Bytes image = cat({mthd(),
                           setupTrack()
                               .meta(0, 0x7F, Bytes(1500, 0x2F))
                               .marker(0, "Main A")
                               .event(0, {0xC0, 1})
                               .end(1920)
                               .chunkBytes(),
                           chunk("XXXX", {})});
  // The header chunk takes 14 bytes, so ends 2 and 16 cut the MThd and MTrk ids. The last chunk
  // has 8 bytes, so the cut 3 before the end falls in its length field.
  const std::vector<size_t> ends = {2, 16, 700, 1100, image.size() - 3, image.size()};
  ASSERT_EQ(loadInBlocks(image, ends), ends.size());
  EXPECT_EQ(sequenceAt(sectSeq(0)), (Bytes{0x00, 0xC0, 0x01, 0xBC, 0x00, 0xFF, 0x2F, 0x00}));
}

}  // namespace
