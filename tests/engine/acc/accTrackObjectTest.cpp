/*
 * Checks how a track turns sequence keys into the notes handed to the application, under a given
 * chord and a given set of zone rules. Each test builds a CTAB record, binds it to one track,
 * turns the play flag on and sets the chord. It then either calls the transposition directly or
 * sends key-ons and key-offs and reads the channel messages kept by the recording hooks. The chord
 * has to follow the binding, and the fixture restarts the engine before each test, so held keys
 * and messages begin empty.
 */
#include "engine/acc/accTrackObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/acc/accControl.h"
#include "engine/acc/accPlayObject.h"
#include "engine/acc/accTrackChord.h"
#include "tests/engine/acc/ctabRecordBuilder.h"
#include "tests/engine/acc/engineFixture.h"

namespace {

using namespace fw;
using enginetest::allZones;
using enginetest::CtabBytes;
using enginetest::CtabSpec;
using enginetest::Zone;

constexpr u32 kTrackUnderTest = 3;

class TrackObjectTest : public enginetest::EngineTest {
 protected:
  // Binds the test track to `spec` under a chord, playing.
  void bind(const CtabSpec& spec, u8 root = 0, u8 type = 0, u8 bassRoot = 0, u8 bassType = 0) {
    // The record is kept in the fixture because the track goes on reading it after this call; a
    // local would leave the binding pointing at dead bytes. A second bind in the same test
    // overwrites it in place.
    record_ = enginetest::ctabRecord(spec);
    enginetest::bindTrack(kTrackUnderTest, record_);
    acc_sPlayObject.bPlayFlg = kOn;
    acc_VTrkObjAllTrkSetChord(makeChordWord(root, type, bassRoot, bassType));
  }
  TrackObject& track() { return objectState.tracks[kTrackUnderTest]; }
  u8 transpose(u8 note) {
    // Both locals only satisfy the signature and are dropped. The result is the transposed note,
    // or 255 when the rules give none, so an appended second note has to be checked through the
    // sent messages instead.
    u8 out = 0;
    u8 appended = 0;
    return acc_BTrkObjNoteTranspose(track(), note, out, appended);
  }
  // Notes sent so far as (note, velocity), all on the part's channel.
  std::vector<std::pair<u8, u8>> notes() const {
    std::vector<std::pair<u8, u8>> out;
    // Releases go out as note-ons of velocity 0, so they pass this filter and show up as pairs
    // with a zero velocity.
    for (const auto& m : hookdouble::recorder().channelMessages) {
      if (m.kind == 0x90) out.push_back({m.data1, m.data2});
    }
    return out;
  }

