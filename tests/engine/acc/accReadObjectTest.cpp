/*
 * Checks how sequence readers turn a section's event chunk into timed channel messages. The
 * fixture lays a hand-built MTrk chunk into a fake style, and acc_VReadObjAllTrkSetSeqDataPtr
 * points reader 0 at it and seeks to a position. From there read() plays what is due and returns
 * the ticks to the next event, or 0 when the sequence ends or stops. Output is observed through
 * the shared hookdouble recorder, so an expectation covers the path from the reader through the
 * bound track to its part.
 */
#include "engine/acc/accReadObject.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/acc/accPlayObject.h"
#include "engine/acc/accTrackChord.h"
#include "tests/engine/acc/ctabRecordBuilder.h"
#include "tests/engine/acc/engineFixture.h"
#include "tests/engine/acc/fakeStyle.h"
#include "tests/engine/acc/styleImageBuilder.h"

namespace {

using namespace fw;
using styletest::Bytes;
using styletest::cat;
using styletest::varLen;

// Channel 1 is bound to part 13 here, so an event with status byte 0x91 is expected to come out as
// kind 0x90 on 13.
class ReadObjectTest : public enginetest::EngineTest {
 protected:
  // The base SetUp runs first because the steps after it write to the engine's global state. The
  // chord comes last because it is applied to tracks that are already bound.
  void SetUp() override {
    EngineTest::SetUp();
    style_.makePlaying();
    acc_sPlayObject.bPlayFlg = kOn;
    record_ = enginetest::ctabRecord({.trkNo = 1, .part = 13});
    enginetest::bindTrack(1, record_);
    acc_VTrkObjAllTrkSetChord(makeChordWord(0, 0, 0, 0));
  }
  // Section 0's sequence: the given events (with their delta times).
  void section(const Bytes& events, u16 timeBase = 1920) {
    // 1920 is the engine's own resolution, so deltas count as ticks unchanged unless a test passes
    // another time base.
    style_.wr16(hdr::hTimeBase, timeBase);
    const Bytes chunk = styletest::chunk("MTrk", events);
    style_.place(enginetest::FakeStyle::kDataStart, chunk.data(), static_cast<u32>(chunk.size()));
    style_.wr32(hdr::lSectSeqOfs, enginetest::FakeStyle::kDataStart);
  }
  ReadObject& reader() { return objectState.readers[0]; }
  // Returns the recorder's live list by reference, so a later call shows messages sent in the
  // meantime.
  static std::vector<hookdouble::ChannelMessage>& sent() {
    return hookdouble::recorder().channelMessages;
  }

