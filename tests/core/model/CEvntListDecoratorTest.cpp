/*
 * Exercises the queries CEvntListDecorator answers about a track's event list: pairing note-ons
 * with note-offs, note lengths, searches around a note, snapping times to a grid and finding chord
 * timings. Most tests put events into the fixture's track, name a position by its index, build a
 * decorator over that list and check both the returned code and the output argument. Failures are
 * compared with failStep codes, so a test pins down which step failed and not just that one did.
 * Event order in the list matters as much as event time, and several tests place an early event
 * behind a late one to show where a walk stops. Larger groups of cases are tables fed to one
 * parameterized body.
 */
#include "core/model/CEvntListDecorator.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/core/model/smfTestEvents.h"

namespace {

using smftest::channelEvnt;
using smftest::noteOff;
using smftest::noteOn;
using Iter = CEvntListDecorator::Iter;
using ByOn = CEvntListDecorator::LengthByNoteOnStep;
using ByOff = CEvntListDecorator::LengthByNoteOffStep;
using Slit = CEvntListDecorator::SlitStep;
using SlitFwd = CEvntListDecorator::SlitFwdStep;
using Grid = CEvntListDecorator::GridStep;

// A track to query and positions into it by index.
class ListTest : public testing::Test {
 protected:
  // Returns the track's own list by reference, so a push or pop through it changes what the next
  // decorator() call sees.
  CTrk::EvntList& list() { return trk.getEvntList(); }
  // Walks from the front and checks no bounds: index may be at most the list size, and at(size) is
  // the end position.
  Iter at(size_t index) { return std::next(list().begin(), static_cast<long>(index)); }
  size_t indexOf(Iter it) { return static_cast<size_t>(std::distance(list().begin(), it)); }
  CEvntListDecorator decorator() { return CEvntListDecorator(list()); }

