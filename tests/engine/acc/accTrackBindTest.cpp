/*
 * Checks how tracks are bound to chord table records, and how controller values and setup data
 * then travel through a bound track. TrackBindTest writes records into a fake style, either as a
 * section's block or as single track records, and binds section 0 from them. The word returned by
 * bindSection0 has one bit for each part that received a record, numbered by part and not by
 * track. The derived fixtures start from there: one sends controllers through a bound track and
 * reads the recorder, the other resets the setup records that the tracks point to.
 */
#include "engine/acc/accTrackBind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/acc/accPlayObject.h"
#include "engine/acc/accTrackChord.h"
#include "engine/acc/accTrackObject.h"
#include "tests/engine/acc/ctabRecordBuilder.h"
#include "tests/engine/acc/engineFixture.h"
#include "tests/engine/acc/fakeStyle.h"

namespace {

using namespace fw;
using enginetest::CtabBytes;
using enginetest::ctabRecord;
using enginetest::FakeStyle;

class TrackBindTest : public enginetest::EngineTest {
 protected:
  // Section 0's block: the records one after the other, then 0xFF.
  void placeBlock(const std::vector<CtabBytes>& records) {
    // Records lie back to back without padding, because the walk finds the next one from the end
    // of the last; the 0xFF stands where another record's id would be.
    u32 ofs = kBlockOfs;
    for (const CtabBytes& r : records) {
      style_.place(ofs, r.data(), static_cast<u32>(r.size()));
      ofs += static_cast<u32>(r.size());
    }
    const u8 end = 0xFF;
    style_.place(ofs, &end, 1);
    style_.wr32(hdr::lSectCtabOfs, kBlockOfs);
  }
  void placeTrackRecord(u32 t, const CtabBytes& record, u32 ofs) {
    style_.place(ofs, record.data(), static_cast<u32>(record.size()));
    // Four bytes for each track, indexed by channel.
    style_.wr32(hdr::lTrkCtabOfs + 4 * t, ofs);
  }
  u16 bindSection0() {
    // Starts with all bits set, so a bit missing from the result shows that the call cleared it
    // and did not merely leave it alone.
    u16 flags = 0xFFFF;
    acc_VTrkObjAllTrkSetCtabDataPtr(style_.ref(), 0, flags);
    return flags;
  }