  enginetest::FakeStyle style_;
  enginetest::CtabBytes record_{};
};

TEST_F(ReadObjectTest, SectionWithoutSequencePlaysOneEmptyMeasure) {
  acc_VReadObjAllTrkSetSeqDataPtr(style_.ref(), 0, 0);
  // One measure of four beats at 1920 ticks is 4 * 1920 = 7680, which is where the empty measure
  // falls due.
  EXPECT_EQ(reader().lDueTime, 7680u);
  reader().lDueTime = 7680;
  EXPECT_EQ(reader().read(reader()), 0u);
  EXPECT_EQ(objectState.readers[1].cursor, nullptr);
}

TEST_F(ReadObjectTest, EventsReachTheTrackOfTheirChannel) {
  section(
      cat({{0x00, 0x91, 60, 100}, varLen(480), {0x91, 60, 0}, varLen(480), {0xFF, 0x2F, 0x00}}));
  acc_VReadObjAllTrkSetSeqDataPtr(style_.ref(), 0, 0);
  // Setting the pointer has already consumed the first delta, here 0. Each read() below therefore
  // returns the delta that follows the event it has just played.
  ASSERT_EQ(reader().lDueTime, 0u);
  EXPECT_EQ(reader().read(reader()), 480u);
  // lDueTime is a position from the start of the sequence, not a distance: 0 + 480 after the first
  // read.
  EXPECT_EQ(reader().lDueTime, 480u);
  EXPECT_EQ(sent().back(), (hookdouble::ChannelMessage{0x90, 13, 60, 100, 16}));
  EXPECT_EQ(reader().read(reader()), 480u);
  // The release stays a note-on with velocity 0, as it stands in the sequence; it is not turned
  // into another message kind.
  EXPECT_EQ(sent().back(), (hookdouble::ChannelMessage{0x90, 13, 60, 0, 16}));
  EXPECT_EQ(reader().read(reader()), 0u);  // end of track
  EXPECT_EQ(hookdouble::recorder().keyEventCount, 2u);
}

// A section of track sequences only: every track keeps its own channel, the first one (the
// highest channel, which reader 0 reads) included.
TEST_F(ReadObjectTest, TrackOnlySectionPlaysEveryTrack) {
  const enginetest::CtabBytes second = enginetest::ctabRecord({.trkNo = 2, .part = 14});
  enginetest::bindTrack(2, second);
  // The chord set in SetUp came before track 2 was bound, so it is given again for both tracks.
  acc_VTrkObjAllTrkSetChord(makeChordWord(0, 0, 0, 0));
  const Bytes one =
      styletest::chunk("MTrk", cat({{0x00, 0x91, 60, 100}, varLen(480), {0xFF, 0x2F, 0x00}}));
  const Bytes two =
      styletest::chunk("MTrk", cat({{0x00, 0x92, 62, 100}, varLen(480), {0xFF, 0x2F, 0x00}}));
  const u32 first = enginetest::FakeStyle::kDataStart;
  style_.place(first, one.data(), static_cast<u32>(one.size()));
  style_.place(first + static_cast<u32>(one.size()), two.data(), static_cast<u32>(two.size()));
  // All ones in the section's offset means it has no sequence of its own. The readers then take
  // the per-track offsets, an array of four-byte entries indexed by channel.
  style_.wr32(hdr::lSectSeqOfs, 0xFFFFFFFF);
  style_.wr32(hdr::lTrkSeqOfs + 4 * 1, first);
  style_.wr32(hdr::lTrkSeqOfs + 4 * 2, first + static_cast<u32>(one.size()));
  acc_VReadObjAllTrkSetSeqDataPtr(style_.ref(), 0, 0);
  // Reader 0 holds channel 2 and reader 1 holds channel 1, so the message for part 14 has to be
  // recorded before the one for part 13.
  for (ReadObject* reader : {&objectState.readers[0], &objectState.readers[1]}) {
    EXPECT_EQ(reader->read(*reader), 480u);
  }
  EXPECT_EQ(sent(), (std::vector<hookdouble::ChannelMessage>{{0x90, 14, 62, 100, 16},
                                                             {0x90, 13, 60, 100, 16}}));
}

TEST_F(ReadObjectTest, ControllerThreeEndsTheSequenceOnlyInNormalPlay) {
  section(cat({{0x00, 0xB1, 3, 0}, varLen(100), {0xB1, 10, 40}, varLen(100), {0xFF, 0x2F, 0}}));
  acc_VReadObjAllTrkSetSeqDataPtr(style_.ref(), 0, 100);
  // The controller at position 0 lies before the target of 100, so the seek itself meets it. A due
  // time of kAllOnes marks a reader that has stopped.
  EXPECT_EQ(reader().lDueTime, kAllOnes);  // stopped while seeking
  hookdouble::recorder().externalPlayMode = 1;
  // Reader 0 is set directly to the same chunk again. In this play mode controller 3 does not stop
  // it, so read() goes on and returns the delta of 100 behind it.
  acc_VReadObjSetSeqDataPtrSub2(0, kNormalMask, style_.header() + enginetest::FakeStyle::kDataStart,
                                style_.header() + 4000, 0, 0);
  EXPECT_EQ(reader().read(reader()), 100u);
}

TEST_F(ReadObjectTest, MarkerStopsTheReaderOnItselfSoARestartReadsItAgain) {
  section(cat({{0x00, 0x91, 60, 100},
               varLen(960),
               {0xFF, 0x06, 0x02, 'x', 'y'},
               varLen(0),
               {0xFF, 0x2F, 0}}));
  acc_VReadObjAllTrkSetSeqDataPtr(style_.ref(), 0, 0);
  EXPECT_EQ(reader().read(reader()), 960u);
  // The first read has taken the delta of 960, so the cursor already stands on the marker's status
  // byte. Moving it any further would make a restart from here miss the marker.
  const u8* before = reader().cursor;
  EXPECT_EQ(reader().read(reader()), 0u);
  EXPECT_EQ(reader().cursor, before);
  EXPECT_EQ(reader().cursor[0], 0xFF);
  EXPECT_EQ(reader().cursor[1], 0x06);
}

TEST_F(ReadObjectTest, SeekingToAKeyOnLeavesItButSeekingPastPlaysIt) {
  section(cat({varLen(480), {0x91, 62, 90}, varLen(960), {0xFF, 0x2F, 0}}));
  // The seek plays events strictly before its target. The note at 480 is not before 480, so it
  // stays pending and becomes the due event.
  acc_VReadObjAllTrkSetSeqDataPtr(style_.ref(), 0, 480);
  EXPECT_EQ(reader().lDueTime, 480u);
  EXPECT_TRUE(sent().empty());
  // One tick further and the note is before the target: it is played, and the delta after it gives
  // 480 + 960 = 1440.
  acc_VReadObjAllTrkSetSeqDataPtr(style_.ref(), 0, 481);
  EXPECT_EQ(sent().size(), 1u);
  EXPECT_EQ(reader().lDueTime, 1440u);
}

TEST_F(ReadObjectTest, SeekingOnwardPlaysWhatFallsBeforeTheTarget) {
  section(cat({{0x00, 0x91, 60, 100},
               varLen(480),
               {0x91, 62, 100},
               varLen(480),
               {0x91, 64, 100},
               varLen(480),
               {0xFF, 0x2F, 0}}));
  acc_VReadObjAllTrkSetSeqDataPtr(style_.ref(), 0, 0);
  // The seek to 0 left the first note unplayed, so this one sends the notes at 0 and 480. The note
  // at 960 is past the target of 500 and becomes due.
  acc_VReadObjSeekReadPtr(reader(), 500);
  EXPECT_EQ(sent().size(), 2u);
  EXPECT_EQ(reader().lDueTime, 960u);
  // The end of track stands at 1440, before the target, so the seek runs into it and leaves the
  // reader stopped.
  acc_VReadObjSeekReadPtr(reader(), 5000);
  EXPECT_EQ(reader().lDueTime, kAllOnes);
}

// The value in expect is the list of three successive deltas in engine ticks, where the sequence
// has a delta of one tick each time.
struct TimeBaseCase {
  const char* name;
  u16 timeBase;
  std::vector<u32> expect;
};

class ReadObjectTimeBase : public ReadObjectTest,
                           public testing::WithParamInterface<TimeBaseCase> {};

// The seek takes the first delta; the reads take the next two.
TEST_P(ReadObjectTimeBase, DeltasScaleWithTheirRemainders) {
  section(cat({varLen(1),
               {0xB1, 10, 1},
               varLen(1),
               {0xB1, 10, 2},
               varLen(1),
               {0xB1, 10, 3},
               varLen(1),
               {0xFF, 0x2F, 0}}),
          GetParam().timeBase);
  acc_VReadObjAllTrkSetSeqDataPtr(style_.ref(), 0, 0);
  // Counting starts at 0, so the due time after the seek equals the first scaled delta.
  std::vector<u32> deltas = {reader().lDueTime};
  for (int i = 0; i < 2; ++i) deltas.push_back(reader().read(reader()));
  EXPECT_EQ(deltas, GetParam().expect);
}

// A delta is scaled by 1920 / timeBase, and the remainder is carried into the next one. For base
// 1000: 1920 gives 1 with 920 left, 1920 + 920 = 2840 gives 2 with 840 left, and 1920 + 840 = 2760
// gives 2. Dropping the remainders would give 1, 1, 1 and let the sequence run ahead.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadObjectTimeBase,
    testing::Values(TimeBaseCase{.name = "engineBase", .timeBase = 1920, .expect = {1, 1, 1}},
                    TimeBaseCase{.name = "base480", .timeBase = 480, .expect = {4, 4, 4}},
                    TimeBaseCase{.name = "base1000", .timeBase = 1000, .expect = {1, 2, 2}}),
    [](const testing::TestParamInfo<TimeBaseCase>& info) { return std::string(info.param.name); });