  CTrk trk;
};

// --- Note pairs and lengths ---

using NotePairs = ListTest;

// The note-on at index 0 is on channel 0 and its partner at index 2 on channel 1, so pairing goes
// by note number alone. Looking back from index 3 passes the note-off at 2 and takes the nearest
// note-on, index 1, not the one at 0.
TEST_F(NotePairs, NoteOffMatchesByNoteNumberAcrossChannels) {
  // Arguments run time, note, velocity, channel for noteOn and time, note, channel for noteOff.
  smftest::fill(
      trk, {noteOn(0, 60, 64, 0), noteOn(10, 60, 64, 1), noteOff(20, 60, 1), noteOn(30, 60, 0, 0)});
  // Receives the position of the partner; the code is asserted first because the position is used
  // right after.
  Iter off;
  ASSERT_EQ(decorator().getNoteOff(at(0), off), kOk);
  EXPECT_EQ(indexOf(off), 2u) << "note-ons of the same number on the way are passed over";
  Iter on;
  ASSERT_EQ(decorator().getNoteOn(at(3), on), kOk) << "velocity 0 ends a note";
  EXPECT_EQ(indexOf(on), 1u);
}

// A failed search still writes its position: the forward search leaves end() and the backward one
// begin(). A caller must therefore test the code, since begin() is also a real event here, the
// note-off of note 60.
TEST_F(NotePairs, MissingPartnersGiveTheirCodes) {
  smftest::fill(trk, {noteOff(0, 60), noteOn(10, 60), noteOn(20, 62, 0), noteOn(30, 64)});
  // Starts at a position that is neither begin() nor end(), so the check for end() below proves
  // the query wrote it.
  Iter pos = at(1);
  EXPECT_EQ(decorator().getNoteOff(at(1), pos),
            failStep(CEvntListDecorator::NoteOffStep::kNoNoteOff));
  EXPECT_EQ(pos, list().end());
  EXPECT_EQ(decorator().getNoteOff(at(2), pos),
            failStep(CEvntListDecorator::NoteOffStep::kNotANoteOn))
      << "velocity 0 is no note-on";
  EXPECT_EQ(decorator().getNoteOn(at(0), pos),
            failStep(CEvntListDecorator::NoteOnStep::kFirstEvent))
      << "the first position";
  // Index 2 is note 62 with velocity 0, which is accepted as the end of a note, but what precedes
  // it is note 60 alone, so the search runs back to the front.
  EXPECT_EQ(decorator().getNoteOn(at(2), pos), failStep(CEvntListDecorator::NoteOnStep::kNoNoteOn));
  EXPECT_EQ(pos, list().begin());
  // end() is not an event; the query must notice this before reading through the iterator.
  EXPECT_EQ(decorator().getNoteOff(list().end(), pos),
            failStep(CEvntListDecorator::NoteOffStep::kNoNoteOn));
}

// One row of the length table: the events, the index to measure from, which of the two queries to
// use, and the expected outcome. The length field counts only when code is kOk.
struct LengthCase {
  const char* what;
  std::vector<std::vector<u64>> events;  // {time, status, note, velocity}
  size_t from;
  bool byNoteOn;
  Result code;
  u64 length;
};

class NoteLength : public ListTest, public testing::WithParamInterface<LengthCase> {};

// Builds the events on channel 0, runs the query the case selects, and checks the length as well
// as the code. A failing query must leave the caller's variable as it was.
TEST_P(NoteLength, MeasuresFromEitherEnd) {
  const LengthCase& c = GetParam();
  for (const auto& e : c.events) {
    trk.pushBackEvent(
        channelEvnt(e[0], static_cast<u8>(e[1]), 0, static_cast<u8>(e[2]), static_cast<u8>(e[3])));
  }
  // 999 is not the expected length of any case, so a failing query that wrote something, even 0,
  // is noticed.
  u64 length = 999;
  const Result code = c.byNoteOn ? decorator().getNoteLengthByNoteOn(at(c.from), length)
                                 : decorator().getNoteLengthByNoteOff(at(c.from), length);
  EXPECT_EQ(code, c.code) << c.what;
  EXPECT_EQ(length, c.code == kOk ? c.length : 999) << c.what;
}

// The plain case gives 70 - 10 = 60 and skips the control change whose first data byte is also 60.
// The two directions differ on a note that starts and ends on tick 10: from the note-on it fails
// with kEmptyNote, from the note-off it succeeds with 0. A second note-on at 10 before the
// note-off at 20 gives kRestruck, and a note-off at 5 between the note-on and the one at 9 gives
// kDoubleNoteOff. A note-on at 50 listed before a note-off at 9 must fail, as 9 - 50 would wrap in
// unsigned arithmetic.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoteLength,
    testing::Values(
        LengthCase{"on: plain",
                   {{10, 0x90, 60, 64}, {15, 0xB0, 60, 1}, {70, 0x80, 60, 0}},
                   0,
                   true,
                   kOk,
                   60},
        LengthCase{"on: off at the same tick",
                   {{10, 0x90, 60, 64}, {10, 0x80, 60, 0}},
                   0,
                   true,
                   failStep(ByOn::kEmptyNote),
                   0},
        LengthCase{"on: restarted first",
                   {{0, 0x90, 60, 64}, {10, 0x90, 60, 64}, {20, 0x80, 60, 0}},
                   0,
                   true,
                   failStep(ByOn::kRestruck),
                   0},
        LengthCase{"on: no note-off",
                   {{0, 0x90, 60, 64}, {10, 0x80, 61, 0}},
                   0,
                   true,
                   failStep(ByOn::kNoNoteOff),
                   0},
        LengthCase{"on: not a note-on",
                   {{0, 0x90, 60, 0}, {10, 0x80, 60, 0}},
                   0,
                   true,
                   failStep(ByOn::kNotANoteOn),
                   0},
        LengthCase{"off: at the same tick gives 0",
                   {{10, 0x90, 60, 64}, {10, 0x80, 60, 0}},
                   1,
                   false,
                   kOk,
                   0},
        LengthCase{
            "off: velocity-0 note-on", {{10, 0x90, 60, 64}, {50, 0x90, 60, 0}}, 1, false, kOk, 40},
        LengthCase{
            "off: first position", {{10, 0x80, 60, 0}}, 0, false, failStep(ByOff::kAtBegin), 0},
        LengthCase{"off: ended before",
                   {{0, 0x90, 60, 64}, {5, 0x80, 60, 0}, {9, 0x80, 60, 0}},
                   2,
                   false,
                   failStep(ByOff::kDoubleNoteOff),
                   0},
        LengthCase{"off: no note-on",
                   {{0, 0x90, 61, 64}, {9, 0x80, 60, 0}},
                   1,
                   false,
                   failStep(ByOff::kNoNoteOn),
                   0},
        LengthCase{"off: note-on later in time",
                   {{50, 0x90, 60, 64}, {9, 0x80, 60, 0}},
                   1,
                   false,
                   failStep(ByOff::kNegativeLength),
                   0}));

// --- Neighbourhood queries ---

