#include "core/model/polyTracker.h"

#include <gtest/gtest.h>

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

}  // namespace
