// Song chord detection with the stand-in recogniser, the detection schedule
// and the consolidation of detected chords.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/chord/ChordDetect.h"
#include "core/chord/ScheduleMngrForChordDetect.h"
#include "core/model/CSmf.h"
#include "core/model/noteConvSel.h"
#include "tests/core/chord/chordTestSongs.h"
#include "tests/core/model/smfTestEvents.h"
#include "tests/core/model/testTicks.h"
#include "tests/support/fakeSongChordRecogniser.h"

using chordtest::chordAt;
using chordtest::describeChords;
using chordtest::FakeSongChordRecogniser;

namespace {

using testticks::kBar;
using testticks::kQuarter;

struct HeldChord {
  std::vector<u8> notes;
  u64 from;
  u64 to;
};

std::unique_ptr<CSmf> songOf(const std::vector<HeldChord>& chords, bool offsFirst = true) {
  std::vector<chordtest::Note> notes;
  for (const HeldChord& chord : chords) {
    for (u8 note : chord.notes) notes.push_back({note, chord.from, chord.to});
  }
  auto song = std::make_unique<CSmf>();
  song->addTrk(chordtest::trackOf(notes, offsFirst));
  return song;
}

std::vector<tChord> detect(const CSmf& song, bool consolidate,
                           const std::vector<u64>& timings = {}) {
  FakeSongChordRecogniser recogniser;
  std::vector<tChord> chords{chordAt(99, 1, 1)};  // the detection must clear it
  ChordDetect(recogniser, song, timings, kQuarter, {}, consolidate, chords);
  return chords;
}

// C, A minor, F, G, a bar each, in root position.
const std::vector<HeldChord> kCadence = {
    {{60, 64, 67}, 0, kBar},
    {{57, 60, 64}, kBar, 2 * kBar},
    {{53, 57, 60}, 2 * kBar, 3 * kBar},
    {{55, 59, 62}, 3 * kBar, 4 * kBar},
};

}  // namespace

TEST(ChordSchedule, ThreeTimesPerEighth) {
  ScheduleMngrForChordDetect schedule(kQuarter);
  std::vector<u64> times;
  for (int i = 0; i < 9; ++i) times.push_back(schedule.nextTime());
  EXPECT_EQ(times, (std::vector<u64>{40, 180, 240, 280, 420, 480, 520, 660, 720}));

  // A division that does not divide by 24 still lands on every eighth.
  ScheduleMngrForChordDetect odd(100);
  times.clear();
  for (int i = 0; i < 6; ++i) times.push_back(odd.nextTime());
  EXPECT_EQ(times, (std::vector<u64>{8, 37, 50, 58, 87, 100}));
}

TEST(ChordSchedule, LastJustAndPre) {
  const ScheduleMngrForChordDetect schedule(kQuarter);
  u64 pre = 1;
  u64 just = 1;
  schedule.getLastJustPre(239, pre, just);
  EXPECT_EQ(just, 0u);
  EXPECT_EQ(pre, 0u);
  schedule.getLastJustPre(500, pre, just);
  EXPECT_EQ(just, 480u);
  EXPECT_EQ(pre, 420u);
}

TEST(ChordDetect, CadenceWithoutConsolidationLandsOnDetectionTimes) {
  const auto chords = detect(*songOf(kCadence), false);
  const std::vector<tChord> expected = {chordAt(40, 0, 0), chordAt(kBar, 9, 8),
                                        chordAt(2 * kBar, 5, 0), chordAt(3 * kBar, 7, 0)};
  EXPECT_EQ(describeChords(chords), describeChords(expected));
}

TEST(ChordDetect, CadenceWithConsolidationLandsOnOnsets) {
  const std::vector<tChord> expected = {chordAt(0, 0, 0), chordAt(kBar, 9, 8),
                                        chordAt(2 * kBar, 5, 0), chordAt(3 * kBar, 7, 0)};
  // With the note-offs first a release opens each window; the onset kept from
  // the chord before used to pull every later chord back onto the first one.
  EXPECT_EQ(describeChords(detect(*songOf(kCadence, true), true)), describeChords(expected));
  EXPECT_EQ(describeChords(detect(*songOf(kCadence, false), true)), describeChords(expected));
}

struct ChangeCase {
  const char* name;
  u64 change;
  u64 expectTick;
};

class ChordChangeTiming : public testing::TestWithParam<ChangeCase> {};

// A change is seen at the first detection time at or after it.
TEST_P(ChordChangeTiming, SeenAtTheNextDetection) {
  const ChangeCase& c = GetParam();
  const auto chords =
      detect(*songOf({{{60, 64, 67}, 0, c.change}, {{53, 57, 60}, c.change, 4 * kBar}}), false);
  ASSERT_EQ(chords.size(), 2u) << describeChords(chords);
  EXPECT_EQ(chords[1].time, c.expectTick);
}