using Neighbourhood = ListTest;

// From note 60 the walk passes the control with value 61 at index 1 and the note-on at 2, takes
// the control with value 60 at 3, and then the first note-on after it, index 5. Finding no pair is
// not an error: the code stays kOk and found turns false.
TEST_F(Neighbourhood, PortamentoControlLeadsToTheNextNoteOn) {
  smftest::fill(
      trk, {noteOn(0, 60), channelEvnt(5, 0xB0, 0, 84, 61), noteOn(6, 61),
            channelEvnt(10, 0xB0, 0, 84, 60), noteOff(11, 60), noteOn(12, 64), noteOn(20, 67)});
  Iter cc;
  Iter next;
  bool found = false;
  ASSERT_EQ(decorator().getCorrespondCC84(at(0), list().end(), cc, next, found), kOk);
  EXPECT_TRUE(found);
  EXPECT_EQ(indexOf(cc), 3u) << "only the control naming the note";
  EXPECT_EQ(indexOf(next), 5u);
  // Index 5 is itself the note-on that would complete the pair, so stop is exclusive: the control
  // at 3 alone is not enough.
  EXPECT_EQ(decorator().getCorrespondCC84(at(0), at(5), cc, next, found), kOk);
  EXPECT_FALSE(found) << "the walk ends at stop";
  EXPECT_EQ(decorator().getCorrespondCC84(at(4), list().end(), cc, next, found),
            failStep(CEvntListDecorator::PortamentoStep::kNotANoteOn));
  // The event is pushed to the end of the list, so the walk from index 5 meets it after the
  // note-on at 6. Its value 60 does not match note 64, yet the channel of 16 still makes the query
  // fail.
  list().push_back(channelEvnt(30, 0xB0, 16, 84, 60));
  EXPECT_EQ(decorator().getCorrespondCC84(at(5), list().end(), cc, next, found),
            failStep(CEvntListDecorator::PortamentoStep::kChannelMessage))
      << "a channel above 15";
}

// The events come from a function, not a stored list, so each run of the test body makes its own
// event objects instead of sharing pointers held in the table.
struct SameNoteCase {
  const char* what;
  std::vector<CEvnt*> (*events)();
  size_t on;
  u64 start;
  u64 end;
  bool found;
};

class ExistSameNote : public ListTest, public testing::WithParamInterface<SameNoteCase> {};

// Looks for the same note number after and before the given note-on, between start and end.
TEST_P(ExistSameNote, LooksBothWaysWithinTheRange) {
  const SameNoteCase& c = GetParam();
  for (CEvnt* e : c.events()) trk.pushBackEvent(e);
  // Starts as the opposite of the expected answer, so a query that returns kOk without writing
  // found fails the test.
  bool found = !c.found;
  ASSERT_EQ(decorator().existSameNoteInRange(at(c.on), c.start, c.end, found), kOk) << c.what;
  EXPECT_EQ(found, c.found) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExistSameNote,
    testing::Values(
        SameNoteCase{"own note-off only",
                     [] {
                       // The note-off at 120 lies inside 0 to 1000 but ends the note being asked
                       // about, so it does not count as another note.
                       return std::vector<CEvnt*>{noteOn(100, 60), noteOff(120, 60)};
                     },
                     0, 0, 1000, false},
        SameNoteCase{
            "a later note-on in range",
            [] {
              // The note-on at 150 equals the end, which shows the end is inclusive; the next case
              // moves it to 151 and is no longer found.
              return std::vector<CEvnt*>{noteOn(100, 60), noteOff(120, 60), noteOn(150, 60)};
            },
            0, 0, 150, true},
        SameNoteCase{
            "a later note-on past the end",
            [] {
              return std::vector<CEvnt*>{noteOn(100, 60), noteOff(120, 60), noteOn(151, 60)};
            },
            0, 0, 150, false},
        SameNoteCase{
            "another note past the end stops the walk",
            [] {
              // The note 60 at 130 would be in range, but it stands behind an event at 200 in the
              // list. The walk relies on list order and gives up at the first event past the end.
              return std::vector<CEvnt*>{noteOn(100, 60), noteOn(200, 64), noteOn(130, 60)};
            },
            0, 0, 150, false},
        SameNoteCase{"an earlier note-off in range",
                     [] {
                       // The earlier note-off at 90 equals the start, so that bound is inclusive
                       // too; at 89 in the next case it is outside. The leading note 50 keeps the
                       // first position occupied by an unrelated event.
                       return std::vector<CEvnt*>{noteOn(0, 50), noteOn(10, 60), noteOff(90, 60),
                                                  noteOn(100, 60), noteOff(120, 60)};
                     },
                     3, 90, 100, true},
        SameNoteCase{"an earlier note before the start",
                     [] {
                       return std::vector<CEvnt*>{noteOn(0, 50), noteOn(10, 60), noteOff(89, 60),
                                                  noteOn(100, 60), noteOff(120, 60)};
                     },
                     3, 90, 100, false},
        // Kept as tuned: the backward walk never looks at the first position.
        SameNoteCase{
            "the first position is never examined",
            [] {
              return std::vector<CEvnt*>{noteOff(95, 60), noteOn(100, 60), noteOff(120, 60)};
            },
            1, 0, 100, false}));

