/*
 * Tests the engine's edit calls: snapping, part and section edits, fitting to whole bars, track
 * settings and a change of meter. The first fixture opens no song; it writes the division, length
 * and tracks into the engine by hand, and its tests push sections into the style. The second opens
 * a short song, because a section added through the engine takes its tracks from an extraction.
 * Edit calls take a section's number, which stands for its name, while the style is read back by
 * position, so one section can have two different numbers in a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/convert/calvento.h"
#include "core/convert/partAssigner.h"
#include "core/model/nameTables.h"
#include "tests/core/convert/smfBytes.h"
#include "tests/core/convert/styleFixtures.h"
#include "tests/core/model/testTicks.h"

namespace {

using testticks::kBar;

using stylefixtures::section;

// An engine at division 480 with a song of 16 bars and no sections.
class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.infoSmf.master.division = 480;
    engine.infoSmf.master.songLength = 16 * kBar;
    engine.infoSmf.trkInfo.resize(16);
  }

  void add(CSecInfo s) { engine.anadInfo.fabSec.pushSection(std::move(s)); }

  calvento engine;
};

struct SnapCase {
  const char* name;
  unsigned long tick;
  std::vector<unsigned long> grid;
  unsigned long expect;
};

class SnapTest : public EditTest, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(SnapTest, NearestGridPoint) {
  std::vector<unsigned long> grid = GetParam().grid;
  EXPECT_EQ(engine.snap(GetParam().tick, grid), GetParam().expect);
}

// Besides the grid, tick 0 and the song's last tick, 30719, count as points. Tick 40 is 40 from
// the start and 60 from 100, so it gives 0; tick 50 is a tie, and ties go to the later point, 100.
// With an empty grid the tick comes back unchanged, so the two song ends are not used then.
INSTANTIATE_TEST_SUITE_P(
    Grids, SnapTest,
    ::testing::Values(
        SnapCase{.name = "nearerTheFirstPoint", .tick = 60, .grid = {100, 200}, .expect = 100},
        SnapCase{.name = "nearerTheSongStart", .tick = 40, .grid = {100, 200}, .expect = 0},
        SnapCase{.name = "tieGoesToTheLaterPoint", .tick = 150, .grid = {100, 200}, .expect = 200},
        SnapCase{.name = "tieBeforeTheGridGoesToIt", .tick = 50, .grid = {100, 200}, .expect = 100},
        SnapCase{.name = "emptyGrid", .tick = 77, .grid = {}, .expect = 77},
        SnapCase{.name = "pastTheGridNearerItsEnd", .tick = 210, .grid = {100, 200}, .expect = 200},
        SnapCase{.name = "pastTheGridNearerTheSongEnd",
                 .tick = 16 * kBar - 10,
                 .grid = {100, 200},
                 .expect = 16 * kBar - 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditTest, SectionNumbersOutsideTheStyleAreRefused) {
  add(section("Main A", 0, 4 * kBar));
  // Channels 1 and 2 both get part 10, so a question about channel 1 must name 2 as the other
  // holder. The first value of other, 7, shows that a refusal resets it to -1.
  engine.anadInfo.fabSec.setStylePart(0, 1, 10);
  engine.anadInfo.fabSec.setStylePart(0, 2, 10);
  int other = 7;
  EXPECT_EQ(engine.isAssignedSpecPartInSec(20, 1, 10, other),
            failStep(calvento::kSpecSectionNumber));
  EXPECT_EQ(other, -1);
  EXPECT_EQ(engine.isAssignedSpecPartInSec(-1, 1, 10, other),
            failStep(calvento::kSpecSectionNumber));
  EXPECT_EQ(engine.isAssignedSpecPartInSec(0, 1, kPartNone, other), kOk);
  EXPECT_EQ(other, -1);
  EXPECT_EQ(engine.isAssignedSpecPartInSec(1, 1, 10, other),
            failStep(calvento::kSpecNoSection));  // no Main B
  EXPECT_EQ(engine.isAssignedSpecPartInSec(0, 1, 10, other), kOk);
  EXPECT_EQ(other, 2);
  // Channel 16 lies past the last MIDI channel, 15. Only the low four bits, the kind of failure,
  // are compared; whatever stands above them is left open.
  EXPECT_EQ(engine.isAssignedSpecPartInSec(0, 16, 10, other) & 0xF, calvento::kSpecPartCheck);

  // Starting values that show whether a refused getSecArea writes anything: start must still be 5
  // after both refusals.
  unsigned long start = 5, end = 6;
  EXPECT_FALSE(engine.getSecArea(20, start, end));
  EXPECT_FALSE(engine.getSecArea(1, start, end));
  EXPECT_EQ(start, 5u);
  EXPECT_TRUE(engine.getSecArea(0, start, end));
  EXPECT_EQ(end, 4 * kBar);
  EXPECT_EQ(engine.getModifiedLocation(20, 1000), 0u);
  EXPECT_EQ(engine.getAtri(-3, 8), 0);
}

// A swap that puts a rhythm track into a fill while a Main plays it as an
// accompaniment part breaks the small format only.
TEST_F(EditTest, CrossingSwapRefusedOnlyForTheSmallFormat) {
  // Track 1 is a rhythm part in the intro and accompaniment in Main A. Numbers 8 and 4 stand for
  // Intro A and Fill In AA, so the swap turns the intro's record into a fill with part 8 on a
  // track that the Main plays as part 10.
  CSecInfo intro = section("Intro A", 0, kBar);
  intro.trkInfo[1].asgn.part = 8;
  add(intro);
  add(section("Fill In AA", kBar, 2 * kBar));
  CSecInfo main = section("Main A", 2 * kBar, 6 * kBar);
  main.trkInfo[1].asgn.part = 10;
  add(main);

  // Version 0, the small format, has to run first: its refusal leaves the sections as they were
  // for version 1, whose swap goes through and changes them.
  for (const u8 version : {u8{0}, u8{1}}) {
    SCOPED_TRACE(int{version});
    calvento::err e = -1;
    engine.styleEnv.QlfVersion = version;
    const CFabricateSec before = engine.anadInfo.fabSec;
    const Result r = engine.swapSectionByIdx(8, 4, e);
    if (version == 0) {
      EXPECT_EQ(r, failStep(calvento::kSwapCrossesMainFill));
      EXPECT_EQ(e, calvento::kErrStyleRule);
      EXPECT_EQ(engine.anadInfo.fabSec.getName(0), "Intro A");
    } else {
      EXPECT_EQ(r, kOk);
      EXPECT_EQ(e, calvento::kErrNone);
      // Position 0 now carries the fill's name yet keeps the intro's part 8, which is why the
      // crossing is reported.
      EXPECT_EQ(engine.anadInfo.fabSec.getName(0), "Fill In AA");
      EXPECT_TRUE(engine.hasCrossAssignMainFill());
    }
  }
}

// The engine passes the assigner's verdict on as its own failure kind and keeps
// the style when the assigner refuses.
TEST_F(EditTest, PartEditsReportTheAssignersVerdict) {
  CSecInfo fill = section("Fill In AA", 0, kBar);
  fill.trkInfo[1].asgn.part = 8;
  add(fill);
  add(section("Main A", kBar, 5 * kBar));
  engine.styleEnv.FillAcmp = 1;

  calvento::err e = -1;
  // Section number 0 is Main A, which was pushed second and so stands at position 1 in the style.
  // Track 1 is already rhythm in the fill, so part 10 in the Main would cross; the result wraps
  // the assigner's own code inside kPartEdit.
  EXPECT_EQ(engine.stylePartChanged(0, 1, 10, false, e),
            failStep(calvento::kPartEdit, failStep(partAssigner::kCrossedMainFill)));
  EXPECT_EQ(e, calvento::kErrStyleRule);
  EXPECT_EQ(engine.anadInfo.fabSec.getStylePart(1, 1), kPartNone);

  EXPECT_NE(engine.swapPart(25, 1, 2, e), kOk);
  EXPECT_EQ(e, calvento::kErrOther);

  EXPECT_EQ(engine.stylePartChanged(0, 2, 10, false, e), kOk);
  EXPECT_EQ(e, calvento::kErrNone);
  EXPECT_EQ(engine.anadInfo.fabSec.getStylePart(1, 2), 10);
}

struct BeatCase {
  const char* name;
  int section;
  u64 start, end;
  int expectStart, expectEnd;
};

class BeatTest : public EditTest, public ::testing::WithParamInterface<BeatCase> {};

TEST_P(BeatTest, RangeFitsWholeBars) {
  const BeatCase& c = GetParam();
  add(section(sectionName[static_cast<size_t>(c.section)], c.start, c.end));
  int start = static_cast<int>(c.start), end = static_cast<int>(c.end);
  ASSERT_EQ(engine.updateSectionLengthBasedOnBeat(engine.anadInfo.fabSec, c.section, start, end),
            kOk);
  EXPECT_EQ(start, c.expectStart);
  EXPECT_EQ(end, c.expectEnd);
}

// Which end holds depends on the kind of section. A Main keeps its start and rounds its length to
// the nearest bar; a fill keeps its end and becomes one bar, 5000 - 1920 = 3080. The intro is 3840
// ticks long, exactly two bars, so it stays put although neither end lies on a bar line.
INSTANTIATE_TEST_SUITE_P(Sections, BeatTest,
                         ::testing::Values(
                             // 5000 lies nearer three bars (5760) than two (3840).
                             BeatCase{.name = "mainKeepsItsStart",
                                      .section = 0,
                                      .start = 0,
                                      .end = 5000,
                                      .expectStart = 0,
                                      .expectEnd = 5760},
                             BeatCase{.name = "fillIsOneBarBeforeItsEnd",
                                      .section = 4,
                                      .start = 1000,
                                      .end = 5000,
                                      .expectStart = 5000 - 1920,
                                      .expectEnd = 5000},
                             BeatCase{.name = "introKeepsItsEnd",
                                      .section = 8,
                                      .start = 100,
                                      .end = 3940,
                                      .expectStart = 100,
                                      .expectEnd = 3940},
                             // Shorter than half a bar would snap to nothing: one bar instead.
                             BeatCase{.name = "shortMainBecomesOneBar",
                                      .section = 0,
                                      .start = 1920,
                                      .end = 2100,
                                      .expectStart = 1920,
                                      .expectEnd = 3840}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditTest, TrackSettingsIgnoreValuesOutsideTheirRange) {
  const tQntData before = engine.infoSmf.getQntData(3);
  // For the length index and the attribute, 12 is the first value refused and 11 the last taken.
  // The two ratios differ: 2 is refused for the slit ratio but accepted for the offset ratio.
  engine.setSmfInfoQntSlitRatioIndex(3, 2);
  engine.setSmfInfoQntLenIndex(3, 12);
  engine.setSmfInfoAtri(3, 12);
  tConfigTrk config;
  engine.getConfigTrk(3, config);
  EXPECT_EQ(config.qnt.qntSlitRatio, before.qntSlitRatio);
  EXPECT_EQ(config.qnt.qntLen, before.qntLen);
  EXPECT_EQ(config.atri, 0);

  engine.setSmfInfoQntOffsetRatioIndex(3, 2);
  engine.setSmfInfoQntLenIndex(3, 11);
  engine.setSmfInfoAtri(3, 11);
  engine.getConfigTrk(3, config);
  EXPECT_EQ(config.qnt.qntOffsetRatio, 2);
  EXPECT_EQ(config.qnt.qntLen, 11u);
  EXPECT_EQ(config.atri, 11);
  engine.clearAtri(3);
  engine.getConfigTrk(3, config);
  EXPECT_EQ(config.atri, 0);

  // Tracks past the song are passed over.
  engine.setSmfInfoTrkEnable(40, true);
  EXPECT_FALSE(engine.isSmfInfoTrkEnable(40));
}

}  // namespace

namespace {

// An opened eight-bar song: drums, bass and a pad.
class SectionEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    smfbytes::Track trk;
    trk.timeSignature(0, 4, 2).tempo(0, 500000);
    for (u64 beat = 0; beat < 32; ++beat) {
      trk.note(beat * 480, beat * 480 + 100, beat % 2 ? 38 : 36, 9);
      trk.note(beat * 480, beat * 480 + 400, static_cast<u8>(36 + beat % 5), 1);
    }
    for (u64 bar = 0; bar < 8; ++bar) trk.note(bar * kBar, bar * kBar + kBar - 10, 60, 2);
    // The last pad note stops 10 ticks early, so the track's end is set to the bar line to make
    // eight full bars.
    trk.endTick = 8 * kBar;
    const std::string path = smfbytes::writeTemp("sectionEdit.mid", smfbytes::build(0, 480, {trk}));
    ASSERT_EQ(engine.openSmf(std::wstring(path.begin(), path.end())), kOk) << engine.getStrErr();
  }

  calvento engine;
};

TEST_F(SectionEditTest, AddsMovesAndRefusesSections) {
  EXPECT_EQ(engine.updateSectionByIdx(20, 0, kBar), failStep(calvento::kNotASectionNumber));
  EXPECT_EQ(engine.updateSectionByIdx(-1, 0, kBar), failStep(calvento::kNotASectionNumber));
  EXPECT_EQ(engine.anadInfo.fabSec.getSectionSize(), 0);

  // A new section takes the style's meter and its tracks from the extraction.
  ASSERT_EQ(engine.updateSectionByIdx(0, 0, 2 * kBar), kOk);
  ASSERT_EQ(engine.anadInfo.fabSec.getSectionSize(), 1);
  EXPECT_EQ(engine.anadInfo.fabSec.getName(0), "Main A");
  EXPECT_EQ(engine.anadInfo.fabSec.getTsN(0), 4);
  EXPECT_EQ(engine.anadInfo.fabSec.getTrkSize(0), 16);
  EXPECT_FALSE(engine.variConvInfo.pairs.empty());

  // Moving keeps the one record.
  ASSERT_EQ(engine.updateSectionByIdx(0, 2 * kBar, 6 * kBar), kOk);
  ASSERT_EQ(engine.anadInfo.fabSec.getSectionSize(), 1);
  EXPECT_EQ(engine.anadInfo.fabSec.getTimeS(0), 2 * kBar);
  EXPECT_EQ(engine.anadInfo.fabSec.getTimeE(0), 6 * kBar);

  EXPECT_EQ(engine.updateSectionExtract(20, 0), failStep(calvento::kNoSectionToExtract));
  EXPECT_EQ(engine.updateSectionExtract(1, 0),
            failStep(calvento::kNoSectionToExtract));  // no Main B
  EXPECT_EQ(engine.updateSectionExtract(0, 0x100), kOk);
}

TEST_F(SectionEditTest, OneMeterRefitsEverySection) {
  // Main A takes 0 to 7680 and the fill 7680 to 9600. In 3/4 a bar is 3 * 480 = 1440 ticks, so
  // neither length is a whole number of bars and both sections have to change.
  ASSERT_EQ(engine.updateSectionByIdx(0, 0, 4 * kBar), kOk);
  ASSERT_EQ(engine.updateSectionByIdx(4, 4 * kBar, 5 * kBar), kOk);
  ASSERT_EQ(engine.recalcSectionRangeAsSetStyleTS(tTS{0, 3, 4}), kOk);
  EXPECT_EQ(engine.mixerMngr.initialSetup.ts.numerator, 3);
  const CFabricateSec& style = engine.anadInfo.fabSec;
  ASSERT_EQ(style.getSectionSize(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(style.getTsN(i), 3);
  // Main A keeps its start and ends on a 3/4 bar line; the fill keeps its end
  // and becomes one 3/4 bar.
  EXPECT_EQ(style.getTimeS(0), 0u);
  // Five bars, 7200 ticks, would be nearest to the old end of 7680, but the check asks only for
  // whole bars. The fill must run from 8160 to 9600.
  EXPECT_EQ(style.getTimeE(0) % 1440, 0u);
  EXPECT_EQ(style.getTimeE(1), 5 * kBar);
  EXPECT_EQ(style.getTimeS(1), 5 * kBar - 1440);
}

}  // namespace
