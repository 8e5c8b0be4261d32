/*
 * Checks how a track keeps its events in time order through insertion, sorting, merging, copying,
 * deletion and two cleanup passes. A test builds events with the smftest helpers, puts them in a
 * CTrk in a chosen order, runs one operation, and compares the text that describe gives for the
 * whole list, so both content and order are verified. Return values are compared with kOk or a
 * numbered failStep, which tells apart the points at which an operation gave up. Two table-driven
 * suites run the end-of-track and zero-length-note cleanups over named rows.
 */
#include "core/model/CTrk.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/core/model/smfTestEvents.h"

namespace {

using smftest::describe;
using smftest::endOfTrack;
using smftest::fill;
using smftest::meta;
using smftest::noteOff;
using smftest::noteOn;
using Lines = std::vector<std::string>;

// The tag travels as the first data byte, so events at the same time stay distinguishable in the
// text: tagged(10, 1) reads "10 b0/0 01 00".
CEvnt* tagged(u64 time, u8 tag) {
  return smftest::channelEvnt(time, 0xB0, 0, tag, 0);
}

TEST(CTrk, OrderedInsertionPlacesEqualTimes) {
  CTrk after;
  EXPECT_EQ(after.insertEvnt(tagged(10, 1)), kOk);
  EXPECT_EQ(describe(after), Lines{"10 b0/0 01 00"});
  // Three events at time 5 arrive after the one at 10. Each goes behind those already at its time,
  // so the tags read 2, 3, 4 and then 1.
  after.insertEvnt(tagged(5, 2));
  after.insertEvnt(tagged(5, 3));
  after.insertEvnt(tagged(5, 4));
  after.insertEvnt(tagged(20, 5));
  EXPECT_EQ(describe(after), (Lines{"5 b0/0 02 00", "5 b0/0 03 00", "5 b0/0 04 00", "10 b0/0 01 00",
                                    "20 b0/0 05 00"}));

  CTrk before;
  before.insertBeforeEvnt(tagged(10, 1));
  before.insertBeforeEvnt(tagged(5, 2));
  before.insertBeforeEvnt(tagged(5, 3));
  before.insertBeforeEvnt(tagged(5, 4));
  before.insertBeforeEvnt(tagged(20, 5));
  // The same arrivals come out as 4, 3, 2 at time 5, because each new event lands ahead of its
  // equals. The order across different times is the same as with insertEvnt.
  EXPECT_EQ(describe(before), (Lines{"5 b0/0 04 00", "5 b0/0 03 00", "5 b0/0 02 00",
                                     "10 b0/0 01 00", "20 b0/0 05 00"}));
  EXPECT_EQ(before.insertEvnt(nullptr), failStep(1));
  EXPECT_EQ(before.insertBeforeEvnt(nullptr), failStep(1));
  EXPECT_EQ(before.pushBackEvent(nullptr), failStep(1));

  // A moved node goes where insertEvnt would put its event and leaves its list.
  CTrk source;
  fill(source, {tagged(5, 6), tagged(30, 7)});
  // The node at time 5 lands behind tags 2, 3 and 4 and ahead of time 10, while the source keeps
  // only its event at 30.
  EXPECT_EQ(after.insertFrom(source.getEvntList(), source.getEvntList().begin()), kOk);
  EXPECT_EQ(describe(after), (Lines{"5 b0/0 02 00", "5 b0/0 03 00", "5 b0/0 04 00", "5 b0/0 06 00",
                                    "10 b0/0 01 00", "20 b0/0 05 00"}));
  EXPECT_EQ(describe(source), Lines{"30 b0/0 07 00"});
  // The end position holds no event to move, so the call is refused.
  EXPECT_EQ(after.insertFrom(source.getEvntList(), source.getEvntList().end()), failStep(1));
}

TEST(CTrk, DeleteEvntFindsOnlyItsOwnObject) {
  CTrk trk;
  CEvnt* middle = tagged(10, 2);
  fill(trk, {tagged(0, 1), middle, tagged(20, 3)});
  const Lines before = describe(trk);

  // This event shares its time with middle but is a different object, so a search that compared
  // times alone would delete the wrong event. With time 10 the search passes 0 and 10 and stops at
  // 20. With time 30 nothing later exists and it runs off the end.
  CEvnt stranger;
  stranger.setTime(10);
  EXPECT_EQ(trk.deleteEvnt(&stranger), failStep(4)) << "a later event ends the search";
  stranger.setTime(30);
  EXPECT_EQ(trk.deleteEvnt(&stranger), kOk) << "the end of the list is no failure";
  EXPECT_EQ(describe(trk), before);
  EXPECT_EQ(trk.deleteEvnt(nullptr), failStep(1));

  EXPECT_EQ(trk.deleteEvnt(middle), kOk);
  EXPECT_EQ(describe(trk), (Lines{"0 b0/0 01 00", "20 b0/0 03 00"}));
}

TEST(CTrk, SortIsStable) {
  CTrk trk;
  // Times 30 and 10 each occur twice with rising tags, so a sort that swapped equals would show as
  // 3 before 1 or 4 before 2.
  fill(trk, {tagged(30, 1), tagged(10, 2), tagged(30, 3), tagged(10, 4), tagged(0, 5)});
  trk.sortEvent();
  EXPECT_EQ(describe(trk), (Lines{"0 b0/0 05 00", "10 b0/0 02 00", "10 b0/0 04 00", "30 b0/0 01 00",
                                  "30 b0/0 03 00"}));
}

struct EotCase {
  const char* name;
  // A function rather than a ready list, so the events are created when the test body runs and not
  // while the table is being registered.
  std::vector<CEvnt*> (*events)();
  Lines expected;
};

class CleanupEot : public testing::TestWithParam<EotCase> {};

// The end time counts a note-on until its gate time ends; stray and duplicate
// end-of-track events go.
TEST_P(CleanupEot, LeavesOneEndOfTrackAtTheEnd) {
  CTrk trk;
  // Events go in as the row lists them, which lets a row start with an end-of-track or hold two.
  for (CEvnt* evnt : GetParam().events()) trk.pushBackEvent(evnt);
  EXPECT_EQ(trk.cleanupEOT(), kOk);
  EXPECT_EQ(describe(trk), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CleanupEot,
    testing::Values(
        EotCase{.name = "GateTimeExtends",
                .events =
                    [] {
                      // The note sounds from 100 to 100 + 50 = 150, past the end-of-track at 120,
                      // so the end moves to 150. The "+50" in the expected text is the gate time.
                      CEvnt* on = noteOn(100, 60);
                      on->setGateTime(50);
                      return std::vector<CEvnt*>{on, endOfTrack(120)};
                    },
                .expected = {"100 90/0 3c 40 +50", "150 ff 2f:"}},
        EotCase{.name = "TwoEndsKeepLatest",
                .events =
                    [] {
                      // With no other events, the end-of-track times themselves still count: the
                      // result stays at 500 and does not fall back to 0.
                      return std::vector<CEvnt*>{endOfTrack(10), endOfTrack(500)};
                    },
                .expected = {"500 ff 2f:"}},
        EotCase{.name = "EmptyTrack",
                .events = [] { return std::vector<CEvnt*>{}; },
                .expected = {"0 ff 2f:"}},
        EotCase{.name = "EndFollowsEventsAtItsTime",
                .events =
                    [] {
                      // The end-of-track starts first in the list at 0. It must move to 40 and
                      // also behind both notes there, as nothing may follow it.
                      return std::vector<CEvnt*>{endOfTrack(0), noteOn(40, 60), noteOff(40, 60)};
                    },
                .expected = {"40 90/0 3c 40", "40 80/0 3c 00", "40 ff 2f:"}}),
    [](const testing::TestParamInfo<EotCase>& info) { return info.param.name; });

TEST(CTrk, MergeOperatorKeepsThisTrackFirstAtEqualTimes) {
  CTrk mine;
  fill(mine, {tagged(0, 1), tagged(50, 2), endOfTrack(100)});
  CTrk other;
  fill(other, {tagged(0, 3), tagged(50, 4), tagged(60, 5), endOfTrack(200)});
  // The two ends, at 100 and 200, become a single one at the later time.
  mine << other;
  EXPECT_EQ(describe(mine), (Lines{"0 b0/0 01 00", "0 b0/0 03 00", "50 b0/0 02 00", "50 b0/0 04 00",
                                   "60 b0/0 05 00", "200 ff 2f:"}));
  EXPECT_EQ(describe(other).size(), 4u) << "the source keeps its events";

  // Merging a track into itself doubles it without running away.
  CTrk self;
  fill(self, {tagged(0, 1), endOfTrack(10)});
  self << self;
  EXPECT_EQ(describe(self), (Lines{"0 b0/0 01 00", "0 b0/0 01 00", "10 ff 2f:"}));
  // Its end-of-track shares the last tick, so the merge walk passes and drops
  // it before the source list is through: the copies must already exist.
  CTrk sameTick;
  fill(sameTick, {tagged(10, 1), endOfTrack(10)});
  sameTick << sameTick;
  EXPECT_EQ(describe(sameTick), (Lines{"10 b0/0 01 00", "10 b0/0 01 00", "10 ff 2f:"}));

  // A source out of time order still leaves the track sorted.
  CTrk sorted;
  // Neither track has an end-of-track here, yet the merged one gets its own at the last event
  // time, 30.
  fill(sorted, {tagged(0, 1), tagged(20, 2)});
  CTrk unsorted;
  fill(unsorted, {tagged(30, 3), tagged(10, 4)});
  sorted << unsorted;
  EXPECT_EQ(describe(sorted), (Lines{"0 b0/0 01 00", "10 b0/0 04 00", "20 b0/0 02 00",
                                     "30 b0/0 03 00", "30 ff 2f:"}));
}

TEST(CTrk, AssignmentCopiesEvents) {
  CTrk source;
  fill(source, {tagged(0, 1), meta(5, 0x03, "Name")});
  CTrk copy;
  // The event at 7 must vanish: assignment replaces the old content and does not append to it.
  fill(copy, {tagged(7, 9)});
  copy = source;
  EXPECT_EQ(describe(copy), describe(source));
  // The list holds pointers, so equal text alone would also fit two tracks sharing one event.
  // Different addresses show that the event itself was copied.
  EXPECT_NE(copy.getEvntList().front(), source.getEvntList().front());
  const CTrk constructed(source);
  EXPECT_EQ(describe(constructed), describe(source));
  copy.initialize();
  EXPECT_TRUE(copy.getEvntList().empty());
}

struct ZeroLengthCase {
  const char* name;
  std::vector<CEvnt*> (*events)();
  Result result;
  Lines expected;
};

class RemoveZeroLengthNote : public testing::TestWithParam<ZeroLengthCase> {};

TEST_P(RemoveZeroLengthNote, RemovesPairsAtOneTick) {
  CTrk trk;
  for (CEvnt* evnt : GetParam().events()) trk.pushBackEvent(evnt);
  // The list is compared after a failure too, so a failing row also states what the track must
  // still hold.
  EXPECT_EQ(trk.removeZeroLengthNote(), GetParam().result);
  EXPECT_EQ(describe(trk), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RemoveZeroLengthNote,
    testing::Values(
        // Matching is by note number alone, across channels.
        ZeroLengthCase{.name = "AcrossChannels",
                       .events =
                           [] {
                             return std::vector<CEvnt*>{noteOn(100, 60, 0x40, 0),
                                                        noteOff(100, 60, 1), endOfTrack(200)};
                           },
                       .result = kOk,
                       .expected = {"200 ff 2f:"}},
        ZeroLengthCase{
            .name = "OnlyLatestNoteOnMatches",
            .events =
                [] {
                  // The note-off at 100 pairs with the note-on at 100, and that pair goes. The
                  // older note-on at 0 stays, although no note-off is left for it.
                  return std::vector<CEvnt*>{noteOn(0, 60), noteOn(100, 60), noteOff(100, 60)};
                },
            .result = kOk,
            .expected = {"0 90/0 3c 40"}},
        ZeroLengthCase{.name = "VelocityZeroIsNoteOff",
                       .events =
                           [] {
                             // Note 64 starts and ends at 10 and is removed. Note 65 lasts from 10
                             // to 20 and stays, its ending still stored as a note-on with velocity
                             // 0.
                             return std::vector<CEvnt*>{meta(0, 0x03, "T"), noteOn(10, 64),
                                                        noteOn(10, 64, 0), noteOn(10, 65),
                                                        noteOn(20, 65, 0)};
                           },
                       .result = kOk,
                       .expected = {"0 ff 03: 54", "10 90/0 41 40", "20 90/0 41 00"}},
        // After a removal the walk resumes at the pair's tick, so a second pair
        // at the same tick goes too.
        ZeroLengthCase{.name = "TwoPairsAtOneTick",
                       .events =
                           [] {
                             return std::vector<CEvnt*>{noteOn(5, 60), noteOn(5, 62),
                                                        noteOff(5, 60), noteOff(5, 62)};
                           },
                       .result = kOk,
                       .expected = {}},
        ZeroLengthCase{.name = "ChannelSixteenFails",
                       .events =
                           [] {
                             // Channels run from 0 to 15, so 16 makes the pass fail, and both
                             // notes remain.
                             return std::vector<CEvnt*>{noteOn(0, 60), noteOn(10, 60, 0x40, 16)};
                           },
                       .result = failStep(1),
                       .expected = {"0 90/0 3c 40", "10 90/16 3c 40"}}),
    [](const testing::TestParamInfo<ZeroLengthCase>& info) { return info.param.name; });

TEST(CTrk, RemoveOnOffPairLeavesNoteOffIterValid) {
  CTrk trk;
  fill(trk, {tagged(0, 1), noteOn(10, 60), tagged(10, 2), noteOff(10, 60), tagged(20, 3)});
  auto& list = trk.getEvntList();
  auto on = std::next(list.begin(), 1);
  auto off = std::next(list.begin(), 3);
  // The call changes off, because its node leaves the list and a caller walking the track needs a
  // position that is still valid.
  EXPECT_EQ(trk.removeOnOffPair(on, off), kOk);
  EXPECT_EQ(describe(**off), "10 b0/0 02 00") << "moved to the node before the note-off";
  EXPECT_EQ(describe(trk), (Lines{"0 b0/0 01 00", "10 b0/0 02 00", "20 b0/0 03 00"}));

  // Adjacent pair at the front: the note-off position moves past the note-on.
  CTrk front;
  // No node precedes this pair, so stepping back is impossible and the position goes forward to
  // the event at 5.
  fill(front, {noteOn(0, 60), noteOff(0, 60), tagged(5, 1)});
  auto& frontList = front.getEvntList();
  on = frontList.begin();
  off = std::next(frontList.begin());
  EXPECT_EQ(front.removeOnOffPair(on, off), kOk);
  EXPECT_EQ(describe(**off), "5 b0/0 01 00");

  // Adjacent pair after another event: it moves to that event.
  CTrk inner;
  fill(inner, {tagged(0, 1), noteOn(0, 60), noteOff(0, 60)});
  auto& innerList = inner.getEvntList();
  on = std::next(innerList.begin());
  // The note-off is the last node, so moving forward would give the end position, which cannot be
  // dereferenced.
  off = std::next(innerList.begin(), 2);
  EXPECT_EQ(inner.removeOnOffPair(on, off), kOk);
  EXPECT_EQ(describe(**off), "0 b0/0 01 00");

  auto end = innerList.end();
  EXPECT_EQ(inner.removeOnOffPair(end, end), failStep(1));
}

TEST(CTrk, GetLastTimeReportsListOrder) {
  CTrk trk;
  // An empty track returns kOk without writing to the argument, so a caller must set it
  // beforehand.
  u64 t = 77;
  EXPECT_EQ(trk.getLastTime(t), kOk);
  EXPECT_EQ(t, 77u);
  // The answer is the time of the last event in the list, 10, and not the greatest time, 50. It is
  // the track's end only when the list is sorted.
  fill(trk, {tagged(50, 1), tagged(10, 2)});
  EXPECT_EQ(trk.getLastTime(t), kOk);
  EXPECT_EQ(t, 10u);
}

}  // namespace