TEST_F(Neighbourhood, ExistSameNoteNeedsANoteOn) {
  smftest::fill(trk, {noteOff(0, 60)});
  bool found = true;
  EXPECT_EQ(decorator().existSameNoteInRange(at(0), 0, 10, found),
            failStep(CEvntListDecorator::SameNoteStep::kNotANoteOn));
}

// Higher means strictly above: between 50 and 100 the notes 61 and 72 count, while 60 itself, 59,
// the note-off and the velocity-0 note-on do not. An event before the range is skipped, not a
// reason to stop. With the range from 0, note 72 at 40 brings the count to 3, and note 90 at 20 is
// not reached because it follows the event at 101.
TEST_F(Neighbourhood, CountsHigherNoteOnsInTheArea) {
  smftest::fill(trk, {noteOn(40, 72), noteOn(50, 61), noteOn(50, 72), noteOn(50, 60),
                      noteOn(50, 59), noteOff(60, 61), noteOn(100, 64, 0), noteOn(101, 80),
                      channelEvnt(100, 0xB0, 0, 7, 1), noteOn(20, 90)});
  EXPECT_EQ(decorator().countHigherNoteOnInArea(60, 50, 100), 2u);
  EXPECT_EQ(decorator().countHigherNoteOnInArea(60, 0, 100), 3u) << "stops at the note-on at 101";

  bool inside = false;
  EXPECT_EQ(CEvntListDecorator::isInRange(100, 100, 200, inside), kOk);
  EXPECT_TRUE(inside);
  CEvntListDecorator::isInRange(201, 100, 200, inside);
  EXPECT_FALSE(inside);
}

// Takes the events at 100, 150 and 200. The last event, at 150, is left out because the one at 201
// ends the walk before it.
TEST_F(Neighbourhood, ExtractRegionTakesBothBounds) {
  smftest::fill(trk, {noteOn(99, 1), noteOn(100, 2), noteOn(150, 3), noteOn(200, 4), noteOn(201, 5),
                      noteOn(150, 6)});
  CTrk::EvntList region;
  ASSERT_EQ(decorator().extractRegion(100, 200, region), kOk);
  // The lists hold pointers, so this compares identity: the region refers to the same event
  // objects as the track, not to copies of them.
  EXPECT_EQ(region, (CTrk::EvntList{*at(1), *at(2), *at(3)})) << "stops at the first after 200";
  EXPECT_EQ(trk.getEvntList().size(), 6u) << "the list keeps its events";

  bool inside = false;
  EXPECT_EQ(CEvntListDecorator::isInRange(100, 100, 200, inside), kOk);
  EXPECT_TRUE(inside);
  CEvntListDecorator::isInRange(201, 100, 200, inside);
  EXPECT_FALSE(inside);
}

// --- Slits ---

using Slits = ListTest;

// The third argument is an absolute end time, not a width: starting from the note-on at 10, a
// limit of 50 includes the note-off at 50 and a limit of 49 does not. The Fwd variant takes a
// position near the range and both bounds, and needs the note-on and the note-off to lie within
// them.
TEST_F(Slits, PairsMatchChannelAndNote) {
  smftest::fill(
      trk, {noteOn(10, 60, 64, 0), noteOff(30, 60, 1), noteOff(50, 60, 0), noteOff(60, 62, 0)});
  bool found = false;
  ASSERT_EQ(decorator().checkNoteOnOffPairInSlit(at(0), 50, found), kOk);
  EXPECT_TRUE(found);
  decorator().checkNoteOnOffPairInSlit(at(0), 49, found);
  EXPECT_FALSE(found) << "a note-off of another channel is no pair";
  decorator().checkNoteOnOffPairInSlit(list().end(), 100, found);
  EXPECT_FALSE(found);

  ASSERT_EQ(decorator().checkNoteOnOffPairInSlitFwd(at(3), 10, 50, found), kOk);
  EXPECT_TRUE(found) << "steps back from near to the start";
  // Moving the start from 10 to 11 cuts off the note-on, and the note-off at 50 alone makes no
  // pair.
  decorator().checkNoteOnOffPairInSlitFwd(at(3), 11, 100, found);
  EXPECT_FALSE(found) << "the note-on lies before the start";
  decorator().checkNoteOnOffPairInSlitFwd(list().end(), 0, 100, found);
  EXPECT_TRUE(found) << "from the end";
}

