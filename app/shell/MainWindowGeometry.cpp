#include <QAction>
#include <QQmlContext>
#include <QQuickWidget>

#include "app/qml/QmlDialog.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MidiInterface.h"
#include "ui_mainwindow.h"

void MainWindow::setupAuxiliaryWindows(QObject* root) {
  if (findQuickItemByObjectName(root, QStringLiteral("sideMenu")) == nullptr) {
    showMessageDialog(AlertLevelError, "Tavirel", "Window setup is failed", "OK", "OK");
  }
  midiDeviceWindow_ = std::make_shared<MidiDeviceWindow>(quickWidget()->rootContext(),
                                                         QString::fromLatin1(kWaveDataName));
  MidiDeviceWindow* window = midiDeviceWindow_.get();
  connect(window, &MidiDeviceWindow::stopPlayer, this, &MainWindow::slotStopPlayers);
  connect(window, &MidiDeviceWindow::onChangeMidiInDeviceNo, this,
          &MainWindow::onChangeMidiInDeviceNo);
  connect(window, &MidiDeviceWindow::onChangeMidiOutDeviceNo, this,
          &MainWindow::onChangeMidiOutDeviceNo);
  connect(window, &MidiDeviceWindow::onChangeAudioOutDevice, this,
          &MainWindow::onChangeAudioOutDevice);
  connect(window, &MidiDeviceWindow::onFinishedOKButtonTap, &midiDeviceConnectionDialog_,
          &MidiDeviceConnectionDialog::onStartMIDIConnection);
  connect(ui_->actionMidiSetup, &QAction::triggered, this, &MainWindow::midiSetup);
  CalventoSettings settings;
  window->slotUpdateDeviceAndSetting(MidiDeviceWindow::loadMidiInSelection(settings),
                                     MidiDeviceWindow::loadMidiOutSelection(settings),
                                     window->loadAudioOutSelection(settings));
}

// The root's on-bass button is wired with the play controls.
void MainWindow::setupChordPaletteWindow(QObject* /*root*/) {
  QQmlContext* context = quickWidget()->rootContext();
  chordPaletteWindow_ = std::make_shared<ChordPaletteWindow>(context);
  ChordPaletteWindow::setMidiInConnected(context, LF_Midi_IsChordInDeviceSet());
  connect(chordPaletteWindow_.get(), &ChordPaletteWindow::notifyChordUpdate, this,
          &MainWindow::slotUpdateChord);
}
