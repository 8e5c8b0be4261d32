#pragma once

// The window over a real analysed song with fake devices, as the play tests and the lock-order
// tests start it.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include "app/device/SoftSynthHolder.h"
#include "app/playback/CMidiAccessor.h"
#include "app/playback/SongTransport.h"
#include "app/qml/QmlDialog.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MidiInterface.h"
#include "app/shell/appReset.h"
#include "core/convert/TavirelCore.h"
#include "tests/app/shell/MainWindowHarness.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/FakeAudioSystem.h"
#include "tests/support/FakeMidiSystem.h"
#include "tests/support/StubDialogRoot.h"
#include "ui_mainwindow.h"

namespace playtest {

// The window over the real analysed song, its MIDI output a fake port named "Module" (or the
// built-in synthesizer playing into a fake audio device nobody pumps), its messages recorded
// and its usage events going to a local server.
class MainWindowPlayTest : public MainWindowHarness {
 protected:
  void SetUp() override {
    if (!QFileInfo::exists(kRealSongPath)) GTEST_SKIP() << "package planetblupi-music-midi missing";
    MainWindowHarness::SetUp();
    systems_ = &testsupport::fakeDeviceSystems();
    app_ResetModules();
    systems_->midi->addDestination("Module");
    systems_->audio->addDevice({.name = "Speakers"});
    loadRealSong();
    start();
    setQmlDialogRoot(&stub_);
    // What the open road tells the player about a song it opened.
    LF_Smf_SetSongLength(static_cast<s32>(gTavirelCore.getSongLength()));
    ASSERT_EQ(LF_Midi_SetOutDevice(0), 0);
    ASSERT_TRUE(LF_Midi_IsOutDeviceSet());
  }
  void TearDown() override {
    window_.reset();
    setQmlDialogRoot(nullptr);
    SoftSynthHolder::getInstance().stopSoftSynthAudio();
    SoftSynthHolder::getInstance().loadSoftSynthWaveData({});
    MainWindowHarness::TearDown();
    app_ResetModules();
  }

  static void loadRealSong() {
    if (gTavirelCore.hasBufferForSaveProjectFile()) return;
    ASSERT_EQ(gTavirelCore.openSmf(kRealSongPath.toStdWString()), kOk) << gTavirelCore.getStrErr();
    ASSERT_EQ(gTavirelCore.analyzeSmf(0, true), kOk) << gTavirelCore.getStrErr();
  }
  // The built-in synthesizer, always the last output, becomes the output device.
  void selectSynthesizer() {
    SoftSynthHolder& holder = SoftSynthHolder::getInstance();
    EXPECT_TRUE(holder.loadSoftSynthWaveData(QByteArray("wave")));
    EXPECT_TRUE(holder.startSoftSynthAudio("Speakers"));
    EXPECT_EQ(LF_Midi_SetOutDevice(LF_Midi_GetDeviceCount(1) - 1), 0);
  }
  Ui::MainWindow& ui() { return window_->ui(); }
  SectionPlayInfo& play() { return window_->sectionPlayInfo(); }
  QStringList messages() const {
    QStringList texts;
    for (const auto& alert : stub_.alerts()) texts.append(alert.message);
    return texts;
  }
  void startSection(int section, int option) {
    window_->slotSectionChange(section, option);
    ASSERT_TRUE(gMidiAccessor.isSequencerRunning()) << messages().join("|").toStdString();
  }
  void chooseMode(int mode) { ui().cmbSeqMode->setCurrentIndex(mode); }

  testsupport::FakeDeviceSystems* systems_ = nullptr;
  testsupport::StubDialogRoot stub_;
};

}  // namespace playtest