// Fault guarded: a channel above 15 or a note number above 127 indexed past the
// flag table.
TEST_F(Slits, OutOfRangeChannelsAndNotesFail) {
  // Channel 16 is the first value above the valid range of 0 to 15.
  smftest::fill(trk, {noteOn(10, 60, 64, 16)});
  bool found = false;
  EXPECT_EQ(decorator().checkNoteOnOffPairInSlit(at(0), 50, found), failStep(Slit::kNoteOnChannel));
  EXPECT_EQ(decorator().checkNoteOnOffPairInSlitFwd(at(0), 0, 50, found),
            failStep(SlitFwd::kNoteOnChannel));
  // One event is altered from step to step. The channel is put back in range before the note
  // number becomes 200, so each expected code has a single cause.
  list().front()->setCh(0);
  list().front()->setPost(200, 64, 0, 0);
  EXPECT_EQ(decorator().checkNoteOnOffPairInSlit(at(0), 50, found), failStep(Slit::kNoteOnData));
  EXPECT_EQ(decorator().checkNoteOnOffPairInSlitFwd(at(0), 0, 50, found),
            failStep(SlitFwd::kNoteOnData));
  // The same out-of-range note number is now carried by a note-off, which has a failure code of
  // its own.
  list().front()->setStatus(0x80);
  EXPECT_EQ(decorator().checkNoteOnOffPairInSlit(at(0), 50, found), failStep(Slit::kNoteOffData));
  EXPECT_EQ(decorator().checkNoteOnOffPairInSlitFwd(at(0), 0, 50, found),
            failStep(SlitFwd::kNoteOffData));
  // Index 0 is now the null entry, which must be detected before it is dereferenced. It is popped
  // again below so the list holds no null when the fixture is torn down.
  list().push_front(nullptr);
  EXPECT_EQ(decorator().checkNoteOnOffPairInSlit(at(0), 50, found), failStep(Slit::kNullEntry));
  list().pop_front();
}

// In an empty list end() is also begin(), so there is nothing to step back to. found starts true
// to prove that the query clears it.
TEST_F(Slits, EmptyListFindsNothing) {
  bool found = true;
  EXPECT_EQ(decorator().checkNoteOnOffPairInSlitFwd(list().end(), 0, 100, found), kOk);
  EXPECT_FALSE(found);
}

// --- Quantise grid ---

struct ScheduledGridCase {
  const char* what;
  // Tick times of the bar lines, expected in rising order; the grid restarts at each of them.
  std::vector<u64> bars;
  u64 step;
  // Added to the time before snapping and taken off the result again.
  u64 offset;
  u64 time;
  Result code;
  // Expected time, compared only when code is kOk.
  u64 result;
};

class ScheduledGrid : public testing::TestWithParam<ScheduledGridCase> {};

// Windows of 100 ticks before and after each grid point.
TEST_P(ScheduledGrid, SnapsWithinTheWindows) {
  // The grid query is static and needs no event list, so these cases run without the track
  // fixture.
  const ScheduledGridCase& c = GetParam();
  const tQntPrmForWrk params{.qntEnable = 1, .qntBase = 0, .slitBefore = 100, .slitAfter = 100};
  u64 result = 12345;
  EXPECT_EQ(CEvntListDecorator::getScheduledGrid(c.time, params, c.bars, c.step, c.offset, result),
            c.code)
      << c.what;
  if (c.code == kOk) {
    EXPECT_EQ(result, c.result) << c.what;
  }
}

