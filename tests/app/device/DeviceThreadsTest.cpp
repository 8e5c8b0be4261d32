/*
 * Puts the MIDI output owner and the software synthesizer under use from several threads at once.
 * In one test sender threads keep sending while the main thread selects, opens and closes outputs;
 * in the other, a thread pumps audio cycles while the main thread sends notes and flushes. Both
 * then check that the device still behaves once the threads are joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/device/MidiDevice.h"
#include "app/device/SoftSynthHolder.h"
#include "app/device/deviceReset.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

using namespace std::chrono_literals;

// Sends from several threads meet the UI thread replacing the output. Each sender stops on
// its own after a fixed count; every wait has a deadline. Run under ThreadSanitizer.
class DeviceThreads : public testing::Test {
 protected:
  void SetUp() override {
    systems_ = &testsupport::fakeDeviceSystems();
    device_ResetModules();
    ASSERT_TRUE(SoftSynthHolder::getInstance().loadSoftSynthWaveData(QByteArray("wave")));
  }
  void TearDown() override {
    // Runs whether or not a test started the audio or has already stopped it, so stopping must be
    // harmless in both cases.
    SoftSynthHolder::getInstance().stopSoftSynthAudio();
    device_ResetModules();
  }
  testsupport::FakeDeviceSystems* systems_ = nullptr;
};

TEST_F(DeviceThreads, SendersSurviveTheOutputBeingReselected) {
  systems_->midi->addDestination("Module A");
  systems_->midi->addDestination("Module B");
  MidiDevice::createInstance();
  // The threads work through this reference and not the global pointer, which keeps the owner
  // alive for them.
  auto owner = g_midiDevice;
  ASSERT_EQ(owner->selectMidiOutDevice(0), kOk);
  ASSERT_EQ(owner->openMidiOutDevice(), kOk);

  constexpr int kSenders = 3;
  constexpr int kMessagesEach = 2000;
  std::atomic<int> finished{0};
  std::vector<std::thread> senders;
  for (int s = 0; s < kSenders; ++s) {
    // s is copied since the loop variable changes and goes away while the thread runs. It selects
    // the channel, giving status bytes 0x90 to 0x92.
    senders.emplace_back([&, s] {
      const uint8_t sysEx[] = {0xF0, 0x43, 0x10, static_cast<uint8_t>(s), 0xF7};
      for (int i = 0; i < kMessagesEach; ++i) {
        owner->sendShortMessage(static_cast<uint8_t>(0x90 | s), static_cast<uint8_t>(i & 0x7F), 100,
                                0);
        if (i % 10 == 0) owner->sendLongMessage(sysEx, sizeof sysEx, 0);
      }
      ++finished;
    });
  }
  // Output 2 is the synthesizer: sends then cross into its processor as well.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  // Runs until the last sender has finished. The remainder by 3 goes through Module A, Module B
  // and the synthesizer, and rounds 0, 7, 14 and so on leave the output closed until the next
  // round.
  for (int round = 0; finished < kSenders; ++round) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    owner->selectMidiOutDevice(round % 3);
    owner->openMidiOutDevice();
    if (round % 7 == 0) owner->closeMidiOutDevice();
  }
  for (auto& sender : senders) sender.join();
  // The last round may have left any output selected, or a closed one, so a known one is opened.
  // With the senders joined, exactly one more message must arrive.
  ASSERT_EQ(owner->selectMidiOutDevice(1), kOk);
  ASSERT_EQ(owner->openMidiOutDevice(), kOk);
  const size_t before = systems_->midi->sent().size();
  owner->sendShortMessage(0xB0, 123, 0, 0);
  EXPECT_EQ(systems_->midi->sent().size(), before + 1);
}

TEST_F(DeviceThreads, SendsMeetRenderingInsideTheSynthesizer) {
  const uint32_t speakers = systems_->audio->addDevice({.name = "Speakers", .bufferFrames = 256});
  ASSERT_TRUE(SoftSynthHolder::getInstance().startSoftSynthAudio("Speakers"));
  auto synth = SoftSynthHolder::getInstance().getSynthDevice();

  std::atomic<bool> sending{true};
  std::thread renderer([&] {
    while (sending) {
      if (!systems_->audio->pumpCycle(speakers).ran) return;
    }
  });
  for (int i = 0; i < 5000; ++i) {
    // Odd steps send velocity 100 and even steps velocity 0, which MIDI treats as a note off. The
    // masks keep the channel within 0 to 15 and the note within 0 to 127.
    synth->sendShortMessage(static_cast<uint8_t>(0x90 | (i & 15)), static_cast<uint8_t>(i & 0x7F),
                            static_cast<uint8_t>(i % 2 ? 100 : 0), 0);
    if (i % 500 == 0) synth->flush();
  }
  // Must come before the join, since the renderer loops until it sees this flag or a cycle that
  // did not run.
  sending = false;
  renderer.join();
  SoftSynthHolder::getInstance().stopSoftSynthAudio();
  EXPECT_FALSE(systems_->audio->pumpCycle(speakers).ran);
}

}  // namespace
