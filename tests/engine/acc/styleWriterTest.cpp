#include <gtest/gtest.h>

#include "engine/acc/internal/styleChunk.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/styleLoad.h"
#include "engine/acc/styleWriter.h"
#include "tests/engine/acc/engineFixture.h"
#include "tests/engine/acc/styleImageBuilder.h"

namespace {

using namespace styletest;
namespace hdr = fw::hdr;

class StyleWriterTest : public enginetest::EngineTest {};

// A load prepared up to its first section: header and setup block exist, section
// sequences follow. Writers can then be driven one by one.
class StyleWriterUnitTest : public StyleWriterTest {
 protected:
  void SetUp() override {
    StyleWriterTest::SetUp();
    beginLoad();
    fw::acc_VWriteStyleHeader(0);
    fw::styleLoad.hStyleDivision = 1920;
    fw::styleLoad.bLoadStylePart = fw::kChunkMTrkSection;
  }

  // Delta bytes the writer puts at the cursor for one source delta.
  Bytes writtenDelta(u32 delta) {
    const u32 before = fw::styleLoad.lLoadStyleBuf;
    fw::acc_VWriteStyleNewDeltaTime(delta);
    const u8* top = fw::styleLoad.areaTop;
    return Bytes(top + before, top + fw::styleLoad.lLoadStyleBuf);
  }
};

struct DeltaCase {
  const char* name;
  u16 division;
  std::vector<u32> deltas;
  std::vector<u32> written;
};

class StyleDeltaTest : public StyleWriterUnitTest,
                       public ::testing::WithParamInterface<DeltaCase> {};

// Guards the tick conversion to 1920 per quarter with its carried remainder and the
// cap of long deltas (no 32-bit overflow in the conversion).
TEST_P(StyleDeltaTest, DeltasConvertWithRemainder) {
  fw::styleLoad.hStyleDivision = GetParam().division;
  for (size_t i = 0; i < GetParam().deltas.size(); ++i) {
    EXPECT_EQ(writtenDelta(GetParam().deltas[i]), varLen(GetParam().written[i])) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Divisions, StyleDeltaTest,
    ::testing::Values(
        DeltaCase{.name = "Div480", .division = 480, .deltas = {240}, .written = {960}},
        DeltaCase{.name = "Div96", .division = 96, .deltas = {1}, .written = {20}},
        DeltaCase{.name = "Div1000", .division = 1000, .deltas = {1, 1, 1}, .written = {1, 2, 2}},
        DeltaCase{.name = "Capped",
                  .division = 480,
                  .deltas = {2236962, 5000000},
                  .written = {2236962, 2236962}},
        // The second product with its remainder exceeds 32 bits.
        DeltaCase{.name = "JustBelowCap",
                  .division = 32767,
                  .deltas = {2236961, 2236961},
                  .written = {131075, 131076}},
        DeltaCase{.name = "Div1920", .division = 1920, .deltas = {5000000}, .written = {5000000}}),
    [](const auto& info) { return std::string(info.param.name); });

// Guards the time-signature list: one entry per position, and a 21st position refused.
TEST_F(StyleWriterUnitTest, TimeSignatureListHoldsTwentyPositions) {
  const u8 meter[4] = {3, 2, 24, 8};
  fw::acc_VWriteStyleBeat(meter);
  fw::acc_VWriteStyleBeat(meter);
  EXPECT_EQ(fw::styleLoad.timeSigCount, 1u);
  for (u32 i = 1; i < 20; ++i) {
    fw::styleLoad.lDeltaTimeSumForTimeSig = i * 1920;
    fw::acc_VWriteStyleBeat(meter);
  }
  EXPECT_EQ(fw::styleLoad.timeSigCount, 20u);
  EXPECT_EQ(fw::styleLoad.bLoadErrFlg, 0);
  fw::styleLoad.lDeltaTimeSumForTimeSig = 20 * 1920;
  fw::acc_VWriteStyleBeat(meter);
  EXPECT_EQ(fw::styleLoad.bLoadErrFlg, fw::kLoadMalformed);
  EXPECT_EQ(fw::styleLoad.timeSigCount, 20u);
}

// Guards both readings of the list: as a standard MIDI file and as the style format.
TEST_F(StyleWriterUnitTest, TimeSignatureReadings) {
  EXPECT_EQ(fw::acc_GetTimeSignatureAsSMF(0), 0x0402);
  const u8 threeFour[4] = {3, 2, 24, 8};
  fw::styleLoad.lDeltaTimeSumForTimeSig = 15360;
  fw::acc_VWriteStyleBeat(threeFour);
  EXPECT_EQ(fw::acc_GetTimeSignatureAsSMF(20000), 0x0302);
  EXPECT_EQ(fw::acc_GetTimeSignatureAsSMF(15359), 0x0402);
  EXPECT_EQ(fw::acc_GetTimeSignatureAsQLF(20000), 0x0402);  // the header's
  EXPECT_EQ(fw::acc_GetTimeSignatureAsQLF(15360), 0x0302);
}

struct HeaderCase {
  const char* name;
  Track setup;
  u32 field;
  u32 width;  // 1 or 4 bytes
  u32 expected;
};

class StyleHeaderWriterTest : public StyleWriterTest,
                              public ::testing::WithParamInterface<HeaderCase> {};

// Guards the limits the header writers apply to tempo and meter.
TEST_P(StyleHeaderWriterTest, SetupValueIsKeptInRange) {
  Track setup = GetParam().setup;
  ASSERT_EQ(load(cat({mthd(), setup.marker(0, "Main A").end(1920).chunkBytes()})), 0);
  const u32 value = GetParam().width == 1 ? hdrB(GetParam().field) : hdrL(GetParam().field);
  EXPECT_EQ(value, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, StyleHeaderWriterTest,
    ::testing::Values(HeaderCase{.name = "TempoLow",
                                 .setup = setupTrack().meta(0, 0x51, {0x01, 0x86, 0xA0}),
                                 .field = hdr::lTempo,
                                 .width = 4,
                                 .expected = 120000},
                      HeaderCase{.name = "TempoHigh",
                                 .setup = setupTrack().meta(0, 0x51, {0xC6, 0x5D, 0x40}),
                                 .field = hdr::lTempo,
                                 .width = 4,
                                 .expected = 12000000},
                      HeaderCase{.name = "NumeratorZero",
                                 .setup = setupTrack().timeSig(0, 0, 2),
                                 .field = hdr::bBeatNum,
                                 .width = 1,
                                 .expected = 1},
                      HeaderCase{.name = "PowerSeven",
                                 .setup = setupTrack().timeSig(0, 4, 7),
                                 .field = hdr::bBeatDen,
                                 .width = 1,
                                 .expected = 5}),
    [](const auto& info) { return std::string(info.param.name); });

// Guards the end of a section: pending notes are ended, the length is padded to
// whole measures and stored in the sequence header.
TEST_F(StyleWriterTest, SectionEndClosesPendingNotes) {
  const Bytes image =
      cat({mthd(),
           setupTrack().marker(0, "Main A").event(0, {0x90, 0x3C, 0x64}).end(1920).chunkBytes()});
  ASSERT_EQ(load(image), 0);
  EXPECT_EQ(sequenceAt(sectSeq(0)),
            (Bytes{0x00, 0x90, 0x3C, 0x64, 0xBC, 0x00, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00}));
}

// Guards that an empty section becomes two measures long.
TEST_F(StyleWriterTest, EmptySectionIsTwoMeasures) {
  ASSERT_EQ(load(cat({mthd(), setupTrack().marker(0, "Main A").end(0).chunkBytes()})), 0);
  EXPECT_EQ(hdrB(hdr::bSectMeasure), 2);
  EXPECT_EQ(sequenceAt(sectSeq(0)), cat({varLen(15360), {0xFF, 0x2F, 0x00}}));
}

struct MeasureCase {
  const char* name;
  u16 division;
  u8 numerator;
  u8 power;
  u32 ticks;
  s32 result;
  u8 measures;
};

class StyleMeasureTest : public StyleWriterTest,
                         public ::testing::WithParamInterface<MeasureCase> {};

// Guards the measure count of a section: padding to whole measures, a measure of 0
// ticks (division below 8 in 1/32) refused instead of dividing by zero, and more than
// 255 measures refused instead of wrapping the count.
TEST_P(StyleMeasureTest, SectionLengthInMeasures) {
  const MeasureCase& c = GetParam();
  const Bytes image = cat({mthd(0, 1, c.division), setupTrack()
                                                       .timeSig(0, c.numerator, c.power)
                                                       .marker(0, "Main A")
                                                       .end(c.ticks)
                                                       .chunkBytes()});
  EXPECT_EQ(load(image), c.result);
  if (c.result == 0) {
    EXPECT_EQ(hdrB(hdr::bSectMeasure), c.measures);
  }
}

INSTANTIATE_TEST_SUITE_P(Measures, StyleMeasureTest,
                         ::testing::Values(MeasureCase{.name = "PaddedToFour",
                                                       .division = 480,
                                                       .numerator = 4,
                                                       .power = 2,
                                                       .ticks = 7679,
                                                       .result = 0,
                                                       .measures = 4},
                                           MeasureCase{.name = "ZeroLengthMeasure",
                                                       .division = 4,
                                                       .numerator = 1,
                                                       .power = 5,
                                                       .ticks = 4,
                                                       .result = -2,
                                                       .measures = 0},
                                           MeasureCase{.name = "ExactlyMax",
                                                       .division = 1920,
                                                       .numerator = 4,
                                                       .power = 2,
                                                       .ticks = 255 * 7680,
                                                       .result = 0,
                                                       .measures = 255},
                                           MeasureCase{.name = "OverMax",
                                                       .division = 1920,
                                                       .numerator = 4,
                                                       .power = 2,
                                                       .ticks = 255 * 7680 + 1,
                                                       .result = -2,
                                                       .measures = 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Guards the default Main section chosen by front-name ranks: a lower rank wins, an
// unranked name only renames its section.
TEST_F(StyleWriterTest, FrontNamesRankTheDefaultSection) {
  const Bytes image = cat({mthd(), setupTrack()
                                       .marker(0, "Main A")
                                       .textEvent(0, "fn3:Rock")
                                       .marker(1920, "Main B")
                                       .textEvent(0, "fn2:Pop")
                                       .marker(1920, "Main C")
                                       .textEvent(0, "fn:Jazz")
                                       .end(1920)
                                       .chunkBytes()});
  ASSERT_EQ(load(image), 0);
  EXPECT_EQ(hdrB(hdr::bDefMainSect), 1);
  EXPECT_EQ(hdrB(hdr::bDefMainRank), 2);
  const auto name = [](u32 s) { return dataAt(hdr::bSectName + 12 * s, 12); };
  EXPECT_EQ(name(0), cat({text("Rock"), Bytes(8, 0)}));
  EXPECT_EQ(name(1), cat({text("Pop"), Bytes(9, 0)}));
  EXPECT_EQ(name(2), cat({text("Jazz"), Bytes(8, 0)}));
  EXPECT_EQ(name(3), cat({text("Main D"), Bytes(6, 0)}));
}

}  // namespace
