#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "app/device/MidiDevice.h"
#include "app/playback/CMidiAccessor.h"
#include "app/playback/CTrelvinMidiSequencer.h"
#include "app/playback/Quenta4AcmpWrapper.h"
#include "app/playback/playbackReset.h"
#include "engine/acc/engineReset.h"
#include "engine/acc/kernelShim.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/PreviewTestDoubles.h"

namespace previewtest {

using Bytes = std::vector<u8>;
using namespace std::chrono_literals;

// One fake destination selected as the MIDI output, the hook receiver installed, the
// engine started afresh and the accessor's set-up state back to TQ On values.
class PreviewFixture : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    systems_ = &testsupport::fakeDeviceSystems();
    playback_ResetModules();
    systems_->midi->addDestination("Module");
    MidiDevice::createInstance();
    ASSERT_FALSE(g_midiDevice.isNull());
    ASSERT_EQ(g_midiDevice->selectMidiOutDevice(0), kOk);
    ASSERT_EQ(g_midiDevice->openMidiOutDevice(), kOk);
    fw::eng_VResetModules();
    fw::initMyKernel();
    fw::initMyItron();
    gQuenta4AcmpWrapper.initMyQuenta4();
    gMidiAccessor.resetSetupByTqOn();
    gMidiAccessor.sequencer()->clearQueue();
    gMidiAccessor.sequencer()->setClock(&clock_);
    setAppHookReceiver(&receiver_);
  }
  void TearDown() override {
    gMidiAccessor.stopSequencer();
    gMidiAccessor.sequencer()->setClock(nullptr);
    playback_ResetModules();
    QCoreApplication::processEvents();
  }

  // Loads the style image into the engine and starts the preview sequencer on it.
  void startPreview(const Bytes& image) {
    image_ = image;
    ASSERT_EQ(gMidiAccessor.sendSystemOnAndReset(0), kOk);
    ASSERT_EQ(
        gQuenta4AcmpWrapper.loadStyle(image_.data(), static_cast<u32>(image_.size()), 0, 1, 0), 0);
    gQuenta4AcmpWrapper.changeChord(0, 0, 0, 0);
    receiver_.stylePlaying = true;
    gQuenta4AcmpWrapper.playStart();
    ASSERT_EQ(gMidiAccessor.startSequencer(0), kOk);
    ASSERT_TRUE(gMidiAccessor.isSequencerRunning());
  }
  // Stops as the main window does, within a deadline.
  void stopPreview() {
    auto stopped = std::async(std::launch::async, [] {
      gQuenta4AcmpWrapper.playStop(0);
      gMidiAccessor.stopSequencer();
    });
    ASSERT_EQ(stopped.wait_for(10s), std::future_status::ready) << "the preview did not stop";
    receiver_.stylePlaying = false;
  }

  std::vector<Bytes> sentBytes() {
    std::vector<Bytes> out;
    for (const auto& sent : systems_->midi->sent()) out.push_back(sent.bytes);
    return out;
  }

  testsupport::FakeDeviceSystems* systems_ = nullptr;
  testsupport::ManualPreviewClock clock_;
  testsupport::HookReceiverDouble receiver_;
  Bytes image_;
};

}  // namespace previewtest
