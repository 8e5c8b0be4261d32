/*
 * Sends messages through output devices and inspects what a fake MIDI system recorded. The harness
 * lists the manager's devices, picks one by name and opens it; the tests then check the bytes,
 * times and endpoints of the recorded sends, or that none were made. The last test turns to the
 * built-in synthesizer, whose device depends on wave data loaded into the shared SoftSynthHolder
 * and not on the harness's system.
 */
#include <gtest/gtest.h>

#include <QSharedPointer>

#include "app/device/CmidiOutDeviceManager_sys.h"
#include "app/device/CmidiOutDevice_sys.h"
#include "app/device/SoftSynthHolder.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/FakeMidiSystem.h"

namespace {

using testsupport::FakeMidiSystem;
using Bytes = std::vector<uint8_t>;

struct OutputHarness {
  QSharedPointer<FakeMidiSystem> system = QSharedPointer<FakeMidiSystem>::create();
  // Built from system, which therefore has to be declared first.
  Meridel::CmidiOutDeviceManager_sys manager{system};

  std::vector<QSharedPointer<Meridel::CmidiOutDeviceInfoIF>> list() {
    std::vector<QSharedPointer<Meridel::CmidiOutDeviceInfoIF>> infos;
    manager.getDeviceInfoList(infos);
    return infos;
  }
  // Lists anew on each call, so an endpoint added just before is found. Null means that no device
  // of that name could be created and opened.
  QSharedPointer<Meridel::CmidiOutDeviceIF> openDevice(const QString& name) {
    for (const auto& info : list()) {
      if (info->getName() == name) {
        auto device = manager.createDevice(info);
        if (device && device->open()) return device;
      }
    }
    return {};
  }
};

// Rows give nonzero data1 and data2 even where the status carries fewer bytes, so a byte sent by
// mistake shows up in the comparison.
struct ShortCase {
  const char* name;
  uint8_t status, data1, data2;
  uint64_t microseconds;
  Bytes sent;
};

class MidiOutputShortMessages : public testing::TestWithParam<ShortCase> {};

TEST_P(MidiOutputShortMessages, SendOnlyTheBytesTheStatusCarries) {
  const ShortCase& c = GetParam();
  OutputHarness harness;
  harness.system->addDestination("Synth Module");
  auto device = harness.openDevice("Synth Module");
  ASSERT_TRUE(device);
  // The send reports success even for a status that carries nothing; the system then still records
  // one packet, with no bytes in it.
  EXPECT_TRUE(device->sendShortMessage(c.status, c.data1, c.data2, c.microseconds));
  const auto sent = harness.system->sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].bytes, c.sent);
  EXPECT_EQ(sent[0].microseconds, c.microseconds);
}

// Program change C3 with 5 and 9 goes out as C3 05, and the 9 is left out. Pitch bend E1 with 0
// and 64 keeps both, as E1 00 40.
INSTANTIATE_TEST_SUITE_P(
    ByStatus, MidiOutputShortMessages,
    testing::Values(ShortCase{"NoteOnNow", 0x90, 60, 100, 0, {0x90, 0x3C, 0x64}},
                    ShortCase{"ProgramChangeHasOneDataByte", 0xC3, 5, 9, 5000000, {0xC3, 0x05}},
                    ShortCase{"ClockIsStatusOnly", 0xF8, 1, 2, 7, {0xF8}},
                    ShortCase{"SongSelect", 0xF3, 4, 9, 7, {0xF3, 0x04}},
                    ShortCase{"PitchBend", 0xE1, 0, 64, 7, {0xE1, 0x00, 0x40}},
                    // SysEx goes whole through the long send; here it is an empty packet.
                    ShortCase{"SysExStatusSendsNothing", 0xF0, 1, 2, 7, {}},
                    ShortCase{"DataByteAsStatusSendsNothing", 0x3C, 1, 2, 7, {}}),
    [](const testing::TestParamInfo<ShortCase>& info) { return info.param.name; });

TEST(MidiOutputDevice, LongMessagesGoWholeUpToTheLimit) {
  OutputHarness harness;
  harness.system->addDestination("Keyboard");
  auto device = harness.openDevice("Keyboard");
  ASSERT_TRUE(device);
  // Exactly at the limit, so together with the message one byte longer below it pins down both
  // sides of the boundary.
  Bytes largest(Meridel::CmidiOutDevice_sys::kMaxMessageBytes, 0x11);
  largest.front() = 0xF0;
  largest.back() = 0xF7;
  EXPECT_TRUE(device->sendLongMessage(largest.data(), static_cast<int>(largest.size()), 0));
  // Too long used to go out as an empty send reported as success.
  Bytes tooLong(Meridel::CmidiOutDevice_sys::kMaxMessageBytes + 1, 0x11);
  EXPECT_FALSE(device->sendLongMessage(tooLong.data(), static_cast<int>(tooLong.size()), 0));
  const auto sent = harness.system->sent();
  // A single record shows that the refused message left nothing behind, not even an empty packet.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].bytes, largest);
}