  static constexpr u32 kBlockOfs = FakeStyle::kDataStart;
  FakeStyle style_;
};

TEST_F(TrackBindTest, SectionWithoutChordTablesTakesTheBuiltInRecords) {
  // Bits 8 to 14, the same numbers as the tracks bound below.
  EXPECT_EQ(bindSection0(), 0x7F00);
  for (u32 t = 0; t < 16; ++t) {
    EXPECT_EQ(objectState.tracks[t].ctab != nullptr, t >= 8 && t <= 14) << t;
  }
  // The parts array starts at part 8, so part 10 is entry 2.
  EXPECT_EQ(objectState.tracks[10].part, &objectState.parts[2]);
  EXPECT_EQ(objectState.tracks[10].bassZones, 7);  // the bass record follows the bass chord
  // The built-in records bind their tracks but do not let them play: under all twelve roots the
  // tracks stay off.
  for (u8 root = 0; root < 12; ++root) {
    acc_VTrkObjAllTrkSetChord(makeChordWord(root, 0, root, 0));
    for (u32 t = 8; t <= 14; ++t) EXPECT_EQ(objectState.tracks[t].off, kTrackOff) << t;
  }
}

TEST_F(TrackBindTest, BlockRecordsBindTheirChannelsUpToSixteenAndStopAtAnotherId) {
  std::vector<CtabBytes> records;
  // The parts run from 8 to 15 twice, so records 0 to 7 alone are enough to set the whole upper
  // byte.
  for (u8 t = 0; t < 17; ++t) records.push_back(ctabRecord({.trkNo = t, .part = u8(8 + t % 8)}));
  records[3][0] = 'X';  // ends the walk: channels 3 and up stay unbound
  placeBlock(records);
  // Records 0 to 2 carry parts 8, 9 and 10, which gives bits 8 to 10.
  EXPECT_EQ(bindSection0(), 0x0700);
  EXPECT_NE(objectState.tracks[2].ctab, nullptr);
  EXPECT_EQ(objectState.tracks[3].ctab, nullptr);

  records[3][0] = 'C';
  // If this record were read, track 0 would end up on part 15; the check for part 8 below shows
  // that the walk stopped before it.
  records[16] = ctabRecord({.trkNo = 0, .part = 15});  // past the sixteenth: not read
  placeBlock(records);
  EXPECT_EQ(bindSection0(), 0xFF00);
  EXPECT_EQ(objectState.tracks[0].ctab[ctab::kPart], 8);
  EXPECT_NE(objectState.tracks[15].ctab, nullptr);
}

TEST_F(TrackBindTest, TrackRecordOfAnotherChannelLeavesTheTrackUnboundAndTaken) {
  // The entry for track 4 leads to a record that names channel 5. The entry still claims track 4,
  // so the matching record in the block is not used as a fallback, and only part 10 of track 6 is
  // reported.
  placeTrackRecord(4, ctabRecord({.trkNo = 5, .part = 12}), kBlockOfs + 1500);
  placeBlock({ctabRecord({.trkNo = 4, .part = 11}), ctabRecord({.trkNo = 6, .part = 10})});
  EXPECT_EQ(bindSection0(), 1u << 10);
  EXPECT_EQ(objectState.tracks[4].ctab, nullptr);
  EXPECT_NE(objectState.tracks[6].ctab, nullptr);
}

TEST_F(TrackBindTest, GeneratorCountFollowsTheRecordLength) {
  CtabBytes record = ctabRecord({.ngen = 2, .ngenLength = 3});
  enginetest::bindTrack(0, record);
  EXPECT_EQ(objectState.tracks[0].ngenCount, 4);
  // The length counts in units of 80 ticks: 3 * 80 = 240.
  EXPECT_EQ(objectState.tracks[0].ngenGate, 240);
  // Byte 7 is the low byte of the record's length. The note and velocity pairs start at byte 57,
  // and a length of 53 behind the eight header bytes ends the record at 61, which leaves room for
  // 2 pairs.
  record[7] = 53;  // two pairs
  enginetest::bindTrack(0, record);
  EXPECT_EQ(objectState.tracks[0].ngenCount, 2);
  record[7] = 200;  // a length past the record never counts more than four notes
  enginetest::bindTrack(0, record);
  EXPECT_EQ(objectState.tracks[0].ngenCount, 4);
  // Resetting the generator with only rests and silent notes keeps the count.
  objectState.tracks[0].ngenCount = 2;
  record[7] = 57;
  // These are the note bytes of the four pairs. At 200 none of them can be played, so the reset
  // finds nothing to take over and the count of 2 set above survives.
  record[57] = record[59] = record[61] = record[63] = 200;
  acc_VTrkObjResetCtabNgen(record.data());
  EXPECT_EQ(objectState.tracks[0].ngenCount, 2);
}

class ControllerPathTest : public TrackBindTest {
 protected:
  void SetUp() override {
    TrackBindTest::SetUp();
    acc_sPlayObject.bPlayFlg = kOn;
    record_ = ctabRecord({.trkNo = 2, .part = 13});
    enginetest::bindTrack(2, record_);
    acc_VTrkObjAllTrkSetChord(makeChordWord(0, 0, 0, 0));
    // Clears what binding and the chord have sent, so the tests see the output of their own calls
    // alone.
    hookdouble::reset();
  }
  static std::vector<hookdouble::ChannelMessage>& sent() {
    return hookdouble::recorder().channelMessages;
  }
  TrackObject& track() { return objectState.tracks[2]; }
  CtabBytes record_{};
};

TEST_F(ControllerPathTest, DataEntryFollowsTheSelection) {
  // Data entry has no target of its own; it goes to the parameter selected last. RPN 0/3 is not
  // one the track handles, so the value is dropped.
  acc_VTrkObjSetRpnMsb(2, 0);
  acc_VTrkObjSetRpnLsb(2, 3);
  acc_VTrkObjSetDataEntryMsb(2, 10);  // RPN 0/3: nothing
  EXPECT_TRUE(sent().empty());

  acc_VTrkObjSetNrpnMsb(2, 1);
  acc_VTrkObjSetNrpnLsb(2, 8);
  // Selecting an NRPN puts the RPN selection to 127, the null value, so that the two can not both
  // be active.
  EXPECT_EQ(track().state[chrec::kRpnMsb], 127);
  acc_VTrkObjSetDataEntryMsb(2, 70);
  // Three messages for one value, the last being controller 6, data entry, with the value itself.
  ASSERT_EQ(sent().size(), 3u);
  EXPECT_EQ(sent()[2], (hookdouble::ChannelMessage{0xB0, 13, 6, 70, 0}));
  EXPECT_EQ(track().state[chrec::kVibRate], 70);

  acc_VTrkObjSetRpnLsb(2, 0);  // clears the NRPN selection
  sent().clear();
  acc_VTrkObjSetDataEntryMsb(2, 71);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(track().state[chrec::kVibRate], 70);
}

TEST_F(ControllerPathTest, PendingSetupGoesOutInsteadOfTheSingleValue) {
  acc_VTrkObjSetVol(2, 90);
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0], (hookdouble::ChannelMessage{0xB0, 13, 7, 90, 0}));
  sent().clear();
  // With the setup still owed, the first controller triggers the whole of it. The new volume is
  // stored before that, so 80 goes out as part of the setup, and the flag is cleared so that it is
  // sent once.
  track().setupPending = kOn;
  acc_VTrkObjSetVol(2, 80);
  EXPECT_GT(sent().size(), 20u);
  EXPECT_EQ(sent()[0], (hookdouble::ChannelMessage{0xB0, 13, 11, 127, 0}));
  EXPECT_EQ(sent()[1], (hookdouble::ChannelMessage{0xB0, 13, 7, 80, 0}));
  EXPECT_EQ(track().setupPending, 0);
}

