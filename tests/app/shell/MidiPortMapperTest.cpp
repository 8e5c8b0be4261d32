/*
 * Exercises the LF_Midi_ calls that assign devices to five input slots and one output, and the
 * routing of what those inputs deliver. A test calls start(), applies a map of slot to device
 * index, injects bytes at a fake source and compares what the callbacks recorded. The
 * application's callbacks and the identity check write to one locked list, so their relative order
 * can be checked. That list and the device modules are global, so the fixture clears them around
 * each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "app/device/MidiDevice.h"
#include "app/device/transfer/FileTransferReceive.h"
#include "app/playback/ChordDetectUpdater2.h"
#include "app/playback/SmfPlayer.h"
#include "app/shell/MidiInterface.h"
#include "app/shell/appReset.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Map = std::vector<int>;
using namespace std::chrono_literals;

// Everything that left the routers, in arrival order, from any thread.
struct Routed {
  std::string receiver;  // "app" or the identity check
  // Stays -1 for the identity check, whose callback is given no slot.
  int slot = -1;
  Bytes bytes;
  bool operator==(const Routed&) const = default;
};
// Callbacks can run on an injecting thread, so both record() and takeRouted() hold this lock while
// they touch the list.
std::mutex routedLock;
std::vector<Routed> routed;

void record(Routed entry) {
  std::lock_guard lock(routedLock);
  routed.push_back(std::move(entry));
}
// Hands over the list and leaves it empty, so the next call sees only later entries; called for
// its effect alone, it is a clear.
std::vector<Routed> takeRouted() {
  std::lock_guard lock(routedLock);
  return std::exchange(routed, {});
}

void appShort(int slot, int status, int data1, int data2, uint64_t) {
  record({"app", slot, {uint8_t(status), uint8_t(data1), uint8_t(data2)}});
}
void appLong(int slot, const uint8_t* data, int length, uint64_t) {
  // Copied, so the entry does not depend on the caller's buffer after the callback returns.
  record({"app", slot, Bytes(data, data + length)});
}
// The reply store of the file transfer, live while a test runs.
std::shared_ptr<CMidiRcvDtModule> transferStore;

// Tells whether the transfer store already held the reply when the identity check saw it.
void identityReply(const uint8_t* data, unsigned length) {
  // The store is asked at the moment of the call, which turns the order of the two receivers into
  // a name a test can compare. transferStore must be set before this callback can run.
  record({transferStore->IsRecv() ? "identity after transfer" : "identity", -1,
          Bytes(data, data + length)});
}

class MidiPortMap : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    systems_ = &testsupport::fakeDeviceSystems();
    app_ResetModules();
    takeRouted();
  }
  void TearDown() override { app_ResetModules(); }

  // Inputs and one output by name, the player with its device owner, five empty ports.
  void start(int inputs) {
    // sources_[n] matches device index n only if no source was added before; the name test adds
    // its own first and passes 0.
    for (int n = 0; n < inputs; ++n) {
      sources_.push_back(systems_->midi->addSource(QString("Keyboard %1").arg(n)));
    }
    systems_->midi->addDestination("Module");
    SmfPlayer_create(nullptr, nullptr);
    // A failed ASSERT in a helper returns from start() only; the test body goes on.
    ASSERT_FALSE(g_midiDevice.isNull());
    LF_Midi_SetShortMessageCallback(appShort);
    LF_Midi_SetLongMessageCallback(appLong);
    LF_Midi_ResetInPortMap(5);
  }
  // The array goes both ways: device indices in, one result per slot out (0, or a nonzero code
  // where the slot failed). The tests therefore fill it again before each call.
  static int setInDevices(Map& ports) {
    return LF_Midi_SetInDevices(static_cast<int>(ports.size()), ports.data());
  }
  // Reads the recorded assignment, which is separate from the results that setInDevices() leaves
  // in its argument.
  static Map current() {
    Map map(static_cast<size_t>(LF_Midi_GetInPortSlotCount()));
    LF_Midi_GetInDevices(static_cast<int>(map.size()), map.data());
    return map;
  }

  testsupport::FakeDeviceSystems* systems_ = nullptr;
  std::vector<uint32_t> sources_;
};

TEST_F(MidiPortMap, DevicesOpenOnceAndCloseWhenNoSlotNamesThem) {
  start(2);
  // Slots 1 and 2 share device 0, so one connection serves both. The results are all 0, also for
  // the slots without a device.
  Map ports{-1, 0, 0, -1, -1};
  EXPECT_EQ(setInDevices(ports), 0);
  EXPECT_EQ(ports, (Map{0, 0, 0, 0, 0}));
  EXPECT_EQ(systems_->midi->connectCount(), 1);
  EXPECT_EQ(systems_->midi->connectionCount(), 1);
  EXPECT_EQ(current(), (Map{-1, 0, 0, -1, -1}));
  EXPECT_TRUE(LF_Midi_IsChordInDeviceSet());

  // The same map again leaves the open device alone.
  ports = {-1, 0, 0, -1, -1};
  EXPECT_EQ(setInDevices(ports), 0);
  EXPECT_EQ(systems_->midi->connectCount(), 1);

  ports = {-1, -1, -1, -1, -1};
  EXPECT_EQ(setInDevices(ports), 0);
  EXPECT_EQ(systems_->midi->connectionCount(), 0);
  EXPECT_FALSE(LF_Midi_IsChordInDeviceSet());

  ports = {1, 1, 1, 1, 1};
  EXPECT_EQ(setInDevices(ports), 0);
  // The total counts every connect so far: one for device 0, one now for device 1, although five
  // slots name it.
  EXPECT_EQ(systems_->midi->connectCount(), 2);
  EXPECT_EQ(systems_->midi->connectionCount(), 1);

  // A refresh closes everything; the next apply of the same map reopens.
  EXPECT_EQ(LF_Midi_RefreshDevices(), 0);
  ports = {1, 1, 1, 1, 1};
  EXPECT_EQ(setInDevices(ports), 0);
  EXPECT_EQ(systems_->midi->connectCount(), 3);
}

TEST_F(MidiPortMap, RefusedAndFailedRequestsReportPerSlot) {
  start(0);
  // No keyboard was added, so index 0 does not exist and each slot gets -2.
  Map ports{0, 0, 0, 0, 0};
  EXPECT_EQ(setInDevices(ports), 1);
  EXPECT_EQ(ports, (Map{-2, -2, -2, -2, -2}));

  // Two entries do not fit the five slots; the call is refused and the map recorded before it
  // stays.
  Map shortList{-1, -1};
  EXPECT_EQ(setInDevices(shortList), 1);
  EXPECT_EQ(current(), (Map{0, 0, 0, 0, 0}));  // the assignment asked for stays recorded
}

TEST_F(MidiPortMap, OpenFailureClosesEverything) {
  start(1);
  systems_->midi->setFailures({.connect = true});
  Map ports{0, -1, -1, -1, -1};
  EXPECT_EQ(setInDevices(ports), 1);
  // Only the slot that asked for the device carries the failure; a slot set to -1 has nothing to
  // open and reports 0.
  EXPECT_EQ(ports[0], 3);
  EXPECT_EQ(ports[1], 0);
}

TEST_F(MidiPortMap, OutputIsSelectedOnlyWhenItOpened) {
  start(1);
  // Asking for no output counts as success, unlike the index past the list further down, which
  // returns an error.
  EXPECT_EQ(LF_Midi_SetOutDevice(-1), 0);
  EXPECT_FALSE(LF_Midi_IsOutDeviceSet());
  EXPECT_TRUE(LF_Midi_IsOutDeviceClosed());

  EXPECT_EQ(LF_Midi_SetOutDevice(0), 0);
  EXPECT_TRUE(LF_Midi_IsOutDeviceSet());
  EXPECT_FALSE(LF_Midi_IsOutDeviceClosed());
  // File transfer needs both directions: the output alone is not enough until slot 2 gets an input
  // below.
  EXPECT_FALSE(LF_Midi_IsFileTransferDeviceSet());
  EXPECT_TRUE(LF_Midi_IsFileTransferInDeviceUnset());
  Map ports{-1, -1, 0, -1, -1};
  ASSERT_EQ(setInDevices(ports), 0);
  EXPECT_TRUE(LF_Midi_IsFileTransferDeviceSet());
  EXPECT_FALSE(LF_Midi_IsFileTransferInDeviceUnset());

  // No failure is simulated here, so the error that follows comes from the index alone.
  systems_->midi->setFailures({.connect = false, .disconnect = false, .send = false});
  EXPECT_EQ(LF_Midi_SetOutDevice(7), 6);  // beyond the list: the closed output cannot reopen
  EXPECT_FALSE(LF_Midi_IsOutDeviceSet());
  // Slot 2 still has its input; losing the output is enough to end file transfer.
  EXPECT_FALSE(LF_Midi_IsFileTransferDeviceSet());
}

TEST_F(MidiPortMap, DeviceNamesAreCutAtCharacterBoundaries) {
  // Added before start() so that it is input 0. Its UTF-8 length is 11 bytes: 6 for "Piano ", 2
  // for each "é" and 1 for "t".
  systems_->midi->addSource(QString::fromUtf8("Piano \xC3\xA9t\xC3\xA9"));  // "Piano été"
  start(0);
  char buffer[12];
  // Filled with a nonzero byte so that a missing terminator would show in the comparisons.
  std::memset(buffer, 'x', sizeof buffer);
  ASSERT_EQ(LF_Midi_GetDeviceCount(0), 1);
  EXPECT_EQ(LF_Midi_GetDeviceCount(1), 2);  // the module and the built-in synthesizer
  // One byte goes to the terminator; a cut inside an "é" drops the whole character.
  EXPECT_EQ(LF_Midi_GetDeviceName(0, 0, 12, buffer), 0);
  EXPECT_STREQ(buffer, "Piano \xC3\xA9t\xC3\xA9");
  // Room for 10 bytes: the last "é" would take bytes 10 and 11, so the text ends after 9.
  EXPECT_EQ(LF_Midi_GetDeviceName(0, 0, 11, buffer), 0);
  EXPECT_STREQ(buffer, "Piano \xC3\xA9t");
  // Room for 8 bytes, which 6 + 2 fill exactly. With one byte less, as in the next call, the first
  // "é" is split and only 6 remain.
  EXPECT_EQ(LF_Midi_GetDeviceName(0, 0, 9, buffer), 0);
  EXPECT_STREQ(buffer, "Piano \xC3\xA9");
  EXPECT_EQ(LF_Midi_GetDeviceName(0, 0, 8, buffer), 0);
  EXPECT_STREQ(buffer, "Piano ");
  EXPECT_EQ(LF_Midi_GetDeviceName(0, 5, 9, buffer), 1);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(LF_Midi_GetDeviceName(1, -1, 9, buffer), 1);
  EXPECT_EQ(LF_Midi_FindDevice(0, L"Piano \u00e9t\u00e9"), 0);
  EXPECT_EQ(LF_Midi_FindDevice(1, L"Module"), 0);
  EXPECT_EQ(LF_Midi_FindDevice(1, L"Piano \u00e9t\u00e9"), -1);
}

TEST_F(MidiPortMap, NotesReachTheChordSlotOnceAndEverySlotOfTheirDevice) {
  start(2);
  Map ports{0, 0, 0, 0, 0};
  ASSERT_EQ(setInDevices(ports), 0);
  // The detector is global; zeroed here so that a 0 read after the channel 2 notes means that none
  // of them got through.
  g_chordDetectUpdater.setChord(0, 0, 0, 0);

  // D F A on MIDI channel 2, then on channel 1: only the second reaches the detector.
  for (uint8_t note : {50, 53, 57}) systems_->midi->inject(sources_[0], {{0, {0x91, note, 100}}});
  u8 chord[4] = {};
  g_chordDetectUpdater.getChord(chord[0], chord[1], chord[2], chord[3]);
  EXPECT_EQ(chord[0], 0);
  // Three notes times five slots: the channel filter applies to the detector, not to the
  // application.
  EXPECT_EQ(takeRouted().size(), 15u);
  for (uint8_t note : {50, 53, 57}) systems_->midi->inject(sources_[0], {{0, {0x90, note, 100}}});
  g_chordDetectUpdater.getChord(chord[0], chord[1], chord[2], chord[3]);
  EXPECT_EQ(chord[0], 2);
  const std::vector<Routed> notes = takeRouted();
  ASSERT_EQ(notes.size(), 15u);
  for (int slot = 0; slot < 5; ++slot) {
    // The first five entries are all note 50, so one message goes to slots 0 to 4 in order before
    // the next message is routed.
    EXPECT_EQ(notes[static_cast<size_t>(slot)], (Routed{"app", slot, {0x90, 50, 100}}));
  }
  // The keys are released and the detector stopped and zeroed, so that no held chord carries over
  // into another test.
  for (uint8_t note : {50, 53, 57}) systems_->midi->inject(sources_[0], {{0, {0x80, note, 0}}});
  g_chordDetectUpdater.stopDetection();
  g_chordDetectUpdater.setChord(0, 0, 0, 0);

  // Device 1 is named by no slot, and it is not even open.
  takeRouted();
  systems_->midi->inject(sources_[1], {{0, {0x90, 60, 100}}});
  EXPECT_TRUE(takeRouted().empty());
}

TEST_F(MidiPortMap, SysExOfTheTransferInputGoesToTheReceiverThenTheIdentityCheck) {
  start(2);
  transferStore = std::make_shared<CMidiRcvDtModule>();
  Tavirel::FileTransfer::setReceiveModule(transferStore);
  LF_Midi_SetIdentityReplyCallback(identityReply);
  // Device 0 feeds the transfer input, slot 2; device 1 feeds slots 1 and 3.
  Map ports{-1, 1, 0, 1, -1};
  ASSERT_EQ(setInDevices(ports), 0);
  const Bytes reply{0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x43, 0x00, 0x44, 0x1E, 0x01, 0xF7};

  systems_->midi->inject(sources_[0], {{0, reply}});
  EXPECT_EQ(takeRouted(),
            (std::vector<Routed>{{"identity after transfer", -1, reply}, {"app", 2, reply}}));
  // Emptied so that the last check speaks only for the reply from device 1.
  transferStore->ClearRecvData();
  // The same reply from the chord keyboard reaches only the application, once per slot.
  systems_->midi->inject(sources_[1], {{0, reply}});
  EXPECT_EQ(takeRouted(), (std::vector<Routed>{{"app", 1, reply}, {"app", 3, reply}}));
  EXPECT_FALSE(transferStore->IsRecv());
}

// A receive thread keeps delivering while the UI thread rewrites the port map.
TEST_F(MidiPortMap, InputWhileTheMapChanges) {
  start(2);
  std::atomic<bool> done{false};
  std::atomic<int> injected{0};
  std::thread input([&] {
    while (!done) {
      // A note and a SysEx in turn, so both the short and the long path run against the changing
      // map.
      systems_->midi->inject(sources_[0], {{0, {0x91, 60, 1}}});
      systems_->midi->inject(sources_[0], {{0, {0xF0, 0x43, 0x10, 0xF7}}});
      ++injected;
    }
  });
  // Bounds both loops below, so a slow machine ends in a failed count rather than an endless wait.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  for (int round = 0; round < 200 && std::chrono::steady_clock::now() < deadline; ++round) {
    // The two maps differ in every slot but 2, which keeps device 0 in use throughout while its
    // other slots move.
    Map ports = round % 2 == 0 ? Map{0, 0, 0, -1, 1} : Map{-1, 1, 0, 0, -1};
    // EXPECT and not ASSERT: leaving the test here would destroy a thread that is still joinable,
    // which terminates the process.
    EXPECT_EQ(setInDevices(ports), 0);
  }
  while (injected < 10 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  done = true;
  input.join();
  EXPECT_GE(injected.load(), 10);
  // Which map was in force for a given message is not fixed, so only the range of the slot can be
  // checked.
  for (const Routed& entry : takeRouted()) {
    EXPECT_TRUE(entry.slot >= 0 && entry.slot < 5);
  }
}

}  // namespace
