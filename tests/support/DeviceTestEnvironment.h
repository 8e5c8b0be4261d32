#pragma once

#include <QSharedPointer>

#include "tests/support/FakeAudioSystem.h"
#include "tests/support/FakeMidiSystem.h"

namespace testsupport {

// The fake MIDI and audio systems that the device factory hands out in this test process,
// put in place before anything asks the factory, with the sine processor in place of the
// synthesizer. Each call empties both fakes.
struct FakeDeviceSystems {
  QSharedPointer<FakeMidiSystem> midi;
  QSharedPointer<FakeAudioSystem> audio;
};
FakeDeviceSystems& fakeDeviceSystems();

// The one QApplication of the test process, made on first use: offscreen unless
// QT_QPA_PLATFORM names another platform, with the interface images registered.
void ensureQtApplication();

}  // namespace testsupport
