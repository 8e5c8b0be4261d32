/*
 * Exercises four ways of gathering a track's notes into groups, and the choice of guitar strings
 * that follows one of them. Chord and guitar grouping build their list from the event list, while
 * grace and arpeggio grouping start from single-note groups and merge entries in place. Results
 * are compared as text, a kind digit and then the note numbers, where 0 is a chord, 1 a grace run,
 * 2 an arpeggio and 3 a group of none of these kinds. For guitar strings the order of calls
 * matters: group, fill the overlap lists, then assign.
 */
#include <gtest/gtest.h>

#include "core/chord/groupingNoteArp.h"
#include "core/chord/groupingNoteChord.h"
#include "core/chord/groupingNoteGrace.h"
#include "core/chord/groupingNoteGtrNTT.h"
#include "tests/core/chord/chordTestTrack.h"

namespace {

using chordtest::addNotes;
using chordtest::describe;
using chordtest::TimedNote;
using Lines = std::vector<std::string>;

// --- Chord grouping ---

struct GroupChordCase {
  const char* name;
  std::vector<TimedNote> notes;
  Lines groups;
};

// The generated test names are only case0, case1 and so on, so this text is what tells a reader
// which row failed.
void PrintTo(const GroupChordCase& c, std::ostream* os) {
  *os << c.name;
}

// The table's notes in a track, grouped once per case.
class ChordGrouping : public testing::TestWithParam<GroupChordCase> {
 protected:
  // A failed ASSERT here keeps the test body from running, so both tests below can rely on a
  // completed grouping.
  void SetUp() override {
    for (const TimedNote& n : GetParam().notes) addNotes(trk, {n});
    ASSERT_EQ(groupingNoteChord().makeGroupList(trk.getEvntList(), tMasterInfo(), window, groups),
              kOk);
  }