INSTANTIATE_TEST_SUITE_P(
    AroundAnEighth, ChordChangeTiming,
    testing::Values(ChangeCase{.name = "on_the_eighth", .change = 1920, .expectTick = 1920},
                    ChangeCase{.name = "just_after", .change = 1921, .expectTick = 1960},
                    ChangeCase{.name = "at_the_early_point", .change = 1960, .expectTick = 1960},
                    ChangeCase{.name = "after_the_early_point", .change = 1961, .expectTick = 2100},
                    ChangeCase{
                        .name = "before_the_next_eighth", .change = 2101, .expectTick = 2160}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

TEST(ChordDetect, JobsCarryBeatHalfAndPosition) {
  FakeSongChordRecogniser recogniser;
  std::vector<tChord> chords;
  ChordDetect(recogniser, *songOf({{{60, 64, 67}, 0, 2 * kBar}}), {}, kQuarter, {}, false, chords);
  ASSERT_GE(recogniser.jobs.size(), 25u);
  const auto job = [&](size_t i) {
    const auto& j = recogniser.jobs[i];
    return std::vector<int>{j.beat, j.offBeat, j.timing};
  };
  EXPECT_EQ(job(0), (std::vector<int>{0, 0, 1}));   // 40
  EXPECT_EQ(job(1), (std::vector<int>{0, 0, 2}));   // 180
  EXPECT_EQ(job(2), (std::vector<int>{0, 1, 0}));   // 240
  EXPECT_EQ(job(4), (std::vector<int>{0, 1, 2}));   // 420
  EXPECT_EQ(job(5), (std::vector<int>{1, 0, 0}));   // 480
  EXPECT_EQ(job(12), (std::vector<int>{2, 0, 1}));  // 1000
  EXPECT_EQ(job(24), (std::vector<int>{0, 0, 1}));  // 1960: beats count on past the bar
}

TEST(ChordDetect, SteadyChordGivesOneChord) {
  for (bool consolidate : {false, true}) {
    const auto chords = detect(*songOf({{{60, 64, 67}, 0, 8 * kBar}}), consolidate);
    EXPECT_EQ(chords.size(), 1u) << describeChords(chords);
  }
}

TEST(ChordDetect, NothingToDetect) {
  // Not one track: nothing, and the scan says why.
  for (int tracks : {0, 2}) {
    CSmf song;
    for (int i = 0; i < tracks; ++i) {
      CTrk* trk = new CTrk;
      smftest::fill(*trk, {smftest::noteOn(0, 60), smftest::noteOff(kBar, 60)});
      song.addTrk(trk);
    }
    FakeSongChordRecogniser recogniser;
    std::vector<tChord> chords{chordAt(0, 0, 0)};
    ChordDetect detector(recogniser, song, {}, kQuarter, {}, false, chords);
    EXPECT_TRUE(chords.empty()) << tracks << " tracks";
    EXPECT_EQ(detector.doDetect(song, {}, kQuarter, {}, false, chords),
              failStep(ChordDetect::kScan, failStep(ChordDetect::kNotOneTrack)));
  }
  // A track without events, or with all of them before the first detection.
  EXPECT_TRUE(detect(*songOf({}), false).empty());
  EXPECT_TRUE(detect(*songOf({{{60, 64, 67}, 0, kQuarter / 12}}), false).empty());
}

// A division below twelve ticks stalled the schedule and the scan never ended.
TEST(ChordDetect, RefusesADivisionTooSmallToSchedule) {
  FakeSongChordRecogniser recogniser;
  std::vector<tChord> chords;
  const auto song = songOf({{{60, 64, 67}, 0, 100}});
  ChordDetect detector(recogniser, *song, {}, 2, {}, false, chords);
  EXPECT_TRUE(chords.empty());
  EXPECT_EQ(detector.doDetect(*song, {}, 2, {}, false, chords),
            failStep(ChordDetect::kScan, failStep(ChordDetect::kUnitTooSmall)));
}

TEST(ChordDetect, ChordExactlyAQuarterLongIsShort) {
  for (u64 length : {kQuarter, kQuarter + 1}) {
    const auto chords =
        detect(*songOf({{{60, 64, 67}, 0, kBar}, {{55, 59, 62}, kBar, kBar + length}}), true);
    EXPECT_EQ(chords.size(), length > kQuarter ? 2u : 1u)
        << length << ": " << describeChords(chords);
  }
}

// One detection at a time: the recogniser's state is shared.
TEST(ChordDetect, ConcurrentDetectionsShareOneRecogniserSafely) {
  FakeSongChordRecogniser shared;
  const auto song = songOf(kCadence);
  std::vector<std::vector<tChord>> results(4);
  std::vector<std::thread> threads;
  for (auto& result : results) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20; ++i) ChordDetect(shared, *song, {}, kQuarter, {}, false, result);
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& result : results) EXPECT_EQ(result.size(), 4u) << describeChords(result);
}

