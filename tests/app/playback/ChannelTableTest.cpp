/*
 * Checks how CCtabTrk edits a 65-byte channel record, along with the record helpers and the table
 * builder CQlf. The track tests start from a default record, change bytes by offset, attach a
 * track and read the result from the same bytes. A track has two sides, the attached record and
 * its own copy, so byte edits meant for both must come before the attach. Later ones reach only
 * the record.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "app/playback/Quenta4AcmpWrapper.h"
#include "app/playback/ctab/CQlf.h"
#include "app/playback/ctab/ctabRecord.h"
#include "engine/acc/engineReset.h"

namespace {

using Record = std::array<u8, 65>;
using namespace ctabRecord;

// A track object over the built-in record of source track 10, held by the test: edits
// reach the test's bytes, and the engine finds no track of its own that uses them.
class TrackRecord : public testing::Test {
 protected:
  // The engine is reset before the wrapper is set up. A fatal failure here keeps the test body
  // from running on an empty record.
  void SetUp() override {
    fw::eng_VResetModules();
    gQuenta4AcmpWrapper.initMyQuenta4();
    ASSERT_EQ(CCtabTrk::getDefaultRecord(10, record_.data()), kOk);
  }
  // Frees the track made by an earlier call, so a reference kept from that call is no longer
  // valid. The track writes through a pointer into record_, where the tests read its edits.
  CCtabTrk& attached(u8 level = 2) {
    trk_ = std::make_unique<CCtabTrk>(level);
    trk_->attach(record_.data(), false);
    return *trk_;
  }
  u8 zoneField(int zone, int field) const { return record_[zoneByte(zone, field)]; }

  Record record_{};
  // Being declared after record_, the track is destroyed first, so the bytes it points into
  // outlive it.
  std::unique_ptr<CCtabTrk> trk_;
};

struct SplitCase {
  int code;
  u8 lower;
  u8 upper;
  u8 value;
  u8 stored;
};

class TrackSplits : public TrackRecord, public testing::WithParamInterface<SplitCase> {};

TEST_P(TrackSplits, SplitPointsKeepElevenNotesApart) {
  const SplitCase c = GetParam();
  record_[kLowerSplit] = c.lower;
  record_[kUpperSplit] = c.upper;
  CCtabTrk& trk = attached();
  ASSERT_EQ(trk.setParam(c.code, 0, {c.value}, {}), kOk);
  EXPECT_EQ(record_[c.code == CCtabTrk::LowerSplit ? kLowerSplit : kUpperSplit], c.stored);
  EXPECT_TRUE(CCtabTrk::isSameRecord(record_.data(), trk.copy()));
}

// The limit is the other split point moved by 11: 120 is cut to 127 - 11 = 116, 5 is raised to 0 +
// 11 = 11, and 110 is cut to 115 - 11 = 104.
INSTANTIATE_TEST_SUITE_P(Cases, TrackSplits,
                         testing::Values(SplitCase{CCtabTrk::LowerSplit, 0, 127, 120, 116},
                                         SplitCase{CCtabTrk::UpperSplit, 0, 127, 5, 11},
                                         SplitCase{CCtabTrk::LowerSplit, 0, 115, 110, 104}));

struct NttCase {
  u8 level;
  u8 ntr;
  int code;
  u8 value;
  u8 stored;
};

class TrackNtt : public TrackRecord, public testing::WithParamInterface<NttCase> {};

TEST_P(TrackNtt, TransposeTypeFollowsTheRuleAndTheLevel) {
  const NttCase c = GetParam();
  record_[zoneByte(1, kNtr)] = c.ntr;
  // None of the expected results is 0, so a call that stored nothing would show up.
  record_[zoneByte(1, kNttBass)] = 0;
  CCtabTrk& trk = attached(c.level);
  ASSERT_EQ(trk.setValue(c.code, 1, c.value), kOk);
  EXPECT_EQ(zoneField(1, kNttBass), c.stored);
  EXPECT_EQ(trk.copy()[zoneByte(1, kNttBass)], c.stored);
}

// With rule 2, type 7 is stored as 2. In the combined byte, bit 7 is kept and the low seven bits
// are checked against the level: level 0 passes 5 but turns 6 into 0, giving 0x80, while level 2
// passes 6 and turns 11 (0x8B) into 0.
INSTANTIATE_TEST_SUITE_P(Cases, TrackNtt,
                         testing::Values(NttCase{2, 2, CCtabTrk::Ntt, 7, 2},
                                         NttCase{0, 0, CCtabTrk::NttBass, 0x85, 0x85},
                                         NttCase{0, 0, CCtabTrk::NttBass, 0x86, 0x80},
                                         NttCase{2, 0, CCtabTrk::NttBass, 0x86, 0x86},
                                         NttCase{2, 0, CCtabTrk::NttBass, 0x8B, 0x80}));

TEST_F(TrackRecord, ValuesAreClampedAndIndexesChecked) {
  CCtabTrk& trk = attached();
  // A value out of range is moved to the limit and still answers kOk: 3 becomes 11, 200 becomes
  // 128 and 5000 becomes 2376. A wrong index or number of values is refused.
  EXPECT_EQ(trk.setParam(CCtabTrk::OutCh, 0, {3}, {}), kOk);
  EXPECT_EQ(record_[kOutCh], 11);
  EXPECT_EQ(trk.setParam(CCtabTrk::NgenNote, 0, {200}, {}), kOk);
  EXPECT_EQ(record_[kNgenNotes], 128);
  EXPECT_EQ(trk.setParam(CCtabTrk::NgenNote, 4, {1}, {}), failStep(CCtabTrk::kBadIndex));
  EXPECT_EQ(trk.setParam(CCtabTrk::NgenVelo, 4, {1}, {}), failStep(CCtabTrk::kBadIndex));
  EXPECT_EQ(trk.setParam(CCtabTrk::NgenLength, 0, {}, {5000}), kOk);
  EXPECT_EQ(getWord(record_.data(), kNgenLength), 2376);
  EXPECT_EQ(trk.setParam(CCtabTrk::Ntr, 0, {1, 2}, {}), failStep(CCtabTrk::kValueCount));

  // The record pads the name with spaces to eight characters, while the length read back counts
  // only the two that were set.
  EXPECT_EQ(trk.setParam(CCtabTrk::TrkName, 0, {'A', 'b'}, {}), kOk);
  char read[8];
  int length = 0;
  ASSERT_EQ(trk.getTrkName(read, &length, true), kOk);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record_.data() + kName), 8), "Ab      ");

  // Codes past the generic table answer with empty lists, the NTT-bass byte included.
  record_[zoneByte(0, kNttBass)] = 0x85;
  for (int code : {30, static_cast<int>(CCtabTrk::NttBass), static_cast<int>(CCtabTrk::Preset)}) {
    // Both lists start with one element, so finding them empty shows that the call cleared them.
    std::vector<u8> bytes{1};
    std::vector<u16> words{1};
    EXPECT_EQ(trk.getParam(code, 0, bytes, words), kOk) << code;
    EXPECT_TRUE(bytes.empty() && words.empty()) << code;
  }
  u8 whole = 0;
  EXPECT_EQ(trk.getNttBass(0, &whole), kOk);
  EXPECT_EQ(whole, 0x85);
  const Record before = record_;
  EXPECT_EQ(trk.setParam(30, 0, {5}, {}), kOk);
  EXPECT_EQ(record_, before);
}

TEST_F(TrackRecord, WriteModeChoosesTheSide) {
  CCtabTrk& trk = attached();
  trk.setWriteMode(CCtabTrk::kWriteRecordOnly);
  ASSERT_EQ(trk.setValue(CCtabTrk::HighKey, 2, 9), kOk);
  EXPECT_EQ(zoneField(2, kHighKey), 9);
  EXPECT_NE(trk.copy()[zoneByte(2, kHighKey)], 9);
  CCtabTrk detached(2);
  EXPECT_EQ(detached.setValue(CCtabTrk::HighKey, 2, 9), failStep(CCtabTrk::kNoRecord));
  u8 out = 0;
  // The null output is what gets reported here, although zone 3 is also outside the range 0 to 2.
  EXPECT_EQ(trk.getValue(CCtabTrk::HighKey, 3, nullptr), failStep(CCtabTrk::kBadArgument));
  EXPECT_EQ(trk.getNtr(3, &out), failStep(CCtabTrk::kBadIndex));
}

TEST_F(TrackRecord, LevelOneKeepsOneZoneWithoutGuitarOrControllerGeneration) {
  record_[zoneByte(1, kNtr)] = 2;
  record_[zoneByte(1, kNttBass)] = 5;
  record_[kLowerSplit] = 40;
  record_[kUpperSplit] = 80;
  record_[kAppendRoot] = 1;
  record_[kNgenCC] = 1;
  // The copy taken here still holds the values set above, and level 2 restores the record from it
  // at the end.
  CCtabTrk& trk = attached();
  ASSERT_EQ(trk.setLevel(1), kOk);
  for (int z = 0; z < 3; ++z) {
    EXPECT_EQ(zoneField(z, kNtr), 0) << z;
    EXPECT_EQ(zoneField(z, kNttBass), 1) << z;
  }
  EXPECT_EQ(record_[kLowerSplit], 0);
  EXPECT_EQ(record_[kUpperSplit], 127);
  EXPECT_EQ(record_[kAppendRoot], 0);
  EXPECT_EQ(record_[kNgenCC], 0);
  // Level 2 puts the engine record back from the copy.
  ASSERT_EQ(trk.setLevel(2), kOk);
  EXPECT_EQ(zoneField(1, kNtr), 2);
  EXPECT_EQ(record_[kLowerSplit], 40);
}

TEST_F(TrackRecord, LevelZeroRenumbersTransposeTypes) {
  record_[zoneByte(1, kNttBass)] = 0x81;
  CCtabTrk& trk = attached();
  ASSERT_EQ(trk.setLevel(0), kOk);
  EXPECT_EQ(zoneField(1, kNttBass), 0x81);
  record_[zoneByte(1, kNttBass)] = 7;
  // A level change works from the copy, so the new type 7 has to be put there too before level 0
  // can turn it into 3.
  trk.setCopy(record_.data());
  ASSERT_EQ(trk.setLevel(0), kOk);
  EXPECT_EQ(zoneField(1, kNttBass), 3);
}

TEST_F(TrackRecord, AlignBassGivesOnlyTheUncoveredZones) {
  // Split 20 leaves zone 0 some keys, while an upper split of 127 leaves zone 2 none. Only zone 2
  // therefore takes over the bass bit of zone 1, and its 0x01 becomes 0x81.
  record_[kLowerSplit] = 20;
  record_[kUpperSplit] = 127;
  for (int z = 0; z < 3; ++z) record_[zoneByte(z, kNttBass)] = 0x01;
  record_[zoneByte(1, kNttBass)] = 0x81;
  CCtabTrk& trk = attached();
  ASSERT_EQ(trk.alignBass(), kOk);
  EXPECT_EQ(zoneField(0, kNttBass), 0x01);
  EXPECT_EQ(zoneField(2, kNttBass), 0x81);
  CCtabTrk detached(2);
  EXPECT_EQ(detached.alignBass(), 0x880000011u);
}

TEST_F(TrackRecord, BlocksRoundTripAndInitialRecordsCheckTheTrack) {
  CCtabTrk& trk = attached();
  std::array<u8, 35> kind1{};
  ASSERT_EQ(trk.getBlock(1, kind1.data()), kOk);
  const Record before = record_;
  ASSERT_EQ(trk.setBlock(1, kind1.data()), kOk);
  EXPECT_EQ(record_, before);

  std::array<u8, 12> kind5{};
  std::array<u8, 6> kind2{};
  std::array<u8, 6> kind4{};
  trk.getBlock(5, kind5.data());
  trk.getBlock(2, kind2.data());
  trk.getBlock(4, kind4.data());
  // Block 5 is block 2 followed by block 4, 6 + 6 = 12 bytes.
  EXPECT_TRUE(std::equal(kind2.begin(), kind2.end(), kind5.begin()));
  EXPECT_TRUE(std::equal(kind4.begin(), kind4.end(), kind5.begin() + 6));

  Record out;
  // The fill value shows that the refused index 16 leaves the output untouched.
  out.fill(0xEE);
  EXPECT_EQ(CCtabTrk::getInitialRecord(16, out.data()), 0x880000021u);
  EXPECT_EQ(out[0], 0xEE);
  ASSERT_EQ(CCtabTrk::getInitialRecord(3, out.data()), kOk);
  EXPECT_EQ(out[kUpperSplit], 127);
  EXPECT_EQ(out[kNgenNotes], 128);
  EXPECT_EQ(Quenta4AcmpWrapper::getDefaultCtb2(16), nullptr);
}

TEST(RecordHelpers, NamesAreCutAndEntriesChecked) {
  Record record{};
  setName(record.data(), "LongerThanEight", 15);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record.data() + kName), 8), "LongerTh");
  EXPECT_EQ(record[kOutCh], 0);
  setNgenNote(record.data(), 4, 60);
  setNgenVelo(record.data(), 4, 60);
  // Comparing the whole record shows that entry 4 of the note and velocity settings is ignored and
  // not written elsewhere.
  EXPECT_EQ(record, (Record{[] {
              Record r{};
              std::memcpy(r.data() + kName, "LongerTh", 8);
              return r;
            }()}));
}

TEST(ChannelTables, BuildWithoutStyleFailsAtTheFirstBlock) {
  fw::eng_VResetModules();
  gQuenta4AcmpWrapper.initMyQuenta4();
  CQlf qlf;
  EXPECT_EQ(qlf.build(1, false), 0x880000011u);
  EXPECT_EQ(qlf.tableCount(), 0u);
  int index = 5;
  EXPECT_EQ(qlf.getSectionCtabIndex(21, &index), failStep(CQlf::kSection));
  EXPECT_EQ(index, -1);
  EXPECT_EQ(qlf.setSectionCtab(3, 0), failStep(CQlf::kIndex));
}

}  // namespace
