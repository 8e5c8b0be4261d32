/*
 * Checks how CSetupData keeps TQ parameters, which are addressed by a high, mid and low byte, and
 * drum NRPNs that end up in the same address space. The fixture tests replay setup_song.mid
 * through feedSong; the others feed a state built on the spot with updateTqMulti1 (one data byte),
 * updateTqMulti2 (two data bytes) and updateCtrl. Results are read back mainly through getTqPrm,
 * where 255 means the field is unset or the address is not kept. Message order matters in several
 * tests, because a type, connection or program message changes what earlier or later bytes do.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mixer/CSetupData.h"
#include "tests/core/mixer/setupSongFeeder.h"

namespace {

// The designated initializers in the case list must follow this member order. An expect of 255
// covers both a field left unset and an address the state does not keep.
struct TqPrmCase {
  const char* name;
  u8 high;
  u8 mid;
  u8 low;
  u8 expect;
};

class SongTqPrmTest : public ::testing::TestWithParam<TqPrmCase> {
 protected:
  // Runs before each case, so the whole song is replayed into a fresh state and no case can affect
  // another.
  void SetUp() override { setup_test::feedSong("setup_song.mid", song); }
  // Fields the song leaves alone keep their TQ-on value, which is why part 5 reads volume 100
  // although no message sets it.
  CSetupData song{true};
};

// What the fixture song's TQ messages and drum NRPNs left at each address.
TEST_P(SongTqPrmTest, StoredValueByAddress) {
  const TqPrmCase& c = GetParam();
  EXPECT_EQ(song.getTqPrm(c.high, c.mid, c.low), c.expect);
}

// A drum address has 48 plus the drum setup as high byte and the note as mid byte, so setup 1,
// note 36 is 49/36. Parts accept mids above 15: mid 19 reads part 3, as 19 - 16 = 3. The last
// argument builds the test names, which GoogleTest requires to be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Fixture, SongTqPrmTest,
    ::testing::Values(
        TqPrmCase{.name = "revTypeMsb", .high = 2, .mid = 1, .low = 0, .expect = 1},
        TqPrmCase{.name = "revTypeLsb", .high = 2, .mid = 1, .low = 1, .expect = 0},
        TqPrmCase{.name = "revReturn", .high = 2, .mid = 1, .low = 12, .expect = 70},
        TqPrmCase{.name = "varConnect", .high = 2, .mid = 1, .low = 90, .expect = 1},
        // Malformed two-byte message with an MSB above 127 left it unset.
        TqPrmCase{.name = "varPrm1Msb", .high = 2, .mid = 1, .low = 66, .expect = 255},
        TqPrmCase{.name = "insType", .high = 3, .mid = 2, .low = 0, .expect = 5},
        TqPrmCase{.name = "insTypeLsb", .high = 3, .mid = 2, .low = 1, .expect = 1},
        TqPrmCase{.name = "insPart", .high = 3, .mid = 2, .low = 12, .expect = 5},
        TqPrmCase{.name = "insOutOfRange", .high = 3, .mid = 64, .low = 0, .expect = 255},
        TqPrmCase{.name = "cantilo", .high = 4, .mid = 0, .low = 20, .expect = 6},
        TqPrmCase{.name = "part3Volume", .high = 8, .mid = 3, .low = 11, .expect = 77},
        TqPrmCase{.name = "part3VolumeMid19", .high = 8, .mid = 19, .low = 11, .expect = 77},
        TqPrmCase{.name = "part3Dry", .high = 8, .mid = 3, .low = 17, .expect = 33},
        // The malformed mid 0x85 would have addressed part 5.
        TqPrmCase{.name = "part5Volume", .high = 8, .mid = 5, .low = 11, .expect = 100},
        TqPrmCase{.name = "part0Program", .high = 8, .mid = 0, .low = 3, .expect = 5},
        TqPrmCase{.name = "part0BankLsb", .high = 8, .mid = 0, .low = 2, .expect = 3},
        TqPrmCase{.name = "part2Mode", .high = 8, .mid = 2, .low = 7, .expect = 3},
        TqPrmCase{.name = "part0PbSense", .high = 8, .mid = 0, .low = 35, .expect = 12},
        TqPrmCase{.name = "notKeptLow", .high = 8, .mid = 0, .low = 12, .expect = 255},
        // NRPN 23/36 on channel 2 (drum setup 1) writes Decay and Decay2.
        TqPrmCase{.name = "drum1Decay", .high = 49, .mid = 36, .low = 14, .expect = 80},
        TqPrmCase{.name = "drum1Decay2", .high = 49, .mid = 36, .low = 15, .expect = 80},
        TqPrmCase{.name = "drum1LpFreq", .high = 49, .mid = 38, .low = 11, .expect = 90},
        TqPrmCase{.name = "drum1LevelByTq", .high = 49, .mid = 40, .low = 2, .expect = 33},
        TqPrmCase{.name = "drum0Level", .high = 48, .mid = 36, .low = 2, .expect = 100},
        // Channel 3 is a normal part: its drum NRPN recorded nothing.
        TqPrmCase{.name = "drum0Decay", .high = 48, .mid = 36, .low = 14, .expect = 255},
        TqPrmCase{.name = "drumNoteOutOfRange", .high = 49, .mid = 128, .low = 14, .expect = 255},
        TqPrmCase{.name = "drumNoParameter", .high = 49, .mid = 36, .low = 16, .expect = 255},
        TqPrmCase{.name = "unknownAddress", .high = 5, .mid = 0, .low = 0, .expect = 255}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CSetupDataTqTest, FixtureSongEffectParts) {
  CSetupData song(true);
  setup_test::feedSong("setup_song.mid", song);
  // Each entry packs the part in the upper byte and the insertion number in the lower: part 5 on
  // insertion 2 gives 0x0502.
  EXPECT_EQ(song.effectPart.insPart, std::vector<u16>{0x0502});
  // The flag is set by TQ part messages. Channel 0 received many controllers and a program, but by
  // channel messages, so its flag stays false.
  EXPECT_TRUE(song.effectPart.multi[3]);
  EXPECT_FALSE(song.effectPart.multi[0]);
  EXPECT_FALSE(song.isVarInsertion);
}

// Both flags may be false, for addresses that belong to neither class; no row sets both.
struct AddressClassCase {
  u8 high;
  u8 mid;
  u8 low;
  bool oneByte;
  bool twoByte;
};

TEST(CSetupDataTqTest, AddressClasses) {
  const CSetupData state(true);
  // Several rows sit on either side of a limit: insertion mids end at 63, insertion low 66 is
  // accepted but 67 is not, and drum highs end at 51. The last two rows, 0/0/126 and 4/0/20, are
  // in neither class although updateTqMulti1 acts on both, so these predicates do not list
  // everything that is handled.
  const AddressClassCase cases[] = {
      {.high = 8, .mid = 0, .low = 1, .oneByte = true, .twoByte = false},
      {.high = 8, .mid = 90, .low = 119, .oneByte = true, .twoByte = false},
      {.high = 8, .mid = 0, .low = 12, .oneByte = false, .twoByte = false},
      {.high = 8, .mid = 0, .low = 36, .oneByte = false, .twoByte = false},
      {.high = 3, .mid = 63, .low = 17, .oneByte = true, .twoByte = false},
      {.high = 3, .mid = 64, .low = 17, .oneByte = false, .twoByte = false},
      {.high = 3, .mid = 0, .low = 0, .oneByte = false, .twoByte = true},
      {.high = 3, .mid = 0, .low = 66, .oneByte = false, .twoByte = true},
      {.high = 3, .mid = 0, .low = 67, .oneByte = false, .twoByte = false},
      {.high = 2, .mid = 1, .low = 0, .oneByte = false, .twoByte = true},
      {.high = 2, .mid = 1, .low = 32, .oneByte = false, .twoByte = true},
      {.high = 2, .mid = 1, .low = 84, .oneByte = false, .twoByte = true},
      {.high = 2, .mid = 1, .low = 86, .oneByte = true, .twoByte = false},
      {.high = 2, .mid = 1, .low = 14, .oneByte = false, .twoByte = false},
      {.high = 2, .mid = 2, .low = 2, .oneByte = false, .twoByte = false},
      {.high = 51, .mid = 127, .low = 80, .oneByte = true, .twoByte = false},
      {.high = 52, .mid = 0, .low = 80, .oneByte = false, .twoByte = false},
      {.high = 0, .mid = 0, .low = 126, .oneByte = false, .twoByte = false},
      {.high = 4, .mid = 0, .low = 20, .oneByte = false, .twoByte = false},
  };
  for (const AddressClassCase& c : cases) {
    // Adds the address to a failure message, since all rows share the two assertions below.
    // to_string promotes the u8 to int, so it prints a number and not a character.
    SCOPED_TRACE(std::to_string(c.high) + "/" + std::to_string(c.mid) + "/" +
                 std::to_string(c.low));
    EXPECT_EQ(state.is1BytePrm(c.high, c.mid, c.low), c.oneByte);
    EXPECT_EQ(state.is2BytePrm(c.high, c.mid, c.low), c.twoByte);
  }
}

TEST(CSetupDataTqTest, EffectTypeUnsetsItsParameters) {
  CSetupData state(true);
  state.updateTqMulti1(tTqPrm1{2, 1, 4, 20});   // TqRevPrm3
  state.updateTqMulti1(tTqPrm1{2, 1, 12, 64});  // TqRevReturn
  // Setting the reverb type unsets parameter 3 at low 4, while the return at low 12 keeps its 64.
  state.updateTqMulti2(tTqPrm2{2, 1, 0, 1, 0});
  EXPECT_EQ(state.getTqPrm(2, 1, 4), 255);
  EXPECT_EQ(state.getTqPrm(2, 1, 12), 64);

  // The two data bytes land at consecutive lows: 3 at low 70 and 4 at low 71.
  state.updateTqMulti2(tTqPrm2{2, 1, 70, 3, 4});  // variation parameter 3
  EXPECT_EQ(state.getTqPrm(2, 1, 70), 3);
  EXPECT_EQ(state.getTqPrm(2, 1, 71), 4);
  state.updateTqMulti1(tTqPrm1{2, 1, 88, 50});  // TqVarToRev stays
  state.updateTqMulti2(tTqPrm2{2, 1, 64, 5, 0});
  EXPECT_EQ(state.getTqPrm(2, 1, 70), 255);
  EXPECT_EQ(state.getTqPrm(2, 1, 88), 50);

  state.updateTqMulti2(tTqPrm2{3, 7, 50, 1, 2});  // Prm2M/Prm2L of insertion 7
  state.updateTqMulti1(tTqPrm1{3, 7, 13, 9});     // MwDpt stays
  state.updateTqMulti2(tTqPrm2{3, 7, 0, 4, 4});
  EXPECT_EQ(state.getTqPrm(3, 7, 50), 255);
  EXPECT_EQ(state.getTqPrm(3, 7, 13), 9);
  // Indices just outside 0 to 63 must be tolerated; there is no value to compare afterwards.
  state.resetSetupLastAsInsType(64);
  state.resetSetupLastAsInsType(-1);
}

TEST(CSetupDataTqTest, MessagesOfTheWrongLengthRecordNothing) {
  CSetupData state(true);
  // Lows 0 and 66 take two data bytes, so a one-byte message must leave them at 255. The reverse
  // case follows: part volume takes one byte, so the two-byte message leaves the TQ-on 100, not 9.
  state.updateTqMulti1(tTqPrm1{2, 1, 0, 9});
  state.updateTqMulti1(tTqPrm1{2, 1, 66, 9});
  state.updateTqMulti2(tTqPrm2{8, 0, 11, 9, 9});
  EXPECT_EQ(state.getTqPrm(2, 1, 0), 255);
  EXPECT_EQ(state.getTqPrm(2, 1, 66), 255);
  EXPECT_EQ(state.getTqPrm(8, 0, 11), 100);
}

TEST(CSetupDataTqTest, VariationConnection) {
  CSetupData state(true);
  state.updateCtrl(tCtrlEvnt{4, 94, 30});
  EXPECT_EQ(state.getSentValueCtrl(4, 94), 0);  // ignored while an insertion effect
  // A part that arrives ahead of the connection is held back: varPart stays 255 here and becomes 7
  // once 2/1/90 is set to 0. After that, a new part takes effect at once, as the 8 below shows.
  state.updateTqMulti1(tTqPrm1{2, 1, 91, 7});
  EXPECT_EQ(state.effectPart.varPart, 255);  // connection not yet insertion
  state.updateTqMulti1(tTqPrm1{2, 1, 90, 0});
  EXPECT_EQ(state.effectPart.varPart, 7);
  state.updateTqMulti1(tTqPrm1{2, 1, 91, 8});
  EXPECT_EQ(state.effectPart.varPart, 8);
  // Switching to a system effect unsets the variation send on all 16 channels, from 0 to 255, and
  // from then on CC94 is recorded.
  state.updateTqMulti1(tTqPrm1{2, 1, 90, 1});
  for (u8 ch = 0; ch < 16; ++ch) EXPECT_EQ(state.getSentValueCtrl(ch, 94), 255);
  state.updateCtrl(tCtrlEvnt{4, 94, 30});
  EXPECT_EQ(state.getSentValueCtrl(4, 94), 30);
  // Called directly, it unsets the sends in the same way, dropping the 30 just recorded.
  state.resetSetupLastAsVarConnect();
  EXPECT_EQ(state.getSentValueCtrl(4, 94), 255);
}

TEST(CSetupDataTqTest, MultiPartBankWaitsForTheProgram) {
  CSetupData state(true);
  // Low 1 is the bank MSB. It stays pending, so reading it back still gives 0 until the program at
  // low 3 puts 64 in force.
  state.updateTqMulti1(tTqPrm1{8, 4, 1, 64});
  EXPECT_EQ(state.getTqPrm(8, 4, 1), 0);
  state.updateTqMulti1(tTqPrm1{8, 4, 3, 10});
  EXPECT_EQ(state.getTqPrm(8, 4, 1), 64);
  EXPECT_EQ(state.getTqPrm(8, 4, 3), 10);
  EXPECT_EQ(state.partMode[4], 0);  // the multi-part program leaves the part mode
  // Mid 16 addresses part 0, as 16 - 16 = 0.
  state.updateTqMulti1(tTqPrm1{8, 16, 11, 90});
  EXPECT_EQ(state.trkData[0].Vol, 90);
  state.updateTqMulti1(tTqPrm1{3, 2, 12, 5});
  // The address holds the latest part, 7, but the insertion list keeps both assignments in order
  // of arrival.
  state.updateTqMulti1(tTqPrm1{3, 2, 12, 7});
  EXPECT_EQ(state.getTqPrm(3, 2, 12), 7);
  EXPECT_EQ(state.effectPart.insPart, (std::vector<u16>{0x0502, 0x0702}));
  // Besides emptying the list, this reset takes part 0's volume from 90 back to 100.
  state.updateTqMulti1(tTqPrm1{0, 0, 126, 0});  // TQ System On
  EXPECT_TRUE(state.effectPart.insPart.empty());
  EXPECT_EQ(state.trkData[0].Vol, 100);
}

TEST(CSetupDataTqTest, ChangeTestsOfTqParameters) {
  CSetupData state(true);
  state.updateTqMulti1(tTqPrm1{2, 1, 12, 64});
  state.updateTqMulti2(tTqPrm2{2, 1, 66, 1, 2});
  EXPECT_FALSE(state.isChangedTqPrm(2, 1, 12, 64, 0));
  EXPECT_TRUE(state.isChangedTqPrm(2, 1, 12, 65, 0));
  EXPECT_TRUE(state.isChangedTqPrm(2, 1, 13, 64, 0));  // unset: no TQ-on default
  EXPECT_FALSE(state.isChangedTqPrm(2, 1, 66, 1, 2));
  // A difference in the second byte alone is enough for a change.
  EXPECT_TRUE(state.isChangedTqPrm(2, 1, 66, 1, 3));
  // Low 68 was never set, so even 255/255, the unset value itself, counts as a change.
  EXPECT_TRUE(state.isChangedTqPrm(2, 1, 68, 255, 255));
  // Neither a one- nor a two-byte address: always a change.
  state.updateTqMulti1(tTqPrm1{4, 0, 20, 3});
  EXPECT_TRUE(state.isChangedTqPrm(4, 0, 20, 3, 0));
  // Unlike the effect parameters, part volume has a TQ-on value, so 100 is no change even though
  // no message set it.
  EXPECT_FALSE(state.isChangedTqPrm(8, 0, 11, 100, 0));

  const CSetupData bare(false);
  // Without defaults the answer is a change even for 255 on an unset field.
  EXPECT_TRUE(bare.isChangedTqPrm(2, 1, 12, 255, 0));
}

TEST(CSetupDataTqTest, DrumNrpnNeedsADrumPart) {
  CSetupData state(true);
  // The order is essential: CC99 and CC98 select the parameter and the note, and only then does
  // CC6 write the value.
  const auto nrpn = [&state](u8 ch, u8 msb, u8 note, u8 value) {
    state.updateCtrl(tCtrlEvnt{ch, 99, msb});
    state.updateCtrl(tCtrlEvnt{ch, 98, note});
    state.updateCtrl(tCtrlEvnt{ch, 6, value});
  };
  nrpn(9, 23, 36, 80);
  EXPECT_EQ(state.getTqPrm(48, 36, 14), 80);
  EXPECT_EQ(state.getTqPrm(48, 36, 15), 80);
  nrpn(0, 23, 36, 80);
  // Setup 48 is left out because channel 9 has just written 80 to this same note there.
  for (u8 setup = 49; setup <= 51; ++setup) EXPECT_EQ(state.getTqPrm(setup, 36, 14), 255);
  // The setup is the part mode minus 2: mode 2 is setup 0 (high 48), mode 3 is setup 1 (49) and
  // mode 5 is setup 3 (51). The mode is set directly here, without a bank and program.
  state.partMode[0] = 5;  // drum setup 3
  nrpn(0, 22, 37, 11);    // Attack
  EXPECT_EQ(state.getTqPrm(51, 37, 13), 11);
  state.partMode[0] = 6;  // no drum setup
  // Uses note 38, since note 37 of setup 3 already holds 11 from the step before.
  nrpn(0, 22, 38, 11);
  EXPECT_EQ(state.getTqPrm(51, 38, 13), 255);
}

// twoBytes picks which message is sent; the other member stays zeroed and is not used.
struct MalformedCase {
  const char* name;
  bool twoBytes;
  tTqPrm1 one = {};
  tTqPrm2 two = {};
};

class MalformedTqTest : public ::testing::TestWithParam<MalformedCase> {};

// A malformed system-exclusive message with an address or data byte above 127
// used to write outside the parameter blocks or store a byte that later went out
// as an invalid data byte. Such messages leave the state as it was.
TEST_P(MalformedTqTest, IsIgnored) {
  const MalformedCase& c = GetParam();
  CSetupData state(true);
  std::vector<std::string> before;
  // The XML text serves as a snapshot of the whole stored state, so a stray write to any field it
  // carries shows up as a difference.
  state.convToXml(before);
  if (c.twoBytes) {
    state.updateTqMulti2(c.two);
  } else {
    state.updateTqMulti1(c.one);
  }
  std::vector<std::string> after;
  state.convToXml(after);
  EXPECT_EQ(after, before);
  // Asserted on its own rather than through the XML; the cantiloData case aims 0xC0 at this field.
  EXPECT_EQ(state.cantiloPart, 255);
}

// The cases put the bad byte in each position: high, mid, low and data. Dropping the top bit
// instead of ignoring the message would fail too: 0x82/1/12 would become 2/1/12, the reverb
// return, and low 0xC2 would become 66.
INSTANTIATE_TEST_SUITE_P(
    ByteAbove127, MalformedTqTest,
    ::testing::Values(
        MalformedCase{.name = "drumNote", .twoBytes = false, .one = {48, 200, 14, 5}},
        MalformedCase{.name = "drumData", .twoBytes = false, .one = {48, 36, 14, 0x80}},
        MalformedCase{.name = "partMid", .twoBytes = false, .one = {8, 0x90, 11, 5}},
        MalformedCase{.name = "partData", .twoBytes = false, .one = {8, 0, 7, 0xFF}},
        MalformedCase{.name = "insMid", .twoBytes = false, .one = {3, 200, 2, 5}},
        MalformedCase{.name = "insPartData", .twoBytes = false, .one = {3, 1, 12, 0x85}},
        MalformedCase{.name = "cantiloData", .twoBytes = false, .one = {4, 0, 20, 0xC0}},
        MalformedCase{.name = "highByte", .twoBytes = false, .one = {0x82, 1, 12, 5}},
        MalformedCase{.name = "revTypeLsb", .twoBytes = true, .two = {2, 1, 0, 1, 0x80}},
        MalformedCase{.name = "insTypeMid", .twoBytes = true, .two = {3, 0xC0, 0, 1, 0}},
        MalformedCase{.name = "varPrmLow", .twoBytes = true, .two = {2, 1, 0xC2, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The selection byte of a drum NRPN is stored as received; a note index above 127
// used to index past the drum table.
TEST(CSetupDataTqTest, DrumNrpnNoteIsBounded) {
  CSetupData state(true);
  state.updateCtrl(tCtrlEvnt{9, 99, 26});
  state.updateCtrl(tCtrlEvnt{9, 98, 200});
  // Called directly, with the note still taken from the CC98 selection of 200. The next call uses
  // channel 16, one past the last channel.
  state.updateDrumInstNRPN(9, 50);
  state.updateDrumInstNRPN(16, 50);
  // Scans all of drum setup 0, channel 9's setup, because a misplaced write could land on any note
  // or parameter.
  for (const auto& notes : state.drumInst[0]) {
    for (const u8 value : notes) EXPECT_EQ(value, 255);
  }
}

TEST(CSetupDataTqTest, CantiloAndScoreParts) {
  CSetupData state(true);
  // The first argument selects the field. Selectors 6 and 15 each record a score part, while 8
  // does not, so part 5 is not one. Score parts are kept apart from the Cantilo part, hence the
  // last check.
  state.updateCantiloPrm(6, 2);
  state.updateCantiloPrm(7, 3);
  state.updateCantiloPrm(15, 4);
  state.updateCantiloPrm(8, 5);
  EXPECT_TRUE(state.isScorePart(2));
  EXPECT_TRUE(state.isScorePart(4));
  EXPECT_FALSE(state.isScorePart(5));
  EXPECT_FALSE(state.isCantiloPart(2));
}

}  // namespace