TEST_F(ReadObjectTest, TempoEventGoesOutScaledByTheRevoiceTempo) {
  // The tempo bytes 07 A1 20 are 500000 microseconds per quarter note. With the state the fixture
  // leaves, the value goes out unchanged.
  section(cat({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, varLen(10), {0xFF, 0x2F, 0}}));
  acc_VReadObjAllTrkSetSeqDataPtr(style_.ref(), 0, 0);
  reader().read(reader());
  ASSERT_FALSE(hookdouble::recorder().tempos.empty());
  EXPECT_EQ(hookdouble::recorder().tempos.back(), 500000u);
}

// A body byte that looks like F7 used to end a skipped event early.
TEST_F(ReadObjectTest, SystemExclusiveIsSkippedByItsLength) {
  // The length 5 covers 43 F7 91 10 F7. Ending at the first F7 would leave 91 10 F7 to be taken
  // for a note on channel 1.
  section(cat({{0x00, 0xF0, 0x05, 0x43, 0xF7, 0x91, 0x10, 0xF7},
               varLen(0),
               {0x91, 64, 80},
               varLen(10),
               {0xFF, 0x2F, 0}}));
  acc_VReadObjAllTrkSetSeqDataPtr(style_.ref(), 0, 0);
  // A single read passes the exclusive and also plays the note, because the delta between them is
  // 0; it returns at the first delta that is not.
  EXPECT_EQ(reader().read(reader()), 10u);
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].data1, 64);
}

