/*
 * Checks the MIDI device owner and the callback object that reports tempo, sections and volume.
 * Fake sources and destinations stand in for the ports: messages sent through the owner are read
 * back from the fake, and injected input comes back through two static callbacks that store it in
 * one locked list. Inputs and outputs must be selected before they can be opened, and the error
 * tests walk through the states in between. The later fixtures call a DeviceCallback directly and
 * read its messages from the same list.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "app/device/DeviceCallback.h"
#include "app/device/MidiDevice.h"
#include "app/device/SoftSynthHolder.h"
#include "app/device/deviceReset.h"
#include "app/device/hostClock.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/iSTGProcessor_sine.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What the two application callbacks received, from any thread.
struct Delivered {
  int device;
  Bytes bytes;
  uint64_t microseconds;
};
std::mutex deliveredLock;
std::vector<Delivered> delivered;

// Stores three bytes whatever the message, so for a one-byte message such as 0xFA a test should
// look at the first byte alone.
void recordShort(int device, int status, int data1, int data2, uint64_t microseconds) {
  std::lock_guard lock(deliveredLock);
  delivered.push_back(
      {device,
       {static_cast<uint8_t>(status), static_cast<uint8_t>(data1), static_cast<uint8_t>(data2)},
       microseconds});
}

// The bytes are copied, because the pointer need not stay valid after the callback returns.
void recordLong(int device, const uint8_t* data, int length, uint64_t microseconds) {
  std::lock_guard lock(deliveredLock);
  delivered.push_back({device, Bytes(data, data + length), microseconds});
}

// Empties the list as it returns it, under one lock, so each call shows what arrived since the
// last one and no message falls in between.
std::vector<Delivered> takeDelivered() {
  std::lock_guard lock(deliveredLock);
  return std::exchange(delivered, {});
}

class MidiDeviceOwner : public testing::Test {
 protected:
  void SetUp() override {
    systems_ = &testsupport::fakeDeviceSystems();
    device_ResetModules();
    // The callbacks are static and outlast a test, and one test clears the short one, so they are
    // set again each time. Leftover messages are thrown away after that.
    MidiDevice::setShortMessageCallback(recordShort);
    MidiDevice::setLongMessageCallback(recordLong);
    takeDelivered();
    ASSERT_TRUE(SoftSynthHolder::getInstance().loadSoftSynthWaveData(QByteArray("wave")));
  }
  void TearDown() override { device_ResetModules(); }

  // Sources and destinations by name, then the owner over them.
  void start(std::vector<QString> sources, std::vector<QString> destinations) {
    for (const auto& name : sources) sourceIds_.push_back(systems_->midi->addSource(name));
    for (const auto& name : destinations) systems_->midi->addDestination(name);
    // Needs at least one source: without inputs, createInstance makes the owner but returns an
    // error.
    ASSERT_EQ(MidiDevice::createInstance(), kOk);
  }
  // Selecting makes a closed device in slot n, and opening then connects it, so the order matters.
  void openInput(int n) {
    ASSERT_EQ(g_midiDevice->selectMidiInDevice(n), kOk);
    ASSERT_EQ(g_midiDevice->openMidiInDevice(n), kOk);
  }
  void openOutput(int n) {
    ASSERT_EQ(g_midiDevice->selectMidiOutDevice(n), kOk);
    ASSERT_EQ(g_midiDevice->openMidiOutDevice(), kOk);
  }

  testsupport::FakeDeviceSystems* systems_ = nullptr;
  // Holds the ids in the order the sources were added, so that the index matches the input number.
  // Injection takes the id, the owner takes the number.
  std::vector<uint32_t> sourceIds_;
};

TEST_F(MidiDeviceOwner, WithoutInputsStartFailsButTheOutputWorks) {
  systems_->midi->addDestination("Module");
  EXPECT_EQ(MidiDevice::createInstance(), 0x8880000192u);
  ASSERT_TRUE(g_midiDevice);
  auto first = g_midiDevice;
  // The failed first call still left an owner behind, so this one succeeds and must keep that same
  // object instead of making another.
  EXPECT_EQ(MidiDevice::createInstance(), kOk);
  EXPECT_EQ(g_midiDevice, first);

  openOutput(0);
  g_midiDevice->sendShortMessage(0x90, 60, 100, 0);
  const auto sent = systems_->midi->sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].bytes, (Bytes{0x90, 0x3C, 0x64}));
}

// The synthesizer comes after the real destinations in the output list. With none it is number 0;
// with one it would be number 1.
TEST_F(MidiDeviceOwner, WithoutDestinationsOnlyTheSynthesizerIsOffered) {
  start({"Keyboard"}, {});
  const auto outputs = g_midiDevice->getOutputInfos();
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(outputs[0]->getName(), "Tavirel Synth");
  openOutput(0);
  g_midiDevice->sendShortMessage(0x90, 60, 100, 0);
  auto synth = SoftSynthHolder::getInstance().getSynthDevice()->getProcessor();
  EXPECT_EQ(synth.dynamicCast<iSTGProcessor_sine>()->soundingVoices(), 1);
  EXPECT_EQ(g_midiDevice->closeMidiOutDevice(), kOk);  // closing the synthesizer resets it
  EXPECT_EQ(synth.dynamicCast<iSTGProcessor_sine>()->soundingVoices(), 0);
}

// The number used to be checked after the open device in its slot was closed.
TEST_F(MidiDeviceOwner, WrongInputNumberClosesNothing) {
  start({"Keyboard", "Pads"}, {});
  openInput(0);
  // 2 is the first number past the two inputs, 256 would turn into 0 if cut down to a byte, and -1
  // is below the range. The connection count stays at 1, so the open input was not touched.
  for (int n : {2, 256, -1}) {
    EXPECT_EQ(g_midiDevice->selectMidiInDevice(n), 0x80000001u) << n;
    EXPECT_EQ(systems_->midi->connectionCount(), 1) << n;
  }
  EXPECT_EQ(g_midiDevice->openMidiInDevice(2), 0x80000001u);
  EXPECT_EQ(g_midiDevice->closeMidiInDevice(2), 0x80000001u);
}

TEST_F(MidiDeviceOwner, InputSlotsMoveBetweenEmptyMadeAndOpen) {
  start({"Keyboard", "Pads"}, {});
  // Closing an empty slot succeeds, while opening one fails because no device has been made in it.
  EXPECT_EQ(g_midiDevice->closeMidiInDevice(1), kOk);
  EXPECT_EQ(g_midiDevice->openMidiInDevice(1), 0x80000002u);
  openInput(0);
  // Selecting again closes the open device before the new, closed one is made.
  EXPECT_EQ(g_midiDevice->selectMidiInDevice(0), kOk);
  EXPECT_EQ(systems_->midi->connectionCount(), 0);
  systems_->midi->setFailures({.connect = true});
  // A refused connection leaves the device in its slot, so it can be opened without selecting it
  // again.
  EXPECT_EQ(g_midiDevice->openMidiInDevice(0), 0x80000003u);
  systems_->midi->setFailures({});
  EXPECT_EQ(g_midiDevice->openMidiInDevice(0), kOk);
  systems_->midi->setFailures({.disconnect = true});
  // The failure is reported, but the slot is emptied anyway: the next open gives the same code as
  // for a slot in which nothing was selected.
  EXPECT_EQ(g_midiDevice->closeMidiInDevice(0), 0x80000002u);
  systems_->midi->setFailures({});
  EXPECT_EQ(g_midiDevice->openMidiInDevice(0), 0x80000002u);  // released all the same
}

TEST_F(MidiDeviceOwner, OutputSelectionErrors) {
  start({"Keyboard"}, {"Module"});
  EXPECT_EQ(g_midiDevice->openMidiOutDevice(), 0x80000001u);
  EXPECT_EQ(g_midiDevice->closeMidiOutDevice(), kOk);
  openOutput(0);
  // The outputs are Module at 0 and the synthesizer at 1, so 2 is out of range. Unlike a wrong
  // input number, this drops the current output, and later sends go nowhere.
  EXPECT_EQ(g_midiDevice->selectMidiOutDevice(2), 0x80000001u);
  EXPECT_TRUE(g_midiDevice->getOutputDevice().isNull());
  g_midiDevice->sendShortMessage(0x90, 60, 100, 0);
  EXPECT_TRUE(systems_->midi->sent().empty());
}

TEST_F(MidiDeviceOwner, RefreshLeavesNothingOpen) {
  start({"Keyboard"}, {"Module"});
  openInput(0);
  openOutput(0);
  // Refreshing empties the slots as well as closing the devices, so an input has to be selected
  // again before it can be opened.
  EXPECT_EQ(g_midiDevice->refreshDeviceLists(), kOk);
  EXPECT_EQ(systems_->midi->connectionCount(), 0);
  EXPECT_TRUE(g_midiDevice->getOutputDevice().isNull());
  g_midiDevice->sendShortMessage(0x90, 60, 100, 0);
  EXPECT_TRUE(systems_->midi->sent().empty());
  EXPECT_EQ(g_midiDevice->openMidiInDevice(0), 0x80000002u);
}

TEST_F(MidiDeviceOwner, LongSendsNeedBytesAndFitInOneMessage) {
  start({"Keyboard"}, {"Module"});
  openOutput(0);
  const uint8_t identity[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
  // A null pointer, a zero length and an oversized message are each dropped without anything
  // reaching the fake. The valid message at the end shows that the output was working and still
  // is.
  g_midiDevice->sendLongMessage(nullptr, 6, 0);
  g_midiDevice->sendLongMessage(identity, 0, 0);
  Bytes tooLong(70000, 0x10);
  g_midiDevice->sendLongMessage(tooLong.data(), static_cast<int>(tooLong.size()), 0);
  EXPECT_TRUE(systems_->midi->sent().empty());
  g_midiDevice->sendLongMessage(identity, sizeof identity, 0);
  ASSERT_EQ(systems_->midi->sent().size(), 1u);
  EXPECT_EQ(systems_->midi->sent()[0].bytes, Bytes(identity, identity + 6));
}

TEST_F(MidiDeviceOwner, InputArrivesWithItsDeviceNumber) {
  start({"A", "B", "C"}, {});
  // Opening just the third input shows that the reported number is the slot, not a count of open
  // devices. The time stamp 77 must pass through unchanged.
  openInput(2);
  systems_->midi->inject(sourceIds_[2], {{77, {0x90, 0x3C, 0x64}}});
  auto got = takeDelivered();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].device, 2);
  EXPECT_EQ(got[0].bytes, (Bytes{0x90, 0x3C, 0x64}));
  EXPECT_EQ(got[0].microseconds, 77u);

  MidiDevice::setShortMessageCallback(nullptr);
  systems_->midi->inject(sourceIds_[2], {{78, {0x80, 0x3C, 0x00}}});
  EXPECT_TRUE(takeDelivered().empty());
}

TEST_F(MidiDeviceOwner, ClockAndSensingAreDroppedAndOnlyInputZeroIsStamped) {
  start({"A", "B"}, {});
  openInput(0);
  openInput(1);
  const uint64_t before = Meridel::getHostTimeMicroseconds();
  // One packet carries four messages with time 0. Clock (0xF8) and active sensing (0xFE) are
  // dropped, which leaves start (0xFA) and the note; with the note from the second input that
  // makes three. A zero time is replaced by the host time on input 0 but stays 0 on input 1.
  systems_->midi->inject(sourceIds_[0], {{0, {0xF8, 0xFE, 0xFA, 0x90, 0x3C, 0x64}}});
  systems_->midi->inject(sourceIds_[1], {{0, {0x90, 0x3E, 0x64}}});
  const auto got = takeDelivered();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].bytes[0], 0xFA);
  EXPECT_EQ(got[1].device, 0);
  EXPECT_GE(got[1].microseconds, before);
  EXPECT_EQ(got[2].device, 1);
  EXPECT_EQ(got[2].microseconds, 0u);
}

class DeviceCallbackFollower : public MidiDeviceOwner {
 protected:
  // The base set-up has to run first, as start needs the fake systems and creates the owner passed
  // on here. The number 3 matches no existing input, so seeing it in a message shows it came from
  // this object.
  void SetUp() override {
    MidiDeviceOwner::SetUp();
    start({"Keyboard"}, {});
    callback_ = QSharedPointer<DeviceCallback>::create(g_midiDevice.toWeakRef(), 3);
  }
  QSharedPointer<DeviceCallback> callback_;
};

TEST_F(DeviceCallbackFollower, SteadyClockReportsTheTempoOnce) {
  const uint64_t origin = 1000000;
  // MIDI sends 24 clocks per quarter note, so 24 * 20833 = 499992 microseconds is close to half a
  // second, or 120 beats per minute. Thirty ticks go past the 25 that bound one quarter, so a
  // repeated report would show up.
  for (int tick = 0; tick < 30; ++tick) callback_->onMidiClock(origin + tick * 20833u);
  const auto got = takeDelivered();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].device, 3);
  EXPECT_EQ(got[0].bytes, (Bytes{0xF0, 0x43, 0x7E, 0x01, 0x00, 0x1E, 0x42, 0x20, 0xF7}));

  // A shorter buffer scales its span up to a quarter; after resetTempo the same tempo is
  // reported again.
  callback_->resetTempo();
  callback_->setMidiClockNum(12);
  // Thirteen ticks bound 12 intervals, 249996 microseconds in all. Doubled to a quarter that is
  // again 499992, so the same bytes are expected.
  for (int tick = 0; tick < 13; ++tick) callback_->onMidiClock(origin + 10000000 + tick * 20833u);
  const auto faster = takeDelivered();
  ASSERT_EQ(faster.size(), 1u);
  EXPECT_EQ(faster[0].bytes, (Bytes{0xF0, 0x43, 0x7E, 0x01, 0x00, 0x1E, 0x42, 0x20, 0xF7}));
}

struct SectionCase {
  const char* name;
  int type;
  int current;
  int next;  // -1: nothing delivered
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class SectionReport : public DeviceCallbackFollower,
                      public testing::WithParamInterface<SectionCase> {};

TEST_P(SectionReport, NextSectionFollowsTheType) {
  // The type must be set before the change is reported, because it decides which next section is
  // sent, if any.
  callback_->setSectionType(GetParam().type);
  callback_->onSectionChange(GetParam().current);
  const auto got = takeDelivered();
  if (GetParam().next < 0) {
    EXPECT_TRUE(got.empty());
    return;
  }
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].bytes, (Bytes{0xF0, 0x43, 0x10, 0x47, 0x01, 0x7D, 0x01, 0x05,
                                 static_cast<uint8_t>(GetParam().next), 0xF7}));
}

// Type 0 reports nothing. Type 1 looks the section up, so 0 gives 7 and 19 gives 18, while 2 has
// no successor and 24 lies outside the table; both stay silent. Type 2 repeats the current
// section.
INSTANTIATE_TEST_SUITE_P(Types, SectionReport,
                         testing::Values(SectionCase{"None", 0, 3, -1},
                                         SectionCase{"MappedFirst", 1, 0, 7},
                                         SectionCase{"MappedWithoutNext", 1, 2, -1},
                                         SectionCase{"MappedLast", 1, 19, 18},
                                         SectionCase{"MappedOutOfTable", 1, 24, -1},
                                         SectionCase{"Same", 2, 9, 9}),
                         [](const auto& info) { return info.param.name; });

TEST_F(DeviceCallbackFollower, SectionVolumeIsDeliveredAsReceived) {
  callback_->sendSectionVolume(2, 100);
  const auto got = takeDelivered();
  ASSERT_EQ(got.size(), 1u);
  // The volume 100 appears as 0x64 just before the closing F7, and the message carries time 0
  // instead of a host time.
  EXPECT_EQ(got[0].bytes, (Bytes{0xF0, 0x43, 0x10, 0x47, 0x01, 0x7D, 0x01, 0x08, 0x64, 0xF7}));
  EXPECT_EQ(got[0].microseconds, 0u);
}

}  // namespace
