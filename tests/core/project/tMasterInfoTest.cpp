/*
 * Checks that clearing a song's master record brings it back to the state of a newly constructed
 * one, and that assigning it to itself loses nothing. One helper fills the fields and lists,
 * another checks the same members for their empty values, so a member added to one belongs in the
 * other too.
 */
#include "core/project/tMasterInfo.h"

#include <gtest/gtest.h>

namespace {

tMasterInfo filled() {
  tMasterInfo master;
  master.songLength = 7680;
  master.firstNoteOnTime = 10;
  master.lastNoteOnTime = 7000;
  master.lastNoteOffTime = 7600;
  // Differs from the 960 of an empty record, so a clear that skipped the division would show.
  master.division = 480;
  master.barLine = {0, 1920, 3840};
  master.ts.push_back({0, 6, 8});
  master.chord.push_back({});
  master.ks.push_back({0, 9, 1});
  master.tempo.push_back({0, 500000});
  master.allMarker.push_back({960, "Main A"});
  master.sectionMarker.pushBack({0, 1, "Main A"});
  master.partMarker.pushBack({2, 3});
  return master;
}

void expectEmpty(const tMasterInfo& master) {
  EXPECT_EQ(master.songLength, 0u);
  EXPECT_EQ(master.firstNoteOnTime, 0u);
  EXPECT_EQ(master.lastNoteOnTime, 0u);
  EXPECT_EQ(master.lastNoteOffTime, 0u);
  EXPECT_EQ(master.division, 960);
  EXPECT_TRUE(master.barLine.empty());
  EXPECT_TRUE(master.ts.empty());
  EXPECT_TRUE(master.chord.empty());
  EXPECT_TRUE(master.ks.empty());
  EXPECT_TRUE(master.tempo.empty());
  EXPECT_TRUE(master.allMarker.empty());
  EXPECT_TRUE(master.sectionMarker.list().empty());
  EXPECT_TRUE(master.partMarker.list().empty());
}

TEST(tMasterInfo, ConstructedAndClearedRecordsAreEmptyWithDivision960) {
  expectEmpty(tMasterInfo());
  tMasterInfo master = filled();
  EXPECT_EQ(master.ts[0].denominator, 8) << "a plain note value, not an exponent";
  master.clear();
  expectEmpty(master);
}

// Guards self-assignment of the record: it must keep every list.
TEST(tMasterInfo, SelfAssignmentKeepsTheLists) {
  tMasterInfo master = filled();
  // Both names refer to one object, so source and destination are the same; a copy that emptied
  // its destination first would have nothing left to copy.
  const tMasterInfo& same = master;
  master = same;
  EXPECT_EQ(master.barLine.size(), 3u);
  EXPECT_EQ(master.allMarker[0].text, "Main A");
  EXPECT_EQ(master.sectionMarker.list().size(), 1u);
  EXPECT_EQ(master.partMarker.list().size(), 1u);
  EXPECT_EQ(master.division, 480);
}

}  // namespace
