/*
 * Checks how eventInserter turns one incoming event into what a track stores: passed through,
 * rewritten as other messages, or dropped. A small fixture holds the set-up state, the
 * channel-to-part assignment and the target track. Each test first brings that state up to date,
 * then inserts an event and compares the text of the whole track with the expected lines. Order
 * matters, because the result for a program change, a data entry or a parameter SysEx depends on
 * the banks, selects and parts recorded beforehand. Two parameterised suites cover data entry and
 * SysEx by table, where an empty expectation means the event must be dropped.
 */
#include "core/convert/eventInserter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/model/smfTestEvents.h"

namespace {

using smftest::Bytes;
using Lines = std::vector<std::string>;

// The tick given to the events built by the helpers, so their expected lines start with 960. A
// line then shows status and channel, followed by the data bytes in hex: "960 b0/2 07 5a" is
// controller 7 with value 90 on channel 2.
constexpr u64 kTick = 960;

CEvnt* cc(u8 ch, u8 controller, u8 value) {
  return smftest::channelEvnt(kTick, 0xB0, ch, controller, value);
}

// With a three-byte address the data is 8 bytes long: three header bytes, the address, one value
// and the closing F7. The 0xF0 status is passed apart and not counted. Extra zero bytes go in
// before F7, so extraBytes 1 gives 9 and extraBytes 2 gives 10, the two sides of the length limit.
CEvnt* tq(Bytes address, u8 value, size_t extraBytes = 0) {
  Bytes data = {0x43, 0x10, 0x4C};
  data.insert(data.end(), address.begin(), address.end());
  data.push_back(value);
  data.insert(data.end(), extraBytes, 0x00);
  data.push_back(0xF7);
  return smftest::longEvnt(kTick, 0xF0, 0, data);
}

// Feeds the controllers to the set-up state as extraction does, then inserts the
// event; the event is destroyed here when the track did not take it.
struct Inserter {
  CSetupData setup{true};
  chConv conv;
  CTrk trk;

