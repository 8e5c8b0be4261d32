/*
 * Applies the MIDI device choices, stores device names in the settings and reports device
 * failures. A MIDI choice goes to the MIDI interface first; its result then decides between an
 * error message and saving the name. An audio output choice is only stored here. midiSetup stops
 * the player and refreshes the device window before showing it.
 */
#include <QQuickWidget>

#include "app/qml/QmlDialog.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MidiInterface.h"

namespace {

constexpr int kMidiIn = 0;
constexpr int kMidiOut = 1;
constexpr int kMidiDeviceViewId = 1;

// The text of an input slot's result code; empty for codes that are not reported.
QString midiInErrorText(int code) {
  switch (code) {
    case -2:
      return QStringLiteral("NO MIDI-In Device Error.");
    case 1:
      return QStringLiteral("Close MIDI-In Device Error.");
    case 2:
      return QStringLiteral("Create MIDI-In Device Error.");
    case 3:
      return QStringLiteral("Open MIDI-In Device Error.");
    default:
      return {};
  }
}

QString midiOutErrorText(int code) {
  switch (code) {
    case 4:
      return QStringLiteral("Close MIDI-Out Device Error.");
    case 5:
      return QStringLiteral("Create MIDI-Out Device Error.");
    case 6:
      return QStringLiteral("Open MIDI-Out Device Error.");
    default:
      return {};
  }
}

}  // namespace

// Brings the main window to the front first, as a device may fail while it is hidden or covered.
void MainWindow::showDeviceMessage(const QString& title, const QString& text) {
  show();
  raise();
  activateWindow();
  showMessageDialog(AlertLevelWarning, title, text, "OK", "OK");
}

void MainWindow::onChangeMidiInDeviceNo(std::vector<int> inDevIndex) {
  std::vector<int> results = inDevIndex;
  const int deviceCount = LF_Midi_GetDeviceCount(kMidiIn);
  // An index past the present devices becomes -1, no device: with two devices, {0, 3} is sent as
  // {0, -1}.
  for (int& index : results) {
    if (index >= deviceCount) index = -1;
  }
  // results goes in as device indexes and comes back as one result code per slot, which
  // midiInErrorText reads below; inDevIndex keeps the request.
  const int failed = LF_Midi_SetInDevices(static_cast<int>(results.size()), results.data());
  // Done before the early returns, so the palette learns the state after a failure too.
  if (chordPaletteWindow_ != nullptr) {
    ChordPaletteWindow::setMidiInConnected(quickWidget()->rootContext(),
                                           LF_Midi_IsChordInDeviceSet());
  }
  for (int index : inDevIndex) {
    if (index < 0) return;
  }
  if (failed != 0) {
    for (size_t slot = 0; slot < results.size(); ++slot) {
      const QString text = midiInErrorText(results[slot]);
      if (text.isEmpty()) continue;
      const QString title = QStringLiteral("MIDI Input Port %1:\n").arg(slot);
      showDeviceMessage(title, title + text);
    }
    return;
  }
  const int slotCount = LF_Midi_GetInPortSlotCount();
  // Slots are read back from the interface and saved by position, with an empty name for an
  // unassigned one.
  std::vector<int> assigned(static_cast<size_t>(std::max(0, slotCount)), -1);
  LF_Midi_GetInDevices(slotCount, assigned.data());
  std::vector<QString> names;
  for (int index : assigned)
    names.push_back(index < 0 ? QString() : MidiDeviceWindow::midiDeviceName(kMidiIn, index));
  CalventoSettings().setStringArray(QStringLiteral("inputPortArray"), names);
}

void MainWindow::onChangeMidiOutDeviceNo(int devNo) {
  const int result = LF_Midi_SetOutDevice(devNo);
  // Choosing no device still reaches the interface, but the stored name is kept.
  if (devNo < 0) return;
  if (result == 0) {
    CalventoSettings().setString(QStringLiteral("midi_out_dev_name"),
                                 MidiDeviceWindow::midiDeviceName(kMidiOut, devNo));
    return;
  }
  const QString text = midiOutErrorText(result);
  if (!text.isEmpty()) showDeviceMessage(QStringLiteral("MIDI Device"), text);
}

void MainWindow::onChangeAudioOutDevice(QString deviceName) {
  CalventoSettings().setString(QStringLiteral("audio_out_dev_name"), deviceName);
}

void MainWindow::midiSetup() {
  if (midiDeviceWindow_ == nullptr) return;
  emit midiDeviceWindow_->stopPlayer();
  CalventoSettings settings;
  midiDeviceWindow_->slotUpdateWindow(settings);
  screenArrangement_.openStyModalView(kMidiDeviceViewId, 0);
}