TEST_F(ReadObjectTest, PartParameterOfASectionSequenceReachesTheTrack) {
  // In the body, 01 selects the track and 50 is the value that must arrive in its state.
  section(cat({{0x00, 0xF0, 0x08, 0x43, 0x10, 0x4C, 0x08, 0x01, 0x11, 0x50, 0xF7},
               varLen(10),
               {0xFF, 0x2F, 0}}));
  acc_VReadObjAllTrkSetSeqDataPtr(style_.ref(), 0, 0);
  reader().read(reader());
  EXPECT_EQ(objectState.tracks[1].state[chrec::kDryLevel], 0x50);
}

TEST_F(ReadObjectTest, InjectedEventsAreCheckedAndLeaveTheReaderAsItWas) {
  section(cat({{0x00, 0x91, 60, 100}, varLen(480), {0xFF, 0x2F, 0}}));
  acc_VReadObjAllTrkSetSeqDataPtr(style_.ref(), 0, 0);
  // A copy of the whole reader, so the comparison at the end also catches a moved cursor or due
  // time.
  const ReadObject before = reader();
  // A note-on needs two data bytes; with one missing the event must be dropped without output.
  const u8 shortNote[2] = {0x91, 62};
  acc_LReadObjReadEventData1(shortNote, 2);
  EXPECT_TRUE(sent().empty());
  const u8 note[3] = {0x91, 62, 70};
  acc_LReadObjReadEventData1(note, 3);
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0], (hookdouble::ChannelMessage{0x90, 13, 62, 70, 16}));
  // An injected exclusive is given as plain bytes up to F7, without the length byte that follows
  // F0 in a sequence.
  const u8 sysex[4] = {0xF0, 0x43, 0x10, 0xF7};
  acc_LReadObjReadEventData1(sysex, 4);
  EXPECT_EQ(reader(), before);
}

}  // namespace
