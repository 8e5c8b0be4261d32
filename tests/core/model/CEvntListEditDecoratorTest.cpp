/*
 * Checks the edits of an event list on small tracks with fixed expected results: joining repeated
 * chords, deleting the note-off that goes with a note-on, and stripping whole kinds of events. The
 * editor works directly on the list of a CTrk, so a test fills a track, runs an operation and
 * reads the outcome from that track, often as the text lines of smftest::describe. Chord joins
 * also need groups of note-ons, which chordGroups collects from the source track, while the joined
 * notes go to a second track.
 */
#include "core/model/CEvntListEditDecorator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/core/model/smfTestEvents.h"

namespace {

using smftest::noteOff;
using smftest::noteOn;
using Lines = std::vector<std::string>;
using Group = std::vector<CEvnt*>;

// Expected lines show these in hex: 60 is 3c, 64 is 40, 67 is 43, 62 is 3e, 65 is 41 and 69 is 45.
// The final 40 in a note-on line is its velocity.
constexpr u8 kC4 = 60, kE4 = 64, kG4 = 67, kD4 = 62, kF4 = 65, kA4 = 69;

// Three chords as note-ons and note-offs: C E G at 0, C E G at 480, D F A at
// 960, each lasting 480 ticks. With onsFirst the note-ons at a tick come before
// the note-offs there.
void fillChords(CTrk& trk, bool onsFirst) {
  const u8 chords[3][3] = {{kC4, kE4, kG4}, {kC4, kE4, kG4}, {kD4, kF4, kA4}};
  // Four ticks serve three chords: 0 has only note-ons and 1440 only note-offs, and the two tests
  // on chord keep the index inside the table. Nine notes make 18 events.
  for (u64 tick = 0; tick <= 1440; tick += 480) {
    const size_t chord = tick / 480;
    const auto ons = [&] {
      if (chord < 3) {
        for (u8 note : chords[chord]) trk.pushBackEvent(noteOn(tick, note));
      }
    };
    const auto offs = [&] {
      if (chord > 0) {
        for (u8 note : chords[chord - 1]) trk.pushBackEvent(noteOff(tick, note));
      }
    };
    if (onsFirst) {
      ons();
      offs();
    } else {
      offs();
      ons();
    }
  }
}

// Sorts note-ons by time / 480, so tick 480 goes to group 1. A note-on at 1440 or later would
// index past the three groups. The groups hold the track's own event pointers, so the track must
// outlive them.
std::vector<Group> chordGroups(const CTrk& trk) {
  std::vector<Group> groups(3);
  for (CEvnt* evnt : trk.getEvntList()) {
    u8 status = 0;
    u64 time = 0;
    evnt->getStatus(status);
    evnt->getTime(time);
    if (status == 0x90) groups[time / 480].push_back(evnt);
  }
  return groups;
}

class JointSameChordGroup : public testing::TestWithParam<bool> {};

TEST_P(JointSameChordGroup, RepeatedChordSoundsOn) {
  CTrk source;
  fillChords(source, GetParam());
  std::vector<Group> groups = chordGroups(source);
  CTrk joined;
  ASSERT_EQ(CEvntListEditDecorator(joined.getEvntList())
                .jointSameChordGroup(source.getEvntList(), 480, {}, groups),
            kOk);
  Lines lines = smftest::describe(joined);
  // The source order within a tick depends on the parameter, so the lines are compared sorted. The
  // sort is by text, which puts 1440 before 960.
  std::sort(lines.begin(), lines.end());
  // Of the 18 events the join of the second chord takes three note-ons and three note-offs at 480,
  // so C, E and G last from 0 to 960.
  EXPECT_EQ(lines, (Lines{"0 90/0 3c 40", "0 90/0 40 40", "0 90/0 43 40", "1440 80/0 3e 00",
                          "1440 80/0 41 00", "1440 80/0 45 00", "960 80/0 3c 00", "960 80/0 40 00",
                          "960 80/0 43 00", "960 90/0 3e 40", "960 90/0 41 40", "960 90/0 45 40"}));
  EXPECT_EQ(source.getEvntList().size(), 18u) << "the source is only copied";
}

INSTANTIATE_TEST_SUITE_P(NoteOffsBeforeOrAfterNoteOns, JointSameChordGroup, testing::Bool());

TEST(JointSameChordGroupEdges, NoGroupsChangeNothing) {
  CTrk source;
  fillChords(source, false);
  CTrk target;
  target.pushBackEvent(noteOn(5, kC4));
  std::vector<Group> groups;
  EXPECT_EQ(CEvntListEditDecorator(target.getEvntList())
                .jointSameChordGroup(source.getEvntList(), 480, {}, groups),
            kOk);
  EXPECT_EQ(smftest::describe(target), (Lines{"5 90/0 3c 40"}));
}

TEST(JointSameChordGroupEdges, MissingNoteOffFailsNested) {
  CTrk source;
  // Both groups hold C and E, in different order; the expected kJoinGroup failure needs them to
  // count as the same chord. The C at 480 is joined first and has no note-off on either side.
  smftest::fill(source, {noteOn(0, kE4), noteOn(0, kC4), noteOn(480, kC4), noteOn(480, kE4)});
  std::vector<Group> groups = chordGroups(source);
  groups.resize(2);
  CTrk target;
  EXPECT_EQ(CEvntListEditDecorator(target.getEvntList())
                .jointSameChordGroup(source.getEvntList(), 480, {}, groups),
            failStep(CEvntListEditDecorator::JoinStep::kJoinGroup,
                     failStep(CEvntListEditDecorator::JointNotesStep::kDeleteNoteOff,
                              failStep(CEvntListEditDecorator::DeleteNoteOffStep::kNoMatch))));
}

// --- Note-off deletion ---

class DeleteNoteOff : public testing::Test {
 protected:
  CEvntListEditDecorator editor() { return CEvntListEditDecorator(trk.getEvntList()); }
  CTrk trk;
};

// Kept as tuned: the first position is never looked at on the way back.
TEST_F(DeleteNoteOff, NoteOffOnlyAtTheFirstPositionIsNotFound) {
  smftest::fill(trk, {noteOff(0, kC4), noteOn(5, kD4), noteOn(10, kC4)});
  const Lines before = smftest::describe(trk);
  EXPECT_EQ(editor().deleteNoteOffInEvntList(*trk.getEvntList().back()),
            failStep(CEvntListEditDecorator::DeleteNoteOffStep::kNoMatch));
  EXPECT_EQ(smftest::describe(trk), before);
}

TEST_F(DeleteNoteOff, RemovesTheEarlierOfEqualNoteOffs) {
  CEvnt* earlier = noteOff(100, kC4);
  CEvnt* later = noteOff(100, kC4);
  smftest::fill(trk, {noteOn(0, kD4), earlier, noteOn(0, kC4), noteOn(10, kC4), later});
  // A copy of the C at tick 10, fourth in the list. The way back from it stops at the C at 0,
  // beyond which the earlier note-off stands.
  const CEvnt target = **std::next(trk.getEvntList().begin(), 3);
  ASSERT_EQ(editor().deleteNoteOffInEvntList(target), kOk)
      << "the note-on before ends the backward walk, the later note-off is found";
  const auto& list = trk.getEvntList();
  EXPECT_EQ(list.size(), 4u);
  EXPECT_EQ(std::count(list.begin(), list.end(), earlier), 0) << "removal is by value";
  EXPECT_EQ(list.back(), later);
}

TEST_F(DeleteNoteOff, TakesTheNoteOffBeforeFirst) {
  smftest::fill(
      trk, {noteOn(0, kD4), noteOn(0, kC4), noteOff(90, kC4), noteOn(100, kC4), noteOff(200, kC4)});
  const std::unique_ptr<CEvnt> target(noteOn(100, kC4));
  ASSERT_EQ(editor().deleteNoteOffInEvntList(*target), kOk);
  EXPECT_EQ(smftest::describe(trk),
            (Lines{"0 90/0 3e 40", "0 90/0 3c 40", "100 90/0 3c 40", "200 80/0 3c 00"}));
}

// --- Removal ---

TEST(DeleteEvents, ExactAndAll) {
  CTrk trk;
  smftest::fill(trk, {noteOn(0, kC4), noteOff(10, kC4), noteOff(10, kC4)});
  CEvntListEditDecorator editor(trk.getEvntList());
  // A copy with another time equals no listed event; deleting it is no error and removes nothing.
  CEvnt absent = *trk.getEvntList().front();
  absent.setTime(5);
  EXPECT_EQ(editor.deleteExactEventInEvntList(absent), kOk);
  EXPECT_EQ(trk.getEvntList().size(), 3u);
  CEvnt* second = *std::next(trk.getEvntList().begin());
  CEvnt* third = trk.getEvntList().back();
  EXPECT_EQ(editor.deleteExactEventInEvntList(*third), kOk);
  EXPECT_EQ(trk.getEvntList().back(), third) << "the first equal event goes";
  EXPECT_EQ(std::count(trk.getEvntList().begin(), trk.getEvntList().end(), second), 0);

  // Fault guarded: an event listed twice was destroyed twice.
  trk.getEvntList().push_back(third);
  trk.getEvntList().push_back(nullptr);
  EXPECT_EQ(editor.deleteAllInEvntList(), kOk);
  EXPECT_TRUE(trk.getEvntList().empty());
  EXPECT_EQ(editor.deleteAllInEvntList(), kOk) << "an empty list";
}

struct StripCase {
  // Also the suffix of the test name, so it may hold only letters, digits and underscores.
  const char* what;
  std::function<Result(CEvntListEditDecorator&)> strip;
  Lines kept;
};

class StripMessages : public testing::TestWithParam<StripCase> {};

TEST_P(StripMessages, KeepsWhatTheOperationKeeps) {
  CTrk trk;
  smftest::fill(trk, {smftest::meta(0, 0x51, "\x07\xA1\x20"), smftest::meta(0, 0x06, "Main A"),
                      noteOn(0, kC4), smftest::longEvnt(5, 0xF0, 0, {0x7E, 0x7F, 0xF7}),
                      smftest::meta(10, 0x06, "Fill In AA"), noteOff(20, kC4),
                      smftest::meta(20, 0x06, "Main A "), smftest::endOfTrack(30)});
  // The operation has to pass over a null entry; nulls are taken out again before the comparison,
  // so the kept lines do not say whether it stays.
  trk.getEvntList().push_front(nullptr);
  CEvntListEditDecorator editor(trk.getEvntList());
  EXPECT_EQ(GetParam().strip(editor), kOk);
  trk.getEvntList().remove(nullptr);
  EXPECT_EQ(smftest::describe(trk), GetParam().kept) << GetParam().what;
}

// A marker is kept by name only when its text is exactly Main A, so the one with a trailing blank
// goes in the first two cases. End of track stays in all three. removeChMessage takes just the two
// note events.
INSTANTIATE_TEST_SUITE_P(
    Cases, StripMessages,
    testing::Values(
        StripCase{"keepOnlySectionMarker",
                  [](CEvntListEditDecorator& e) { return e.keepOnlySectionMarker("Main A"); },
                  {"0 ff 06: 4d 61 69 6e 20 41", "30 ff 2f:"}},
        StripCase{"removeLongMessage",
                  [](CEvntListEditDecorator& e) { return e.removeLongMessage("Main A"); },
                  {"0 ff 06: 4d 61 69 6e 20 41", "0 90/0 3c 40", "20 80/0 3c 00", "30 ff 2f:"}},
        StripCase{"removeChMessage",
                  [](CEvntListEditDecorator& e) { return e.removeChMessage(); },
                  {"0 ff 51: 07 a1 20", "0 ff 06: 4d 61 69 6e 20 41", "5 f0: 7e 7f f7",
                   "10 ff 06: 46 69 6c 6c 20 49 6e 20 41 41", "20 ff 06: 4d 61 69 6e 20 41 20",
                   "30 ff 2f:"}}),
    [](const testing::TestParamInfo<StripCase>& info) { return std::string(info.param.what); });

// An event listed twice goes from both places and is destroyed once; what
// stays is listed as before.
TEST(StripMessagesListedTwice, DropsEveryHolderOnce) {
  CTrk trk;
  CEvnt* note = noteOn(0, kC4);
  CEvnt* marker = smftest::meta(0, 0x06, "Main A");
  smftest::fill(trk, {note, marker, noteOff(10, kC4), smftest::endOfTrack(30)});
  // The list becomes note, marker, note-off, end of track, note, marker; dropping the channel
  // events leaves marker, end of track, marker.
  trk.getEvntList().push_back(note);
  trk.getEvntList().push_back(marker);
  EXPECT_EQ(CEvntListEditDecorator(trk.getEvntList()).removeChMessage(), kOk);
  EXPECT_EQ(smftest::describe(trk),
            (Lines{"0 ff 06: 4d 61 69 6e 20 41", "30 ff 2f:", "0 ff 06: 4d 61 69 6e 20 41"}));
  EXPECT_EQ(CEvntListEditDecorator(trk.getEvntList()).keepOnlySectionMarker("Fill In AA"), kOk);
  EXPECT_EQ(smftest::describe(trk), (Lines{"30 ff 2f:"}));
}

}  // namespace
