#include <gtest/gtest.h>

#include "tests/core/chord/adaptChordFixture.h"

namespace {

using chordtest::AdapterTest;
using S = adaptChordSchedule;
using Lines = std::vector<std::string>;

std::vector<S*> flat(_tNoteGrpSchedule& g) {
  std::vector<S*> out;
  for (auto& s : g.schedules) out.push_back(s.get());
  return out;
}

void choose(S& s, u8 choice, u8 up = 255, u8 upCost = 0, u8 down = 255, u8 downCost = 0) {
  s.choice = choice;
  s.upNote = up;
  s.upCost = upCost;
  s.downNote = down;
  s.downCost = downCost;
}

TEST_F(AdapterTest, RunsAreStretchesOfOverlappingNotes) {
  auto& g = group({{0, 100, 60}, {50, 300, 62}, {200, 250, 64}, {300, 400, 65}, {500, 600, 67}});
  std::vector<size_t> runs;
  ASSERT_EQ(adapter.divideSchedule(flat(g), runs), kOk);
  // 200 still lies under the second note; 300 starts as it ends.
  EXPECT_EQ(runs, (std::vector<size_t>{2, 3, 4}));
}

TEST_F(AdapterTest, CrossoverRemovesTheEarlierEndingPartner) {
  // A (60) and a later B landing on A's note, ending no later than A: B goes.
  auto& g = group({{0, 500, 60}, {100, 300, 62}, {1000, 1500, 60}, {1000, 1200, 62}});
  auto s = flat(g);
  choose(*s[0], S::kKeep);
  choose(*s[1], S::kDown, 255, 0, 60, 2);
  choose(*s[2], S::kKeep);
  choose(*s[3], S::kDown, 255, 0, 60, 2);
  ASSERT_EQ(adapter.accommodateSchedule(s), kOk);
  EXPECT_EQ(s[0]->sameNotes, (std::vector<S*>{s[1]}));
  EXPECT_FALSE(s[0]->isRemoved());
  EXPECT_TRUE(s[1]->isRemoved());
  EXPECT_TRUE(s[3]->isRemoved()) << "starting together, the one that ends first goes";
  EXPECT_FALSE(s[2]->isRemoved());
}

TEST_F(AdapterTest, RemovingAndMovingEditsTheTrack) {
  auto& g = group({{0, 100, 60}, {0, 400, 64}, {200, 300, 67}});
  auto s = flat(g);
  choose(*s[0], S::kRemoved);
  choose(*s[1], S::kKeep | S::kMoved);
  s[1]->newOffTime = 150;
  choose(*s[2], 0);
  std::vector<CPortCtrlInfo> ports;
  ASSERT_EQ(adapter.convertNoteNoBySchedule(s), kOk);
  ASSERT_EQ(adapter.removeAndMoveBySchedule(s, tracks[0]->getEvntList(), ports), kOk);
  tracks[0]->sortEvent();
  // The first event of the track goes with its note-off; 64 ends at 150;
  // a schedule without a choice leaves its note alone.
  EXPECT_EQ(smftest::describe(*tracks[0]),
            (Lines{"0 90/0 40 40", "150 80/0 40 00", "200 90/0 43 40", "300 80/0 43 00"}));
  EXPECT_EQ(s[0]->noteOnPos, nullptr);
  EXPECT_EQ(s[0]->noteOffPos, nullptr);
}

TEST_F(AdapterTest, WritingAMissingCandidateFails) {
  auto& g = group({{0, 100, 60}, {0, 100, 64}});
  auto s = flat(g);
  choose(*s[0], S::kUp, 62, 2);
  choose(*s[1], S::kDown);
  EXPECT_EQ(adapter.convertNoteNoBySchedule(s), failStep(adaptChord::kNoDownCandidate));
  EXPECT_EQ(chordtest::noteOf(**s[0]->noteOnPos), 62) << "the notes before keep their change";
  EXPECT_EQ(chordtest::noteOf(**s[0]->noteOffPos), 62);
  choose(*s[1], S::kUp);
  EXPECT_EQ(adapter.convertNoteNoBySchedule(s), failStep(adaptChord::kNoUpCandidate));
}

TEST_F(AdapterTest, FurtherOperationsOnCollidingSchedules) {
  auto& g = group({{0, 100, 60}, {0, 200, 62}, {50, 300, 64}});
  auto s = flat(g);
  choose(*s[0], S::kKeep, 64, 4, 55, 5);
  choose(*s[1], S::kDown, 64, 2, 60, 2);
  EXPECT_TRUE(adapter.isCollision(*s[0], *s[1]));
  choose(*s[2], 0);
  EXPECT_FALSE(adapter.isCollision(*s[0], *s[2])) << "60 against 64";

  // Same start, different ends: the earlier end goes.
  EXPECT_EQ(adapter.otherConv(*s[0], *s[1]), kOk);
  EXPECT_TRUE(s[0]->isRemoved());
  // The later starter is left alone; the earlier one ends where the later begins.
  EXPECT_EQ(adapter.otherConv(*s[2], *s[1]), 1u);
  EXPECT_EQ(adapter.otherConv(*s[1], *s[2]), kOk);
  EXPECT_EQ(s[1]->newOffTime, 50u);
  EXPECT_EQ(s[2]->choice & S::kMoved, 0) << "the later one ends after the first";

  std::vector<size_t> runs{2};
  choose(*s[2], 0, 70, 3, 61, 3);
  ASSERT_EQ(adapter.accommodateScheduleOther(s, runs), kOk);
  EXPECT_EQ(s[2]->choice, S::kDown) << "equal costs go down here";

  // A swap moves one of two colliding schedules to a free candidate.
  choose(*s[0], S::kKeep, 64, 4, 55, 5);
  choose(*s[1], S::kDown, 64, 2, 60, 2);
  EXPECT_EQ(adapter.swapConv(*s[0], *s[1]), 1u);
  EXPECT_EQ(s[0]->choice, S::kUp);
}

// --- Portamento records ---

TEST_F(AdapterTest, PortamentoRecordsLinkOnce) {
  CTrk trk;
  smftest::fill(
      trk, {smftest::noteOn(0, 62), smftest::channelEvnt(100, 0xB0, 0, 84, 62),
            smftest::channelEvnt(120, 0xB0, 0, 7, 62), smftest::channelEvnt(140, 0xB0, 0, 84, 200),
            smftest::noteOn(200, 64), smftest::noteOff(300, 62), smftest::noteOff(400, 64)});
  auto& list = trk.getEvntList();
  std::vector<CPortCtrlInfo> ports;
  ASSERT_EQ(adapter.collectPortamentoControl(list, ports), kOk);
  ASSERT_EQ(ports.size(), 1u) << "only controller 84 with a valid value";
  auto at = [&list](size_t i) { return *std::next(list.begin(), static_cast<long>(i)); };
  EXPECT_TRUE(adapter.ilegalPortamentoControlTiming(ports[0], list)) << "not linked yet";
  ASSERT_EQ(adapter.setEffectivePortCtrlInfoLst(at(1), at(0), at(5), at(4), ports), kOk);
  EXPECT_FALSE(adapter.ilegalPortamentoControlTiming(ports[0], list));
  EXPECT_EQ(adapter.setEffectivePortCtrlInfoLst(at(1), at(0), at(5), at(4), ports),
            failStep(adaptChord::kLinkedSourceNoteOn));
  EXPECT_EQ(adapter.setEffectivePortCtrlInfoLst(at(2), at(0), at(5), at(4), ports), kOk)
      << "an unknown control links nothing";

  CPortCtrlInfo* found = nullptr;
  ASSERT_EQ(adapter.searchPortamentoControleSpecifyingTartget(at(4), ports, &found), kOk);
  EXPECT_EQ(found, &ports[0]);
  ASSERT_EQ(adapter.resetEffectivePortCtrlInfoLst(std::next(list.begin()), ports), kOk);
  EXPECT_FALSE(ports[0].effective);
  EXPECT_EQ(ports[0].srcNoteOn, nullptr);

  std::vector<S*> none;
  S* owner = reinterpret_cast<S*>(1);
  EXPECT_EQ(adapter.searchInSchedule(at(0), none, &owner), failStep(adaptChord::kNotInSchedule));
  EXPECT_EQ(owner, nullptr);
}

}  // namespace
