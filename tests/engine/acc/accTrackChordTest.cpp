/*
 * Checks what a track does with its notes when the chord changes: whether it plays under the new
 * chord at all, and whether held notes are stopped, kept, struck again or slid. Most tests bind
 * one track to a built record, start notes with acc_VTrkObjSendKeyOn and then change the chord
 * through acc_VChgChord. They compare the recorded messages with the track's key list, since the
 * two have to agree: a note released on the output but kept in the list would be ended twice or
 * sound again later. The chord helper empties the recorder first, so the notes seen afterwards
 * come from the change.
 */
#include "engine/acc/accTrackChord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/acc/accControl.h"
#include "engine/acc/accPlayObject.h"
#include "engine/acc/accTrackObject.h"
#include "tests/engine/acc/ctabRecordBuilder.h"
#include "tests/engine/acc/engineFixture.h"

namespace {

using namespace fw;
using enginetest::allZones;
using enginetest::CtabBytes;
using enginetest::CtabSpec;
using Notes = std::vector<std::pair<u8, u8>>;

constexpr u32 kTrack = 5;

class TrackChordTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    acc_sPlayObject.bPlayFlg = kOn;
  }
  // Binds the test track and gives it a chord, as a section start does.
  void bind(const CtabSpec& spec, u32 chordWord = makeChordWord(0, 0, 0, 0)) {
    // Kept in the fixture, so the record lives as long as the test that uses the bound track.
    record_ = enginetest::ctabRecord(spec);
    enginetest::bindTrack(kTrack, record_);
    // Binding alone does not decide whether the track plays; the chord does, so it must come after
    // the binding.
    acc_VTrkObjAllTrkSetChord(chordWord);
  }
  TrackObject& track() { return objectState.tracks[kTrack]; }
  static Notes notes() {
    Notes out;
    for (const auto& m : hookdouble::recorder().channelMessages) {
      // Velocity 0 is kept in the list, so a release shows up as a pair such as {64, 0}.
      if (m.kind == 0x90) out.push_back({m.data1, m.data2});
    }
    return out;
  }
  // A chord change as the engine's entry makes it while playing.
  static void chord(u8 root, u8 type, u8 bassRoot, u8 bassType) {
    hookdouble::reset();
    acc_VChgChord(root, type, bassRoot, bassType);
  }

  CtabBytes record_{};
};

TEST(TrackChordTables, OneTypeBitCoversItsSharedTypes) {
  // One bit, the lowest of the last byte, is set. Type 0 and the eight other types listed below
  // are all looked up through it.
  CtabBytes record = enginetest::ctabRecord({.swByType = {0, 0, 0, 0, 0x01}});
  std::set<u32> playing;
  for (u32 type = 0; type < 256; ++type) {
    if (acc_OTrkObjChordPlays(record.data(), 0, static_cast<u8>(type))) playing.insert(type);
  }
  EXPECT_EQ(playing, (std::set<u32>{0, 42, 44, 46, 47, 48, 50, 55, 58}));
}

TEST(TrackChordTables, RootsAndTypesPastTheTablesNeverPlay) {
  CtabBytes record = enginetest::ctabRecord({});
  // The loops run through the whole byte range, because a value past 11 for the root or 58 for the
  // type must be refused before it is used as an index.
  for (u32 root = 0; root < 256; ++root) {
    EXPECT_EQ(acc_OTrkObjChordPlays(record.data(), static_cast<u8>(root), 0), root < 12) << root;
  }
  for (u32 type = 59; type < 256; ++type) {
    EXPECT_FALSE(acc_OTrkObjChordPlays(record.data(), 0, static_cast<u8>(type))) << type;
  }
  EXPECT_EQ(acc_btKeyOffDrumNote[26] + acc_btKeyOffDrumNote[74] + acc_btKeyOffDrumNote[27], 2);
}

// Clearing this field alone is enough to keep the track off, whatever the root.
TEST_F(TrackChordTest, RecordWithoutPartEditIsOffUnderEveryChord) {
  bind({.partEdit = 0});
  for (u8 root = 0; root < 12; ++root) {
    acc_VTrkObjAllTrkSetChord(makeChordWord(root, 0, root, 0));
    EXPECT_EQ(track().off, kTrackOff) << int(root);
  }
}

TEST_F(TrackChordTest, BassOnlyChangeKeepsChordFollowingNotes) {
  // This rule strikes a note again when its chord changes. Here only the bass moves from C to G,
  // and the note follows the chord, so it must be left alone.
  bind(allZones({}, {.ntr = 0, .ntt = 1, .rtr = 3}));
  acc_VTrkObjSendKeyOn(kTrack, 64, 100);
  chord(0, 0, 7, 0);
  EXPECT_TRUE(notes().empty());
  EXPECT_EQ(track().keys[0].output, 64);
}