// Both windows include their edge: 580 is exactly 100 after 480 and 860 exactly 100 before 960. A
// bar of 1800 leaves 360 ticks after its last point at 1440, and the expected values fit windows
// shrunk to 100 * 360 / 480 = 75: 1500 is 60 past and snaps, 1516 is 76 past and stays, 1700 is
// 100 before the bar and stays. Past the last bar line the steps carry on, 1920 + 6 * 480 = 4800.
// With offset 100, time 400 becomes 500, snaps to 480 and returns as 380; with offset 500, time 0
// snaps to 480, below the offset, and fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduledGrid,
    testing::Values(
        ScheduledGridCase{"after a point", {0, 1920}, 480, 0, 530, kOk, 480},
        ScheduledGridCase{"out of reach", {0, 1920}, 480, 0, 700, kOk, 700},
        ScheduledGridCase{"before a point", {0, 1920}, 480, 0, 900, kOk, 960},
        ScheduledGridCase{"on a point", {0, 1920}, 480, 0, 960, kOk, 960},
        ScheduledGridCase{"window edge after", {0, 1920}, 480, 0, 580, kOk, 480},
        ScheduledGridCase{"window edge before", {0, 1920}, 480, 0, 860, kOk, 960},
        ScheduledGridCase{
            "short last step shrinks the window after", {0, 1800}, 480, 0, 1500, kOk, 1440},
        ScheduledGridCase{"past the shrunk window", {0, 1800}, 480, 0, 1516, kOk, 1516},
        ScheduledGridCase{"short last step: out of reach", {0, 1800}, 480, 0, 1700, kOk, 1700},
        ScheduledGridCase{"short last step shrinks the window before the bar",
                          {0, 1800},
                          480,
                          0,
                          1750,
                          kOk,
                          1800},
        ScheduledGridCase{"second bar", {0, 1920, 3840}, 480, 0, 2350, kOk, 2400},
        ScheduledGridCase{"past the last bar line", {0, 1920}, 480, 0, 4850, kOk, 4800},
        ScheduledGridCase{
            "a bar among many", {0, 1920, 3840, 5760, 7680, 9600}, 480, 0, 6200, kOk, 6240},
        ScheduledGridCase{
            "a bar line moved by a meter change", {0, 1920, 3360, 5280}, 480, 0, 3350, kOk, 3360},
        ScheduledGridCase{"offset shifts the grid", {0, 1920}, 480, 100, 400, kOk, 380},
        ScheduledGridCase{"fewer than two bar lines", {0}, 480, 0, 10, failStep(Grid::kNoBars), 0},
        ScheduledGridCase{
            "point below the offset", {0, 1920}, 480, 500, 0, failStep(Grid::kBeforeOffset), 0},
        // Faults guarded: a step of 0 divided by zero; a time before the first
        // bar line or a bar ending before it starts underflowed.
        ScheduledGridCase{"step 0", {0, 1920}, 0, 0, 10, failStep(Grid::kNoStep), 0},
        ScheduledGridCase{
            "before the first bar line", {1000, 2920}, 480, 0, 10, failStep(Grid::kOutsideBars), 0},
        ScheduledGridCase{
            "bars out of order", {0, 1920, 1000}, 480, 0, 2000, failStep(Grid::kOutsideBars), 0},
        ScheduledGridCase{"time plus offset past 64 bits",
                          {0, 1920},
                          480,
                          10,
                          ~u64{0} - 5,
                          failStep(Grid::kOutsideBars),
                          0}));

// Note 60 from 470 to 490, both ends snapping to 480; optionally another note 60
// at 500 within the searched range.
class QuantizedNote : public ListTest, public testing::WithParamInterface<bool> {
 protected:
  // The neighbour is appended after the first pair, so indexes 0 and 1 name the tested note in
  // both variants.
  void SetUp() override {
    smftest::fill(trk, {noteOn(470, 60), noteOff(490, 60)});
    if (GetParam()) smftest::fill(trk, {noteOn(500, 60), noteOff(700, 60)});
  }
  const tQntPrmForWrk params{.qntEnable = 1, .qntBase = 480, .slitBefore = 100, .slitAfter = 100};
  const std::vector<u64> bars{0, 1920};
};

// Snapping both ends to 480 would leave a note of length 0. Alone, the note moves by its start's
// shift of 10 and keeps its 20 ticks, 480 to 500. With the same note at 500, the start stays at
// 470 and just the end snaps, giving 470 to 480. The two queries are separate calls, so they must
// reach the same decision.
TEST_P(QuantizedNote, ShrinkingNoteKeepsItsStartNextToTheSameNote) {
  const bool neighbour = GetParam();
  u64 on = 0;
  u64 off = 0;
  ASSERT_EQ(decorator().getQuantizedNoteOnTime(at(0), params, bars, 480, 0, on), kOk);
  ASSERT_EQ(decorator().getQuantizedNoteOffTime(at(1), params, bars, 480, 0, off), kOk);
  EXPECT_EQ(on, neighbour ? 470u : 480u);
  EXPECT_EQ(off, neighbour ? 480u : 500u) << "a note whose start moves is moved whole";
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutNeighbour, QuantizedNote, testing::Bool());

