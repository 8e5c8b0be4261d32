/*
 * Feeds code words and channel messages into the send functions and compares what reaches the
 * recorder behind the output hooks. Channel messages, parameter changes and song SysEx arrive in
 * separate lists, so a word that takes the wrong route shows up in the wrong list or in none. The
 * recorder keeps adding up within a test, which is why some tests compare sizes after several
 * calls.
 */
#include "engine/acc/mixFunnel.h"

#include <vector>

#include "tests/engine/acc/engineFixture.h"

namespace {

using namespace fw;
using hookdouble::ChannelMessage;
using hookdouble::ParameterChange;

class MixFunnelTest : public enginetest::EngineTest {
 protected:
  const hookdouble::Recorder& rec() { return hookdouble::recorder(); }
};

// One message and what must come out of it; an empty expected list means the message is dropped.
struct SendDataCase {
  const char* name;
  u8 status, data1, data2;
  std::vector<ChannelMessage> expected;
};

class SendDataTest : public MixFunnelTest, public ::testing::WithParamInterface<SendDataCase> {};

// The status byte leaves split into kind and channel, so 0x91 is recorded as 0x90 on channel 1. Of
// the kinds listed, only note-on carries 0x10 in the last field.
TEST_P(SendDataTest, RoutesByMessageKind) {
  const SendDataCase& c = GetParam();
  acc_VSendData(c.status, c.data1, c.data2, kCodeWordTag);
  EXPECT_EQ(rec().channelMessages, c.expected);
  EXPECT_TRUE(rec().parameterChanges.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SendDataTest,
    ::testing::Values(SendDataCase{"note_on", 0x91, 60, 100, {{0x90, 1, 60, 100, 0x10}}},
                      SendDataCase{"note_off_dropped", 0x81, 60, 0, {}},
                      SendDataCase{"control_change", 0xB8, 7, 100, {{0xB0, 8, 7, 100, 0}}},
                      SendDataCase{"program_change", 0xCF, 5, 0, {{0xC0, 15, 5, 0, 0}}},
                      SendDataCase{"pitch_bend", 0xE9, 0, 64, {{0xE0, 9, 0, 64, 0}}},
                      SendDataCase{"poly_pressure", 0xA0, 60, 1, {{0xA0, 0, 60, 1, 0}}},
                      SendDataCase{"system_dropped", 0xF0, 1, 2, {}},
                      SendDataCase{"system_ff_dropped", 0xFF, 1, 2, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Packs a parameter word with the address above the data byte: address 0x020100 with data 0x10
// gives 0x02010010. Two words are neighbours when their addresses, not the whole words, differ by
// one.
u32 param(u32 address, u8 data) {
  return address << 8 | data;
}

TEST_F(MixFunnelTest, ConsecutiveParameterWordsLeaveAsOneBlock) {
  const u32 words[3] = {param(0x020100, 0x10), param(0x020101, 0x05), param(0x020102, 0x40)};
  mix_LSndPrmMultiCode(words, 3, kFunnelFormat, kFunnelSize);
  EXPECT_EQ(rec().parameterChanges,
            (std::vector<ParameterChange>{{0x02, 0x01, 0x00, {0x10, 0x05, 0x40}}}));
}

TEST_F(MixFunnelTest, ParameterWordsWithAGapLeaveOneByOne) {
  const u32 words[2] = {param(0x020100, 1), param(0x020103, 2)};
  mix_LSndPrmMultiCode(words, 2, kFunnelFormat, kFunnelSize);
  EXPECT_EQ(rec().parameterChanges,
            (std::vector<ParameterChange>{{0x02, 0x01, 0x00, {1}}, {0x02, 0x01, 0x03, {2}}}));
}

// The first word decides for the whole list: 0x020100 and 0x020101 are neighbours and could form a
// block, yet they leave as two changes because a channel message leads.
TEST_F(MixFunnelTest, ListStartingWithAChannelMessageSendsParametersSingly) {
  const u32 words[4] = {makeChannelCodeWord(0xB8, 7, 90), param(0x020100, 1), param(0x020101, 2),
                        param(0x400000, 3)};
  mix_LSndPrmMultiCode(words, 4, kFunnelFormat, kFunnelSize);
  EXPECT_EQ(rec().channelMessages, (std::vector<ChannelMessage>{{0xB0, 8, 7, 90, 0}}));
  // The word at 0x400000 routed on its own is an internal word and is dropped.
  EXPECT_EQ(rec().parameterChanges,
            (std::vector<ParameterChange>{{0x02, 0x01, 0x00, {1}}, {0x02, 0x01, 0x01, {2}}}));
}

// A count of 0x101 acts as 1 and sends the word. A count of 0x100 acts as 0, so the recorded total
// stays at one.
TEST_F(MixFunnelTest, OnlyTheLowEightBitsOfTheCountCount) {
  const u32 words[1] = {param(0x030000, 9)};
  mix_LSndPrmMultiCode(words, 0x101, kFunnelFormat, kFunnelSize);
  EXPECT_EQ(rec().parameterChanges.size(), 1u);
  mix_LSndPrmMultiCode(words, 0x100, kFunnelFormat, kFunnelSize);
  EXPECT_EQ(rec().parameterChanges.size(), 1u);
}

struct FormatCase {
  u32 format, size;
};

class FunnelFormatTest : public MixFunnelTest, public ::testing::WithParamInterface<FormatCase> {};

// The power-on job relies on these being refused.
TEST_P(FunnelFormatTest, OtherFormatOrSizeSendsNothing) {
  // One word of each kind, so that a refusal is shown for both routes and through both the list
  // call and the single-word call.
  const u32 words[2] = {makeChannelCodeWord(0x90, 60, 100), param(0x020100, 1)};
  mix_LSndPrmMultiCode(words, 2, GetParam().format, GetParam().size);
  mix_LSndPrmInCode(words[0], GetParam().format, GetParam().size);
  mix_LSndPrmInCode(words[1], GetParam().format, GetParam().size);
  EXPECT_TRUE(rec().channelMessages.empty());
  EXPECT_TRUE(rec().parameterChanges.empty());
}

INSTANTIATE_TEST_SUITE_P(Pairs, FunnelFormatTest,
                         ::testing::Values(FormatCase{3, 16}, FormatCase{4, 0}, FormatCase{3, 0},
                                           FormatCase{0, 16}));

// Of the three numbers tried only 97 produces a message, where it appears as 0x61. The value 0x85
// goes out as 0x05, since SysEx data bytes must keep their top bit clear.
TEST_F(MixFunnelTest, SongParameterSysEx) {
  my_mix_LSndPrmSongSysExCode(97, 3, 0x85);
  my_mix_LSndPrmSongSysExCode(95, 3, 1);
  my_mix_LSndPrmSongSysExCode(99, 3, 1);
  ASSERT_EQ(rec().songSysEx.size(), 1u);
  EXPECT_EQ(rec().songSysEx[0],
            (std::vector<u8>{0x43, 0x73, 0x01, 0x52, 0x33, 0x03, 0x61, 0x00, 0x05}));
}

// The result is the index of the first word that does not follow its predecessor: 0x13 after 0x11
// gives 2. Index 0 has no predecessor, so 0 can stand for a list without a gap, including one of a
// single word.
TEST_F(MixFunnelTest, CheckStepAddressFindsTheFirstGap) {
  const u32 words[4] = {param(0x10, 0), param(0x11, 0), param(0x13, 0), param(0x14, 0)};
  EXPECT_EQ(mix_checkStepAdrs(words, 4), 2u);
  EXPECT_EQ(mix_checkStepAdrs(words, 2), 0u);
  EXPECT_EQ(mix_checkStepAdrs(words, 1), 0u);
}

// The order inside each group matters to a MIDI receiver: controllers 0x63 and 0x62 select the
// parameter before 0x06 sets its value, and the bank bytes 0x00 and 0x20 come before the program
// change. In the last group 0x54 names the source note 60, note 64 starts, and note 60 then ends
// through a note-on with velocity 0.
TEST_F(MixFunnelTest, MultiWordSendersBuildTheirGroups) {
  acc_VSendNrpnData(0xB9, 1, 0x20, 70);
  acc_VSendVceDataWithPartMode(9, 127, 0, 5);
  acc_VSendPrtmData(0xBA, 60, 64, 100);
  EXPECT_EQ(rec().channelMessages, (std::vector<ChannelMessage>{{0xB0, 9, 0x63, 1, 0},
                                                                {0xB0, 9, 0x62, 0x20, 0},
                                                                {0xB0, 9, 0x06, 70, 0},
                                                                {0xB0, 9, 0x00, 127, 0},
                                                                {0xB0, 9, 0x20, 0, 0},
                                                                {0xC0, 9, 5, 0, 0},
                                                                {0xB0, 10, 0x54, 60, 0},
                                                                {0x90, 10, 64, 100, 0x10},
                                                                {0x90, 10, 60, 0, 0x10}}));
  // The part-mode word goes first, as a parameter change at 08 09 07.
  EXPECT_EQ(rec().parameterChanges, (std::vector<ParameterChange>{{0x08, 0x09, 0x07, {1}}}));
}

}  // namespace