struct RetriggerCase {
  const char* name;
  u8 rtr;
  u8 pitchShift;
  Notes expect;
  // How many held notes the track still remembers once the change is done.
  u8 keysLeft;
};

class ChordChangeRules : public TrackChordTest,
                         public testing::WithParamInterface<RetriggerCase> {};

// E over C major moves to D when the chord becomes D major (root rule, chord table).
TEST_P(ChordChangeRules, HeldNoteAtTheChange) {
  const RetriggerCase& c = GetParam();
  bind(allZones({}, {.ntr = 0, .ntt = 1, .rtr = c.rtr}));
  // Set after bind because it belongs to the part, which the track has only once it is bound.
  track().part->pitchShift = c.pitchShift;
  acc_VTrkObjSendKeyOn(kTrack, 64, 100);
  chord(2, 0, 2, 0);
  EXPECT_EQ(notes(), c.expect);
  EXPECT_EQ(track().keyCount, c.keysLeft);
}

// E is 64 and the third of C major; in D major the third is 66. Rule 3 releases 64 and strikes 66
// with the old velocity. Rule 1 would move the pitch, but with pitch shift off it sends nothing
// and keeps the note. Rule 0 ends the note and forgets it even with pitch shift on.
INSTANTIATE_TEST_SUITE_P(Rules, ChordChangeRules,
                         testing::Values(RetriggerCase{.name = "stopReleasesAndForgets",
                                                       .rtr = 0,
                                                       .pitchShift = kOn,
                                                       .expect = {{64, 0}},
                                                       .keysLeft = 0},
                                         RetriggerCase{.name = "pitchShiftOffKeepsTheOldPitch",
                                                       .rtr = 1,
                                                       .pitchShift = 0,
                                                       .expect = {},
                                                       .keysLeft = 1},
                                         RetriggerCase{.name = "restrikeAtTheNewPitch",
                                                       .rtr = 3,
                                                       .pitchShift = kOn,
                                                       .expect = {{64, 0}, {66, 100}},
                                                       .keysLeft = 1}),
                         [](const testing::TestParamInfo<RetriggerCase>& info) {
                           return std::string(info.param.name);
                         });

// Rule 2 slides, and right after a chord change the zone goes to the new root.
TEST_F(TrackChordTest, SlideMovesTheNoteByPortamentoToTheRoot) {
  CtabSpec spec = allZones({}, {.ntr = 0, .ntt = 1, .rtr = 2});
  spec.part = 13;
  bind(spec);
  acc_VTrkObjSendKeyOn(kTrack, 64, 100);
  chord(2, 0, 2, 0);
  const auto& m = hookdouble::recorder().channelMessages;
  ASSERT_EQ(m.size(), 3u);
  // Controller 84 is portamento control and names the key to slide from, so it must precede the
  // new note. The old note is released last, after the new one has begun, so the sound does not
  // break off. The target is 74, a D.
  EXPECT_EQ(m[0], (hookdouble::ChannelMessage{0xB0, 13, 84, 64, 0}));
  EXPECT_EQ(m[1], (hookdouble::ChannelMessage{0x90, 13, 74, 100, 16}));
  EXPECT_EQ(m[2], (hookdouble::ChannelMessage{0x90, 13, 64, 0, 16}));
}

TEST_F(TrackChordTest, StoppedNoteIsForgottenByLaterKeyOffs) {
  bind(allZones({}, {.ntr = 0, .ntt = 1, .rtr = 0}));
  acc_VTrkObjSendKeyOn(kTrack, 64, 100);
  chord(2, 0, 2, 0);
  // The change has already sent the release. A second one for the same key could cut a note that
  // another key has started since.
  hookdouble::reset();
  acc_VTrkObjSendKeyOff(kTrack, 64, 0);
  EXPECT_TRUE(notes().empty());
}

TEST_F(TrackChordTest, ChordCancelNoteSoundsOnceAndEndsWithItsGate) {
  CtabSpec spec = allZones({}, {.ntr = 1, .ntt = 0});
  spec.ngenCC = 1;
  spec.ngenCCLength = 2;  // 160 ticks
  spec.ngenCCNote = 50;
  spec.ngenCCVelo = 70;
  bind(spec);
  // Type 34 is the chord cancel, which starts the record's separate note.
  chord(0, 34, 0, 34);
  EXPECT_EQ(notes(), (Notes{{50, 70}}));
  hookdouble::reset();
  // 100 of the 160 ticks pass, so 60 are left and the check must not end the note. The next 60
  // bring it to 0.
  acc_VTrkObjAllTrkNgenGateTime(100);
  acc_VTrkObjAllTrkChkNgenOff();
  EXPECT_TRUE(notes().empty());
  acc_VTrkObjAllTrkNgenGateTime(60);
  acc_VTrkObjAllTrkChkNgenOff();
  // Checked twice on purpose: the release must go out once, not at each check after the gate has
  // run out.
  acc_VTrkObjAllTrkChkNgenOff();
  EXPECT_EQ(notes(), (Notes{{50, 0}}));
}