  CtabBytes record_{};
};

struct TransposeCase {
  // Becomes the suffix of the test name, so it must be unique in the list and hold only letters,
  // digits or underscores.
  const char* name;
  Zone zone;
  u8 root;
  u8 type;
  u8 note;
  u8 expect;
  // Copied to the play object's lLagTime before the note is transposed. Only the case that expects
  // the root after a chord change sets it.
  s32 lag = 0;
};

class TransposeRules : public TrackObjectTest, public testing::WithParamInterface<TransposeCase> {};

TEST_P(TransposeRules, NoteUnderChord) {
  const TransposeCase& c = GetParam();
  // The bass chord repeats the main chord, so an expected note does not depend on which of the two
  // a rule reads.
  bind(allZones({}, c.zone), c.root, c.type, c.root, c.type);
  acc_sPlayObject.lLagTime = c.lag;
  EXPECT_EQ(transpose(c.note), c.expect);
}

// With root 7, note 60 becomes 60 + 7 = 67 while the highest key is 11. With a highest key of 5
// the root lies above it, so the shift is 7 - 12 = -5 and gives 55. A low limit of 60 lifts note
// 40 by octaves through 52 to 64. A limit of 188, which is 60 with the top bit set, yields 255 for
// the same note instead of folding it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransposeRules,
    testing::Values(
        TransposeCase{.name = "bypassMovesByTheRoot",
                      .zone = {.ntr = 0, .ntt = 0, .highestKey = 11},
                      .root = 7,
                      .type = 8,
                      .note = 60,
                      .expect = 67},
        TransposeCase{.name = "bypassAboveHighestKeyGoesAnOctaveDown",
                      .zone = {.ntr = 0, .ntt = 0, .highestKey = 5},
                      .root = 7,
                      .type = 0,
                      .note = 60,
                      .expect = 55},
        TransposeCase{.name = "rootFixedBypassNeverMoves",
                      .zone = {.ntr = 1, .ntt = 0},
                      .root = 9,
                      .type = 20,
                      .note = 64,
                      .expect = 64},
        TransposeCase{.name = "chordTableFollowsTheThird",
                      .zone = {.ntr = 1, .ntt = 1},
                      .root = 0,
                      .type = 8,
                      .note = 64,
                      .expect = 63},
        TransposeCase{.name = "tableElevenGivesNoNote",
                      .zone = {.ntr = 0, .ntt = 11},
                      .root = 0,
                      .type = 0,
                      .note = 60,
                      .expect = 255},
        TransposeCase{.name = "ruleThreeGivesNoNote",
                      .zone = {.ntr = 3, .ntt = 0},
                      .root = 0,
                      .type = 0,
                      .note = 60,
                      .expect = 255},
        TransposeCase{.name = "lowLimitFoldsUp",
                      .zone = {.ntr = 0, .ntt = 0, .lowLimit = 60},
                      .root = 0,
                      .type = 0,
                      .note = 40,
                      .expect = 64},
        TransposeCase{.name = "lowLimitDrops",
                      .zone = {.ntr = 0, .ntt = 0, .lowLimit = 188},
                      .root = 0,
                      .type = 0,
                      .note = 40,
                      .expect = 255},
        TransposeCase{.name = "guitarBelowRangeGivesNoNote",
                      .zone = {.ntr = 2, .ntt = 0},
                      .root = 0,
                      .type = 0,
                      .note = 40,
                      .expect = 255},
        TransposeCase{.name = "guitarAboveRangePasses",
                      .zone = {.ntr = 2, .ntt = 0},
                      .root = 0,
                      .type = 0,
                      .note = 100,
                      .expect = 100},
        TransposeCase{.name = "guitarVoicing",
                      .zone = {.ntr = 2, .ntt = 0},
                      .root = 2,
                      .type = 0,
                      .note = 71,
                      .expect = 69},
        TransposeCase{.name = "toRootAfterAChordChange",
                      .zone = {.ntr = 1, .ntt = 1, .rtr = 2},
                      .root = 0,
                      .type = 0,
                      .note = 64,
                      .expect = 60,
                      .lag = -100},
        // Chord bytes come from outside: a type past the tables mutes instead of reading.
        TransposeCase{.name = "typeOutsideTheTables",
                      .zone = {.ntr = 0, .ntt = 1},
                      .root = 0,
                      .type = 88,
                      .note = 60,
                      .expect = 255}),
    [](const testing::TestParamInfo<TransposeCase>& info) { return std::string(info.param.name); });

// Both split points belong to the main zone: 48 and 72 move up by root 2 to 50 and 74. One key
// below, 47 falls in the low zone and gives no note; one key above, 73 falls in the high zone and
// stays put.
TEST_F(TrackObjectTest, ZonesFollowTheSplitPoints) {
  CtabSpec spec = allZones({}, {.ntr = 0, .ntt = 0});
  spec.lowSplit = 48;
  spec.highSplit = 72;
  spec.low = {.ntr = 3};   // no note
  spec.high = {.ntr = 1};  // root fixed
  bind(spec, 2, 0, 2, 0);
  EXPECT_EQ(transpose(47), 255);
  EXPECT_EQ(transpose(48), 50);
  EXPECT_EQ(transpose(72), 74);
  EXPECT_EQ(transpose(73), 73);
}

// Keys 40 to 55 fill the 16 places and make messages 0 to 15. Key 56 then causes two messages, the
// release of 40 followed by its own note-on, hence 18 in all. The list closes up afterwards, so
// index 0 is again the oldest key, now 41. The rules leave notes unmoved, which keeps source and
// sent numbers equal.
TEST_F(TrackObjectTest, SeventeenthKeyOnReleasesTheOldestFirst) {
  bind(allZones({}, {.ntr = 1, .ntt = 0}));
  for (u8 note = 40; note < 57; ++note) acc_VTrkObjSendKeyOn(kTrackUnderTest, note, 100);
  const auto sent = notes();
  ASSERT_EQ(sent.size(), 18u);
  EXPECT_EQ(sent[16], (std::pair<u8, u8>{40, 0}));
  EXPECT_EQ(sent[17], (std::pair<u8, u8>{56, 100}));
  EXPECT_EQ(track().keyCount, 16);
  EXPECT_EQ(track().keys[0].source, 41);
}

