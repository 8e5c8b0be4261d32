/*
 * Checks the read side of the engine: values taken from the playing style's header, codes derived
 * from the play state, pointers into the transpose tables, and the work areas used for loading
 * styles. The accessors keep no result of their own but look at shared state, so each test first
 * prepares a fake style, acc_sPlayObject, styleLoad or accState and then asks. Where there is no
 * style or an index is out of range, they answer with a default, zero or null.
 */
#include "engine/acc/accQuery.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/acc/accControl.h"
#include "engine/acc/accPlayObject.h"
#include "engine/acc/internal/styleCopyLoad.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/noteTranspose.h"
#include "engine/acc/styleLoad.h"
#include "engine/acc/styleSaveEntry.h"
#include "tests/engine/acc/engineFixture.h"
#include "tests/engine/acc/fakeStyle.h"

namespace {

using namespace fw;

class QueryTest : public enginetest::EngineTest {};

TEST_F(QueryTest, WithoutAStyleEveryAccessorGivesItsDefault) {
  EXPECT_EQ(my_acc_oGetPresetTempo(), 120);
  EXPECT_EQ(my_acc_oGetPresetTimeBase(), 1920);
  // The beats are in the high byte and the note value in the low byte as a power of two, so 0x0402
  // is 4/4.
  EXPECT_EQ(my_acc_oGetPresetTimeSignature(), 0x0402);
  for (u32 s = 0; s < kSectionCount; ++s) {
    EXPECT_EQ(my_acc_oGetSectionSeqPtr(s), nullptr);
    EXPECT_EQ(my_acc_oGetSectionCtabPtr(s), nullptr);
    EXPECT_EQ(my_acc_oGetSectionSeqMeasure(s), 0);
    EXPECT_EQ(my_acc_oGetSectionTicks(s), 0u);
  }
  u8 num = 9;
  u8 den = 9;
  my_acc_oGetMeter(&num, &den);
  // Without a style the output is left untouched, so a caller has to set its own start value.
  EXPECT_EQ(num, 9);
  EXPECT_EQ(acc_LGetRomStyleTopAddress(3), nullptr);
  EXPECT_EQ(acc_hGetPresetStyleDispTempo(3), 120);
  EXPECT_EQ(my_acc_oGetDivision(), 1920);
}

// The header stores microseconds per quarter note, and the tempo is 60000000 divided by that.
// 461538 gives 130.0001, rounded to 130, and 0 falls back on 120 instead of being divided by.
struct TempoCase {
  u32 micros;
  u16 bpm;
};

class PresetTempo : public QueryTest, public testing::WithParamInterface<TempoCase> {};

TEST_P(PresetTempo, RoundsToTheNearestBeat) {
  enginetest::FakeStyle style;
  style.wr32(hdr::lTempo, GetParam().micros);
  style.makePlaying();
  EXPECT_EQ(my_acc_oGetPresetTempo(), GetParam().bpm);
}

INSTANTIATE_TEST_SUITE_P(Cases, PresetTempo,
                         testing::Values(TempoCase{500000, 120}, TempoCase{600000, 100},
                                         TempoCase{400000, 150}, TempoCase{0, 120},
                                         TempoCase{461538, 130}));

TEST_F(QueryTest, SectionAccessorsReadThePlayingStyle) {
  enginetest::FakeStyle style;
  style.wr8(hdr::bSectMeasure + 3, 2);
  style.wr32(hdr::lSectSeqOfs + 4 * 3, enginetest::FakeStyle::kDataStart);
  // An offset of all ones and one that points far outside the style both have to come back as
  // null, not as an address.
  style.wr32(hdr::lSectSeqOfs + 4 * 4, 0xFFFFFFFF);
  style.wr32(hdr::lSectSeqOfs + 4 * 5, 0x80000010);
  style.wr32(hdr::lSectFlg, 0x3F);
  style.makePlaying();
  styleLoad.hSectTimeSignature[3] = 0x0302;
  // The length combines two sources: 2 measures from the header and the signature 3/4 from
  // styleLoad, so 2 * 3 * 1920 = 11520.
  EXPECT_EQ(my_acc_oGetSectionTicks(3), 11520u);
  EXPECT_EQ(my_acc_oGetSectionSeqPtr(3), style.header() + enginetest::FakeStyle::kDataStart);
  EXPECT_EQ(my_acc_oGetSectionSeqPtr(4), nullptr);
  EXPECT_EQ(my_acc_oGetSectionSeqPtr(5), nullptr);
  EXPECT_EQ(my_acc_oGetSectionCtabPtr(20), nullptr);
  EXPECT_EQ(my_acc_oGetCtabNumber(20), 24u);

  style.wr32(hdr::lAliasFlg, 0x20);
  // Setting null removes section 5 everywhere: bit 5 leaves the section flags, 0x3F to 0x1F, and
  // the alias flags, 0x20 to 0, and its stored offset becomes 0.
  my_acc_oSetSectionCtabPtr(5, nullptr);
  EXPECT_EQ(acc_LGetSectDataFlg(), 0x1Fu);
  EXPECT_EQ(rd32(style.header() + hdr::lAliasFlg), 0u);
  EXPECT_EQ(rd32(style.header() + hdr::lSectCtabOfs + 4 * 5), 0u);
}

TEST_F(QueryTest, SectionCodesOfThePlayState) {
  PlayObject& play = acc_sPlayObject;
  play.bNextSect = kNoSection;
  EXPECT_EQ(acc_BGetNextSectInCrvs(), kNone);
  play.bSectNum = 5;
  play.bEndReq = kOn;
  // A pending end request outranks the running section: bSectNum stays 5, and the answer drops
  // from 32 to 17 only when bEndReq is cleared.
  EXPECT_EQ(acc_BGetSectNumForRgst(), 32);
  play.bEndReq = 0;
  EXPECT_EQ(acc_BGetSectNumForRgst(), 17);
  play.bMainSect = 3;
  EXPECT_EQ(acc_BGetNextSectFromPnlSw(16), acc_btChgToCrvsSect[4]);
  EXPECT_EQ(acc_BGetNextSectFromPnlSw(18), acc_btChgToCrvsSect[6]);
  EXPECT_EQ(acc_BGetNextSectFromPnlSw(19), 8);  // no style: no default intro
}

TEST_F(QueryTest, PartParametersPastTheSentValuesAnswerNone) {
  EXPECT_EQ(acc_BGetPartPrm(8, 2), 64);  // pan of part 8, the index taken modulo eight
  EXPECT_EQ(acc_BGetPartPrm(0, 0), 100);
  EXPECT_EQ(acc_BGetPartPrm(0, 40), kNone);
  EXPECT_EQ(acc_HGetDynamicsTemplate(99), objectState.parts[0].templateNum);
}

TEST_F(QueryTest, TablePointersFollowTheirLayout) {
  // The last index moves by 708 elements and the one before it by 12 * 708 = 8496.
  EXPECT_EQ(my_acc_oGetGuitarNttPtr(1, 3, 11) - acc_btGuitarNTT_type1[0][0][0].data(),
            3 * 8496 + 11 * 708);
  // The first index past each table answers null, here and in the checks for 13 and 11 below.
  EXPECT_EQ(my_acc_oGetGuitarNttPtr(3, 0, 0), nullptr);
  EXPECT_EQ(my_acc_oGetNttPtr(12) - acc_btNTT[0][0].data(), 12 * 708);
  EXPECT_EQ(my_acc_oGetNttPtr(13), nullptr);
  EXPECT_EQ(my_acc_oGetAstPtr(10) - acc_btAttribute[0][0].data(), 10 * 708);
  EXPECT_EQ(my_acc_oGetAstPtr(11), nullptr);
}

TEST(QueryGrooves, SwingAndGrooveConvertBothWays) {
  for (u32 n = 0; n < 54; ++n) {
    const u32 swing = acc_LGrooveToBeatSwing(n);
    // The swing packs three numbers into one value, one byte each. Getting the same n back for 54
    // numbers shows that no two grooves share a packed value, even though templates 0 and 53 hold
    // the same data.
    EXPECT_EQ(acc_BBeatConvertSwingToGroove(swing >> 16, swing >> 8 & 0xFF, swing & 0xFF), n) << n;
  }
  EXPECT_EQ(acc_LGrooveToBeatSwing(56), 0u);
  EXPECT_EQ(acc_BBeatConvertSwingToGroove(4, 0, 0), 0);
  EXPECT_EQ(acc_BBeatConvertSwingToGroove(0, 0, 6), 0);
}

TEST_F(QueryTest, PlayAreasAreMadeOnFirstUseAndTheOtherAreaIsFound) {
  const StyleArea area1 = acc_LGetTempTopAdr(1);
  ASSERT_NE(area1.top, nullptr);
  EXPECT_EQ(area1.size, kStyleDataTop);
  // An area number past the last one is answered with area 3.
  EXPECT_EQ(acc_LGetTempTopAdr(9).top, acc_LGetTempTopAdr(3).top);
  EXPECT_EQ(acc_LGetNewPlayTempAdr().top, area1.top);
  // The playing area is recognised by the header pointer alone. Once that points into area 1, new
  // data has to go to area 0 so that the sounding style is not overwritten.
  accState.acc_psHeader = headerOfArea(area1);
  EXPECT_EQ(acc_LGetNewPlayTempAdr().top, acc_LGetTempTopAdr(0).top);
  EXPECT_EQ(acc_LGetPlayTempAdr().top, area1.top);
}

// Every end and stop call of the load routes ends the load, whatever the route.
TEST_F(QueryTest, LoadRouteEndAndStopCallsForgetTheStyleNumber) {
  using Route = s32 (*)(const StyleJobRecord&);
  const Route routes[] = {acc_SLLoadEndStylePREtoFFS,        acc_SLStopLoadStylePREtoFFS,
                          acc_SLLoadEndStyleFDtoFFS,         acc_SLStopLoadStyleFDtoFFS,
                          acc_SLLoadEndStylePREtoFD,         acc_SLStopLoadStylePREtoFD,
                          acc_SLLoadEndStyleFFStoFD,         acc_SLStopLoadStyleFFStoFD,
                          acc_SLLoadEndAliasStyleFromPreset, acc_SLStopLoadAliasStyleFromPreset,
                          acc_SLLoadEndStyleFromFD,          acc_SLStopLoadStyleFromFD};
  const StyleJobRecord job;
  for (Route route : routes) {
    // The number is set again before each route, so a route that failed to clear it could not hide
    // behind the one before.
    styleLoad.shLoadStyleNum = 12;
    EXPECT_EQ(route(job), 0);
    EXPECT_EQ(styleLoad.shLoadStyleNum, -1);
  }
}

TEST_F(QueryTest, PresetRoutesReadNothingWithoutATable) {
  // The job only points to this info, so it must live as long as the job is used.
  StyleLoadInfo info{4, nullptr, 0, 0, nullptr};
  StyleJobRecord job;
  job.info = &info;
  EXPECT_EQ(acc_SLLoadIniStylePREtoFFS(job), 0);
  // The target area and the remaining size are prepared even though the missing table leaves
  // nothing to read.
  EXPECT_EQ(styleLoad.areaTop, acc_LGetTempTopAdr(3).top);
  EXPECT_LE(styleLoad.lStyleBufRem, acc_LGetTempTopAdr(3).size);
  EXPECT_EQ(acc_SLLoadStyleFromPreset(job), 0);
  LoadParameter parameter{1, 1, 7};
  acc_VGetLoadPrameter(&parameter);
  EXPECT_EQ(parameter.tempo, 0u);  // an empty area 2
}

}  // namespace