TEST(ChordPush, StoresOnlyTableTypesAndRoots) {
  struct Case {
    u8 type, bassRoot, expectType, expectBass;
  };
  // Type 59 is one past the last table row, so it is no chord as well.
  for (const Case& c :
       {Case{58, 4, 58, 0x33}, Case{59, 4, 34, 0x33}, Case{60, 4, 34, 0x33}, Case{0, 12, 0, 0}}) {
    std::vector<tChord> chords;
    ChordDetect::pushChord(0, c.type, c.bassRoot, 0, 40, 0, 0, false, chords);
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_EQ(chords[0].type, c.expectType);
    EXPECT_EQ(chords[0].bassRoot, c.expectBass);
    EXPECT_EQ(chords[0].bassType, kChordTypeNone);
  }
}

TEST(ChordPush, SameTickReplacesUnlessItsTonesAreHeld) {
  std::vector<tChord> chords;
  ChordDetect::pushChord(0, 0, 0, 0, 40, 0, 0, false, chords);   // C
  ChordDetect::pushChord(0, 31, 0, 0, 40, 0, 0, false, chords);  // C 1+5: tones held by C
  EXPECT_EQ(describeChords(chords), describeChords({chordAt(40, 0, 0)}));
  ChordDetect::pushChord(9, 8, 9, 0, 40, 0, 0, false, chords);  // A minor replaces C
  EXPECT_EQ(describeChords(chords), describeChords({chordAt(40, 9, 8)}));
  ChordDetect::pushChord(9, 8, 9, 0, 180, 0, 0, false, chords);  // a repeat adds nothing
  EXPECT_EQ(chords.size(), 1u);
}

TEST(ChordPush, ConsolidatedTickFollowsOnsetThenRelease) {
  std::vector<tChord> chords;
  ChordDetect::pushChord(0, 0, 0, 0, 40, 10, 0, true, chords);
  EXPECT_EQ(chords.back().time, 10u);  // onset not before the last chord
  ChordDetect::pushChord(7, 0, 7, 0, 520, 5, 500, true, chords);
  EXPECT_EQ(chords.back().time, 500u);  // onset before it, release not
  ChordDetect::pushChord(5, 0, 5, 0, 760, 5, 6, true, chords);
  EXPECT_EQ(chords.back().time, 760u);  // both before it: the detection time
}

struct ShortCase {
  const char* name;
  std::vector<u64> chordTicks;
  u64 endTime;
  std::vector<u64> timings;
  std::vector<u64> expectTicks;
};

class EliminateShortArea : public testing::TestWithParam<ShortCase> {};

