/*
 * Checks how applying a new meter to a song section moves the section's tick area. The fixture
 * opens a restored song and builds an applier over its core; tests set an area or clear a section
 * through the core, run the applier, then read back the area and the stored meter. The
 * parameterised cases cover rounding to whole bars and which edge stays put, while the remaining
 * tests cover a missing Main, skipped or rejected list entries, and a song too short for one bar.
 */
#include "app/qml/SectionBeatApplier.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "app/playback/SongTransport.h"
#include "core/convert/TavirelCore.h"
#include "core/mixer/mixerMngr.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/EditModelsOverSong.h"
#include "tests/support/sectionNumbers.h"

namespace {

// The shared song counts 120 ticks a quarter note: a 4/4 bar is 480 ticks, a 3/4 or 6/8 bar
// 360. Areas are set far beyond the analysed sections.
constexpr unsigned long kStart = 100 * 480;
using Area = std::pair<unsigned long, unsigned long>;

tTS meter(int numerator, int denominator) {
  tTS ts;
  ts.numerator = static_cast<u8>(numerator);
  ts.denominator = static_cast<u8>(denominator);
  return ts;
}

class SectionBeatApplierTest : public testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own models, because gtest builds a new fixture object per test. Without a
    // usable song the skip leaves SetUp early and the test body does not run, so applier_ is never
    // used while null.
    models_ = testsupport::editModelsOverRestoredSong();
    if (models_ == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
    models_->showOpenedSong();
    applier_ = std::make_unique<SectionBeatApplier>(models_->core);
  }
  TavirelCore& core() { return models_->core; }

  Area area(int section) const {
    unsigned long start = 0, end = 0;
    // A section the core has no area for reads as {0, 0}, which lets tests compare a missing
    // section with Area(0, 0).
    if (!models_->core.getSecArea(section, start, end)) return {0, 0};
    return {start, end};
  }
  tTS meterOf(int section) const { return applier_->beats().getSectionModeBeat(section); }

  std::unique_ptr<testsupport::EditModelsOverSong> models_;
  // Built from the core inside models_ and declared after it, so it is destroyed first.
  std::unique_ptr<SectionBeatApplier> applier_;
};

// One row of the refit table: the area set beforehand, the meter applied to it and the area
// expected afterwards. The rows use designated initialisers, which must follow the order of these
// fields.
struct RefitCase {
  const char* name;
  int section;
  Area before;
  int numerator, denominator;
  Area after;
};

class SectionRefit : public SectionBeatApplierTest,
                     public testing::WithParamInterface<RefitCase> {};

TEST_P(SectionRefit, AreaBecomesWholeBarsOfTheNewMeterFromTheKeptEdge) {
  const RefitCase& c = GetParam();
  // An assertion rather than an expectation, since the expected area means nothing if the starting
  // one was not set.
  ASSERT_EQ(core().updateSectionByIdx(c.section, c.before.first, c.before.second), kOk);
  EXPECT_EQ(applier_->applyBeat(c.section, meter(c.numerator, c.denominator)), 0);
  EXPECT_EQ(area(c.section), c.after);
  EXPECT_EQ(meterOf(c.section).numerator, c.numerator);
  EXPECT_EQ(meterOf(c.section).denominator, c.denominator);
}

constexpr unsigned long S = kStart;
// The bar count is the old length divided by the new bar, rounded to nearest but at least one.
// Mains keep their start; Intros and Fills keep their end. So 1200 ticks in 3/4 is 3.33 bars and
// becomes 1080, cut at S + 1200 for the Main and at S for the Intro. At exactly 1.5 bars (540
// ticks) the Main takes one bar and the Intro two, reaching back to S - 180. The last row stays at
// 1000 ticks, not a whole number of 4/4 bars, because an equal meter triggers no refit.
INSTANTIATE_TEST_SUITE_P(Sections, SectionRefit,
                         testing::Values(RefitCase{.name = "MainOfNineBeatsKeepsItsStart",
                                                   .section = kMainA,
                                                   .before = {S, S + 1080},
                                                   .numerator = 3,
                                                   .denominator = 4,
                                                   .after = {S, S + 1080}},
                                         RefitCase{.name = "MainOfTenBeatsLosesABeatAtItsEnd",
                                                   .section = kMainA,
                                                   .before = {S, S + 1200},
                                                   .numerator = 3,
                                                   .denominator = 4,
                                                   .after = {S, S + 1080}},
                                         RefitCase{.name = "IntroOfTenBeatsLosesABeatAtItsStart",
                                                   .section = kIntroB,
                                                   .before = {S, S + 1200},
                                                   .numerator = 3,
                                                   .denominator = 4,
                                                   .after = {S + 120, S + 1200}},
                                         RefitCase{.name = "FillBecomesOneBarEndingWhereItEnded",
                                                   .section = kFillAA,
                                                   .before = {S, S + 480},
                                                   .numerator = 6,
                                                   .denominator = 8,
                                                   .after = {S + 120, S + 480}},
                                         RefitCase{.name = "MainHalfwayBetweenBarsTakesTheShorter",
                                                   .section = kMainA,
                                                   .before = {S, S + 540},
                                                   .numerator = 3,
                                                   .denominator = 4,
                                                   .after = {S, S + 360}},
                                         RefitCase{.name = "IntroHalfwayBetweenBarsTakesTheLonger",
                                                   .section = kIntroB,
                                                   .before = {S, S + 540},
                                                   .numerator = 3,
                                                   .denominator = 4,
                                                   .after = {S - 180, S + 540}},
                                         RefitCase{.name = "MainShorterThanHalfABarGetsOneBar",
                                                   .section = kMainA,
                                                   .before = {S, S + 100},
                                                   .numerator = 3,
                                                   .denominator = 4,
                                                   .after = {S, S + 360}},
                                         RefitCase{.name = "IntroShorterThanHalfABarGetsOneBar",
                                                   .section = kIntroB,
                                                   .before = {S, S + 100},
                                                   .numerator = 3,
                                                   .denominator = 4,
                                                   .after = {S + 100 - 360, S + 100}},
                                         RefitCase{.name = "UnchangedMeterLeavesTheAreaAlone",
                                                   .section = kMainA,
                                                   .before = {S, S + 1000},
                                                   .numerator = 4,
                                                   .denominator = 4,
                                                   .after = {S, S + 1000}}),
                         [](const testing::TestParamInfo<RefitCase>& info) {
                           // The row name becomes part of the gtest test name, so it must be
                           // unique and hold only letters, digits or underscores.
                           return std::string(info.param.name);
                         });