using Quantize = ListTest;

// The start at 530 is 50 after 480 and the end at 940 is 20 before 960, so each snaps by itself.
// For the second note, 1100 is 140 past 960 and 1300 is 140 short of 1440, both beyond the
// 100-tick windows.
TEST_F(Quantize, EndsOnDifferentPointsSnapEach) {
  smftest::fill(trk, {noteOn(530, 60), noteOff(940, 60), noteOn(1100, 62), noteOff(1300, 62)});
  const tQntPrmForWrk params{.qntEnable = 1, .qntBase = 480, .slitBefore = 100, .slitAfter = 100};
  const std::vector<u64> bars{0, 1920};
  u64 t = 0;
  decorator().getQuantizedNoteOnTime(at(0), params, bars, 480, 0, t);
  EXPECT_EQ(t, 480u);
  decorator().getQuantizedNoteOffTime(at(1), params, bars, 480, 0, t);
  EXPECT_EQ(t, 960u);
  decorator().getQuantizedNoteOnTime(at(2), params, bars, 480, 0, t);
  EXPECT_EQ(t, 1100u) << "out of reach keeps its time";
  decorator().getQuantizedNoteOffTime(at(3), params, bars, 480, 0, t);
  EXPECT_EQ(t, 1300u);
  // The outer code names the quantise step that failed and the inner one the cause reported by the
  // query beneath it, so both levels are checked.
  EXPECT_EQ(decorator().getQuantizedNoteOnTime(at(1), params, bars, 480, 0, t),
            failStep(CEvntListDecorator::QuantiseStep::kPartner,
                     failStep(CEvntListDecorator::NoteOffStep::kNotANoteOn)))
      << "a note-off has no note-off";
  EXPECT_EQ(decorator().getQuantizedNoteOnTime(at(0), params, bars, 0, 0, t),
            failStep(CEvntListDecorator::QuantiseStep::kGrid, failStep(Grid::kNoStep)));
}

// The note-off query given the ends any note-on query found answers as without
// them: ends of another pairing (the same note overlapping itself) are not reused.
TEST_F(Quantize, NoteOffAnswersTheSameWhateverEndsItIsGiven) {
  // Pairing is not symmetric when a note overlaps itself: the note-on at index 2 (950) finds the
  // note-off at 4, but that note-off looks back to the nearer note-on at 3 (980). Ends kept from
  // index 2 must therefore not answer for index 4.
  smftest::fill(trk, {noteOn(470, 60), noteOff(490, 60),                    // shrinks, moves whole
                      noteOn(950, 62), noteOn(980, 62), noteOff(1000, 62),  // overlapping
                      noteOff(1420, 62), noteOn(1430, 64), noteOff(1700, 64)});
  const tQntPrmForWrk params{.qntEnable = 1, .qntBase = 480, .slitBefore = 100, .slitAfter = 100};
  const std::vector<u64> bars{0, 1920};
  for (size_t on = 0; on < list().size(); ++on) {
    // Made anew for each note-on, so the ends passed on below come from this note-on alone.
    CEvntListDecorator::SnappedEnds ends;
    u64 onTime = 0;
    // Positions that yield no note-on time, such as note-offs, supply no ends to try.
    if (failed(decorator().getQuantizedNoteOnTime(at(on), params, bars, 480, 0, onTime, &ends))) {
      continue;
    }
    // Runs over every position, including ones that are no note-off, so failing queries must also
    // agree in code and leave the same output.
    for (size_t off = 0; off < list().size(); ++off) {
      u64 plain = 0;
      u64 reused = 0;
      const Result expected =
          decorator().getQuantizedNoteOffTime(at(off), params, bars, 480, 0, plain);
      EXPECT_EQ(decorator().getQuantizedNoteOffTime(at(off), params, bars, 480, 0, reused, &ends),
                expected)
          << "note-off " << off << " given the ends of note-on " << on;
      EXPECT_EQ(reused, plain) << "note-off " << off << " given the ends of note-on " << on;
    }
  }
}

