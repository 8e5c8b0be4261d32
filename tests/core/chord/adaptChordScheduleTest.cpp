/*
 * Tests the record that keeps the possible new pitches of one note while a track is fitted to its
 * chords. The tests build records over a two-event track, set choice and candidates by hand, and
 * check how the record ranks them, swaps to the second or third, and refuses a swap that an
 * overlapping note blocks. The records hold positions in the track's event list, so the track has
 * to outlive them.
 */
#include "core/chord/adaptChordSchedule.h"

#include <gtest/gtest.h>

#include "tests/core/model/smfTestEvents.h"

namespace {

using S = adaptChordSchedule;

class ScheduleTest : public testing::Test {
 protected:
  ScheduleTest() { smftest::fill(trk, {smftest::noteOn(0, 60), smftest::noteOff(100, 60)}); }
  // The number given here belongs to the record alone; the events in the track stay at 60.
  S make(u8 note = 60) {
    auto& list = trk.getEvntList();
    return S(list.begin(), std::next(list.begin()), note, 0, 100);
  }
  // A schedule with both candidates and the given choice.
  S withCandidates(u8 choice, u8 up, u8 upCost, u8 down, u8 downCost) {
    S s = make();
    s.choice = choice;
    s.upNote = up;
    s.upCost = upCost;
    s.downNote = down;
    s.downCost = downCost;
    return s;
  }
  CTrk trk;
};

TEST_F(ScheduleTest, NewScheduleHasNoCandidates) {
  const S s = make();
  EXPECT_EQ(s.upNote, 255);
  EXPECT_EQ(s.downNote, 255);
  EXPECT_EQ(s.choice, 0);
  EXPECT_EQ(s.newOffTime, 100u);
  EXPECT_EQ(s.portCtrlPos, nullptr);
  // Both start values differ from the expected 255 and 0, which proves that getPrimary writes its
  // outputs even when it returns 0.
  u8 note = 0, cost = 9;
  EXPECT_EQ(s.getPrimary(note, cost), 0);
  EXPECT_EQ(note, 255);
  EXPECT_EQ(cost, 0);
  EXPECT_EQ(s.getSecondary(note, cost), 0);
  EXPECT_FALSE(s.canSwapSecondary());
}

// Kinds are choice bits: 1 keep, 2 up, 4 down, 8 removed; 0 means no candidate and goes with note
// 255. A swap without a candidate leaves the choice as it was.
struct CandidateCase {
  const char* name;
  u8 choice, up, upCost, down, downCost;
  u8 primaryKind, primaryNote;
  u8 secondaryKind, secondaryNote;
  u8 thirdKind, thirdNote;
  u8 afterSecondary, afterThird;
};

class Candidates : public ScheduleTest, public testing::WithParamInterface<CandidateCase> {};

TEST_P(Candidates, RankTheirCandidates) {
  const CandidateCase& c = GetParam();
  S s = withCandidates(c.choice, c.up, c.upCost, c.down, c.downCost);
  // A kept note sounds at source plus shift, here 60 + 2 = 62.
  s.shift = 2;
  u8 note = 0, cost = 0;
  EXPECT_EQ(s.getPrimary(note, cost), c.primaryKind);
  EXPECT_EQ(note, c.primaryNote);
  EXPECT_EQ(s.getSecondary(note, cost), c.secondaryKind);
  EXPECT_EQ(note, c.secondaryNote);
  EXPECT_EQ(s.getThirdary(note, cost), c.thirdKind);
  EXPECT_EQ(note, c.thirdNote);
  // The copy takes the first swap, so adaptThirdary below still starts from the original choice.
  S second(s);
  second.adaptSecondary();
  EXPECT_EQ(second.choice, c.afterSecondary);
  s.adaptThirdary();
  EXPECT_EQ(s.choice, c.afterThird);
}

// In the third row the missing upper side, at cost 0, still holds second place ahead of 60 at cost
// 1. So 60 comes third, and adaptSecondary changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, Candidates,
    testing::Values(
        // A kept note's secondary is the cheaper neighbour; a tie goes up.
        CandidateCase{"keep, tie", 1, 64, 2, 58, 2, 1, 62, 2, 64, 4, 58, 2, 4},
        CandidateCase{"keep, down cheaper", 1, 64, 3, 60, 1, 1, 62, 4, 60, 2, 64, 4, 2},
        CandidateCase{"keep, only down", 1, 255, 0, 60, 1, 1, 62, 0, 255, 4, 60, 1, 4},
        CandidateCase{"up with a down", 2, 64, 3, 60, 1, 2, 64, 4, 60, 0, 255, 4, 2},
        CandidateCase{"down without an up", 4, 255, 0, 60, 1, 4, 60, 0, 255, 0, 255, 4, 4},
        CandidateCase{"removed", 8, 64, 3, 60, 1, 8, 255, 0, 255, 0, 255, 8, 8}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ScheduleTest, SameCandidateComparesKeptNotesByTheirSum) {
  S a = make(60);
  S b = make(62);
  a.choice = b.choice = S::kKeep;
  a.shift = 2;
  EXPECT_TRUE(a.hasSameCandidate(b)) << "two source notes moved onto one note";
  b.choice = S::kUp;
  b.upNote = 62;
  EXPECT_TRUE(a.hasSameCandidate(b));
  // 126 + 130 is no 8-bit alias of 0.
  a.shift = 196;
  // 60 + 196 = 256 would wrap to 0 in eight bits and match this note, so the sum has to be
  // compared in a wider type.
  b.upNote = 0;
  EXPECT_FALSE(a.hasSameCandidate(b));
  b.choice = S::kUp | S::kMoved;
  b.upNote = 62;
  a.shift = 2;
  EXPECT_FALSE(a.hasSameCandidate(b)) << "a choice with more than one bit has no current note";
}

TEST_F(ScheduleTest, SwapNeedsACandidateNoOverlapHolds) {
  S s = withCandidates(S::kKeep, 64, 2, 58, 2);
  S other = make(50);
  // The list holds plain pointers, so later changes to other are seen by the swap checks.
  s.overlaps.push_back(&other);
  other.choice = S::kUp;
  other.upNote = 64;
  EXPECT_FALSE(s.canSwapSecondary()) << "the secondary (up, 64) is taken";
  EXPECT_TRUE(s.canSwapThirdary()) << "the third (down, 58) is free";
  other.choice = S::kUp | S::kRemoved;
  EXPECT_TRUE(s.canSwapSecondary()) << "a removed overlap holds no note";
}

TEST_F(ScheduleTest, CopyOwnsItsOwnHolders) {
  S s = make();
  s.portCtrlPos = std::make_unique<S::Pos>(trk.getEvntList().begin());
  {
    // The inner scope destroys the copy before the original is checked again, so shared holders
    // would show up here.
    S copy(s);
    ASSERT_NE(copy.noteOnPos, nullptr);
    EXPECT_NE(copy.noteOnPos.get(), s.noteOnPos.get());
    EXPECT_EQ(*copy.noteOnPos, *s.noteOnPos);
    EXPECT_NE(copy.portCtrlPos.get(), s.portCtrlPos.get());
    copy.noteOffPos.reset();
  }
  ASSERT_NE(s.noteOffPos, nullptr);
  // The first star opens the holder, the second the list position, which yields the event pointer.
  EXPECT_EQ(**s.noteOffPos, trk.getEvntList().back());
  s.noteOnPos.reset();
  EXPECT_EQ(S(s).noteOnPos, nullptr) << "a dropped position stays dropped in a copy";
}

}  // namespace