TEST_P(EliminateShortArea, KeepsLongChordsAndImportantStarts) {
  const ShortCase& c = GetParam();
  std::vector<tChord> chords;
  for (size_t i = 0; i < c.chordTicks.size(); ++i) {
    chords.push_back(chordAt(c.chordTicks[i], static_cast<u8>(i % 12), 0));
  }
  ChordDetect::eliminateShortArea(c.timings, c.endTime, kQuarter, {}, chords);
  std::vector<u64> ticks;
  for (const tChord& kept : chords) ticks.push_back(kept.time);
  EXPECT_EQ(ticks, c.expectTicks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EliminateShortArea,
    testing::Values(ShortCase{.name = "quarter_dropped_one_more_kept",
                              .chordTicks = {0, 480, 961},
                              .endTime = 1442,
                              .timings = {},
                              .expectTicks = {480, 961}},
                    ShortCase{.name = "short_on_important_timing_kept",
                              .chordTicks = {0, 1920, 2000},
                              .endTime = 3840,
                              .timings = {1920},
                              .expectTicks = {0, 1920, 2000}},
                    ShortCase{.name = "short_after_important_timing_dropped",
                              .chordTicks = {0, 1920, 2000},
                              .endTime = 3840,
                              .timings = {0, 1920},
                              .expectTicks = {0, 2000}},
                    ShortCase{.name = "short_first_chord_on_important_timing_kept",
                              .chordTicks = {0, 100},
                              .endTime = 3840,
                              .timings = {0},
                              .expectTicks = {0, 100}},
                    // Lengths come from the list as it was: dropping one does not lengthen another.
                    ShortCase{.name = "neighbours_of_the_original_list",
                              .chordTicks = {0, 400, 800, 2000},
                              .endTime = 4000,
                              .timings = {},
                              .expectTicks = {800, 2000}}),
    [](const testing::TestParamInfo<ShortCase>& info) { return info.param.name; });

TEST(ChordConsolidate, ProgressScoreReadsRootBytes) {
  struct Case {
    u8 from, to;
    double score;
  };
  for (const Case& c : {Case{0x31, 0x32, 0.1},  // C to D
                        Case{0x31, 0x33, 0.1},  // C to E
                        Case{0x31, 0x34, 1.0},  // C to F
                        Case{0x31, 0x35, 1.0},  // C to G
                        Case{0x31, 0x37, 1.0},  // C to B
                        Case{0x36, 0x31, 0.1},  // A to C: bytes 7 apart
                        Case{0x31, 0x41, 1.0},  // C to C sharp: bytes 16 apart
                        Case{0x41, 0x27, 1.0},  // a negative distance
                        Case{0x31, 0x31, 1.0}}) {
    tChord from{.root = c.from};
    tChord to{.root = c.to};
    EXPECT_DOUBLE_EQ(ChordDetect::getScoreProgress(from, to), c.score)
        << std::hex << int(c.from) << " to " << int(c.to);
  }
}

TEST(ChordConsolidate, ChordTypeClasses) {
  for (u8 type = 0; type < 64; ++type) {
    const bool important = type <= 2 || (type >= 8 && type <= 10) || (type >= 17 && type <= 21);
    EXPECT_EQ(ChordDetect::isImportantChord(type), important) << int(type);
    EXPECT_EQ(ChordDetect::isCheepChord(type), type == 30 || type == 31 || type >= 34) << int(type);
  }
}

struct MergeCase {
  const char* name;
  std::vector<tChord> chords;
  u64 endTime;
  std::vector<tChord> expect;
};

class ChordMerge : public testing::TestWithParam<MergeCase> {};

TEST_P(ChordMerge, MergesUntilNothingChanges) {
  const MergeCase& c = GetParam();
  std::vector<tChord> chords = c.chords;
  ChordDetect::consolidate({}, kQuarter, {}, c.endTime, chords);
  EXPECT_EQ(describeChords(chords), describeChords(c.expect));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChordMerge,
    testing::Values(
        // C, C5, C: the middle chord and the one after it go; C spans all three.
        MergeCase{.name = "into_both",
                  .chords = {chordAt(0, 0, 0), chordAt(1920, 0, 31), chordAt(3840, 0, 0),
                             chordAt(5760, 7, 0)},
                  .endTime = 7680,
                  .expect = {chordAt(0, 0, 0), chordAt(5760, 7, 0)}},
        // A bare fifth before its full chord hands its tick to it.
        MergeCase{.name = "into_next",
                  .chords = {chordAt(0, 0, 31), chordAt(960, 0, 0), chordAt(3840, 5, 0)},
                  .endTime = 5760,
                  .expect = {chordAt(0, 0, 0), chordAt(3840, 5, 0)}},
        // An octave after a chord is part of it.
        MergeCase{.name = "into_prev",
                  .chords = {chordAt(0, 0, 0), chordAt(1920, 0, 30), chordAt(3840, 7, 0)},
                  .endTime = 5760,
                  .expect = {chordAt(0, 0, 0), chordAt(3840, 7, 0)}},
        // C before C7 on the same root is the start of C7.
        MergeCase{.name = "sub_chord_on_a_strong_progress",
                  .chords = {chordAt(0, 0, 0), chordAt(1920, 0, 19), chordAt(3840, 9, 8)},
                  .endTime = 5760,
                  .expect = {chordAt(0, 0, 19), chordAt(3840, 9, 8)}},
        // A minor before C6 holds only tones of it, but A to C is a weak step.
        MergeCase{.name = "sub_chord_on_a_weak_progress",
                  .chords = {chordAt(0, 9, 8), chordAt(1920, 0, 1), chordAt(3840, 7, 0)},
                  .endTime = 5760,
                  .expect = {chordAt(0, 9, 8), chordAt(1920, 0, 1), chordAt(3840, 7, 0)}},
        // A sub-chord ten times longer than the chord before resists the merge.
        MergeCase{.name = "ten_times_longer_resists",
                  .chords = {chordAt(0, 7, 0), chordAt(600, 7, 31), chordAt(20000, 0, 0)},
                  .endTime = 24000,
                  .expect = {chordAt(0, 7, 0), chordAt(600, 7, 31), chordAt(20000, 0, 0)}}),
    [](const testing::TestParamInfo<MergeCase>& info) { return info.param.name; });