// --- Chord-detection timings ---

struct TimingCase {
  const char* what;
  // Called in the test body, so the events are created per run.
  std::vector<CEvnt*> (*events)();
  // Times expected to be appended, in order, after the one already in the list.
  std::vector<u64> times;
};

class ChordDetectTiming : public ListTest, public testing::WithParamInterface<TimingCase> {};

// The query appends to the caller's list and keeps what is there, so the expected list is the old
// entry followed by the case's times.
TEST_P(ChordDetectTiming, AddsGroupStartsAndBassNotes) {
  const TimingCase& c = GetParam();
  for (CEvnt* e : c.events()) trk.pushBackEvent(e);
  // The entry 5000 shows that earlier contents survive, and the last case uses it to check for
  // duplicates.
  std::vector<u64> times = {5000};
  ASSERT_EQ(decorator().doResearchImportantTimingForChordDetect(60, 480, {}, times), kOk);
  std::vector<u64> expected = {5000};
  expected.insert(expected.end(), c.times.begin(), c.times.end());
  EXPECT_EQ(times, expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChordDetectTiming,
    testing::Values(
        TimingCase{"a chord of three",
                   [] {
                     // The note-on at 480 closes the group that began at 0; its own tick is not
                     // reported.
                     return std::vector<CEvnt*>{noteOn(0, 60), noteOn(10, 64), noteOn(20, 67),
                                                noteOn(480, 72)};
                   },
                   {0}},
        TimingCase{"bass notes each count",
                   [] {
                     // Note 30 at 480 is reported although no later note closes a group there,
                     // unlike note 72 in the case before. Note 37 at 20 adds no time beside the 0
                     // already found.
                     return std::vector<CEvnt*>{noteOn(0, 36), noteOn(10, 64), noteOn(20, 37),
                                                noteOn(480, 30)};
                   },
                   {0, 480}},
        TimingCase{"a single note is no group",
                   [] {
                     return std::vector<CEvnt*>{noteOn(0, 60), noteOn(100, 64)};
                   },
                   {}},
        TimingCase{"a group under a held chord is no majority",
                   [] {
                     // At 110 five notes sound and the new group has two of them, so 100 is not
                     // reported. The note at 300 is there to close that group.
                     return std::vector<CEvnt*>{noteOn(0, 48),   noteOn(0, 52),   noteOn(0, 55),
                                                noteOn(100, 72), noteOn(110, 76), noteOn(300, 79)};
                   },
                   {0}},
        TimingCase{"after note-offs the group is most of what sounds",
                   [] {
                     // Two of the held notes end at 90, leaving note 55. With the group of two,
                     // three notes sound, and two of three is a majority, so 100 is added.
                     return std::vector<CEvnt*>{noteOn(0, 48),   noteOn(0, 52),   noteOn(0, 55),
                                                noteOff(90, 48), noteOff(90, 52), noteOn(100, 72),
                                                noteOn(110, 76), noteOn(300, 79)};
                   },
                   {0, 100}},
        TimingCase{"stray note-offs: nothing counted as sounding, any group counts",
                   [] {
                     // The unmatched note-offs bring the running count to -2 and the two note-ons
                     // bring it back to 0, a count at which the group is accepted.
                     return std::vector<CEvnt*>{noteOff(0, 40), noteOff(0, 41), noteOn(10, 60),
                                                noteOn(20, 64), noteOn(100, 67)};
                   },
                   {10}},
        TimingCase{"stray note-offs: a negative count adds nothing",
                   [] {
                     // One more stray note-off leaves the count at -3 + 2 = -1, and the same group
                     // is rejected.
                     return std::vector<CEvnt*>{noteOff(0, 40), noteOff(0, 41), noteOff(0, 42),
                                                noteOn(10, 60), noteOn(20, 64), noteOn(100, 67)};
                   },
                   {}},
        TimingCase{"an open group at the end is not evaluated",
                   [] {
                     // No later note-on arrives to close the group, so even two notes together
                     // give no time.
                     return std::vector<CEvnt*>{noteOn(0, 60), noteOn(10, 64)};
                   },
                   {}},
        TimingCase{
            "a tick already listed is not added again",
            [] {
              // Tick 5000 qualifies both by its low note and as a group start, but it is already
              // in the list, so nothing is appended.
              return std::vector<CEvnt*>{noteOn(5000, 30), noteOn(5000, 64), noteOn(5100, 67)};
            },
            {}}));

}  // namespace
