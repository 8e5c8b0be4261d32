#include <gtest/gtest.h>

#include "engine/acc/accControl.h"
#include "engine/acc/internal/styleChunk.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/styleLoad.h"
#include "tests/engine/acc/engineFixture.h"
#include "tests/engine/acc/styleImageBuilder.h"

namespace {

using namespace styletest;
namespace hdr = fw::hdr;

class StyleLoadTest : public enginetest::EngineTest {};

// Guards the header offsets of the smallest accepted image: setup block right after
// the header, an empty drum list, and one padded 4/4 measure in Main A.
TEST_F(StyleLoadTest, MinimalImagePlacesSetupDrumListAndOneMeasure) {
  ASSERT_EQ(load(minimalImage()), 0);
  EXPECT_EQ(hdrL(hdr::lMagic), fw::kStyleMagic);
  EXPECT_EQ(hdrL(hdr::lSectFlg), 1u);
  EXPECT_EQ(hdrB(hdr::bSectMeasure), 1);
  EXPECT_EQ(hdrL(hdr::lISetupOfs), 3240u);
  EXPECT_EQ(hdrL(hdr::lDSetupOfs), 4584u);
  EXPECT_EQ(dataAt(4584, 1), Bytes{0xFF});
  EXPECT_EQ(sectSeq(0), 4585u);
  EXPECT_EQ(dataAt(4585, 8), cat({text("MTrk"), be32(5)}));
  EXPECT_EQ(sequenceAt(4585), (Bytes{0xBC, 0x00, 0xFF, 0x2F, 0x00}));
  EXPECT_EQ(hdrL(hdr::lDataSize), 4598u);
  EXPECT_EQ(hdrL(hdr::lAliasFlg), 0u);
  EXPECT_EQ(hdrB(hdr::bDefMainSect), 0);
  EXPECT_EQ(fw::styleLoad.bQLFVer, 2);
  // The play side now has the loaded header as the style to change to.
  EXPECT_EQ(fw::accState.acc_psNewHeader.header, fw::acc_pbLoadHeader());
}

struct RejectCase {
  const char* name;
  Bytes image;
  s32 result;
};

class StyleLoadRejectTest : public StyleLoadTest,
                            public ::testing::WithParamInterface<RejectCase> {};

// Guards that malformed images give -2 and never reach the play side.
TEST_P(StyleLoadRejectTest, ImageIsRefused) {
  const fw::StyleRef before = fw::accState.acc_psNewHeader;
  const u8 sectSetBefore = fw::accState.acc_bSectSet;
  EXPECT_EQ(load(GetParam().image), GetParam().result);
  EXPECT_EQ(fw::accState.acc_psNewHeader, before);
  EXPECT_EQ(fw::accState.acc_bSectSet, sectSetBefore);
}

Bytes cutShort() {
  Bytes image = minimalImage();
  image.resize(image.size() - 3);
  return image;
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, StyleLoadRejectTest,
    ::testing::Values(
        RejectCase{.name = "Empty", .image = {}, .result = -2},
        RejectCase{.name = "NoFormatMarker",
                   .image = cat({mthd(), Track().marker(0, "Main A").end(1920).chunkBytes()}),
                   .result = -2},
        RejectCase{.name = "EndsInsideAChunk", .image = cutShort(), .result = -2},
        // A second header chunk starts the data again: the setup block lies past its end.
        RejectCase{
            .name = "SetupBlockPastTheData", .image = cat({minimalImage(), mthd()}), .result = -2},
        RejectCase{.name = "SetupBlockPastTheDataOfANewTrack",
                   .image = cat({minimalImage(), mthd(),
                                 setupTrack().marker(0, "Main B").end(1920).chunkBytes()}),
                   .result = -2},
        RejectCase{
            .name = "CasmFirst", .image = cat({chunk("CASM", {}), minimalImage()}), .result = -2},
        RejectCase{.name = "Qlf3",
                   .image = cat({mthd(), setupTrack('3').end().chunkBytes()}),
                   .result = -2},
        RejectCase{.name = "TimeCodeDivision",
                   .image = cat({mthd(0, 1, 0x8000), minimalImage()}),
                   .result = -2},
        RejectCase{
            .name = "DivisionZero", .image = cat({mthd(0, 1, 0), minimalImage()}), .result = -2},
        RejectCase{
            .name = "FormatThree", .image = cat({mthd(3, 1, 1920), minimalImage()}), .result = -2}),
    [](const auto& info) { return std::string(info.param.name); });

struct VersionCase {
  const char* name;
  char digit;
  u8 version;
};

class StyleLoadVersionTest : public StyleLoadTest,
                             public ::testing::WithParamInterface<VersionCase> {};

// Guards the version byte each format marker leaves after the load.
TEST_P(StyleLoadVersionTest, MarkerSetsVersion) {
  const Bytes image =
      cat({mthd(), setupTrack(GetParam().digit).marker(0, "Main A").end(1920).chunkBytes()});
  ASSERT_EQ(load(image), 0);
  EXPECT_EQ(fw::styleLoad.bQLFVer, GetParam().version);
}

INSTANTIATE_TEST_SUITE_P(Versions, StyleLoadVersionTest,
                         ::testing::Values(VersionCase{.name = "Qlf1", .digit = '1', .version = 0},
                                           VersionCase{.name = "Qlf2", .digit = '2', .version = 2},
                                           VersionCase{.name = "Qlf4", .digit = '4', .version = 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// Guards that a marker with a further character after its digit still sets the version.
TEST_F(StyleLoadTest, LongerFormatMarkerKeepsItsDigit) {
  const Bytes image =
      cat({mthd(), Track().marker(0, "QLF2.0").marker(0, "Main A").end(1920).chunkBytes()});
  ASSERT_EQ(load(image), 0);
  EXPECT_EQ(fw::styleLoad.bQLFVer, 2);
}

// Guards that a second load rewrites the area from its start instead of appending.
TEST_F(StyleLoadTest, SecondLoadRewritesTheSameArea) {
  ASSERT_EQ(load(minimalImage()), 0);
  const Bytes first = dataAt(0, 4598);
  ASSERT_EQ(load(minimalImage()), 0);
  EXPECT_EQ(dataAt(0, 4598), first);
  EXPECT_EQ(hdrL(hdr::lDataSize), 4598u);
}

// Guards the -1 result when the load area cannot take the style: a section of
// system-exclusive events that together exceed the 8 MiB area.
TEST_F(StyleLoadTest, StyleLargerThanTheAreaGivesNoRoom) {
  Track track = setupTrack('2');
  track.marker(0, "Main A");
  Bytes part = {0x43, 0x10, 0x4C, 0x08, 0x00, 0x11};
  part.resize(126, 0x40);  // the longest event a sequence keeps whole
  for (u32 i = 0; i < 70000; ++i) track.sysex(0, part);
  EXPECT_EQ(load(cat({mthd(), track.end(1920).chunkBytes()})), -1);
}

// Guards the budget check of a small area: no room for the header chunk is -1.
TEST_F(StyleLoadTest, AreaWithoutRoomForTheHeaderGivesNoRoom) {
  std::vector<u8> area(fw::kStyleDataTop + 100);
  fw::StyleLoadInfo info{0, area.data(), static_cast<u32>(area.size()), 0, nullptr};
  const Bytes image = minimalImage();
  fw::StyleJobRecord job;
  job.info = &info;
  job.tempArea = image.data();
  job.dataSize = static_cast<u32>(image.size());
  ASSERT_EQ(fw::acc_SLLoadIniStyleFromFD(job), 0);
  EXPECT_EQ(fw::acc_SLLoadStyleFromFD(job), -1);
}

// Guards resumption: an image handed over in blocks split at every byte loads as one.
TEST_F(StyleLoadTest, ImageInOneByteBlocksLoadsAlike) {
  const Bytes image = minimalImage();
  std::vector<size_t> ends(image.size());
  for (size_t i = 0; i < ends.size(); ++i) ends[i] = i + 1;
  ASSERT_EQ(loadInBlocks(image, ends), ends.size());
  EXPECT_EQ(hdrL(hdr::lDataSize), 4598u);
  EXPECT_EQ(sequenceAt(4585), (Bytes{0xBC, 0x00, 0xFF, 0x2F, 0x00}));
}

// Guards the section time signatures after the load and their reading for sections
// without sequence.
TEST_F(StyleLoadTest, SectionTimeSignaturesAfterLoad) {
  const Bytes image = cat({mthd(), setupTrack('2')
                                       .timeSig(0, 3, 2)
                                       .marker(0, "Main A")
                                       .marker(5760, "Main B")
                                       .timeSig(0, 6, 3)
                                       .end(11520)
                                       .chunkBytes()});
  ASSERT_EQ(load(image), 0);
  EXPECT_EQ(fw::my_acc_oGetSectionTimeSignature(0), 0x0302);
  EXPECT_EQ(fw::my_acc_oGetSectionTimeSignature(1), 0x0603);
  EXPECT_EQ(fw::my_acc_oGetSectionTimeSignature(5), 0x0302);
  EXPECT_EQ(fw::my_acc_oGetSectionTimeSignature(20), 0x0402);
  EXPECT_EQ(hdrB(hdr::bSectMeasure + 0), 1);
  EXPECT_EQ(hdrB(hdr::bSectMeasure + 1), 2);
}

}  // namespace