TEST(MidiOutputDevice, ClosedDeviceRefusesEverything) {
  OutputHarness harness;
  const uint32_t destination = harness.system->addDestination("Keyboard");
  auto device = harness.openDevice("Keyboard");
  ASSERT_TRUE(device);
  EXPECT_FALSE(device->open());
  EXPECT_TRUE(device->flush());
  // Checked while the device is still open, so the count of 1 comes from the flush above and shows
  // that it reached this destination.
  EXPECT_EQ(harness.system->flushCount(destination), 1);
  EXPECT_TRUE(device->close());
  EXPECT_FALSE(device->close());
  const uint8_t sysEx[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
  EXPECT_FALSE(device->sendShortMessage(0x90, 60, 100, 0));
  EXPECT_FALSE(device->sendLongMessage(sysEx, sizeof sysEx, 0));
  EXPECT_FALSE(device->flush());
  // The record covers the whole test, so it also shows that opening, flushing and closing send no
  // bytes of their own.
  EXPECT_TRUE(harness.system->sent().empty());
}

TEST(MidiOutputDevice, VanishedDestinationFailsTheSend) {
  OutputHarness harness;
  const uint32_t destination = harness.system->addDestination("Keyboard");
  auto infos = harness.list();
  // Index 0 is the keyboard, since destinations are listed ahead of the synthesizer.
  auto device = harness.manager.createDevice(infos[0]);
  ASSERT_TRUE(device->open());
  // The endpoint goes away while the device is open, so the send itself has to notice; being open
  // is not enough for success.
  harness.system->removeEndpoint(destination);
  EXPECT_FALSE(infos[0]->isAvailable());
  EXPECT_FALSE(device->sendShortMessage(0x90, 60, 100, 0));
  // The synthesizer remains as the one entry, as it does not depend on any endpoint.
  EXPECT_EQ(harness.list().size(), 1u);
}

TEST(MidiOutputDevice, VirtualSourcePublishesToItsListeners) {
  OutputHarness harness;
  harness.manager.createVirtualDevice("Tavirel Out");
  auto device = harness.openDevice("Tavirel Out");
  ASSERT_TRUE(device);
  EXPECT_TRUE(device->sendShortMessage(0x90, 60, 100, 0));
  const auto sent = harness.system->sent();
  ASSERT_EQ(sent.size(), 1u);
  // A virtual source sends under its own endpoint with port 0, unlike a send through an output
  // port to a destination.
  EXPECT_EQ(sent[0].port, 0u);
  EXPECT_EQ(sent[0].endpoint, harness.system->virtualEndpointNamed("Tavirel Out"));
}

TEST(MidiOutputDevice, SynthesizerIsListedLastAndHandedOutOnce) {
  OutputHarness harness;
  // Taken before any endpoint exists, and kept so that a description from an older listing can be
  // tried further down.
  auto alone = harness.list();
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(alone[0]->getName(), "Tavirel Synth");
  EXPECT_TRUE(alone[0]->isSoftSynth());

  harness.system->addDestination("Keyboard");
  // Both endpoints are added after the first listing, yet the synthesizer must still come behind
  // them.
  harness.manager.createVirtualDevice("Tavirel Out");
  const auto infos = harness.list();
  ASSERT_EQ(infos.size(), 3u);
  EXPECT_EQ(infos[0]->getName(), "Keyboard");
  EXPECT_EQ(infos[1]->getName(), "Tavirel Out");
  EXPECT_EQ(infos[2]->getName(), "Tavirel Synth");

  testsupport::fakeDeviceSystems();
  // The wave data has to be loaded before createDevice: without a loaded model the holder has no
  // synthesizer device to hand out.
  ASSERT_TRUE(SoftSynthHolder::getInstance().loadSoftSynthWaveData(QByteArray("wave data")));
  auto first = harness.manager.createDevice(infos[2]);
  ASSERT_TRUE(first);
  // The two descriptions come from different listings. Comparing the pointers shows that both lead
  // to the same device object, not to two equal ones.
  EXPECT_EQ(first, harness.manager.createDevice(alone[0]));
  EXPECT_TRUE(first->isSoftSynth());
}

}  // namespace