TEST_F(ControllerPathTest, SilentTrackStoresButSendsNothing) {
  track().off = kTrackOff;
  acc_VTrkObjSetPan(2, 20);
  acc_VTrkObjSetPrgChg(2, 5);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(track().state[chrec::kPan], 20);
  EXPECT_EQ(track().state[chrec::kProgram], 5);
  // The output hook is called once for each setter even though the track is silent.
  EXPECT_EQ(hookdouble::recorder().onEventOutputCount, 2u);
}

TEST_F(ControllerPathTest, InitialDataGoesOnceToEachPartChannel) {
  // Tracks 2 and 7 now share part 13. The setup belongs to the part, so sending it for both tracks
  // would repeat it; the volume controller, number 7, serves as the one to count.
  CtabBytes second = ctabRecord({.trkNo = 7, .part = 13});
  enginetest::bindTrack(7, second);
  acc_VTrkObjAllTrkSetChord(makeChordWord(0, 0, 0, 0));
  acc_VTrkObjAllTrkSendInitData();
  u32 volumes = 0;
  for (const auto& m : sent()) volumes += m.kind == 0xB0 && m.data1 == 7 ? 1 : 0;
  EXPECT_EQ(volumes, 1u);
}

class SetupResetTest : public TrackBindTest {
 protected:
  void SetUp() override {
    TrackBindTest::SetUp();
    // 0x55 marks bytes as loaded from the style, so a later overwrite can be told from an
    // untouched record.
    const std::vector<u8> loaded(kSetupBlockSize, 0x55);
    style_.place(kSetupOfs, loaded.data(), kSetupBlockSize);
    style_.wr32(hdr::lISetupOfs, kSetupOfs);
    style_.makePlaying();
  }
  u8* record(u32 channel) {
    // The records are stored from the highest channel down: channel 15 is at the start and channel
    // 0 is fifteen records further on.
    return style_.header() + kSetupOfs + kSetupChannelRecordOfs +
           kSetupChannelRecordSize * (15 - channel);
  }
  static const ChannelRecord& defaults(u32 channel) {
    // Channel 9 is the rhythm channel and has defaults of its own.
    return channel == 9 ? acc_stDefaultRhythmTrkData : acc_stDefaultNormalTrkData;
  }
  static constexpr u32 kSetupOfs = FakeStyle::kDataStart;
};

TEST_F(SetupResetTest, DefaultsAreWrittenIntoTheLoadedRecords) {
  // Channel 15's record is the first in memory, so its address serves as the base for the whole
  // table.
  acc_VTrkObjAllTrkSetInitDataPtr(record(15));
  my_acc_VTrkObjResetSetupData();
  for (u32 c = 0; c < 16; ++c) {
    EXPECT_TRUE(std::equal(defaults(c).begin(), defaults(c).end(), record(c))) << c;
    // The reset writes through the pointers without moving them. Tracks c and 16 + c share one
    // record, so both must still point into the style.
    EXPECT_EQ(objectState.tracks[c].initData, record(c)) << c;
    EXPECT_EQ(objectState.tracks[16 + c].initData, record(c)) << c;
  }
}

TEST_F(SetupResetTest, TracksOnTheDefaultsLeaveTheStyleAlone) {
  // With no setup given, the tracks point at the built-in defaults. The reset must then neither
  // write to the style nor turn the pointers towards it.
  acc_VTrkObjAllTrkSetInitDataPtr(nullptr);
  my_acc_VTrkObjResetSetupData();
  for (u32 c = 0; c < 16; ++c) {
    EXPECT_TRUE(std::all_of(record(c), record(c) + kSetupChannelRecordSize, [](u8 b) {
      return b == 0x55;
    })) << c;
    EXPECT_EQ(objectState.tracks[c].initData, defaults(c).data()) << c;
  }
}

}  // namespace
