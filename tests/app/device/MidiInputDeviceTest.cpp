/*
 * Feeds raw MIDI packets into a fake system and compares what comes out at the receiver of an
 * opened input device. The parameterized suite takes byte sequences through the whole path from
 * source to device to parser to callback, and checks both the messages and the error lines printed
 * on the way. The remaining tests cover listing, the results of open and close, virtual
 * destinations and the lifetime of device and receiver. A test adds its source before opening,
 * because the harness finds the device by looking the endpoint's name up in the manager's current
 * list.
 */
#include <gtest/gtest.h>

#include <QSharedPointer>

#include "app/device/CmidiInDeviceManager_sys.h"
#include "app/device/MidiInputParser.h"
#include "tests/support/FakeMidiSystem.h"
#include "tests/support/RecordingMidiInCallback.h"

namespace {

using testsupport::FakeMidiSystem;
using testsupport::RecordingMidiInCallback;
using Message = RecordingMidiInCallback::Message;
using Packets = std::vector<FakeMidiSystem::Packet>;

// Data bytes that a message does not carry are written as 0, so a lone clock is expected as F8 0
// 0. The false flag sets it apart from longMessage.
Message shortMessage(uint8_t status, uint8_t data1, uint8_t data2, uint64_t time) {
  return {{status, data1, data2}, false, time};
}
Message longMessage(std::vector<uint8_t> bytes, uint64_t time) {
  return {std::move(bytes), true, time};
}

// The manager's initializer reads system, so system has to stay declared before it.
struct InputHarness {
  QSharedPointer<FakeMidiSystem> system = QSharedPointer<FakeMidiSystem>::create();
  Meridel::CmidiInDeviceManager_sys manager{system};
  QSharedPointer<RecordingMidiInCallback> callback =
      QSharedPointer<RecordingMidiInCallback>::create();

