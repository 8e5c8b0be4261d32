/*
 * Feeds messages to a SetupChaseMngr and checks its answer to each: true when the message must be
 * sent, false when it is only recorded, repeated or refused. The answers depend on what the same
 * filter has seen before, so the order of calls within a test matters and each test or table case
 * starts with a new filter. Channel messages run from a table; parameter changes, tempo and the
 * state queries have tests of their own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/playback/SetupChaseMngr.h"

namespace {

// One message to the filter and the answer expected, in order on one filter.
struct Step {
  // The status without its channel, which is passed separately as 0 to 15; 0xB2 with channel 2 is
  // refused.
  u8 status;
  u8 channel;
  u8 data1;
  u8 data2;
  bool pass;
};

struct ChannelCase {
  // Becomes the suffix of the generated test name, so it must be unique and hold only letters,
  // digits and underscores.
  const char* name;
  std::vector<Step> steps;
};

class ChaseChannelMessages : public testing::TestWithParam<ChannelCase> {};

TEST_P(ChaseChannelMessages, PassOnlyWhatChangesTheSentState) {
  SetupChaseMngr chase;
  for (size_t i = 0; i < GetParam().steps.size(); ++i) {
    const Step& s = GetParam().steps[i];
    // EXPECT rather than ASSERT, so the remaining steps still run after a wrong answer.
    EXPECT_EQ(chase.filterChannelMessage(s.status, s.channel, s.data1, s.data2), s.pass)
        << "step " << i;
  }
}

// Two cases depend on earlier steps. Data entry (controller 6) is dropped until controllers 101
// and 100 have selected parameter 0/0; then 12 passes, its repeat is dropped and 7 passes. On
// channel 8, once bank 0/0 is recorded, program 0 passes even when repeated, while on channel 7
// the same bank leaves a repeated program 5 dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChaseChannelMessages,
    testing::Values(
        ChannelCase{"volume",
                    {{0xB0, 2, 7, 90, true}, {0xB0, 2, 7, 90, false}, {0xB0, 2, 7, 91, true}}},
        ChannelCase{"recordedOnly",
                    {{0xB0, 2, 64, 127, false}, {0xB0, 2, 0, 1, false}, {0xB0, 2, 32, 3, false}}},
        ChannelCase{"notesAlwaysPressureNever",
                    {{0x90, 1, 60, 100, true},
                     {0x80, 1, 60, 0, true},
                     {0xD0, 1, 50, 0, false},
                     {0xD0, 1, 51, 0, false},
                     {0xA0, 1, 60, 20, false}}},
        ChannelCase{"statusWithChannelNibbleOrChannel16",
                    {{0xB2, 2, 7, 10, false}, {0xB0, 16, 7, 10, false}}},
        ChannelCase{"program",
                    {{0xC0, 3, 12, 0, true}, {0xC0, 3, 12, 0, false}, {0xC0, 3, 13, 0, true}}},
        ChannelCase{"firstRhythmPartResendsKitZeroAfterBankZero",
                    {{0xC0, 8, 5, 0, true},
                     {0xB0, 8, 0, 0, false},
                     {0xB0, 8, 32, 0, false},
                     {0xC0, 8, 0, 0, true},
                     {0xC0, 8, 0, 0, true},
                     {0xC0, 7, 5, 0, true},
                     {0xB0, 7, 0, 0, false},
                     {0xB0, 7, 32, 0, false},
                     {0xC0, 7, 5, 0, false}}},
        ChannelCase{"dataEntryAfterPitchBendSensitivity",
                    {{0xB0, 4, 6, 12, false},
                     {0xB0, 4, 101, 0, false},
                     {0xB0, 4, 100, 0, false},
                     {0xB0, 4, 6, 12, true},
                     {0xB0, 4, 6, 12, false},
                     {0xB0, 4, 6, 7, true}}},
        ChannelCase{"pitchBend",
                    {{0xE0, 5, 0, 70, true}, {0xE0, 5, 0, 70, false}, {0xE0, 5, 1, 70, true}}},
        ChannelCase{"controller84AlwaysPasses",
                    {{0xB0, 6, 84, 60, true}, {0xB0, 6, 84, 60, true}}}),
    [](const testing::TestParamInfo<ChannelCase>& info) { return info.param.name; });

TEST(ChaseParameterChanges, AcceptOnlyKnownAddressesAtTheirWidth) {
  SetupChaseMngr chase;
  const u8 one[] = {40};
  const u8 two[] = {1, 0};
  // A multi-part parameter is one byte; a repeat is dropped.
  EXPECT_TRUE(chase.filterParameterChange(0x08, 0x02, 0x11, one, 1));
  EXPECT_FALSE(chase.filterParameterChange(0x08, 0x02, 0x11, one, 1));
  // Reverb type is two bytes: one byte is refused and records nothing.
  EXPECT_FALSE(chase.filterParameterChange(0x02, 0x01, 0x00, one, 1));
  EXPECT_TRUE(chase.filterParameterChange(0x02, 0x01, 0x00, two, 2));
  EXPECT_FALSE(chase.filterParameterChange(0x02, 0x01, 0x00, two, 2));
  // 255 means "no value": never passed.
  const u8 unset[] = {255};
  EXPECT_FALSE(chase.filterParameterChange(0x30, 0x24, 0x0B, unset, 1));
  // The same single byte passed at the first address, so here it is the address that is refused.
  EXPECT_FALSE(chase.filterParameterChange(0x05, 0x00, 0x00, one, 1));
}

TEST(ChaseTempoAndQueries, TempoChangesOnceAndTqOnForgetsTheState) {
  SetupChaseMngr chase;
  EXPECT_TRUE(chase.updateTempo(120));
  EXPECT_FALSE(chase.updateTempo(120));
  EXPECT_TRUE(chase.updateTempo(90));

  // Controllers 101 and 100 choose registered parameter 0/2 and controller 6 gives its value,
  // which getRpn() hands back as 0, 2, 66.
  chase.filterChannelMessage(0xB0, 4, 101, 0);
  chase.filterChannelMessage(0xB0, 4, 100, 2);
  chase.filterChannelMessage(0xB0, 4, 6, 66);
  u8 msb = 0, lsb = 0, data = 0;
  chase.getRpn(4, msb, lsb, data);
  EXPECT_EQ((std::vector<u8>{msb, lsb, data}), (std::vector<u8>{0, 2, 66}));

  chase.filterChannelMessage(0xC0, 4, 33, 0);
  u8 program = 0;
  chase.getEffectiveProgram(4, msb, lsb, program);
  EXPECT_EQ(program, 33);
  chase.resetByTQon();
  // Program 33 was already sent on this channel, so without the reset this repeat would be
  // dropped.
  EXPECT_TRUE(chase.filterChannelMessage(0xC0, 4, 33, 0));
}

}  // namespace
