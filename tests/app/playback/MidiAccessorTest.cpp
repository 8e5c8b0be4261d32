/*
 * Checks what gMidiAccessor sends, holds back or refuses, and how it reads and classifies MIDI
 * events. Sending tests compare the bytes that reach the fake output device, since a message that
 * is dropped can still answer kOk. Errors are nested: the accessor's kRefused wraps the step at
 * which CMioAccessor stopped. The event tests need no device, because they only parse bytes.
 */
#include "app/playback/CMidiAccessor.h"
#include "app/playback/CMioAccessor.h"
#include "app/playback/appHooks.h"
#include "tests/app/playback/PreviewFixture.h"

namespace {

using previewtest::Bytes;

class MidiAccessorRouting : public previewtest::PreviewFixture {};

TEST_F(MidiAccessorRouting, PartSwitchesDecideNoteOnsAndExternalModeSendsAtOnce) {
  receiver_.externalPlayMode = true;
  receiver_.partsEnabled = true;
  // Channel 3 is dropped although the parts are on, while channel 9 goes out, its velocity 0
  // included. With the parts off, channel 10 is dropped too. All four calls answer kOk, so only
  // the byte list tells them apart.
  EXPECT_EQ(gMidiAccessor.sendChannelMessage(0x90, 3, 0, 60, 64), kOk);
  EXPECT_EQ(gMidiAccessor.sendChannelMessage(0x90, 9, 0, 60, 64), kOk);
  EXPECT_EQ(gMidiAccessor.sendChannelMessage(0x90, 9, 0, 60, 0), kOk);
  receiver_.partsEnabled = false;
  EXPECT_EQ(gMidiAccessor.sendChannelMessage(0x90, 10, 0, 61, 64), kOk);
  EXPECT_EQ(sentBytes(), (std::vector<Bytes>{{0x99, 60, 64}, {0x99, 60, 0}}));
  EXPECT_EQ(AppHook_IsPartEnabled(7), 0u);
}

TEST_F(MidiAccessorRouting, WithoutPreviewSetUpGoesOutAtOnceAndOnlyWhenChanged) {
  EXPECT_EQ(gMidiAccessor.sendChannelMessage(0xB0, 2, 0, 7, 90), kOk);
  // The repeat has the same controller and value for the channel, so it is held back and the list
  // below has a single 0xB2 message.
  EXPECT_EQ(gMidiAccessor.sendChannelMessage(0xB0, 2, 0, 7, 90), kOk);
  // A program change carries the bank recorded for its channel.
  EXPECT_EQ(gMidiAccessor.sendChannelMessage(0xB0, 0, 0, 0, 0), kOk);
  EXPECT_EQ(gMidiAccessor.sendChannelMessage(0xB0, 0, 0, 32, 0), kOk);
  EXPECT_EQ(gMidiAccessor.sendChannelMessage(0xC0, 0, 0, 5, 0), kOk);
  // Data entry with no parameter selected sends nothing.
  EXPECT_EQ(gMidiAccessor.sendChannelMessage(0xB0, 1, 0, 6, 12), kOk);
  EXPECT_EQ(sentBytes(),
            (std::vector<Bytes>{{0xB2, 7, 90}, {0xB0, 0, 0}, {0xB0, 32, 0}, {0xC0, 5}}));
}

TEST_F(MidiAccessorRouting, DataEntryGoesOutWithItsParameterNumbers) {
  gMidiAccessor.sendChannelMessage(0xB0, 4, 0, 101, 0);
  gMidiAccessor.sendChannelMessage(0xB0, 4, 0, 100, 0);
  // Value 12 means nothing without its parameter, so controllers 101 and 100 must be sent ahead of
  // controller 6.
  gMidiAccessor.sendChannelMessage(0xB0, 4, 0, 6, 12);
  EXPECT_EQ(sentBytes(), (std::vector<Bytes>{{0xB4, 101, 0}, {0xB4, 100, 0}, {0xB4, 6, 12}}));
}

TEST_F(MidiAccessorRouting, SystemMessagesAreFramedAndNeedADevice) {
  EXPECT_EQ(gMidiAccessor.sendSystemOnAndReset(0), kOk);
  const u8 body[] = {0x43, 0x73, 0x01};
  // The body is given without its frame, and the accessor adds the leading 0xF0 and the closing
  // 0xF7.
  EXPECT_EQ(gMidiAccessor.sendSysExBlock(0, 0, body, 3), kOk);
  const u8 reverbType[] = {1, 0};
  EXPECT_EQ(gMidiAccessor.sendTqParameterChange(0, 0, 0x02, 0x01, 0x00, reverbType, 2), kOk);
  // The chase holds a repeat back.
  EXPECT_EQ(gMidiAccessor.sendTqParameterChange(0, 0, 0x02, 0x01, 0x00, reverbType, 2),
            failStep(CMidiAccessor::kRefused, failStep(CMioAccessor::kFirstCheck)));
  EXPECT_EQ(sentBytes(),
            (std::vector<Bytes>{{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7},
                                {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7},
                                {0xF0, 0x43, 0x73, 0x01, 0xF7},
                                {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x00, 1, 0, 0xF7}}));
  // Without a device both system and channel messages fail at the first check, before any bytes
  // are sent.
  g_midiDevice.reset();
  EXPECT_EQ(gMidiAccessor.sendGmSystemOn(0),
            failStep(CMidiAccessor::kRefused, failStep(CMioAccessor::kFirstCheck)));
  EXPECT_EQ(gMidiAccessor.sendChannelMessage(0xB0, 0, 0, 7, 1),
            failStep(CMidiAccessor::kRefused, failStep(CMioAccessor::kFirstCheck)));
}

TEST(MidiAccessorEvents, EventBytesKeepOnlyWhatTheEngineMayRead) {
  std::vector<u8> bytes{9};
  // A program change has one data byte, so the 9 given as the second one must not appear in the
  // result.
  const MidiEvent program(0xC3, 5, 9, 0);
  EXPECT_EQ(gMidiAccessor.getEventBytes(&program, &bytes), kOk);
  EXPECT_EQ(bytes, (std::vector<u8>{0xC3, 5}));
  // Controller 3 is refused as a section event, and the list still filled by the call before is
  // emptied.
  const MidiEvent section(0xB0, 3, 9, 0);
  EXPECT_EQ(gMidiAccessor.getEventBytes(&section, &bytes),
            failStep(CMidiAccessor::kRefused, failStep(CMioAccessor::kSectionEvent)));
  EXPECT_TRUE(bytes.empty());
  const u8 partMode[] = {0xF0, 0x43, 0x10, 0x4C, 0x08, 0x03, 0x07, 0x01, 0xF7};
  const MidiEvent partModeEvent(partMode, 9, 0);
  EXPECT_EQ(gMidiAccessor.getEventBytes(&partModeEvent, &bytes),
            failStep(CMidiAccessor::kRefused, failStep(CMioAccessor::kPartModeEvent)));
}

struct ResetKindCase {
  std::vector<u8> bytes;
  u16 kind;
};

class ResetMessageKinds : public testing::TestWithParam<ResetKindCase> {};

TEST_P(ResetMessageKinds, FirstMatchingTestGivesTheBit) {
  const MidiEvent event(GetParam().bytes.data(), static_cast<int>(GetParam().bytes.size()), 0);
  // Starting at 7, which no case expects, shows that the call writes the result itself.
  u16 kind = 7;
  EXPECT_EQ(gMidiAccessor.getResetMessageKind(&event, &kind, 1), kOk);
  EXPECT_EQ(kind, GetParam().kind);
}

// Bit 15 is set for each of these messages, and a low bit tells which test matched. The last case
// differs from the fifth only in its address byte, 0x05 in place of 0x11, matches no test and
// keeps 0x8000 alone.
INSTANTIATE_TEST_SUITE_P(
    Messages, ResetMessageKinds,
    testing::Values(ResetKindCase{{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, 0x8001},
                    ResetKindCase{{0xF0, 0x43, 0x12, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}, 0x8002},
                    ResetKindCase{{0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x40, 0x01, 0xF7}, 0x8004},
                    ResetKindCase{{0xF0, 0x43, 0x10, 0x4C, 0x03, 0x00, 0x00, 0x01, 0xF7}, 0x8008},
                    ResetKindCase{{0xF0, 0x43, 0x10, 0x4C, 0x08, 0x03, 0x11, 0x01, 0xF7}, 0x8010},
                    ResetKindCase{{0xF0, 0x43, 0x10, 0x4C, 0x31, 0x24, 0x0B, 0x01, 0xF7}, 0x8020},
                    ResetKindCase{
                        {0xF0, 0x43, 0x73, 0x01, 0x52, 0x33, 0x00, 0x61, 0x00, 0x00, 0xF7}, 0x8040},
                    ResetKindCase{{0xF0, 0x43, 0x10, 0x4C, 0x08, 0x03, 0x05, 0x01, 0xF7}, 0x8000}));

TEST(MidiAccessorEvents, ShortEventsClassifyAsNothing) {
  const MidiEvent noteOn(0x90, 60, 100, 0);
  u16 kind = 7;
  EXPECT_EQ(gMidiAccessor.getResetMessageKind(&noteOn, &kind, 1), kOk);
  EXPECT_EQ(kind, 0);
  EXPECT_TRUE(gMidiAccessor.isNoteOn(&noteOn));
  bool channel = false;
  EXPECT_EQ(gMidiAccessor.isChannelMessage(&noteOn, &channel), kOk);
  EXPECT_TRUE(channel);
  EXPECT_EQ(gMidiAccessor.getResetMessageKind(nullptr, &kind, 1),
            failStep(CMidiAccessor::kRefused, failStep(CMioAccessor::kFirstCheck)));
}

TEST(MidiAccessorEvents, InstrumentValueSumsTheShiftedBytes) {
  const u8 bytes[] = {0xF0, 0x43, 0x7E, 0x01, 0x01, 0x02, 0x03, 0x04, 0xF7};
  const MidiEvent event(bytes, 9, 0);
  u32 value = 0;
  ASSERT_TRUE(gMidiAccessor.parseInstrumentValueMessage(&event, &value));
  // Each data byte carries seven bits, the first one highest: 2097152 + 32768 + 384 + 4 = 2130308.
  // One byte less and the message is not recognised.
  EXPECT_EQ(value, (1u << 21) + (2u << 14) + (3u << 7) + 4u);
  const MidiEvent shortOne(bytes, 8, 0);
  EXPECT_FALSE(gMidiAccessor.parseInstrumentValueMessage(&shortOne, &value));
}

TEST(MidiAccessorEvents, InstrumentMessagesParseByKindAndLength) {
  const u8 wide[] = {0xF0, 0x43, 0x10, 0x47, 0x0B, 0x7D, 0x01, 0x32, 0x01, 0x7F,
                     0,    0,    0,    0,    0,    0,    0,    0x01, 0xF7};
  const MidiEvent event(wide, 19, 0);
  u8 kind = 0, subKind = 0;
  u32 value = 9;
  u64 wideValue = 0;
  ASSERT_TRUE(gMidiAccessor.parseInstrumentMessage(&event, &kind, &subKind, &value, &wideValue));
  // Ten data bytes of seven bits start at index 8, with shifts running from 63 down to 0. The 0x01
  // at index 8 lands in bit 63, 0x7F in bits 56 to 62 and the last 0x01 in bit 0. The 32-bit value
  // is set to 0 for this kind.
  EXPECT_EQ(wideValue, (1ull << 63) | (0x7Full << 56) | 1);
  EXPECT_EQ(value, 0u);
  const MidiEvent cut(wide, 18, 0);
  EXPECT_FALSE(gMidiAccessor.parseInstrumentMessage(&cut, &kind, &subKind, &value, &wideValue));
}

TEST_F(MidiAccessorRouting, InstrumentCommandsCheckTheirValues) {
  // Value 2 is not a valid switch setting, and the error nests three steps deep. Only the low 32
  // bits of both codes are compared.
  EXPECT_EQ(gMidiAccessor.sendInstrumentCommand(0, 2, 0) & 0xFFFFFFFF,
            failStep(CMidiAccessor::kRefused,
                     failStep(CMioAccessor::kSwitchValue, failStep(CMioAccessor::kFirstCheck))) &
                0xFFFFFFFF);
  EXPECT_EQ(gMidiAccessor.sendInstrumentCommand(3, 20, 0),
            failStep(CMidiAccessor::kRefused, failStep(CMioAccessor::kFirstSectionValue)));
  EXPECT_EQ(gMidiAccessor.sendInstrumentCommand(3, 8, 0), kOk);
  // The 19 sits in the second byte of the value. The call answers kOk, yet the list below holds
  // only the message from command 3.
  EXPECT_EQ(gMidiAccessor.sendInstrumentCommand(6, 19 << 8, 0), kOk);
  EXPECT_EQ(sentBytes(),
            (std::vector<Bytes>{{0xF0, 0x43, 0x10, 0x47, 0x01, 0x7D, 0x01, 0x05, 3, 0xF7}}));
}

}  // namespace