  // Grid points lie 120 ticks apart, with a window of 30 ticks on either side. Onsets 100, 110 and
  // 140 thus all gather at 120, while an onset at 60 falls between the windows of 0 and 120 and
  // stays single.
  const tQntPrmForWrk window{.qntEnable = 1, .qntBase = 120, .slitBefore = 30, .slitAfter = 30};
  CTrk trk;
  std::vector<_tGrpEvntList> groups;
};

TEST_P(ChordGrouping, GroupsByGridWindowAndRelease) {
  EXPECT_EQ(describe(groups), GetParam().groups);
}

// The count must see the same groups as the list: a ringing group of three
// splits into singles and adds nothing.
TEST_P(ChordGrouping, CountMatchesTheListsGroupsOfThreeOrMore) {
  // Groups below three notes count nothing, and a larger one counts all its notes. The row with
  // four struck notes followed by three ringing ones therefore comes to 4.
  s64 expected = 0;
  for (const _tGrpEvntList& g : groups) {
    if (g.events.size() >= 3) expected += static_cast<s64>(g.events.size());
  }
  s64 counted = -1;
  ASSERT_EQ(groupingNoteChord().countNotesInChordsOfThreeOrMore(trk.getEvntList(), window, counted),
            kOk);
  EXPECT_EQ(counted, expected);
}

// Release matters as well as onset. Two notes held to 500 over an onset at 480 fall apart into
// singles; with ends at 470 and 480 they stay a chord, because ending exactly on the next onset is
// not ringing into it.
INSTANTIATE_TEST_SUITE_P(
    Table, ChordGrouping,
    testing::Values(GroupChordCase{"struck together",
                                   {{0, 480, 60}, {0, 480, 64}, {0, 480, 67}},
                                   {"0:60,64,67"}},
                    GroupChordCase{"ten ticks apart",
                                   {{0, 480, 60}, {10, 480, 64}, {20, 480, 67}},
                                   {"0:60,64,67"}},
                    GroupChordCase{"early onto the next grid point",
                                   {{100, 480, 60}, {110, 480, 64}, {140, 480, 67}},
                                   {"0:60,64,67"}},
                    GroupChordCase{"between two windows",
                                   {{0, 100, 60}, {60, 100, 64}, {120, 200, 67}},
                                   {"3:60", "3:64", "3:67"}},
                    GroupChordCase{"ringing into the next onset",
                                   {{0, 500, 60}, {0, 500, 64}, {480, 960, 67}},
                                   {"3:60", "3:64", "3:67"}},
                    GroupChordCase{"released before the next onset",
                                   {{0, 470, 60}, {0, 480, 64}, {480, 960, 67}},
                                   {"0:60,64", "3:67"}},
                    GroupChordCase{"four struck, then three ringing into the next onset",
                                   {{0, 470, 60},
                                    {0, 470, 64},
                                    {0, 470, 67},
                                    {10, 470, 71},
                                    {480, 1000, 62},
                                    {480, 1000, 65},
                                    {490, 1000, 69},
                                    {960, 1200, 72}},
                                   {"0:60,64,67,71", "3:62", "3:65", "3:69", "3:72"}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ChordGroupingErrors, NoteWithoutNoteOffFails) {
  CTrk trk;
  // Note 60 never gets its note-off, which the grouping reports as an error instead of treating
  // the note as endless.
  smftest::fill(trk, {smftest::noteOn(0, 60), smftest::noteOn(0, 64), smftest::noteOff(100, 64)});
  std::vector<_tGrpEvntList> groups;
  const tQntPrmForWrk window{.qntEnable = 1, .qntBase = 120, .slitBefore = 30, .slitAfter = 30};
  const Result r =
      groupingNoteChord().makeGroupList(trk.getEvntList(), tMasterInfo(), window, groups);
  EXPECT_EQ(r & 0xF, 2u);
  EXPECT_NE(r, kOk);
  EXPECT_TRUE(groups.empty());
}

TEST(ChordGroupingErrors, CountFailsWithTheListsCodeAndKeepsTheTotal) {
  CTrk trk;
  smftest::fill(trk, {smftest::noteOn(0, 60), smftest::noteOn(0, 64), smftest::noteOff(100, 64)});
  const tQntPrmForWrk window{.qntEnable = 1, .qntBase = 120, .slitBefore = 30, .slitAfter = 30};
  std::vector<_tGrpEvntList> groups;
  const Result listed =
      groupingNoteChord().makeGroupList(trk.getEvntList(), tMasterInfo(), window, groups);
  // Two notes could never add up to 7, so finding it afterwards proves that the failed count left
  // the caller's total alone.
  s64 counted = 7;
  EXPECT_EQ(groupingNoteChord().countNotesInChordsOfThreeOrMore(trk.getEvntList(), window, counted),
            listed);
  EXPECT_NE(listed, kOk);
  EXPECT_EQ(counted, 7);
}

// --- Grace and arpeggio grouping over single notes ---

TEST(GraceGrouping, MergesShortRunsWithinTheThreshold) {
  CTrk trk;
  // A run of four flourishing notes, then the last one lands beyond the threshold.
  addNotes(trk, {{0, 10, 60}, {15, 25, 62}, {30, 40, 64}, {60, 400, 65}, {500, 600, 67}});
  // The grouping merges existing entries, so it needs one single-note group per note to begin
  // with. 64 starts 30 ticks after 60 and joins it; 65 starts 60 ticks after 60, beyond the 48,
  // and stays single.
  auto groups = chordtest::singles(trk);
  ASSERT_EQ(groupingNoteGrace().makeGroupList(trk.getEvntList(), 48, groups), kOk);
  EXPECT_EQ(describe(groups), (Lines{"1:60,62,64", "3:65", "3:67"}));

  // Two single notes never merge; neither does a first note that rings past the threshold.
  CTrk two;
  addNotes(two, {{0, 10, 60}, {15, 25, 62}});
  groups = chordtest::singles(two);
  ASSERT_EQ(groupingNoteGrace().makeGroupList(two.getEvntList(), 48, groups), kOk);
  EXPECT_EQ(describe(groups), (Lines{"3:60", "3:62"}));
  CTrk longFirst;
  addNotes(longFirst, {{0, 100, 60}, {15, 25, 62}, {30, 40, 64}});
  groups = chordtest::singles(longFirst);
  ASSERT_EQ(groupingNoteGrace().makeGroupList(longFirst.getEvntList(), 48, groups), kOk);
  EXPECT_EQ(describe(groups), (Lines{"3:60", "3:62", "3:64"}));
}

struct ArpCase {
  const char* name;
  std::vector<TimedNote> notes;
  Lines groups;
};

void PrintTo(const ArpCase& c, std::ostream* os) {
  *os << c.name;
}

class ArpGrouping : public testing::TestWithParam<ArpCase> {};

TEST_P(ArpGrouping, MergesEvenRunsOfDifferentNotes) {
  CTrk trk;
  for (const TimedNote& n : GetParam().notes) addNotes(trk, {n});
  auto groups = chordtest::singles(trk);
  ASSERT_EQ(groupingNoteArp().makeGroupList(trk.getEvntList(), 120, groups), kOk);
  EXPECT_EQ(describe(groups), GetParam().groups);
}

// In the uneven row the onsets are 120 and then 240 ticks apart, so 67 does not join, and the two
// notes left are too few to merge. In the repeated-note row the second 67 ends one run and opens
// the next.
INSTANTIATE_TEST_SUITE_P(
    Table, ArpGrouping,
    testing::Values(
        ArpCase{"whole run", {{0, 100, 60}, {120, 220, 64}, {240, 340, 67}}, {"2:60,64,67"}},
        // The second note is judged by its number only, whatever its distance.
        ArpCase{
            "late second note", {{0, 100, 60}, {500, 600, 64}, {1000, 1100, 67}}, {"2:60,64,67"}},
        ArpCase{"stops before a repeated note",
                {{0, 50, 60},
                 {120, 170, 64},
                 {240, 290, 67},
                 {360, 410, 67},
                 {480, 530, 69},
                 {600, 650, 71}},
                {"2:60,64,67", "2:67,69,71"}},
        ArpCase{"uneven pace keeps singles",
                {{0, 50, 60}, {120, 170, 64}, {360, 410, 67}},
                {"3:60", "3:64", "3:67"}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ArpGroupingRuns, ChordGroupsBreakRuns) {
  CTrk trk;
  addNotes(trk, {{0, 50, 60}, {120, 170, 64}, {240, 290, 67}, {240, 290, 72}, {360, 410, 65}});
  auto groups = chordtest::singles(trk);
  // Make the notes at 240 one chord group.
  groups[2].events.push_back(groups[3].events.front());
  groups[2].kind = grpKind::kChord;
  groups.erase(groups.begin() + 3);
  ASSERT_EQ(groupingNoteArp().makeGroupList(trk.getEvntList(), 120, groups), kOk);
  EXPECT_EQ(describe(groups), (Lines{"3:60", "3:64", "0:67,72", "3:65"}));
  auto fresh = chordtest::singles(trk);
  EXPECT_NE(groupingNoteArp().makeGroupList(trk.getEvntList(), 0, fresh), kOk)
      << "a grid step of 0 is refused";
}

// --- Guitar grouping and strings ---

TEST(GuitarGrouping, GathersWhatRingsTogether) {
  CTrk trk;
  addNotes(trk, {{0, 100, 60}, {50, 150, 64}, {150, 200, 67}, {160, 170, 55}});
  std::vector<_tNoteGrpSchedule> groups;
  ASSERT_EQ(groupingNoteGtrNTT().makeGroupList(trk.getEvntList(), groups), kOk);
  // 67 starts exactly when 64 ends: a new group.
  EXPECT_EQ(describe(groups), (Lines{"3:60,64", "3:67,55"}));
  // Note 55 is second in its group because it starts ten ticks after 67. The positions lead into
  // the track's event list, so trk must outlive the groups.
  const adaptChordSchedule& s = *groups[1].schedules[1];
  EXPECT_EQ(s.onTime, 160u);
  EXPECT_EQ(s.offTime, 170u);
  EXPECT_EQ(chordtest::noteOf(**s.noteOnPos), 55);
  EXPECT_EQ(chordtest::noteOf(**s.noteOffPos), 55);
}

// Overlap lists as the adapter fills them for a guitar part: every pair both ways.
void overlapAll(std::vector<_tNoteGrpSchedule>& groups) {
  // These plain pointers, and the copies of them stored in overlaps, are valid only while the
  // groups keep their schedules, so groups must not be cleared while either is in use.
  std::vector<adaptChordSchedule*> all;
  for (auto& g : groups) {
    for (auto& s : g.schedules) all.push_back(s.get());
  }
  for (adaptChordSchedule* s : all) {
    for (adaptChordSchedule* o : all) {
      // Both comparisons are strict, so a note ending at 150 does not overlap one starting at 150.
      if (o != s && o->onTime < s->offTime && s->onTime < o->offTime) s->overlaps.push_back(o);
    }
  }
}

std::vector<u8> masks(const std::vector<_tNoteGrpSchedule>& groups) {
  std::vector<u8> out;
  for (const auto& g : groups) {
    for (const auto& s : g.schedules) out.push_back(s->stringMask);
  }
  return out;
}

TEST(GuitarStrings, LeaveRoomForTheNotesAboveAndBelow) {
  CTrk trk;
  // There are six strings, one bit each. 60 has two notes above it, so it gives up strings 0 and 1
  // and keeps 2 to 5, which is 0x3C. 64 has one note on either side and keeps 1 to 4, 0x1E; 67 has
  // two below it and keeps 0 to 3, 0x0F.
  addNotes(trk, {{0, 100, 60}, {0, 100, 64}, {0, 100, 67}, {200, 300, 40}});
  std::vector<_tNoteGrpSchedule> groups;
  ASSERT_EQ(groupingNoteGtrNTT().makeGroupList(trk.getEvntList(), groups), kOk);
  overlapAll(groups);
  ASSERT_EQ(groupingNoteGtrNTT().assignString(48, 127, groups), kOk);
  // String 0 is the highest; the note 40 lies outside the range and gets nothing.
  EXPECT_EQ(masks(groups), (std::vector<u8>{0x3C, 0x1E, 0x0F, 0x00}));

  // Seven notes at once leave no string for the lowest or the middle note.
  CTrk seven;
  // The lowest note would have to leave six strings to the notes above, which is all there are.
  // The middle one, 57, must leave three above and three below, so nothing remains for it either.
  addNotes(seven, {{0, 100, 50},
                   {0, 100, 52},
                   {0, 100, 55},
                   {0, 100, 57},
                   {0, 100, 60},
                   {0, 100, 62},
                   {0, 100, 64}});
  groups.clear();
  ASSERT_EQ(groupingNoteGtrNTT().makeGroupList(seven.getEvntList(), groups), kOk);
  overlapAll(groups);
  ASSERT_EQ(groupingNoteGtrNTT().assignString(0, 127, groups), kOk);
  const std::vector<u8> got = masks(groups);
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(got[3], 0);

  // The single-string step picks the string counted from the top when it is free.
  std::vector<adaptChordSchedule*> flat;
  for (auto& g : groups) {
    for (auto& s : g.schedules) flat.push_back(s.get());
  }
  // flat runs from the lowest note to the highest here, so index 6 is 64 and index 5 is 62. The
  // mask of 62 is cleared next so that the step has a string to choose for it.
  flat[6]->stringMask = 0x01;  // the top note holds string 0
  flat[5]->stringMask = 0;
  ASSERT_EQ(groupingNoteGtrNTT().assignString_sub(0, 127, flat), kOk);
  EXPECT_EQ(flat[5]->stringMask, 0x02) << "one note above: string 1";
  EXPECT_EQ(flat[0]->stringMask, 0) << "six notes above: no string";
  // 62 sounds together with 60 and has just taken string 1, so that string is gone for 60, while
  // string 2 is still free.
  EXPECT_FALSE(groupingNoteGtrNTT::isVacantString(*flat[4], 0x02));
  EXPECT_TRUE(groupingNoteGtrNTT::isVacantString(*flat[4], 0x04));
}

}  // namespace
