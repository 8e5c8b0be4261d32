#pragma once

#include <gtest/gtest.h>

#include <chrono>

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

  std::vector<Bytes> sentBytes() {
    std::vector<Bytes> out;
    for (const auto& sent : systems_->midi->sent()) out.push_back(sent.bytes);
    return out;
  }

  testsupport::FakeDeviceSystems* systems_ = nullptr;
  testsupport::ManualPreviewClock clock_;
  testsupport::HookReceiverDouble receiver_;
};

}  // namespace previewtest