  // Changes the set-up state only and leaves the track alone; returning the fixture lets calls be
  // chained in the order the song would send them.
  Inserter& state(u8 ch, u8 controller, u8 value) {
    setup.updateCtrl({ch, controller, value});
    return *this;
  }
  // Extraction records a program change in the state before inserting it, which
  // puts the pending bank in force.
  Inserter& program(u8 ch, u8 value) {
    setup.updatePro(ch, value);
    return *this;
  }
  Lines insert(CEvnt* evnt, bool expectInserted) {
    // Starts as the opposite of the expected answer, so a call that never writes the flag fails
    // the test.
    bool inserted = !expectInserted;
    EXPECT_EQ(eventInserter().insertEvnt(setup, conv, *evnt, trk, inserted), kOk);
    EXPECT_EQ(inserted, expectInserted);
    // The track owns an inserted event, so deleting it here would leave the track with a dangling
    // pointer.
    if (!inserted) delete evnt;
    // Describes the whole track, not just the new event: repeated calls on one fixture accumulate
    // lines.
    return smftest::describe(trk);
  }
};

// With no bank ever selected both halves are still written as 0, ahead of the program: controller
// 0, controller 32 (hex 20), then program 48 (hex 30).
TEST(eventInserterProgram, CarriesItsBankSelect) {
  Inserter none;
  none.program(3, 48);
  EXPECT_EQ(none.insert(smftest::channelEvnt(kTick, 0xC0, 3, 48), true),
            (Lines{"960 b0/3 00 00", "960 b0/3 20 00", "960 c0/3 30 00"}));

  // A pending MSB alone: the unset LSB is written as 0.
  Inserter msbOnly;
  msbOnly.state(3, 0, 127).program(3, 1);
  EXPECT_EQ(msbOnly.insert(smftest::channelEvnt(kTick, 0xC0, 3, 1), true),
            (Lines{"960 b0/3 00 7f", "960 b0/3 20 00", "960 c0/3 01 00"}));
}

TEST(eventInserterControl, SelectsAreDroppedAndValuesPassOrBecomeNrpn) {
  // Bank select (0, 32), NRPN select (98, 99) and RPN select (100, 101). A fresh fixture for each
  // keeps one select from affecting the next.
  for (u8 select : {0, 32, 98, 99, 100, 101}) {
    Inserter ins;
    EXPECT_TRUE(ins.insert(cc(2, select, 1), false).empty()) << int(select);
  }
  Inserter volume;
  EXPECT_EQ(volume.insert(cc(2, 7, 90), true), (Lines{"960 b0/2 07 5a"}));

  // Pairs of controller and NRPN LSB; the MSB is 1 throughout. Controller 75 with value 64 becomes
  // 99 = 1, 98 = 100, 6 = 64, printed as 63 01, 62 64, 06 40.
  const std::vector<std::pair<u8, u8>> sound = {{75, 100}, {76, 8}, {77, 9}, {78, 10}};
  for (auto [controller, lsb] : sound) {
    Inserter ins;
    char lsbText[8];
    std::snprintf(lsbText, sizeof(lsbText), "%02x", lsb);
    EXPECT_EQ(ins.insert(cc(2, controller, 64), true),
              (Lines{"960 b0/2 63 01", std::string("960 b0/2 62 ") + lsbText, "960 b0/2 06 40"}))
        << int(controller);
  }
}

struct DataEntryCase {
  const char* name;
  std::vector<std::pair<u8, u8>> selects;  // controller, value, as the song sent them
  bool assignCh;
  // Empty means the data entry must be dropped; the test derives the expected inserted flag from
  // this.
  Lines expect;
};

class eventInserterDataEntry : public testing::TestWithParam<DataEntryCase> {};

TEST_P(eventInserterDataEntry, FollowsTheSelectedParameter) {
  const DataEntryCase& c = GetParam();
  Inserter ins;
  // Channel 4 feeds part 13. The expected multi-part message still carries 04 in its address, the
  // channel and not the part.
  if (c.assignCh) ins.conv.addAsgnPart(4, 13);
  for (auto [controller, value] : c.selects) {
    // The selects themselves never reach the track.
    EXPECT_TRUE(ins.insert(cc(4, controller, value), false).empty());
    // Recorded by hand, since inserting a select leaves no event behind; the data entry below
    // finds its parameter through this state.
    ins.state(4, controller, value);
  }
  EXPECT_EQ(ins.insert(cc(4, 6, 0x22), !c.expect.empty()), c.expect);
}

// The selected pair decides the form: NRPN 1/8 is written out in full, 1/33 shrinks to controller
// 71 (hex 47), and 1/48 turns into a SysEx if the channel has a part. Case names become test
// names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, eventInserterDataEntry,
    testing::Values(DataEntryCase{.name = "NrpnCutoffGroup",
                                  .selects = {{99, 1}, {98, 8}},
                                  .assignCh = false,
                                  .expect = {"960 b0/4 63 01", "960 b0/4 62 08", "960 b0/4 06 22"}},
                    DataEntryCase{.name = "NrpnToCc71",
                                  .selects = {{99, 1}, {98, 33}},
                                  .assignCh = false,
                                  .expect = {"960 b0/4 47 22"}},
                    DataEntryCase{.name = "NrpnToMultiPartOnAssignedCh",
                                  .selects = {{99, 1}, {98, 48}},
                                  .assignCh = true,
                                  .expect = {"960 f0: 43 10 4c 08 04 72 22 f7"}},
                    DataEntryCase{.name = "NrpnMultiPartUnassignedDropped",
                                  .selects = {{99, 1}, {98, 53}},
                                  .assignCh = false,
                                  .expect = {}},
                    DataEntryCase{.name = "RpnFineTune",
                                  .selects = {{101, 0}, {100, 1}},
                                  .assignCh = false,
                                  .expect = {"960 b0/4 65 00", "960 b0/4 64 01", "960 b0/4 06 22"}},
                    DataEntryCase{.name = "UnknownNrpnFallsToRpn",
                                  .selects = {{101, 0}, {100, 2}, {99, 1}, {98, 7}},
                                  .assignCh = false,
                                  // NRPN select resets the RPN: nothing known is left.
                                  .expect = {}},
                    DataEntryCase{
                        .name = "NothingSelected", .selects = {}, .assignCh = false, .expect = {}},
                    DataEntryCase{.name = "RpnNull",
                                  .selects = {{101, 127}, {100, 127}},
                                  .assignCh = false,
                                  .expect = {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SysExCase {
  const char* name;
  Bytes address;
  u8 value;
  // Zero bytes added after the value, to vary the message length alone.
  size_t extraBytes;
  Lines expect;
};

class eventInserterSysEx : public testing::TestWithParam<SysExCase> {};

// Channel 5 feeds part 11 alone, with a pending bank 0/8; channel 6 has no part.
TEST_P(eventInserterSysEx, KeepsOnlyKnownAddresses) {
  const SysExCase& c = GetParam();
  Inserter ins;
  ins.conv.addAsgnPart(5, 11);
  // The bank selects must precede the program, which puts them in force. Program 0 here differs
  // from the 5 in the program case, showing that the number comes from the message and only the
  // bank from the state.
  ins.state(5, 0, 0).state(5, 32, 8).program(5, 0);
  EXPECT_EQ(ins.insert(tq(c.address, c.value, c.extraBytes), !c.expect.empty()), c.expect);
}

// The last address byte picks the outcome for a part: 11 becomes controller 7, 14 controller 10,
// 35 RPN 0/0 and 22 NRPN 1/9, while 17 stays a SysEx and 12 is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, eventInserterSysEx,
    testing::Values(SysExCase{.name = "VolumeToCc7OnPartChannel",
                              .address = {0x08, 0x05, 11},
                              .value = 100,
                              .extraBytes = 0,
                              .expect = {"960 b0/5 07 64"}},
                    SysExCase{.name = "VolumeUnassignedDropped",
                              .address = {0x08, 0x06, 11},
                              .value = 100,
                              .extraBytes = 0,
                              .expect = {}},
                    SysExCase{.name = "TenBytesDropped",
                              .address = {0x08, 0x05, 11},
                              .value = 100,
                              .extraBytes = 2,
                              .expect = {}},
                    SysExCase{.name = "NineBytesPass",
                              .address = {0x08, 0x05, 14},
                              .value = 20,
                              .extraBytes = 1,
                              .expect = {"960 b0/5 0a 14"}},
                    SysExCase{.name = "ProgramWithPendingBank",
                              .address = {0x08, 0x05, 3},
                              .value = 5,
                              .extraBytes = 0,
                              .expect = {"960 b0/5 00 00", "960 b0/5 20 08", "960 c0/5 05 00"}},
                    SysExCase{.name = "PitchBendRangeToRpn",
                              .address = {0x08, 0x05, 35},
                              .value = 0x42,
                              .extraBytes = 0,
                              .expect = {"960 b0/5 65 00", "960 b0/5 64 00", "960 b0/5 06 42"}},
                    SysExCase{.name = "AttackToNrpn",
                              .address = {0x08, 0x05, 22},
                              .value = 0x50,
                              .extraBytes = 0,
                              .expect = {"960 b0/5 63 01", "960 b0/5 62 09", "960 b0/5 06 50"}},
                    SysExCase{.name = "MultiPartKeptAsSysEx",
                              .address = {0x08, 0x05, 17},
                              .value = 1,
                              .extraBytes = 0,
                              .expect = {"960 f0: 43 10 4c 08 05 11 01 f7"}},
                    SysExCase{.name = "UnlistedMultiPartDropped",
                              .address = {0x08, 0x05, 12},
                              .value = 1,
                              .extraBytes = 0,
                              .expect = {}},
                    SysExCase{.name = "EffectBlockPasses",
                              .address = {0x02, 0x01, 66},
                              .value = 1,
                              .extraBytes = 0,
                              .expect = {"960 f0: 43 10 4c 02 01 42 01 f7"}},
                    SysExCase{.name = "EffectBlockOutOfRange",
                              .address = {0x02, 0x01, 86},
                              .value = 1,
                              .extraBytes = 0,
                              .expect = {}},
                    SysExCase{.name = "InsertionWithoutMatchDropped",
                              .address = {0x03, 0x00, 2},
                              .value = 1,
                              .extraBytes = 0,
                              .expect = {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(eventInserterOther, NotesAndMetaPassAndUnknownKindFails) {
  Inserter ins;
  // Inserted before the meta event yet listed after it: the track is ordered by tick, 0 before
  // 960, not by insertion.
  ins.insert(smftest::noteOn(kTick, 60, 100, 9), true);
  EXPECT_EQ(ins.insert(smftest::meta(0, 0x06, "A"), true),
            (Lines{"0 ff 06: 41", "960 90/9 3c 64"}));

  CEvnt evnt;
  // Starts true to prove that the failing call clears it. The event lives on the stack, so the
  // track must not take it.
  bool inserted = true;
  CTrk trk;
  EXPECT_EQ(eventInserter().insert3Msg(evnt, 0x90, 1, 2, 3, trk, inserted),
            failStep(eventInserter::kUnknownKind));
  EXPECT_FALSE(inserted);
  EXPECT_TRUE(trk.getEvntList().empty());
}

}  // namespace
