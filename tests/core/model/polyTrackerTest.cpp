#include "core/model/polyTracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The note counts read the tracker after every event: a note struck twice
// must sound until both strikes are released, and counts twice meanwhile.
TEST(polyTracker, CountsEachPendingNoteOn) {
  polyTracker tracker;
  EXPECT_EQ(tracker.num(), 0);
  tracker.setNoteNo(60, 0);
  tracker.setNoteNo(60, 10);
  tracker.setNoteNo(64, 20);
  EXPECT_EQ(tracker.num(), 3);
  tracker.resetNoteNo(60, 30);
  EXPECT_TRUE(tracker.isOn(60));
  EXPECT_EQ(tracker.num(), 2);
  tracker.resetNoteNo(60, 40);
  EXPECT_FALSE(tracker.isOn(60));
  EXPECT_TRUE(tracker.isOn(64));
}

// A release without a strike, and note numbers past 127, change nothing.
TEST(polyTracker, IgnoresUnmatchedAndOutOfRangeNotes) {
  polyTracker tracker;
  tracker.resetNoteNo(61, 0);
  tracker.setNoteNo(200, 0);
  tracker.resetNoteNo(200, 0);
  EXPECT_EQ(tracker.num(), 0);
  EXPECT_FALSE(tracker.isOn(200));
  EXPECT_FALSE(tracker.isOn(61));
}

// One note event: struck (on) or released at tick.
struct Step {
  bool on;
  u8 note;
  u64 tick;
};

struct JudgeCase {
  const char* name;
  std::vector<Step> steps;
  int notes, poly, mono, meloSeq;
};

class polyTrackerJudge : public ::testing::TestWithParam<JudgeCase> {};

// Margin 80 throughout, as the per-track check sets it at division 480.
TEST_P(polyTrackerJudge, CountsWindows) {
  const JudgeCase& c = GetParam();
  polyTracker tracker;
  tracker.setLegartoMergin(80);
  for (const Step& s : c.steps) {
    if (s.on) {
      tracker.setNoteNo(s.note, s.tick);
    } else {
      tracker.resetNoteNo(s.note, s.tick);
    }
  }
  int notes = -1, poly = -1, mono = -1, meloSeq = -1;
  tracker.getCount(notes, poly, mono, meloSeq);
  EXPECT_EQ(notes, c.notes);
  EXPECT_EQ(poly, c.poly);
  EXPECT_EQ(mono, c.mono);
  EXPECT_EQ(meloSeq, c.meloSeq);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, polyTrackerJudge,
    ::testing::Values(
        // Each note after the previous ended is a mono step; 60 to 62 is melodic.
        JudgeCase{"separate",
                  {{true, 60, 0},
                   {false, 60, 100},
                   {true, 62, 200},
                   {false, 62, 300},
                   {true, 70, 400},
                   {false, 70, 500}},
                  3,
                  0,
                  3,
                  1},
        // Overlap shorter than the margin: legato, still monophonic.
        JudgeCase{"legato",
                  {{true, 60, 0}, {true, 62, 200}, {false, 60, 210}, {false, 62, 400}},
                  2,
                  0,
                  2,
                  1},
        // The old note still sounds when the new note's window is judged.
        JudgeCase{"held",
                  {{true, 60, 0}, {true, 62, 200}, {false, 62, 300}, {false, 60, 500}},
                  2,
                  1,
                  1,
                  0},
        // Struck and released inside one window: only counted as a note.
        JudgeCase{"grace",
                  {{true, 60, 0}, {true, 62, 200}, {false, 62, 230}, {false, 60, 500}},
                  2,
                  0,
                  1,
                  0},
        JudgeCase{"two together",
                  {{true, 60, 0}, {true, 64, 0}, {false, 60, 100}, {false, 64, 100}},
                  2,
                  0,
                  0,
                  0},
        JudgeCase{"three together",
                  {{true, 60, 0},
                   {true, 64, 0},
                   {true, 67, 0},
                   {false, 60, 100},
                   {false, 64, 100},
                   {false, 67, 100}},
                  3,
                  3,
                  0,
                  0},
        // A release of a note that never sounded still counts as released.
        JudgeCase{
            "stray release", {{false, 62, 0}, {true, 60, 100}, {false, 60, 200}}, 1, 0, 1, 1}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

// 60 sounding, 62 struck, 60 released and struck again inside the window: 60
// keeps one entry in each list, so two new notes against one release.
TEST(polyTracker, RestruckNoteInsideTheWindow) {
  polyTracker tracker;
  tracker.setLegartoMergin(80);
  tracker.setNoteNo(60, 0);
  tracker.setNoteNo(62, 200);
  tracker.resetNoteNo(60, 210);
  tracker.setNoteNo(60, 220);
  int notes = 0, poly = 0, mono = 0, meloSeq = 0;
  tracker.getCount(notes, poly, mono, meloSeq);
  tracker.judgePoly();
  int polyAfter = 0, meloAfter = 0;
  tracker.getCount(notes, polyAfter, mono, meloAfter);
  EXPECT_EQ(polyAfter - poly, 2);
  EXPECT_EQ(meloAfter - meloSeq, 1);
}

}  // namespace
