#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/acc/internal/styleSetupLoad.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/stubModules.h"
#include "engine/acc/styleLoad.h"
#include "tests/engine/acc/engineFixture.h"
#include "tests/engine/acc/styleImageBuilder.h"

namespace {

using namespace styletest;
namespace hdr = fw::hdr;

class StyleSetupLoadTest : public enginetest::EngineTest {
 protected:
  // The loader leaves the OTS area to the OTS service (a stub), so an earlier load's
  // OTS records stay; each test starts from a blank area.
  void SetUp() override {
    enginetest::EngineTest::SetUp();
    const fw::StyleArea area = fw::acc_sLoadTempArea();
    std::fill(area.top, area.top + fw::kOtsAreaSize, 0);
  }
  // Loads a style whose setup part is `setup` followed by Main A, then `more` chunks.
  s32 loadWithSetup(Track setup, const Bytes& more = {}) {
    return load(cat({mthd(), setup.marker(0, "Main A").end(1920).chunkBytes(), more}));
  }
  static Bytes setupBlock() { return dataAt(hdrL(hdr::lISetupOfs), fw::kSetupBlockSize); }
  static Bytes channelRecord(u32 c) {
    return dataAt(hdrL(hdr::lISetupOfs) + 704 + 40 * (15 - c), 40);
  }
  static const u8* otsRecord(u32 n) { return fw::styleLoad.areaTop + 32 + 688 * n; }
  static Bytes otsArea() {
    return Bytes(fw::styleLoad.areaTop, fw::styleLoad.areaTop + fw::kStyleDataTop);
  }
};

// Guards the bank buffers: a program change takes the bank of its channel, and the
// setup end stores every channel's bank selection.
TEST_F(StyleSetupLoadTest, ProgramChangeTakesTheBankBuffers) {
  ASSERT_EQ(loadWithSetup(setupTrack()
                              .event(0, {0xB1, 0x00, 0x00})
                              .event(0, {0xB1, 0x20, 0x01})
                              .event(0, {0xC1, 0x05})
                              .event(0, {0xB3, 0x20, 0x08})),
            0);
  const Bytes one = channelRecord(1);
  EXPECT_EQ((Bytes{one[12], one[13], one[14]}), (Bytes{0, 1, 5}));
  EXPECT_EQ(channelRecord(3)[13], 8);
  EXPECT_EQ(channelRecord(9)[12], 127);
  EXPECT_EQ(channelRecord(0)[12], 0);
}

// Guards the channel-record layout: channel 10's record sits at 944 of the block.
TEST_F(StyleSetupLoadTest, DefaultRecordsInReverseChannelOrder) {
  ASSERT_EQ(loadWithSetup(setupTrack()), 0);
  const Bytes block = setupBlock();
  EXPECT_EQ(block[944 + 12], 127);
  EXPECT_EQ(block[704 + 12], 0);
  EXPECT_EQ(Bytes(block.begin(), block.begin() + 704), Bytes(704, 0xFF));
  EXPECT_EQ(channelRecord(0)[0], 100);
  EXPECT_EQ(channelRecord(0)[26], 54);
}

// Guards the reverb type: it clears its dependent parameters; inside Rvce it also
// marks the reverb block as changed.
TEST_F(StyleSetupLoadTest, ReverbTypeResetsItsParameters) {
  const Bytes reverbParam = {0x43, 0x10, 0x4C, 0x02, 0x01, 0x03, 0x20};
  const Bytes reverbType = {0x43, 0x10, 0x4C, 0x02, 0x01, 0x00, 0x01, 0x00};
  ASSERT_EQ(loadWithSetup(setupTrack().sysex(0, reverbParam).sysex(0, reverbType)), 0);
  const Bytes block = setupBlock();
  EXPECT_EQ(block[0], 0x01);
  EXPECT_EQ(block[1], 0x00);
  EXPECT_EQ(block[3], 0xFF);
  EXPECT_EQ(hdrL(hdr::hRvceChgFlg) & 0xFFFF, 0u);

  const Bytes rvce = chunk("Rvce", Track().sysex(0, reverbType).end().chunkBytes());
  ASSERT_EQ(loadWithSetup(setupTrack().sysex(0, reverbParam), rvce), 0);
  EXPECT_EQ(setupBlock()[3], 0xFF);
  EXPECT_EQ(fw::hdrHalf(fw::acc_sLoadHeader(), hdr::hRvceChgFlg), 0x0001);
}

// Guards the drum-setup list: only accepted addresses are appended.
TEST_F(StyleSetupLoadTest, DrumSetupListTakesAcceptedAddresses) {
  ASSERT_EQ(loadWithSetup(setupTrack()
                              .sysex(0, {0x43, 0x10, 0x4C, 0x32, 0x24, 0x00, 0x10})
                              .sysex(0, {0x43, 0x10, 0x4C, 0x30, 0x24, 0x00, 0x11})),
            0);
  EXPECT_EQ(dataAt(hdrL(hdr::lDSetupOfs), 11),
            (Bytes{0xF0, 0x08, 0x43, 0x10, 0x4C, 0x30, 0x24, 0x00, 0x11, 0xF7, 0xFF}));
}

// Guards the drum NRPN: data entry after a drum-instrument NRPN joins the list.
TEST_F(StyleSetupLoadTest, DrumNrpnJoinsTheList) {
  ASSERT_EQ(loadWithSetup(setupTrack()
                              .event(0, {0xB9, 99, 0x18})
                              .event(0, {0xB9, 98, 0x24})
                              .event(0, {0xB9, 6, 0x40})),
            0);
  EXPECT_EQ(dataAt(hdrL(hdr::lDSetupOfs), 10),
            (Bytes{0xB9, 0x63, 0x18, 0xB9, 0x62, 0x24, 0xB9, 0x06, 0x40, 0xFF}));
}

struct IgnoredCase {
  const char* name;
  Bytes message;
};

class StyleSetupPartRangeTest : public StyleSetupLoadTest,
                                public ::testing::WithParamInterface<IgnoredCase> {};

// Guards that part numbers above 15 in setup and revoice data change nothing,
// instead of landing before the channel records.
TEST_P(StyleSetupPartRangeTest, PartAbove15IsIgnored) {
  ASSERT_EQ(loadWithSetup(setupTrack()), 0);
  const Bytes plain = dataAt(fw::kStyleHeaderSize, hdrL(hdr::lDataSize) - fw::kStyleHeaderSize);
  ASSERT_EQ(loadWithSetup(setupTrack().sysex(0, GetParam().message)), 0);
  EXPECT_EQ(dataAt(fw::kStyleHeaderSize, hdrL(hdr::lDataSize) - fw::kStyleHeaderSize), plain);

  const Bytes emptyRvce = chunk("Rvce", Track().end().chunkBytes());
  ASSERT_EQ(loadWithSetup(setupTrack(), emptyRvce), 0);
  const Bytes rvcePlain = dataAt(fw::kStyleHeaderSize, hdrL(hdr::lDataSize) - fw::kStyleHeaderSize);
  const Bytes rvce = chunk("Rvce", Track().sysex(0, GetParam().message).end().chunkBytes());
  ASSERT_EQ(loadWithSetup(setupTrack(), rvce), 0);
  EXPECT_EQ(dataAt(fw::kStyleHeaderSize, hdrL(hdr::lDataSize) - fw::kStyleHeaderSize), rvcePlain);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, StyleSetupPartRangeTest,
    ::testing::Values(
        IgnoredCase{.name = "Part16", .message = {0x43, 0x10, 0x4C, 0x08, 0x10, 0x11, 0x55}},
        IgnoredCase{.name = "Part255", .message = {0x43, 0x10, 0x4C, 0x08, 0x7F, 0x73, 0x55}}),
    [](const auto& info) { return std::string(info.param.name); });

// Guards the revoice block: channel data go to its records, not the setup block.
TEST_F(StyleSetupLoadTest, RevoiceDataFillTheRevoiceBlock) {
  const Bytes rvce = chunk("Rvce", Track()
                                       .event(0, {0xB0, 7, 90})
                                       .sysex(0, {0x43, 0x10, 0x4C, 0x08, 0x00, 0x11, 0x33})
                                       .meta(0, 0x51, {0x00, 0x01, 0x00})
                                       .sysex(0, {0x43, 0x73, 0x01, 0x51, 0x05, 0x00, 0x00, 0x08, 0,
                                                  127, 127, 127, 127, 127, 127, 127})
                                       .end()
                                       .chunkBytes());
  ASSERT_EQ(loadWithSetup(setupTrack(), rvce), 0);
  const u32 ofs = hdrL(hdr::lRvceISetupOfs);
  ASSERT_NE(ofs, 0u);
  const Bytes record = dataAt(ofs + 40 * 15, 40);
  EXPECT_EQ(record[0], 90);
  EXPECT_EQ(record[7], 0x33);
  EXPECT_EQ(record[1], 0xFF);
  EXPECT_EQ(channelRecord(0)[0], 100);
  EXPECT_EQ(hdrL(hdr::lRvceTempo), 120000u);
  EXPECT_EQ(fw::hdrHalf(fw::acc_sLoadHeader(), hdr::hRvcePartOn), 0xFE00);
}

// Guards a second Rvce: it moves the earlier revoice drum list and extends it.
TEST_F(StyleSetupLoadTest, SecondRevoiceExtendsTheDrumList) {
  const Bytes drumA = {0x43, 0x10, 0x4C, 0x30, 0x24, 0x00, 0x01};
  const Bytes drumB = {0x43, 0x10, 0x4C, 0x31, 0x26, 0x01, 0x02};
  const Bytes rvces = cat({chunk("Rvce", Track().sysex(0, drumA).end().chunkBytes()),
                           chunk("Rvce", Track().sysex(0, drumB).end().chunkBytes())});
  ASSERT_EQ(loadWithSetup(setupTrack(), rvces), 0);
  EXPECT_EQ(dataAt(hdrL(hdr::lRvceDSetupOfs), 21),
            (Bytes{0xF0, 0x08, 0x43, 0x10, 0x4C, 0x30, 0x24, 0x00, 0x01, 0xF7, 0xF0,
                   0x08, 0x43, 0x10, 0x4C, 0x31, 0x26, 0x01, 0x02, 0xF7, 0xFF}));
}

// Guards the header values set by system-exclusive setup messages.
TEST_F(StyleSetupLoadTest, SetupMessagesFillTheHeader) {
  ASSERT_EQ(loadWithSetup(setupTrack()
                              .sysex(0, {0x43, 0x76, 0x1A, 0x10, 1, 0, 1, 0, 0, 0, 0, 1})
                              .sysex(0, {0x43, 0x73, 0x01, 0x51, 0x05, 0x00, 0x02, 0x02, 1, 1})
                              .sysex(0, {0x43, 0x73, 0x01, 0x52, 0x33, 0x04, 0x61, 0x00, 0x22})
                              .sysex(0, {0x43, 0x73, 0x39, 0x11, 0x00, 0x46, 0x50})
                              .sysex(0, {0x43, 0x10, 0x4C, 0x0A, 0x05, 0x60, 0x12})),
            0);
  EXPECT_EQ(fw::hdrHalf(fw::acc_sLoadHeader(), hdr::hSmallPartOn), 0x8500);
  EXPECT_EQ(fw::hdrHalf(fw::acc_sLoadHeader(), hdr::hPitchShiftOn), 0x0300);
  EXPECT_EQ(hdrB(hdr::bFmVoiceDetune + 4), 0x22);
  EXPECT_EQ(hdrB(hdr::bStyleVolume), 0x50);
  EXPECT_EQ(hdrB(hdr::bElmVolCtrl + 5), 0x12);
}

// Guards that the same volume message lands in the OTS part block inside OTSc and
// in the setup block's channel record in the setup part.
TEST_F(StyleSetupLoadTest, OtsDataFillTheOtsRecord) {
  const Bytes ots = otsContainer(
      {Track().event(0, {0xB0, 7, 77}).event(0, {0xC1, 9}), Track().event(0, {0xB2, 10, 20})});
  ASSERT_EQ(loadWithSetup(setupTrack().event(0, {0xB0, 7, 66}), ots), 0);
  EXPECT_EQ(otsRecord(0)[60 + 17], 77);
  EXPECT_EQ(otsRecord(0)[120 + 7], 9);
  EXPECT_EQ(otsRecord(1)[240 + 26], 20);
  EXPECT_EQ(channelRecord(0)[0], 66);
  EXPECT_EQ(fw::stubState.loadedOtsBits, 0x03);
}

// Guards the OTS number: a fifth MTrk inside one OTSc stores nothing (there are four
// records before the style header).
TEST_F(StyleSetupLoadTest, FifthOtsTrackChangesNothing) {
  const Track volume = Track().event(0, {0xB0, 7, 55});
  ASSERT_EQ(loadWithSetup(setupTrack(), otsContainer({volume, volume, volume, volume})), 0);
  const Bytes four = otsArea();
  ASSERT_EQ(loadWithSetup(setupTrack(), otsContainer({volume, volume, volume, volume, volume})), 0);
  EXPECT_EQ(otsArea(), four);
}

// Guards that OTS part numbers are checked before their block address is used: part
// parameters and switches for parts above 3 store nothing.
TEST_F(StyleSetupLoadTest, OtsPartAbove3StoresNothing) {
  ASSERT_EQ(loadWithSetup(setupTrack(), otsContainer({Track()})), 0);
  const Bytes plain = otsArea();
  const Track outOfRange = Track()
                               .sysex(0, {0x43, 0x10, 0x4C, 0x08, 0x04, 0x0C, 0x55})
                               .sysex(0, {0x43, 0x10, 0x4C, 0x0A, 0x09, 0x42, 0x55})
                               .sysex(0, {0x43, 0x10, 0x4C, 0x03, 0x05, 0x00, 0x01, 0x02})
                               .sysex(0, {0x43, 0x73, 0x01, 0x50, 0x08, 0x04, 0x07, 0x55})
                               .event(0, {0xB5, 7, 0x55});
  ASSERT_EQ(loadWithSetup(setupTrack(), otsContainer({outOfRange})), 0);
  EXPECT_EQ(otsArea(), plain);
}

// Guards the OTS data-entry rules (RPN and NRPN) and the organ footage.
TEST_F(StyleSetupLoadTest, OtsParameterSelection) {
  Bytes footage = {0x43, 0x73, 0x01, 0x06, 0x0B, 0x00, 0x00, 0x01, 0x06, 0x02};
  for (u8 i = 0; i < 17; ++i) footage.push_back(i);
  const Track data = Track()
                         .event(0, {0xB3, 101, 0})
                         .event(0, {0xB3, 100, 0})
                         .event(0, {0xB3, 6, 12})
                         .event(0, {0xB3, 99, 1})
                         .event(0, {0xB3, 98, 0x66})
                         .event(0, {0xB3, 6, 44})
                         .sysex(0, footage)
                         .sysex(0, {0x43, 0x10, 0x4C, 0x08, 0x01, 0x05, 0x01});
  ASSERT_EQ(loadWithSetup(setupTrack(), otsContainer({data})), 0);
  EXPECT_EQ(otsRecord(0)[180 + 32], 12);
  EXPECT_EQ(otsRecord(0)[180 + 9], 44);
  EXPECT_EQ(Bytes(otsRecord(0) + 666 + 4, otsRecord(0) + 666 + 21),
            Bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
  EXPECT_EQ(otsRecord(0)[120 + 15], 0);
}

struct StoredPathCase {
  const char* name;
  u32 length;
  u8 form;  // 1 absolute, 3 relative
  bool stored;
};

class StyleOtsPathTest : public StyleSetupLoadTest,
                         public ::testing::WithParamInterface<StoredPathCase> {};

// Guards the phrase-pad path: a path that fits the OTS meta limit is stored padded
// with zeros, in either form; a longer one is skipped whole.
TEST_P(StyleOtsPathTest, PhrasePadPath) {
  const std::string path(GetParam().length, 'p');
  const Track track = Track().meta(0, 0x7F, cat({{0x43, 0x73, 0x0C, GetParam().form}, text(path)}));
  ASSERT_EQ(loadWithSetup(setupTrack(), otsContainer({track})), 0);
  const Bytes field(otsRecord(0) + 344, otsRecord(0) + 600);
  Bytes expected(256, 0);
  if (GetParam().stored) std::fill(expected.begin(), expected.begin() + GetParam().length, 'p');
  EXPECT_EQ(field, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, StyleOtsPathTest,
    ::testing::Values(StoredPathCase{.name = "Short", .length = 200, .form = 1, .stored = true},
                      StoredPathCase{.name = "TooLong", .length = 300, .form = 1, .stored = false},
                      StoredPathCase{.name = "Relative", .length = 200, .form = 3, .stored = true},
                      StoredPathCase{
                          .name = "RelativeTooLong", .length = 300, .form = 3, .stored = false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