TEST_F(SectionBeatApplierTest, AFillWithoutItsMainGetsThatMainOneBarLongAtThePlayAreaStart) {
  ASSERT_EQ(core().clearSectionByIdx(kMainB), kOk);
  const Area fill = area(kFillBB);
  // A missing Fill would read as end 0, and the unsigned subtraction of 360 below would wrap.
  ASSERT_NE(fill.second, 0u);
  // The play area spans ten 4/4 bars, yet the new Main takes only its start from it: 360 ticks,
  // one 3/4 bar.
  LF_Smf_SetPlayArea(static_cast<s32>(kStart), static_cast<s32>(kStart + 4800));

  EXPECT_EQ(applier_->applyBeats({{.numerator = 3, .denominator = 4, .sectionId = kFillBB}}), 0);
  // The Fill is refitted as usual, to a single bar that ends where it ended before.
  EXPECT_EQ(area(kFillBB), Area(fill.second - 360, fill.second));
  EXPECT_EQ(area(kMainB), Area(kStart, kStart + 360));
  EXPECT_EQ(meterOf(kMainB).numerator, 3);
  EXPECT_EQ(meterOf(kMainB).denominator, 4);
}

TEST_F(SectionBeatApplierTest, EntriesThatMeasureNothingAreSkippedAndUnknownSectionsStopTheRun) {
  ASSERT_EQ(core().clearSectionByIdx(kMainB), kOk);
  const Area mainA = area(kMainA);
  // A Fill whose Main is missing must not make one from a zero meter either.
  EXPECT_EQ(applier_->applyBeats({{.numerator = 0, .denominator = 4, .sectionId = kMainA},
                                  {.numerator = 3, .denominator = 0, .sectionId = kFillBB}}),
            0);
  EXPECT_EQ(area(kMainA), mainA);
  EXPECT_EQ(area(kMainB), Area(0, 0));
  // The song's own 4/4 is still stored, so the skipped entry changed neither area nor meter.
  EXPECT_EQ(meterOf(kMainA).numerator, 4);

  EXPECT_EQ(applier_->applyBeats({{.numerator = 3, .denominator = 4, .sectionId = 20},
                                  {.numerator = 3, .denominator = 4, .sectionId = 21},
                                  {.numerator = 3, .denominator = 4, .sectionId = kMainA}}),
            SectionBeatApplier::kBadSection);
  // The entry for id 20 took effect and stays in force although the run then failed at id 21:
  // entries before the bad one are not rolled back. Main A comes after it and so keeps 4/4.
  EXPECT_EQ(applier_->beats().getAllModeBeat().numerator, 3);
  EXPECT_EQ(meterOf(kMainA).numerator, 4);
}

// A 4/4 bar is 480 ticks but the song has only 200, so no whole bar fits. The Intro is expected to
// span the song from tick 0 to 200 instead of starting below zero, which unsigned ticks cannot
// express.
TEST_F(SectionBeatApplierTest, ASongShorterThanOneBarPlacesTheSectionFromTickZero) {
  LF_Smf_SetSongLength(200);
  LF_Smf_SetPlayArea(0, 0);
  applier_->placeNewSection(kIntroA, meter(4, 4));
  EXPECT_EQ(area(kIntroA), Area(0, 200));
}

}  // namespace