  // An open device on source handing its messages to receiver (the recording callback when
  // none is given), or null.
  QSharedPointer<Meridel::CmidiInDeviceIF> openDeviceOn(
      uint32_t source, QSharedPointer<Meridel::CmidiInCallbackIF> receiver = {}) {
    // Tests that pass no receiver read their results from the harness's own callback.
    if (receiver.isNull()) receiver = callback;
    std::vector<QSharedPointer<Meridel::CmidiInDeviceInfoIF>> infos;
    manager.getDeviceInfoList(infos);
    for (const auto& info : infos) {
      // Endpoints are matched by name alone, so with two sources of one name the first listed that
      // opens is taken. A failed create or open does not end the search.
      if (info->getName() == system->endpointName(source)) {
        auto device = manager.createDevice(info, receiver);
        if (device && device->open()) return device;
      }
    }
    // A null result covers both no match and a failed open, which is why callers assert the device
    // before using it.
    return {};
  }
};

// One row of the parsing table. errorLines counts printed lines, not dropped bytes: the two stray
// bytes 3C 64 before a status add up to one line.
struct ParseCase {
  const char* name;
  Packets packets;
  std::vector<Message> expected;
  int errorLines;
};

class MidiInputParsing : public testing::TestWithParam<ParseCase> {};

TEST_P(MidiInputParsing, PacketsThroughTheSystemGiveTheseMessages) {
  const ParseCase& c = GetParam();
  InputHarness harness;
  const uint32_t source = harness.system->addSource("Keyboard");
  auto device = harness.openDeviceOn(source);
  ASSERT_TRUE(device);
  // Capturing starts after the open, so only what the injected packets cause to be printed is
  // searched. The messages are read right after inject without waiting, which relies on delivery
  // being finished when it returns.
  testing::internal::CaptureStdout();
  harness.system->inject(source, c.packets);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(harness.callback->messages(), c.expected);
  int lines = 0;
  // The search position is assigned inside the condition. Each hit is followed by a step of one
  // character, without which find would return the same hit forever.
  for (size_t at = 0;
       (at = printed.find("MIDI input error / ilegal status byte\n", at)) != std::string::npos;
       ++at) {
    ++lines;
  }
  EXPECT_EQ(lines, c.errorLines);
}

// Starts a system-exclusive message and never ends it. Being ten bytes longer than kMaxPending, it
// crosses the cap within a single packet.
std::vector<uint8_t> unterminatedSysEx() {
  std::vector<uint8_t> bytes(Meridel::MidiInputParser::kMaxPending + 10, 0x11);
  bytes.front() = 0xF0;
  return bytes;
}

// A message carries the time of the packet that completes it: 90 3C at 100 and 64 at 200 give one
// note at 200. In the running status case, 3E waits for the 64 of the second packet and becomes a
// note at 8, while the final 40 stays incomplete and yields nothing. A message cut short by a new
// status prints no error line; data without an owner does. The names become part of the test
// names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, MidiInputParsing,
    testing::Values(
        ParseCase{.name = "NoteSplitOverTwoPackets",
                  .packets = {{100, {0x90, 0x3C}}, {200, {0x64}}},
                  .expected = {shortMessage(0x90, 0x3C, 0x64, 200)},
                  .errorLines = 0},
        ParseCase{.name = "ClockInsideSysExGoesFirst",
                  .packets = {{5, {0xF0, 0x43, 0x10, 0xF8, 0x4C, 0xF7}}},
                  .expected = {shortMessage(0xF8, 0, 0, 5),
                               longMessage({0xF0, 0x43, 0x10, 0x4C, 0xF7}, 5)},
                  .errorLines = 0},
        ParseCase{.name = "StrayDataBeforeStatusIsDropped",
                  .packets = {{7, {0x3C, 0x64, 0x90, 0x3C, 0x00}}},
                  .expected = {shortMessage(0x90, 0x3C, 0x00, 7)},
                  .errorLines = 1},
        ParseCase{
            .name = "RunningStatusAcrossPackets",
            .packets = {{7, {0x90, 0x3C, 0x64, 0x3E}}, {8, {0x64, 0x40}}},
            .expected = {shortMessage(0x90, 0x3C, 0x64, 7), shortMessage(0x90, 0x3E, 0x64, 8)},
            .errorLines = 0},
        ParseCase{.name = "RealTimeKeepsRunningStatus",
                  .packets = {{7, {0xC0, 0x05, 0xF8, 0x06, 0xFE, 0x07}}},
                  .expected = {shortMessage(0xC0, 0x05, 0, 7), shortMessage(0xF8, 0, 0, 7),
                               shortMessage(0xC0, 0x06, 0, 7), shortMessage(0xFE, 0, 0, 7),
                               shortMessage(0xC0, 0x07, 0, 7)},
                  .errorLines = 0},
        // System common messages end running status: the data after them has no owner.
        ParseCase{.name = "SystemCommonCancelsRunningStatus",
                  .packets = {{7, {0x90, 0x3C, 0x64, 0xF6, 0x3E, 0x64}}},
                  .expected = {shortMessage(0x90, 0x3C, 0x64, 7), shortMessage(0xF6, 0, 0, 7)},
                  .errorLines = 1},
        // A keyboard's status bytes must never leave as another message's data bytes.
        ParseCase{.name = "StatusCutsAProgramChangeShort",
                  .packets = {{7, {0xC0, 0xF5}}},
                  .expected = {shortMessage(0xF5, 0, 0, 7)},
                  .errorLines = 0},
        ParseCase{.name = "SysExCutsAControlChangeShort",
                  .packets = {{7, {0xB0, 0x03, 0xF0}}, {8, {0x43, 0xF7}}},
                  .expected = {longMessage({0xF0, 0x43, 0xF7}, 8)},
                  .errorLines = 0},
        ParseCase{.name = "ChannelStatusCutsANoteShort",
                  .packets = {{7, {0x90, 0x3C, 0x80, 0x3C, 0x00}}},
                  .expected = {shortMessage(0x80, 0x3C, 0x00, 7)},
                  .errorLines = 0},
        ParseCase{.name = "StatusCutsASysExShort",
                  .packets = {{7, {0xF0, 0x43, 0x10, 0x90, 0x3C, 0x64, 0xF7}}},
                  .expected = {shortMessage(0x90, 0x3C, 0x64, 7), shortMessage(0xF7, 0, 0, 7)},
                  .errorLines = 0},
        // The 90 stays pending and is completed by the next packet.
        ParseCase{.name = "ProgramChangeThenPartialNote",
                  .packets = {{1, {0xC0, 0x05, 0x90}}, {2, {0x3C, 0x40}}},
                  .expected = {shortMessage(0xC0, 0x05, 0, 1), shortMessage(0x90, 0x3C, 0x40, 2)},
                  .errorLines = 0},
        ParseCase{.name = "SongPositionAcrossPackets",
                  .packets = {{1, {0xF2, 0x10}}, {2, {0x20}}},
                  .expected = {shortMessage(0xF2, 0x10, 0x20, 2)},
                  .errorLines = 0},
        ParseCase{.name = "TuneRequestIsOneByte",
                  .packets = {{3, {0xF6}}},
                  .expected = {shortMessage(0xF6, 0, 0, 3)},
                  .errorLines = 0},
        ParseCase{.name = "TimeZeroStaysZero",
                  .packets = {{0, {0x90, 0x3C, 0x64, 0x80, 0x3C, 0x00}}},
                  .expected = {shortMessage(0x90, 0x3C, 0x64, 0), shortMessage(0x80, 0x3C, 0, 0)},
                  .errorLines = 0},
        // A lost F7 used to keep every later byte pending without bound.
        ParseCase{.name = "UnterminatedSysExIsDroppedAtTheCap",
                  .packets = {{1, unterminatedSysEx()}, {2, {0x22, 0x90, 0x3C, 0x64}}},
                  .expected = {shortMessage(0x90, 0x3C, 0x64, 2)},
                  .errorLines = 1}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// Counts what arrives: a recording of millions of messages would outweigh the parse.
class CountingMidiInCallback : public Meridel::CmidiInCallbackIF {
 public:
  // Other short messages are accepted but not counted, so a clock passed on with a wrong status
  // would leave the total too low.
  bool onShortMessage(uint8_t status, uint8_t, uint8_t, uint64_t) override {
    if (status == 0xF8) ++clocks;
    return true;
  }
  bool onLongMessage(const uint8_t* data, int length, uint64_t) override {
    // The bytes are copied, so the later comparison does not depend on the parser's buffer.
    longMessages.emplace_back(data, data + length);
    return true;
  }
  size_t clocks = 0;
  std::vector<std::vector<uint8_t>> longMessages;
};

// Each clock byte inside a system-exclusive message used to move every pending byte after
// it, so one packet of a few megabytes kept the receive thread busy for hours.
TEST(MidiInputDevice, ClockBytesThroughoutALongSysExTakeOnePass) {
  InputHarness harness;
  const uint32_t source = harness.system->addSource("Keyboard");
  auto counter = QSharedPointer<CountingMidiInCallback>::create();
  auto device = harness.openDeviceOn(source, counter);
  ASSERT_TRUE(device);
  // 4 << 20 is 4194304 bytes. With F0 and F7 at the ends, 4194302 clocks lie between them, and
  // nothing but F0 F7 may remain as the long message.
  std::vector<uint8_t> bytes(4 << 20, 0xF8);
  bytes.front() = 0xF0;
  bytes.back() = 0xF7;
  harness.system->inject(source, {{1, bytes}});
  EXPECT_EQ(counter->clocks, bytes.size() - 2);
  EXPECT_EQ(counter->longMessages, (std::vector<std::vector<uint8_t>>{{0xF0, 0xF7}}));
}

TEST(MidiInputDevice, ListsSourcesAsOfTheCallThenVirtualDestinations) {
  InputHarness harness;
  harness.system->addSource("First");
  // The virtual destination is created before the second source is plugged in but still comes
  // after it in the new list, so the order goes by kind and not by age.
  harness.manager.createVirtualDevice("Tavirel In");
  std::vector<QSharedPointer<Meridel::CmidiInDeviceInfoIF>> before;
  harness.manager.getDeviceInfoList(before);
  const uint32_t plugged = harness.system->addSource("Plugged Later");
  std::vector<QSharedPointer<Meridel::CmidiInDeviceInfoIF>> after;
  harness.manager.getDeviceInfoList(after);

  // The sizes are asserted rather than expected, because the indexing below would run past the end
  // of a shorter list.
  ASSERT_EQ(before.size(), 2u);
  EXPECT_EQ(before[0]->getName(), "First");
  EXPECT_EQ(before[1]->getName(), "Tavirel In");
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[1]->getName(), "Plugged Later");
  EXPECT_EQ(after[2]->getName(), "Tavirel In");

  // The descriptions were fetched before the removal, so isAvailable has to follow the current
  // state of the system and not that of the listing.
  harness.system->removeEndpoint(plugged);
  EXPECT_FALSE(after[1]->isAvailable());
  EXPECT_TRUE(after[0]->isAvailable());
}

TEST(MidiInputDevice, OpenAndCloseAnswerFalseWhenNothingChanges) {
  InputHarness harness;
  const uint32_t source = harness.system->addSource("Keyboard");
  auto device = harness.openDeviceOn(source);
  ASSERT_TRUE(device);
  // Opening twice must not connect twice, or messages could arrive doubled; hence the check of the
  // connection count.
  EXPECT_FALSE(device->open());
  EXPECT_EQ(harness.system->connectionCount(), 1);

  // Injected failures stay in force until the next setFailures call, so each one is cleared before
  // the normal path is tried again.
  harness.system->setFailures({.disconnect = true});
  EXPECT_FALSE(device->close());
  EXPECT_EQ(harness.system->connectionCount(), 1);  // still open
  harness.system->setFailures({});
  // Closing succeeds now only because the failed attempt left the device open and its connection
  // in place.
  EXPECT_TRUE(device->close());
  EXPECT_FALSE(device->close());
  EXPECT_EQ(harness.system->connectionCount(), 0);

  // The reverse case: a failed connect must leave the device closed, since otherwise the next open
  // would answer false as already open.
  harness.system->setFailures({.connect = true});
  EXPECT_FALSE(device->open());
  harness.system->setFailures({});
  EXPECT_TRUE(device->open());
}

TEST(MidiInputDevice, VirtualDestinationFeedsEveryOpenDevice) {
  InputHarness harness;
  auto info = harness.manager.createVirtualDevice("Tavirel In");
  auto second = QSharedPointer<RecordingMidiInCallback>::create();
  // Both devices come from the same description and differ only in their receiver.
  auto first = harness.manager.createDevice(info, harness.callback);
  auto other = harness.manager.createDevice(info, second);
  ASSERT_TRUE(first->open());
  ASSERT_TRUE(other->open());
  EXPECT_FALSE(other->open());

  // Each device parses into its own pending bytes: both complete the split note.
  harness.system->injectToVirtualDestination("Tavirel In", {{10, {0x90, 0x40}}});
  harness.system->injectToVirtualDestination("Tavirel In", {{11, {0x7F}}});
  // The time is 11, from the packet that brought the last byte. With shared pending bytes the
  // parser would see 90 40 90 40 7F 7F and could not give each receiver this one note.
  const std::vector<Message> note = {shortMessage(0x90, 0x40, 0x7F, 11)};
  EXPECT_EQ(harness.callback->messages(), note);
  EXPECT_EQ(second->messages(), note);

  // Closing one device must not cut off the other: the FA raises the first receiver to two
  // messages while the second stays at one.
  ASSERT_TRUE(other->close());
  harness.system->injectToVirtualDestination("Tavirel In", {{12, {0xFA}}});
  EXPECT_EQ(harness.callback->messages().size(), 2u);
  EXPECT_EQ(second->messages().size(), 1u);
}

// The device holds its receiver weakly: a receiver gone on another thread is skipped, not
// called through a dangling pointer.
TEST(MidiInputDevice, DestroyedCallbackConsumesInputSilently) {
  InputHarness harness;
  const uint32_t source = harness.system->addSource("Keyboard");
  auto device = harness.openDeviceOn(source);
  ASSERT_TRUE(device);
  // The reset comes after the open, because openDeviceOn hands this very object to the device.
  harness.callback.reset();
  // Two packets go in and 1 comes back, whereas a destroyed device gives 0 in the test below. The
  // result thus shows that the connection still takes input, not how many packets were sent.
  EXPECT_EQ(harness.system->inject(source, {{1, {0x90, 0x3C, 0x64}}, {2, {0xF0, 0x01, 0xF7}}}), 1);
}

TEST(MidiInputDevice, DestroyingAnOpenDeviceDisconnectsIt) {
  InputHarness harness;
  const uint32_t source = harness.system->addSource("Keyboard");
  auto device = harness.openDeviceOn(source);
  ASSERT_TRUE(device);
  // No close() is called first, so the disconnect has to come from the device's own destruction.
  device.reset();
  EXPECT_EQ(harness.system->connectionCount(), 0);
  EXPECT_EQ(harness.system->inject(source, {{1, {0xFA}}}), 0);
}

}  // namespace
