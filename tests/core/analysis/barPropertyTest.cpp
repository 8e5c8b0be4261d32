// The per-bar flags the analysis run sets first: tempo changes, irregular
// meter, count-in and crash-cymbal bars.

#include <gtest/gtest.h>

#include "core/analysis/analyzeSMF.h"
#include "core/analysis/analyzeTempoDistribute.h"
#include "core/project/CBarProperty.h"
#include "tests/core/analysis/analysisSong.h"
#include "tests/core/model/testTicks.h"

namespace {

using analysistest::kAtriBass;
using analysistest::kAtriDrum;
using analysistest::SongBuilder;

using testticks::kGrid;

// Returns the zero-based bars the run lists as having a tempo change, in the order the run gives
// them.
std::vector<int> tempoBars(const SongBuilder& b) {
  std::vector<int> bars;
  analyzeTempoDistribute(b.build(kGrid), bars);
  return bars;
}

TEST(TempoDistribute, SteadyTempoFlagsNothing) {
  EXPECT_TRUE(tempoBars(SongBuilder(8)).empty());
  EXPECT_TRUE(tempoBars(SongBuilder(8).tempo(0, 96)).empty());
}

TEST(TempoDistribute, AccelerandoBarAmongSteadyBarsIsFlagged) {
  SongBuilder b(20);
  b.tempo(0, 100);
  // Steps of 110, 120, 130 and 140 all land after the bar line, so bar 10 opens at 100 and bar 11
  // already runs at a steady 140.
  for (int step = 1; step <= 4; ++step) b.tempo(b.barTick(10) + step * 400, 100 + 10 * step);
  // Repeats the tempo already reached, so bar 19 stays steady. The range list ends at the last
  // change, so without this one the steady bars after bar 10 would not be in it.
  b.tempo(b.barTick(19), 140);
  EXPECT_EQ(tempoBars(b), (std::vector<int>{10}));
}

TEST(TempoDistribute, ChangeOnABarLineBelongsToTheBarItOpens) {
  SongBuilder b(12);
  b.tempo(0, 100).tempo(b.barTick(5), 140);
  std::vector<tTempoMaxMin> ranges;
  analyzeTempoDistribute::makeTempoMaxMinList(b.build(kGrid), ranges);
  // The list ends with the bar that takes the last change.
  ASSERT_EQ(ranges.size(), 6u);
  EXPECT_DOUBLE_EQ(ranges[4].min, 100.0);
  EXPECT_DOUBLE_EQ(ranges[4].max, 100.0);
  // The tempo in force when the bar opens still counts, though it is replaced on the very first
  // tick: bar 5 spans 100 to 140 while bar 4 stays at 100.
  EXPECT_DOUBLE_EQ(ranges[5].min, 100.0);
  // MIDI keeps tempo as whole microseconds per quarter note: 100 BPM is exactly 600000, but 140
  // BPM is 428571.43, hence the tolerance.
  EXPECT_NEAR(ranges[5].max, 140.0, 0.01);
}

struct MeterCase {
  const char* name;
  std::vector<std::tuple<int, u8, u8>> changes;  // bar, numerator, denominator after 4/4
  std::vector<int> expect;
};

class IrregularMeter : public ::testing::TestWithParam<MeterCase> {};

// A bar counts when one change opens it, the next change comes a bar later, and that one restores
// the meter from before.
TEST_P(IrregularMeter, OnlyASingleBarBetweenEqualMetersIsFlagged) {
  SongBuilder b(16);
  for (const auto& [bar, num, den] : GetParam().changes) b.meter(bar, num, den);
  CBarProperty bars;
  bars.setIrregularMeterBar(3);  // a stale flag goes
  analyzeSMF::makeIrregularMeterBarInfo(b.build(kGrid), bars);
  std::vector<int> flagged;
  for (int bar = 0; bar < 16; ++bar) {
    if (bars.isIrregularMeterBar(bar)) flagged.push_back(bar);
  }
  EXPECT_EQ(flagged, GetParam().expect);
}

// 4/4 to 2/4 at bar 8 and back at bar 9 flags bar 8. A return at bar 10 makes the stretch two bars
// long, 4/4 to 3/4 to 2/4 never restores 4/4, and a last change has no successor to end it. The
// names become test name suffixes, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Table, IrregularMeter,
                         ::testing::Values(MeterCase{"oneBarOfTwo", {{8, 2, 4}, {9, 4, 4}}, {8}},
                                           MeterCase{"twoBarsOfTwo", {{8, 2, 4}, {10, 4, 4}}, {}},
                                           MeterCase{"noReturn", {{8, 3, 4}, {9, 2, 4}}, {}},
                                           MeterCase{"lastChangeNeverFlagged", {{8, 2, 4}}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The flags come in by value, so a test can hand over earlier ones and its own object stays
// unchanged.
std::vector<int> countBars(const SongBuilder& b, CBarProperty bars = {}) {
  analyzeSMF::makeCountBarInfo(b.build(kGrid), bars);
  std::vector<int> out;
  for (int bar = 0; bar < static_cast<int>(bars.size()); ++bar) {
    if (bars.isCountBar(bar)) out.push_back(bar);
  }
  return out;
}

TEST(CountIn, HiHatAloneBeforeTheBand) {
  SongBuilder b(8);
  b.track(9, kAtriDrum).track(1, kAtriBass);
  for (int bar = 0; bar < 8; ++bar) b.hit(9, bar, 0, 42).hit(9, bar, 8, 42);
  // Bass and kick both enter at bar 2, which leaves bars 0 and 1 to the hi-hat alone.
  for (int bar = 2; bar < 8; ++bar) b.hit(1, bar, 0, 40, 4).hit(9, bar, 0, 36);
  EXPECT_EQ(countBars(b), (std::vector<int>{0, 1}));
}

TEST(CountIn, DrumsAndBandTogetherHaveNone) {
  SongBuilder b(4);
  b.track(9, kAtriDrum).track(1, kAtriBass);
  for (int bar = 0; bar < 4; ++bar) b.hit(9, bar, 0, 42).hit(1, bar, 0, 40, 4);
  EXPECT_TRUE(countBars(b).empty());
}

// With no drum track to judge by, the run leaves the flags as they were instead of clearing them.
TEST(CountIn, NoDrumTrackKeepsEarlierFlags) {
  SongBuilder b(4);
  b.track(1, kAtriBass).hit(1, 0, 0, 40);
  CBarProperty earlier;
  earlier.setCountBar(2);
  EXPECT_EQ(countBars(b, earlier), (std::vector<int>{2}));
}

// Sticks on one drum track, a bass drum entering on another: the last such
// entry before the band decides where the count-in ends.
TEST(CountIn, SecondDrumTrackEntryEndsTheCountIn) {
  // The bass enters at bar 3 in both rounds. With the kick only in bar 1, the count-in is bar 0,
  // and bar 2 is left out though the band is still silent; a kick in bar 2 as well moves the end
  // there, giving bars 0 and 1.
  for (const bool alsoInBar2 : {false, true}) {
    SongBuilder b(6);
    b.track(9, kAtriDrum).track(10, kAtriDrum).track(1, kAtriBass);
    b.hit(9, 0, 0, 31).hit(9, 0, 4, 31).hit(10, 1, 0, 36);
    if (alsoInBar2) b.hit(10, 2, 0, 36);
    for (int bar = 3; bar < 6; ++bar) b.hit(1, bar, 0, 40, 4);
    EXPECT_EQ(countBars(b), alsoInBar2 ? (std::vector<int>{0, 1}) : (std::vector<int>{0}));
  }
}

TEST(CrashBars, EveryTracksCymbalListIsFlagged) {
  CInfoSmf song = SongBuilder(8).build(kGrid);
  // Each pair holds a note number and then its bar. The lists are filled in by hand, so the song
  // needs no cymbal notes.
  song.trkInfo[9].agregate.dbc = {{49, 2}, {57, 6}};
  song.trkInfo[10].agregate.dbc = {{55, 4}};
  CBarProperty bars;
  // A stale flag on a bar no list names; the loop below expects it cleared.
  bars.setDbcBar(1);
  analyzeSMF::makeDbcInfo(song, bars);
  for (int bar = 0; bar < 8; ++bar) {
    EXPECT_EQ(bars.isDbcBar(bar), bar == 2 || bar == 4 || bar == 6) << bar;
  }
}

}  // namespace
