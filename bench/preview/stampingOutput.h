#pragma once

#include "app/device/MidiDevice.h"
#include "app/device/hostClock.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/FakeMidiSystem.h"

namespace benchsupport {

// A fake destination selected as the MIDI output, stamping each arrival with the host
// clock; returns the fake MIDI service to read the arrivals from.
inline testsupport::FakeMidiSystem& selectStampingOutput() {
  testsupport::ensureQtApplication();
  auto& systems = testsupport::fakeDeviceSystems();
  systems.midi->addDestination("Module");
  systems.midi->setArrivalClock([] { return Meridel::getHostTimeMicroseconds(); });
  g_midiDevice.reset();
  MidiDevice::createInstance();
  g_midiDevice->selectMidiOutDevice(0);
  g_midiDevice->openMidiOutDevice();
  return *systems.midi;
}

}  // namespace benchsupport
