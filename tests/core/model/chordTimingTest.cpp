/*
 * Checks how note events are copied, folded, grouped and searched on the way to the ticks where a
 * chord should be detected. Each test builds tracks in memory, runs one infoCommonDecorator step
 * and compares the result as text lines of tick, status/channel and data bytes in hex. The later
 * steps combine the earlier ideas: several channels are merged into one track, overlapping notes
 * of a pitch become one, and near-simultaneous note-ons form groups whose starts give the timings.
 * Failure tests compare nested step codes, so they pin down which inner step stopped the work.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/CEvntListEditDecorator.h"
#include "core/model/CSmf.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/tQntData.h"
#include "tests/core/model/smfTestEvents.h"

namespace {

using smftest::channelEvnt;
using smftest::noteOff;
using smftest::noteOn;
using icd = infoCommonDecorator;
using Lines = std::vector<std::string>;

// --- Merging and folding ---

TEST(MergeNoteToSingleTrk, CopiesMaskedNotesAndSortsStably) {
  CTrk source;
  smftest::fill(source, {smftest::meta(0, 0x51, "\x07\xA1\x20"), noteOn(10, 60, 64, 1),
                         noteOn(5, 61, 64, 2), channelEvnt(7, 0xB0, 1, 7, 100), noteOff(20, 60, 1),
                         noteOn(10, 62, 64, 3), noteOn(10, 63, 64, 16)});
  CTrk destination;
  destination.pushBackEvent(noteOn(10, 70, 64, 0));
  // Bit n of the mask selects channel n, so 0x0006 takes channels 1 and 2. The tempo event, the
  // controller on channel 1 and the notes on channels 3 and 16 stay out. The note already in the
  // destination comes before the merged one at tick 10, because it was there first.
  ASSERT_EQ(icd::mergeNoteToSingleTrk(source, 0x0006, destination), kOk);
  EXPECT_EQ(smftest::describe(destination),
            (Lines{"5 90/2 3d 40", "10 90/0 46 40", "10 90/1 3c 40", "20 80/1 3c 00"}))
      << "events of equal tick keep the order they were merged in";
  // The source still holds its seven events, so merging copies and does not move.
  EXPECT_EQ(source.getEvntList().size(), 7u);

  CTrk none;
  EXPECT_EQ(icd::mergeNoteToSingleTrk(source, 0, none), kOk);
  EXPECT_TRUE(none.getEvntList().empty());
}

// Sounding notes are counted per pitch, and only the first note-on and the last note-off get
// through. Pitch 60 goes to 1 at tick 0, 2 at tick 10, 1 at tick 20 and 0 at tick 30, which leaves
// one note from 0 to 30 on channel 0. The note-on with velocity 0 at tick 50 counts as a release
// but keeps its 0x90 status. The controller is dropped.
TEST(MultiToSingle, FoldsOverlappingNotesOfOnePitch) {
  CTrk source;
  smftest::fill(
      source, {noteOn(0, 60, 64, 1), noteOn(10, 60, 64, 2), noteOff(20, 60, 1), noteOff(30, 60, 2),
               channelEvnt(35, 0xB0, 3, 64, 127), noteOn(40, 64, 80, 3), noteOn(50, 64, 0, 3)});
  CTrk destination;
  ASSERT_EQ(icd::multiToSingle(source, destination), kOk);
  EXPECT_EQ(smftest::describe(destination),
            (Lines{"0 90/0 3c 40", "30 80/0 3c 00", "40 90/0 40 50", "50 90/0 40 00"}));
}

// Kept as tuned: a note-off of a pitch that is not sounding stops the fold.
TEST(MultiToSingle, StrayNoteOffFailsKeepingWhatWasAppended) {
  CTrk source;
  smftest::fill(source, {noteOn(0, 60), noteOff(5, 62), noteOff(10, 60)});
  CTrk destination;
  EXPECT_EQ(icd::multiToSingle(source, destination),
            failStep(icd::MultiToSingleStep::kSilentNoteOff));
  // The note-on before the stray event stays in the destination, while the valid note-off at tick
  // 10 is not reached. A caller that sees this failure holds a partial track.
  EXPECT_EQ(smftest::describe(destination), (Lines{"0 90/0 3c 40"}));
}

// Fault guarded: a note number above 127 indexed past the 128 counters.
TEST(MultiToSingle, NoteNumberAbove127Fails) {
  CTrk source;
  source.pushBackEvent(noteOn(0, 200));
  CTrk destination;
  EXPECT_EQ(icd::multiToSingle(source, destination), failStep(icd::MultiToSingleStep::kNote));
  // The range check comes before the append, so the bad note leaves no trace in the destination.
  EXPECT_TRUE(destination.getEvntList().empty());
}

class MergeTrkForChordDetect : public testing::Test {
 protected:
  void SetUp() override {
    CHead head;
    head.format = 1;
    head.numTrks = 2;
    head.division = 96;
    source.setHead(head);
    auto* first = new CTrk;
    smftest::fill(*first, {noteOn(0, 60, 64, 0), noteOff(96, 60, 0), smftest::endOfTrack(96)});
    auto* second = new CTrk;
    // These events are deliberately out of tick order, so the expected fold only comes out if the
    // merged notes are sorted first. The note on channel 2 is there for the mask to leave out.
    smftest::fill(*second, {noteOn(48, 60, 64, 1), noteOff(144, 60, 1), noteOn(0, 40, 64, 2),
                            noteOff(20, 40, 2)});
    source.addTrk(first);
    source.addTrk(second);
    // The destination starts with a track of its own, which lets the tests tell replacing the
    // tracks from adding to them.
    destination.addTrk(new CTrk);
  }
  CSmf source;
  CSmf destination;
};

TEST_F(MergeTrkForChordDetect, DestinationBecomesOneFoldedTrack) {
  // Mask 0x0003 keeps channels 0 and 1. Pitch 60 sounds from 0 to 96 on one and from 48 to 144 on
  // the other, so the fold gives a single note from 0 to 144.
  ASSERT_EQ(icd::mergeTrkForChordDetect(source, 0x0003, destination), kOk);
  EXPECT_EQ(destination.getHead().format, 1);
  EXPECT_EQ(destination.getHead().division, 96);
  ASSERT_EQ(destination.getTrkList().size(), 1u);
  EXPECT_EQ(smftest::describe(*destination.getTrk(0)), (Lines{"0 90/0 3c 40", "144 80/0 3c 00"}));
}

TEST_F(MergeTrkForChordDetect, FailuresGiveTheirSteps) {
  CSmf empty;
  EXPECT_EQ(icd::mergeTrkForChordDetect(empty, 0xFFFF, destination),
            failStep(icd::ChordMergeStep::kNoTracks));
  // No note 41 is sounding at tick 200, so the fold stops there. The expected code wraps the
  // fold's own step inside the merge step.
  source.getTrk(1)->pushBackEvent(noteOff(200, 41, 2));
  EXPECT_EQ(icd::mergeTrkForChordDetect(source, 0xFFFF, destination),
            failStep(icd::ChordMergeStep::kFold, failStep(icd::MultiToSingleStep::kSilentNoteOff)));
  // The track added in SetUp is gone too: after a failed fold the destination is empty, not
  // restored.
  EXPECT_TRUE(destination.getTrkList().empty()) << "a failed fold adds no track";
}

// --- Chord groups ---

// Each group as "tick:note" texts.
std::vector<Lines> describeGroups(const std::vector<icd::ChordGroup>& groups) {
  std::vector<Lines> out;
  for (const icd::ChordGroup& group : groups) {
    Lines lines;
    // Each event is dereferenced, so groups passed here must not contain null pointers.
    for (const CEvnt* evnt : group) {
      u64 time = 0;
      u8 note = 0, velocity = 0, p2 = 0, p3 = 0;
      evnt->getTime(time);
      evnt->getPost(note, velocity, p2, p3);
      lines.push_back(std::to_string(time) + ":" + std::to_string(note));
    }
    out.push_back(lines);
  }
  return out;
}

struct GroupingCase {
  const char* what;
  std::vector<std::pair<u64, u8>> notes;  // note-ons
  std::vector<Lines> groups;
};

class GroupingChordNote : public testing::TestWithParam<GroupingCase> {};

// A quantise length of 240 gives a window of 60 ticks.
TEST_P(GroupingChordNote, GroupsDifferentNotesWithinTheWindow) {
  const GroupingCase& c = GetParam();
  CTrk trk;
  for (const auto& [tick, note] : c.notes) {
    // The note-offs lie between the note-ons to show that they neither join a group nor end one.
    trk.pushBackEvent(noteOn(tick, note));
    trk.pushBackEvent(noteOff(tick + 1, note));
  }
  // A note-on with velocity 0 is a release, so it must not open a group at tick 1000.
  trk.pushBackEvent(noteOn(1000, 90, 0));
  // The list starts with one empty group, and the expected list keeps it in front: new groups are
  // appended after what the caller already has.
  std::vector<icd::ChordGroup> groups(1);
  ASSERT_EQ(icd::groupingChordNote(trk, 240, 480, {}, groups), kOk);
  std::vector<Lines> expected = {{}};
  expected.insert(expected.end(), c.groups.begin(), c.groups.end());
  EXPECT_EQ(describeGroups(groups), expected) << c.what;
}

// The window is half open and measured from the group's first note. With a start at 0, tick 59
// still belongs and tick 60 opens the next group. In the third case tick 100 is only 50 after the
// previous note but 100 after the first, so it starts a new group.
INSTANTIATE_TEST_SUITE_P(Cases, GroupingChordNote,
                         testing::Values(GroupingCase{"window of 60",
                                                      {{0, 60}, {30, 64}, {59, 67}, {60, 72}},
                                                      {{"0:60", "30:64", "59:67"}, {"60:72"}}},
                                         GroupingCase{"a repeated note starts a group",
                                                      {{0, 60}, {10, 64}, {20, 60}, {30, 67}},
                                                      {{"0:60", "10:64"}, {"20:60", "30:67"}}},
                                         GroupingCase{"the reference is the group's first note",
                                                      {{0, 60}, {50, 64}, {100, 67}},
                                                      {{"0:60", "50:64"}, {"100:67"}}},
                                         GroupingCase{"no notes: one empty group", {}, {{}}}));

TEST(IsSameNotesInGroup, ComparesNoteNumbersAndSortsBoth) {
  CTrk trk;
  smftest::fill(trk, {noteOn(0, 64), noteOn(0, 60), noteOn(0, 67), noteOn(9, 67), noteOn(9, 60),
                      noteOn(9, 64), noteOn(20, 60), noteOn(20, 65)});
  // The groups only borrow these pointers; the track has to outlive them.
  std::vector<CEvnt*> e(trk.getEvntList().begin(), trk.getEvntList().end());
  icd::ChordGroup a = {e[0], e[1], e[2]};
  icd::ChordGroup b = {e[3], e[4], e[5]};
  EXPECT_TRUE(icd::isSameNotesInGroup(a, b));
  // The comparison reorders both arguments by note number, so a caller cannot count on the old
  // order of a group afterwards.
  EXPECT_EQ(describeGroups({a, b}),
            (std::vector<Lines>{{"0:60", "0:64", "0:67"}, {"9:60", "9:64", "9:67"}}));
  icd::ChordGroup c = {e[6], e[7]};
  icd::ChordGroup d = {e[0], e[1]};
  EXPECT_FALSE(icd::isSameNotesInGroup(c, d));
  EXPECT_FALSE(icd::isSameNotesInGroup(a, c)) << "different sizes";
  // A null entry makes the groups unequal instead of being dereferenced.
  icd::ChordGroup withNull = {nullptr, e[0]};
  icd::ChordGroup other = {e[0], e[1]};
  EXPECT_FALSE(icd::isSameNotesInGroup(withNull, other));
}

// --- Chord-detection timings of a song ---

class ResearchTiming : public testing::Test {
 protected:
  // Track 0 (channel 0): C E G at 0, again at 480, then D F A at 960, each 480
  // ticks long. Track 1 (channel 1): bass note 36 from 0 to 400.
  void SetUp() override {
    auto* chords = new CTrk;
    const u8 notes[3][3] = {{60, 64, 67}, {60, 64, 67}, {62, 65, 69}};
    for (u64 chord = 0; chord < 3; ++chord) {
      // Note-offs go in before note-ons so that, at ticks 480 and 960, a sort that keeps equal
      // ticks in order puts the release ahead of the next chord's start.
      for (u8 note : notes[chord]) chords->pushBackEvent(noteOff(chord * 480 + 480, note));
    }
    for (u64 chord = 0; chord < 3; ++chord) {
      for (u8 note : notes[chord]) chords->pushBackEvent(noteOn(chord * 480, note));
    }
    chords->sortEvent();
    auto* bass = new CTrk;
    smftest::fill(*bass, {noteOn(0, 36, 64, 1), noteOff(400, 36, 1)});
    song.addTrk(chords);
    song.addTrk(bass);
    destination.addTrk(new CTrk);
  }
  CSmf song;
  CSmf destination;
};

TEST_F(ResearchTiming, JoinsRepeatedChordsBeforeTheSearch) {
  std::vector<u64> timings;
  ASSERT_EQ(
      icd::researchImportantTimingForChordDetect(song, 0x0003, 240, 480, {}, destination, timings),
      kOk);
  EXPECT_EQ(timings, (std::vector<u64>{0, 960})) << "the repeated chord at 480 is joined";
  ASSERT_EQ(destination.getTrkList().size(), 2u);
  const Lines merged = smftest::describe(*destination.getTrk(1));
  // The two tracks hold 18 chord events and 2 bass events. Joining the chord at 480 to the one at
  // 0 removes a note-off and a note-on for each of its three notes, and 20 - 6 = 14.
  EXPECT_EQ(merged.size(), 14u);
  EXPECT_EQ(merged.front(), "0 90/0 3c 40");
  EXPECT_EQ(merged[3], "0 90/1 24 40") << "equal ticks keep the channel order";
}

TEST_F(ResearchTiming, MaskSelectsChannels) {
  std::vector<u64> timings;
  ASSERT_EQ(
      icd::researchImportantTimingForChordDetect(song, 0x0002, 240, 480, {}, destination, timings),
      kOk);
  EXPECT_EQ(timings, (std::vector<u64>{0})) << "the bass note alone";
  // Cleared so that the emptiness check below speaks for the next call alone.
  timings.clear();
  ASSERT_EQ(icd::researchImportantTimingForChordDetect(song, 0, 240, 480, {}, destination, timings),
            kOk);
  EXPECT_TRUE(timings.empty());
  // One track from SetUp plus one from each of the two calls.
  ASSERT_EQ(destination.getTrkList().size(), 3u);
  EXPECT_TRUE(destination.getTrk(2)->getEvntList().empty()) << "an empty track is still added";
}

TEST_F(ResearchTiming, FailedJoinAddsNothing) {
  CSmf broken;
  auto* trk = new CTrk;
  // Both groups hold just pitch 60, so they are joined, but the first note has no note-off to
  // delete. The expected code nests from the timing search down to that missing match.
  smftest::fill(*trk, {noteOn(0, 60), noteOn(480, 60)});
  broken.addTrk(trk);
  std::vector<u64> timings;
  EXPECT_EQ(
      icd::researchImportantTimingForChordDetect(broken, 0xFFFF, 240, 480, {}, destination,
                                                 timings),
      failStep(icd::ChordTimingStep::kJoinGroups,
               failStep(CEvntListEditDecorator::JoinStep::kJoinGroup,
                        failStep(CEvntListEditDecorator::JointNotesStep::kDeleteNoteOff,
                                 failStep(CEvntListEditDecorator::DeleteNoteOffStep::kNoMatch)))));
  EXPECT_EQ(destination.getTrkList().size(), 1u);
}

}  // namespace