TEST_F(TrackChordTest, GeneratorOfModeOneRestartsOnRootChangesOnly) {
  CtabSpec spec = allZones({}, {.ntr = 0, .ntt = 1});
  spec.ngen = 1;
  spec.ngenLength = 12;
  // Pairs of note and velocity; 128 is a rest. Rests count as entries, so the generator holds
  // four.
  spec.ngenNotes = {60, 90, 64, 90, 128, 0, 128, 0};
  bind(spec);
  ASSERT_EQ(track().ngenCount, 4);
  chord(0, 8, 0, 8);  // type only: the plain rule, nothing restarts
  EXPECT_TRUE(notes().empty());
  chord(2, 0, 2, 0);
  // C and E over C major become D and F sharp over D major. The rests stay rests and are not
  // transposed.
  EXPECT_EQ(notes(), (Notes{{62, 90}, {66, 90}}));
  // The gate starts afresh at 12 units of 80 ticks.
  EXPECT_EQ(track().ngenRemaining, 960);
  EXPECT_EQ(track().ngenNotes[2], kRestNote);
}

// The rhythm form of coming back on sounds only the drums that keep ringing.
TEST_F(TrackChordTest, RhythmTrackBackOnKeepsOnlyItsRingingDrums) {
  CtabSpec spec = allZones({}, {.ntr = 1, .ntt = 0});
  spec.part = 8;
  // Bit 0 stands for root C, so binding under D leaves the track off.
  spec.swByRoot = 0x0001;
  bind(spec, makeChordWord(2, 0, 2, 0));
  ASSERT_NE(track().off, 0);
  // Keys pressed while the track is off are remembered without being sent, which is what lets it
  // pick them up when it comes back on.
  for (u8 note : {26, 30, 71, 40, 74}) acc_VTrkObjSendKeyOn(kTrack, note, 100);
  chord(0, 0, 0, 0);
  EXPECT_EQ(notes(), (Notes{{26, 100}, {71, 100}, {74, 100}}));
  ASSERT_EQ(track().keyCount, 3);
  // Notes 30 and 40 were dropped and the list closed up in its old order, so the second entry is
  // now 71.
  EXPECT_EQ(track().keys[1].source, 71);
}

TEST_F(TrackChordTest, NormalTrackBackOnSoundsItsHeldNotesOverTheNewChord) {
  CtabSpec spec = allZones({}, {.ntr = 0, .ntt = 1});
  spec.part = 14;
  spec.swByRoot = 0x0010;  // plays under E only
  bind(spec);
  acc_VTrkObjSendKeyOn(kTrack, 64, 100);
  EXPECT_TRUE(notes().empty());
  chord(4, 0, 4, 0);
  const Notes sounded = notes();
  ASSERT_FALSE(sounded.empty());
  // The held E is fitted to the new chord before it sounds: the third of C major, 64, becomes the
  // third of E major, 68.
  EXPECT_EQ(sounded.back(), (std::pair<u8, u8>{68, 100}));
}

// A change that takes the appended root away still ends the one that was sounding.
TEST_F(TrackChordTest, AppendedNoteGoingAwayIsReleased) {
  CtabSpec spec = allZones({}, {.ntr = 1, .ntt = 2, .rtr = 3});
  spec.appendRoot = 128;
  // Bound under type 10, which does take the appended root; the assertion below makes sure there
  // is one to lose.
  bind(spec, makeChordWord(0, 10, 0, 10));
  acc_VTrkObjSendKeyOn(kTrack, 60, 100);
  ASSERT_EQ(track().keys[0].appended, 60);
  chord(2, 0, 2, 0);  // major: no appended root
  const Notes sent = notes();
  // Searched for anywhere in the output, because the key's own note is handled in the same change
  // and the order is not part of the rule.
  EXPECT_NE(std::find(sent.begin(), sent.end(), std::pair<u8, u8>{60, 0}), sent.end());
  EXPECT_EQ(track().keys[0].appended, kNone);
}

TEST_F(TrackChordTest, SwitchingOffReleasesEverythingAndForgetsTheKeys) {
  bind(allZones({}, {.ntr = 1, .ntt = 0}));
  acc_VTrkObjSendKeyOn(kTrack, 60, 100);
  hookdouble::reset();
  const u32 on = acc_LTrkObjGetOnTrk();
  // One bit for each track with notes held; it must be gone once the tracks are off.
  EXPECT_EQ(on, lt_Bit[kTrack]);
  acc_VTrkObjAllTrkOff();
  EXPECT_EQ(notes(), (Notes{{60, 0}}));
  EXPECT_EQ(track().keyCount, 0);
  EXPECT_EQ(acc_LTrkObjGetOnTrk(), 0u);
}

}  // namespace