// The release velocity 64 does not reach the application: the key-off leaves as a 0x90 message of
// velocity 0, with the same last byte of 16 as the key-on.
TEST_F(TrackObjectTest, NotesGoOutAsNoteOnsTaggedOnThePartChannel) {
  CtabSpec spec = allZones({}, {.ntr = 1, .ntt = 0});
  spec.part = 13;
  bind(spec);
  acc_VTrkObjSendKeyOn(kTrackUnderTest, 60, 90);
  acc_VTrkObjSendKeyOff(kTrackUnderTest, 60, 64);
  acc_VTrkObjSendKeyOff(kTrackUnderTest, 61, 64);  // nothing held: ignored
  const auto& messages = hookdouble::recorder().channelMessages;
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], (hookdouble::ChannelMessage{0x90, 13, 60, 90, 16}));
  EXPECT_EQ(messages[1], (hookdouble::ChannelMessage{0x90, 13, 60, 0, 16}));
}

// One key produces two notes: 60 becomes the seventh, 58, at its own velocity of 120, and the root
// 60 follows. The offset would carry the root's velocity past the MIDI range, so it stops at 127.
TEST_F(TrackObjectTest, AppendedRootTakesTheOffsetVelocity) {
  CtabSpec spec = allZones({}, {.ntr = 1, .ntt = 2});
  spec.appendRoot = 138;
  bind(spec, 0, 10, 0, 10);  // C minor seventh
  acc_VTrkObjSendKeyOn(kTrackUnderTest, 60, 120);
  EXPECT_EQ(notes(), (std::vector<std::pair<u8, u8>>{{58, 120}, {60, 127}}));
  EXPECT_EQ(track().keys[0].appendedVelocity, 127);
}

// Root 2 has no bit in the switch mask, so binding leaves the track off. The key-on still fills a
// key slot and the event output hook has run once, yet no channel message goes out.
TEST_F(TrackObjectTest, MutedTrackKeepsItsKeysWithoutSounding) {
  CtabSpec spec = allZones({}, {.ntr = 0, .ntt = 0});
  spec.swByRoot = 0x0001;  // plays under root C only
  bind(spec, 2, 0, 2, 0);
  ASSERT_NE(track().off, 0);
  acc_VTrkObjSendKeyOn(kTrackUnderTest, 60, 100);
  EXPECT_TRUE(notes().empty());
  EXPECT_EQ(track().keyCount, 1);
  EXPECT_EQ(hookdouble::recorder().onEventOutputCount, 1u);
}

// A note-generator run owns the track: sequence keys are ignored until it ends.
TEST_F(TrackObjectTest, RunningGeneratorIgnoresSequenceKeys) {
  bind(allZones({}, {.ntr = 1, .ntt = 0}));
  // The record names no generator, so the run is faked by hand; a non-zero remainder is enough to
  // make the track ignore the key-on.
  track().ngenRemaining = 960;
  acc_VTrkObjSendKeyOn(kTrackUnderTest, 60, 100);
  EXPECT_EQ(track().keyCount, 0);
  EXPECT_TRUE(notes().empty());
}

// Parts 12 and 13 lie on either side of the boundary. Part 12 loses its held key and is left with
// a pending setup, while part 13 keeps the key and sends it again.
TEST_F(TrackObjectTest, ResoundDropsHeldNotesOfTheLowerParts) {
  CtabSpec spec = allZones({}, {.ntr = 1, .ntt = 0});
  spec.part = 12;
  bind(spec);
  acc_VTrkObjSendKeyOn(kTrackUnderTest, 60, 100);
  acc_VTrkObjSendTrkNoteOn(kTrackUnderTest);
  EXPECT_EQ(track().keyCount, 0);
  EXPECT_EQ(track().setupPending, kOn);

  spec.part = 13;
  bind(spec);
  acc_VTrkObjSendKeyOn(kTrackUnderTest, 60, 100);
  // Clears the message of the key-on itself, so the single note found below can only come from the
  // resound call.
  hookdouble::reset();
  acc_VTrkObjSendTrkNoteOn(kTrackUnderTest);
  EXPECT_EQ(track().keyCount, 1);
  EXPECT_EQ(notes(), (std::vector<std::pair<u8, u8>>{{60, 100}}));
}

}  // namespace
