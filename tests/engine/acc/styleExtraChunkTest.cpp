#include <gtest/gtest.h>

#include <string>

#include "engine/acc/internal/styleExtraChunk.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/styleLoad.h"
#include "tests/engine/acc/engineFixture.h"
#include "tests/engine/acc/styleImageBuilder.h"

namespace {

using namespace styletest;
namespace hdr = fw::hdr;

class StyleExtraChunkTest : public enginetest::EngineTest {};

struct TdecCase {
  const char* name;
  const char* text;
  std::vector<std::vector<u8>> records;  // section, then its track entries
};

class StyleTdecTest : public StyleExtraChunkTest, public ::testing::WithParamInterface<TdecCase> {};

// Guards the reading of a track declaration into section-change records.
TEST_P(StyleTdecTest, DeclarationFillsRecords) {
  const std::string tdec = GetParam().text;
  fw::acc_VTdecSectionCheck(reinterpret_cast<const u8*>(tdec.data()),
                            static_cast<u32>(tdec.size()));
  for (size_t i = 0; i < fw::kChgSectRecordCount; ++i) {
    const fw::ChgSectRecord& r = fw::styleLoad.SChgSectData[i];
    std::vector<u8> got;
    if (r.bSect != fw::kNone) {
      got.push_back(r.bSect);
      got.insert(got.end(), r.bTrk.begin(), r.bTrk.begin() + r.bCount);
    }
    const std::vector<u8> want =
        i < GetParam().records.size() ? GetParam().records[i] : std::vector<u8>{};
    EXPECT_EQ(got, want) << "record " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StyleTdecTest,
    ::testing::Values(TdecCase{.name = "TwoSections",
                               .text = "Main A;tr09-tr02;tr10-tr03,Main B;tr09-tr02",
                               .records = {{0, 0x29, 0x3A}, {1, 0x29}}},
                      TdecCase{.name = "TrackAbove15Ignored",
                               .text = "Main A;tr16-tr02;tr09-tr17;tr11-tr01",
                               .records = {{0, 0x1B}}},
                      TdecCase{.name = "MissingMinusEndsReading",
                               .text = "Main B;tr09-tr02,Main A;tr03 tr04,Main C;tr01",
                               .records = {{1, 0x29}}},
                      TdecCase{.name = "BlankBetweenSectionsLeavesEmptyRecord",
                               .text = "Main A;tr09-tr02, Main B;tr09-tr02",
                               .records = {{0, 0x29}, {}, {1, 0x29}}}),
    [](const auto& info) { return std::string(info.param.name); });

Bytes twoMains() {
  return setupTrack()
      .marker(0, "Main A")
      .event(0, {0xC0, 1})
      .marker(1920, "Main B")
      .event(0, {0xC0, 2})
      .end(1920)
      .chunkBytes();
}

// Guards Rsec removal: a listed section without a new sequence is removed when the
// container closes, and its group's default moves to the highest remaining section.
TEST_F(StyleExtraChunkTest, RsecRemovesSectionsItDoesNotSupply) {
  const Bytes rsec =
      chunk("Rsec", cat({chunk("Sdec", text("Main B,Main A")),
                         Track().marker(0, "Main A").event(0, {0xC0, 9}).end(1920).chunkBytes()}));
  ASSERT_EQ(load(cat({mthd(), twoMains(), rsec})), 0);
  EXPECT_EQ(hdrL(hdr::lSectFlg), 2u);
  EXPECT_EQ(sectSeq(0), 0u);
  EXPECT_EQ(hdrB(hdr::bSectMeasure), 0);
  EXPECT_EQ(sequenceAt(sectSeq(1)), (Bytes{0x00, 0xC0, 0x09, 0xBC, 0x00, 0xFF, 0x2F, 0x00}));
  EXPECT_EQ(hdrB(hdr::bDefMainSect), 1);
  EXPECT_EQ(hdrB(hdr::bDefMainRank), 255);
}

// Guards that skipped and database chunks do not disturb the chord tables or the load.
TEST_F(StyleExtraChunkTest, SkippedChunksAreStepedOver) {
  const Bytes casm =
      chunk("CASM", chunk("CSEG", cat({chunk("Sdec", text("Main A")), chunk("ABCD", {1, 2})})));
  ASSERT_EQ(load(cat({mthd(), twoMains(), chunk("MHhd", {1}), chunk("FNRc", Bytes(40, 7)),
                      chunk("ABCD", {1, 2, 3}), casm})),
            0);
  EXPECT_NE(sectCtab(0), 0u);
}

// Guards that a meter change inside a section fails the load instead of reporting
// success with every section in 4/4.
TEST_F(StyleExtraChunkTest, MeterInsideASectionFailsTheLoad) {
  const Bytes image =
      cat({mthd(), setupTrack().marker(0, "Main A").timeSig(960, 3, 2).end(960).chunkBytes()});
  EXPECT_EQ(load(image), -2);
  EXPECT_EQ(fw::styleLoad.bLoadErrFlg, fw::kLoadMalformed);
  EXPECT_EQ(fw::my_acc_oGetSectionTimeSignature(0), 0x0402);
}

// Guards the import-SEQ reading: the meter in force at each section start.
TEST_F(StyleExtraChunkTest, ImportSeqReadsTheMeterInForce) {
  ASSERT_EQ(load(cat({mthd(), twoMains()}), 1), 0);
  EXPECT_EQ(fw::my_acc_oGetSectionTimeSignature(0), 0x0402);
  EXPECT_EQ(fw::my_acc_oGetSectionTimeSignature(1), 0x0402);
  const Bytes metered = cat({mthd(), setupTrack()
                                         .marker(0, "Main A")
                                         .timeSig(0, 3, 2)
                                         .marker(5760, "Main B")
                                         .end(5760)
                                         .chunkBytes()});
  ASSERT_EQ(load(metered, 1), 0);
  EXPECT_EQ(fw::my_acc_oGetSectionTimeSignature(1), 0x0302);
  ASSERT_EQ(load(metered, 0), 0);
  EXPECT_EQ(fw::my_acc_oGetSectionTimeSignature(1), 0x0402);
}

// Guards the empty Rtrk results: target tracks without data get an empty sequence
// and an empty CTAB when the container closes.
TEST_F(StyleExtraChunkTest, RtrkClosingFillsMissingTracks) {
  const Bytes rtrk = chunk("Rtrk", chunk("Tdec", text("Main B;tr12-tr04")));
  ASSERT_EQ(load(cat({mthd(), twoMains(), rtrk})), 0);
  EXPECT_EQ(dataAt(trkSeq(1, 12), 12), cat({text("MTrk"), be32(4), {0x00, 0xFF, 0x2F, 0x00}}));
  EXPECT_EQ(dataAt(trkCtab(1, 12), 1), Bytes{0xFF});
}

}  // namespace
