/*
 * Checks how channels get their roles and how bars are labelled by the channels that sound in
 * them. Each test lays out hits with the song builder, and the fixture turns them into an analysed
 * song. Constructing the suite fills the two label lists; the roles reach the track records
 * through a separate call to updateChRole.
 */
#include "core/analysis/analyzeChSuite.h"

#include <gtest/gtest.h>

#include "core/project/CBarProperty.h"
#include "tests/core/analysis/analysisSong.h"
#include "tests/core/model/testTicks.h"

namespace {

using analysistest::kAtriBass;
using analysistest::kAtriDrum;
using analysistest::kAtriMelody;
using analysistest::SongBuilder;

using testticks::kGrid;

struct Suite {
  CInfoSmf song;
  CBarProperty bars;
  std::vector<tChExistLabel> labels;
  std::vector<tChExistOfLabel> labelsOf;

  explicit Suite(const SongBuilder& b) : song(b.build(kGrid)) {}
  // The analysis runs in the constructor and writes into this fixture's lists, so labels and
  // labelsOf hold results only after this call.
  analyzeChSuite run() { return analyzeChSuite(song, bars, labels, labelsOf, kGrid); }
};

TEST(ChSuite, LongRunningChannelsGetBoneOrMelodyRoles) {
  SongBuilder b(40);
  b.track(9, kAtriDrum).track(2, kAtriMelody).track(3, kAtriBass);
  for (int bar = 0; bar < 40; ++bar) b.hit(9, bar, 0, 36).hit(2, bar, 0, 72);
  b.hit(3, 5, 0, 40).hit(3, 20, 0, 40);  // two single bars
  Suite s(b);
  s.run().updateChRole(s.song.trkInfo);
  EXPECT_EQ(s.song.getRole(9), analyzeChSuite::kRoleBone);
  EXPECT_EQ(s.song.getRole(2), analyzeChSuite::kRoleMelody);
  EXPECT_EQ(s.song.getRole(3), analyzeChSuite::kRoleGrace);
  EXPECT_EQ(s.song.getRole(0), analyzeChSuite::kRoleNone);
}

TEST(ChSuite, NoRunLongerThanTwoBarsMakesEveryPlayingChannelGrace) {
  SongBuilder b(12);
  b.track(9, kAtriDrum).track(3, kAtriBass);
  // The drums play bars 0 and 1, 3 and 4, and so on, with every third bar silent, so no run
  // exceeds two bars.
  for (int bar = 0; bar < 12; bar += 3) b.hit(9, bar, 0, 36).hit(9, bar + 1, 0, 36);
  b.hit(3, 4, 0, 40);
  Suite s(b);
  s.run().updateChRole(s.song.trkInfo);
  EXPECT_EQ(s.song.getRole(9), analyzeChSuite::kRoleGrace);
  EXPECT_EQ(s.song.getRole(3), analyzeChSuite::kRoleGrace);
}

TEST(ChSuite, BarsWithTheSameChannelStatesShareALabel) {
  // Drums alone, then drums with bass, then drums alone again.
  SongBuilder b(12);
  b.track(9, kAtriDrum).track(3, kAtriBass);
  for (int bar = 0; bar < 12; ++bar) b.hit(9, bar, 0, 36);
  for (int bar = 4; bar < 8; ++bar) b.hit(3, bar, 0, 40, 8);
  Suite s(b);
  const analyzeChSuite suite = s.run();
  ASSERT_EQ(s.labels.size(), 13u);  // one per bar line
  EXPECT_EQ(s.labels[0].label, 0u);
  EXPECT_EQ(s.labels[4].label, s.labels[7].label);
  EXPECT_NE(s.labels[3].label, s.labels[4].label);
  EXPECT_EQ(s.labels[0].label, s.labels[10].label);
  // The closing bar line sounds nowhere: its label has an empty mask and never exists.
  EXPECT_FALSE(suite.existNoteByChExistLabel(12));
  EXPECT_TRUE(suite.existNoteByChExistLabel(0));
  // Most channels first.
  EXPECT_EQ(s.labelsOf.front().chMask, (1u << 9) | (1u << 3));
  EXPECT_EQ(s.labelsOf.back().chMask, 0u);
  EXPECT_EQ(suite.getRole(5, 3), s.labels[5].chState[3]);
}

TEST(ChSuite, RoleQueriesOutsideTheBarsOrChannels) {
  SongBuilder b(2);
  b.track(9, kAtriDrum).hit(9, 0, 0, 36);
  Suite s(b);
  const analyzeChSuite suite = s.run();
  // The three queries miss in different ways: a bar below 0, a channel past 15 and a bar past the
  // end. Each answers 3 instead of reading outside the lists.
  EXPECT_EQ(suite.getRole(-1, 0), 3);
  EXPECT_EQ(suite.getRole(0, 16), 3);
  EXPECT_EQ(suite.getRole(99, 9), 3);
  EXPECT_FALSE(suite.existFirstQuartor(9, -1));
  EXPECT_TRUE(suite.existFirstQuartor(9, 0));
  // The only hit is a sixteenth at the start of bar 0, so the first quarter of the bar sounds and
  // the last does not.
  EXPECT_FALSE(suite.existLastQuartor(9, 0));
}

TEST(ChSuite, GridStepZeroLeavesTheListsAlone) {
  Suite s(SongBuilder(4));
  // Four bars would give five labels, so a size still at 2 shows that the list was not rebuilt.
  s.labels.resize(2);
  analyzeChSuite(s.song, s.bars, s.labels, s.labelsOf, 0);
  EXPECT_EQ(s.labels.size(), 2u);
}

TEST(ChSuite, RunningTwiceGivesTheSameLists) {
  SongBuilder b(10);
  b.track(9, kAtriDrum).track(3, kAtriBass);
  for (int bar = 0; bar < 10; ++bar) b.hit(9, bar, 0, 36);
  b.hit(3, 5, 0, 40);
  Suite s(b);
  s.run();
  // These have to be copies: the second run writes into the same lists, and references would
  // compare them with themselves.
  const auto labels = s.labels;
  const auto labelsOf = s.labelsOf;
  s.run();
  ASSERT_EQ(s.labels.size(), labels.size());
  ASSERT_EQ(s.labelsOf.size(), labelsOf.size());
  for (size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(s.labels[i].label, labels[i].label);
    EXPECT_EQ(s.labels[i].superLabel, labels[i].superLabel);
  }
}

// A single odd bar between two stretches of one suite takes that suite as its
// super label; the stretches around it carry it too.
TEST(ChSuite, OddBarBetweenEqualStretchesJoinsThem) {
  SongBuilder b(9);
  b.track(9, kAtriDrum).track(3, kAtriBass).track(4, kAtriBass);
  for (int bar = 0; bar < 9; ++bar) b.hit(9, bar, 0, 36);
  for (int bar = 1; bar < 9; ++bar) b.hit(3, bar, 0, 40, 8);
  b.hit(4, 4, 8, 50, 4);  // one bar of an extra channel, second half only
  Suite s(b);
  s.run();
  const u64 stretch = s.labels[3].label;
  // Bar 0 has label 0, so the stretch needs another label for the super label checks below to tell
  // the two apart.
  ASSERT_NE(stretch, 0u);
  EXPECT_NE(s.labels[4].label, stretch);
  for (int bar = 1; bar <= 8; ++bar) EXPECT_EQ(s.labels[bar].superLabel, stretch) << bar;
  // The drums-only bar at the start lies outside the joined stretch and keeps its own label.
  EXPECT_EQ(s.labels[0].superLabel, 0u);
}

}  // namespace
