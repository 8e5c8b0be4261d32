// The widget control panel's play controls: channel and part enables (the solo and all rules
// are the player's, the buttons only paint the switches), play mode, key signature, chord
// palette and on-bass, analysis flags, meter and tempo. Also where every play control is wired.

#include <QComboBox>
#include <QDialog>
#include <QQmlContext>
#include <QQuickWidget>
#include <QRadioButton>

#include "app/playback/CMidiAccessor.h"
#include "app/playback/Quenta4AcmpWrapper.h"
#include "app/playback/chordBridge.h"
#include "app/shell/MainWindow.h"
#include "app/shell/coreInterface.h"
#include "app/widgets/dialogs/dlgEditMeter.h"
#include "app/widgets/dialogs/dlgEditTempo.h"
#include "app/widgets/views/ChordPalette.h"
#include "app/widgets/views/WClickedLabel.h"
#include "app/widgets/views/mainUiCtrl.h"
#include "core/analysis/SectionBeatAccessor.h"
#include "core/convert/TavirelCore.h"
#include "core/mixer/mixerMngr.h"
#include "core/project/tAsgnInfo.h"
#include "ui_mainwindow.h"

namespace {

// Turns user actions on the control panel and in the QML scene into calls on the player, the style
// engine, the chord bridge and the project core. Switch changes travel in a circle: a button
// reports to the player, the player announces its new switch list, and the buttons are repainted
// from that list. The shared flag programmaticChange_ breaks the circle, because handlers that see
// it set return at once. Tempo edits only mark the preview for a rebuild, while a new play mode
// rebuilds the section play data on the spot.
constexpr int kStylePartCount = 8;
constexpr int kSongChannelCount = 16;
constexpr size_t kVariableMeterByte = 7;
constexpr size_t kAutoScrollByte = 8;

}  // namespace

// Meant to run once, since a second run would connect each signal again and its handler would then
// fire twice per action. The form and mainUiCtrl_ must exist by then, as both are used here
// without a check; the QML root may be missing.
void MainWindow::connectPlayControls() {
  if (qmlRoot_ != nullptr) {
    // The scene's signals are declared in QML, so they are matched by signature text at run time.
    // A changed name or parameter list here or in the scene still compiles, but the connection
    // then fails with only a warning.
    connect(qmlRoot_, SIGNAL(transportControl(QString)), this,
            SLOT(slotForQmlTransportEvent(QString)));
    connect(qmlRoot_, SIGNAL(playSectionChanged(int, int)), this,
            SLOT(slotSectionChange(int, int)));
    connect(qmlRoot_, SIGNAL(onClickedOnBassButton()), this, SLOT(slotOnClickedOnBassButton()));
  }
  connect(&hooks_, &AppHookReceiver::signalSetStyleSectionReserve, this,
          &MainWindow::onSetStyleSectionReserve);
  connect(&hooks_, &AppHookReceiver::signalStylePlay, this, &MainWindow::onStylePlay);
  connect(this, &MainWindow::signalStop, this, &MainWindow::onStop);
  connect(this, &MainWindow::siganalLocation, this, &MainWindow::onLocation);

  connect(ui_->btnPlaySmf, &QPushButton::toggled, this, &MainWindow::toggledBtnPlaySmf);
  connect(ui_->btnBarFwrdSmfPlay, &QPushButton::released, this,
          &MainWindow::releasedBtnBarFwrdSmfPlay);
  connect(ui_->btnBarBackSmfPlay, &QPushButton::released, this,
          &MainWindow::releasedBtnBarBackSmfPlay);
  connect(ui_->btnRewindSmfPlay, &QPushButton::released, this,
          &MainWindow::releasedBtnRewindSmfPlay);
  connect(ui_->btnSecPlay, &QPushButton::toggled, this, &MainWindow::toggledBtnSecPlay);
  connectSectionButtons();

  const QRadioButton* channels[kSongChannelCount] = {
      ui_->rdoMute01, ui_->rdoMute02, ui_->rdoMute03, ui_->rdoMute04,
      ui_->rdoMute05, ui_->rdoMute06, ui_->rdoMute07, ui_->rdoMute08,
      ui_->rdoMute09, ui_->rdoMute10, ui_->rdoMute11, ui_->rdoMute12,
      ui_->rdoMute13, ui_->rdoMute14, ui_->rdoMute15, ui_->rdoMute16};
  for (int channel = 0; channel < kSongChannelCount; ++channel) {
    // The channel number is captured by value and counts from 0, so rdoMute01 reports channel 0
    // and rdoMute16 reports channel 15.
    connect(channels[channel], &QRadioButton::toggled, this,
            [this, channel](bool on) { onChannelButtonToggled(channel, on); });
  }
  // The order is a contract: position n stands for part kFirstStylePart + n, and showPartSwitches
  // uses the same n for the switch and for the mask bit.
  const QPushButton* parts[kStylePartCount] = {
      ui_->btnSecPlayEnableAddDrum, ui_->btnSecPlayEnableMainDrum, ui_->btnSecPlayEnableBass,
      ui_->btnSecPlayEnableC1,      ui_->btnSecPlayEnableC2,       ui_->btnSecPlayEnablePad,
      ui_->btnSecPlayEnableP1,      ui_->btnSecPlayEnableP2};
  for (int n = 0; n < kStylePartCount; ++n) {
    connect(parts[n], &QPushButton::toggled, this,
            [this, n](bool on) { onPartButtonToggled(kFirstStylePart + n, on); });
  }
  // The scene's part and channel buttons go through the same rules; both sides repaint here.
  connect(&playerController_, &PlayerController::styleSoloMuteListChanged, this,
          &MainWindow::showPartSwitches);
  connect(&playerController_, &PlayerController::smfSoloMuteListChanged, this,
          &MainWindow::showChannelSwitches);

  connect(ui_->cmbSeqMode, &QComboBox::currentIndexChanged, this,
          &MainWindow::currentIndexChangedCmbSeqMode);
  connect(ui_->cmbSecKeySig, &QComboBox::currentIndexChanged, this,
          &MainWindow::currentIndexChangedCmbSecKeySig);
  connect(ui_->btnChordPalette, &QPushButton::toggled, this, &MainWindow::toggledBtnChordPalette);
  connect(ui_->btnOnBass, &QPushButton::toggled, this, &MainWindow::toggledBtnOnBass);
  connect(ui_->btnAutoScroll, &QPushButton::toggled, this, &MainWindow::toggledBtnAutoScroll);
  connect(ui_->chkVariableMeter, &QCheckBox::toggled, this, &MainWindow::toggledChkVariableMeter);
  connect(ui_->mEditMeter, &WClickedLabel::clicked, this, &MainWindow::doubleClickedEditMeter);
  connect(ui_->mEditTempo, &WClickedLabel::clicked, this, &MainWindow::doubleClickedEditTempo);
  connect(ui_->chkFixTempo, &QCheckBox::clicked, this, &MainWindow::checkedFixTempo);
  connect(ui_->radiorRsetTempo, &QRadioButton::released, this,
          &MainWindow::releasedRadioResetTempo);
  connect(ui_->btnAnalyze, &QPushButton::released, this, &MainWindow::releasedBtnAnalyze);
  connect(ui_->actionOpenSMF, &QAction::triggered, this, &MainWindow::onActionOpenSMF);
  connect(ui_->actionAbout, &QAction::triggered, this, &MainWindow::about);

  connect(mainUiCtrl_.get(), &mainUiCtrl::signalsChangeArea, this, &MainWindow::onChangeArea);
  connect(mainUiCtrl_.get(), &mainUiCtrl::signalsButtonClicked_SecCandi, this,
          &MainWindow::onButtonClicked_SecCandi);
  connect(this, &MainWindow::signalsChangeIndicate_SecCandi, mainUiCtrl_.get(),
          &mainUiCtrl::onChangeIndicate_SecCandi);
  showPartSwitches();
}

void MainWindow::showPartSwitches() {
  // The old flag value is saved and put back instead of being cleared, because a repaint can run
  // inside a button handler that still needs the flag set.
  const bool guarded = programmaticChange_;
  programmaticChange_ = true;
  u8 mask = 0;
  for (int n = 0; n < kStylePartCount; ++n) {
    const bool on = playerSwitches_.stylePartEnabled[static_cast<size_t>(n)];
    showPartButton(kFirstStylePart + n, on);
    // Bit n stands for the part at position n: with only positions 0 and 2 on, the mask becomes 1
    // | 4 = 5. The shift binds tighter than the or.
    if (on) mask = static_cast<u8>(mask | 1U << n);
  }
  programmaticChange_ = guarded;
  partEnableMask_ = mask;
}

void MainWindow::showChannelSwitches() {
  const bool guarded = programmaticChange_;
  programmaticChange_ = true;
  for (int channel = 0; channel < kSongChannelCount; ++channel) {
    showChannelButton(channel, playerSwitches_.songChannelEnabled[static_cast<size_t>(channel)]);
  }
  programmaticChange_ = guarded;
}

void MainWindow::onChannelButtonToggled(int channel, bool on) {
  if (programmaticChange_) return;
  // Held during the player call so that buttons repainted meanwhile do not come back here as new
  // clicks. Clearing it afterwards is correct because the method only gets this far when it was
  // clear.
  programmaticChange_ = true;
  // Control is tested first, so it wins when Shift is held as well.
  if (controlPressed_) {
    playerController_.setSequenceChEnabledAll(channel, on);
  } else if (shiftPressed_) {
    playerController_.setSequenceChSolo(channel, on);
  } else {
    playerController_.setSequenceChEnabled(channel, on);
  }
  programmaticChange_ = false;
}

// Follows the same pattern as the channel buttons, but takes a part number that starts at
// kFirstStylePart, not a position from 0.
void MainWindow::onPartButtonToggled(int part, bool on) {
  if (programmaticChange_) return;
  programmaticChange_ = true;
  if (controlPressed_) {
    playerController_.setStylePartEnabledAll(part, on);
  } else if (shiftPressed_) {
    playerController_.setStylePartSolo(part, on);
  } else {
    playerController_.setStylePartEnabled(part, on);
  }
  programmaticChange_ = false;
}

void MainWindow::currentIndexChangedCmbSeqMode(int) {
  const int idx = ui_->cmbSeqMode->currentIndex();
  // Has to be compared before playMode_ is overwritten below; afterwards the change could no
  // longer be seen and applyPlayMode would skip the rebuild.
  if (idx != playMode()) playModeChanged_ = true;
  // A combo box without a selection reports -1, which must not be stored as a mode.
  if (idx < kPlayModeLoop || idx > kPlayModeExternal) return;
  playMode_ = static_cast<u8>(idx);
  applyPlayMode();
}

void MainWindow::applyPlayMode() {
  const bool external = playMode() == kPlayModeExternal;
  ui_->btnSecPlay->setEnabled(!external);
  if (playModeChanged_) {
    // A running sequencer is stopped before the play data is prepared anew, so it does not play on
    // while that data is replaced.
    if (gMidiAccessor.isSequencerRunning()) {
      gQuenta4AcmpWrapper.playStop(0);
      gMidiAccessor.stopSequencer();
    }
    // A failed build leaves no style data, which the steps below look at.
    prepareSectionPlay(nullptr);
    playModeChanged_ = false;
  }
  if (external) {
    // The value returned by the start is kept because leaving external mode hands it back to
    // playStop.
    if (hooks_.hasStyleData()) engineStartValue_ = gQuenta4AcmpWrapper.playStart();
    return;
  }
  if (hooks_.hasStyleData()) gQuenta4AcmpWrapper.playStop(engineStartValue_);
  // Called directly instead of unchecking the button, since a button that is already unchecked
  // would emit no toggled signal and the handler would not run.
  toggledBtnSecPlay(false);
}

void MainWindow::setBtnSecPlayAsSeqMode() {
  ui_->btnSecPlay->setEnabled(playMode() < kPlayModeExternal);
}

void MainWindow::currentIndexChangedCmbSecKeySig(int idx) {
  // Selections made by the program while it fills the panel must not be written back to the
  // section as edits.
  if (programmaticChange_) return;
  gTavirelCore.setSecKeySig(currentSection(), static_cast<u8>(idx));
}

void MainWindow::toggledBtnChordPalette(bool on) {
  // Built on first use and kept, so the connections below are made once. The window is its parent
  // and deletes it.
  if (chordPalette_ == nullptr) {
    chordPalette_ = new ChordPalette(this);
    chordPalette_->setWindowFlags(Qt::Tool);
    connect(this, &MainWindow::signalsChordRoot, chordPalette_, &ChordPalette::slotChordRoot);
    connect(this, &MainWindow::signalsChordType, chordPalette_, &ChordPalette::slotChordType);
    // Closing the palette unchecks the button, which calls this method again with false. It ends
    // there, as unchecking an unchecked button emits nothing.
    connect(chordPalette_, &ChordPalette::signalsClose, ui_->btnChordPalette,
            [this] { ui_->btnChordPalette->setChecked(false); });
  }
  chordPalette_->setVisible(on);
}

void MainWindow::toggledBtnOnBass(bool on) {
  LF_Chord_SetOnBass(on);
  slotUpdateChord();
}

void MainWindow::slotOnClickedOnBassButton() {
  u8 onBass = 0;
  LF_Chord_GetOnBass(&onBass);
  LF_Chord_SetOnBass(onBass == 0);
  // Read back after the change, so the scene shows the state the chord bridge holds rather than
  // the one requested.
  LF_Chord_GetOnBass(&onBass);
  quickWidget()->rootContext()->setContextProperty(QStringLiteral("onBassEnabled"), onBass != 0);
  slotUpdateChord();
}

void MainWindow::toggledBtnAutoScroll(bool on) {
  gTavirelCore.getConfig().sys[kAutoScrollByte] = on ? 1 : 0;
}

void MainWindow::toggledChkVariableMeter(bool on) {
  gTavirelCore.getConfig().sys[kVariableMeterByte] = on ? 1 : 0;
}

// Meter, tempo and key-signature changes here are not undo steps: the next undo or redo
// restores a snapshot taken without them.
void MainWindow::doubleClickedEditMeter(WClickedLabel*) {
  mixerMngr& mixers = gTavirelCore.getMixerMngr();
  SectionBeatAccessor beats(mixers.fabSec, mixers.initialSetup);
  tTS ts = beats.getAllModeBeat();
  // The dialog works on a local copy, so cancelling leaves the section meters as they were.
  dlgEditMeter dialog(&ts.numerator, &ts.denominator, this);
  if (dialog.exec() == QDialog::Accepted) beats.setAllBeats(ts);
  if (mainUiCtrl_ != nullptr) mainUiCtrl_->updateMeterDisplay();
}

void MainWindow::doubleClickedEditTempo(WClickedLabel*) {
  short tempo = gTavirelCore.getEditedTempo();
  dlgEditTempo dialog(&tempo, this);
  if (dialog.exec() == QDialog::Accepted) {
    // The current fix flag is passed along so that a new tempo does not alter it.
    gTavirelCore.setEditedTempo(tempo, gTavirelCore.isFixTempo());
    needsPreviewRebuild_ = true;
  }
  if (mainUiCtrl_ != nullptr) mainUiCtrl_->updateMeterDisplay();
}

// Wired to clicked rather than toggled, so setting the check box from code does not get here or
// request a rebuild.
void MainWindow::checkedFixTempo(bool on) {
  gTavirelCore.setFixTempo(on);
  needsPreviewRebuild_ = true;
}

void MainWindow::releasedRadioResetTempo() {
  // Goes back to the tempo that resetViewsForFile also shows after an open, again keeping the fix
  // flag.
  gTavirelCore.setEditedTempo(gTavirelCore.getTempoMainA(), gTavirelCore.isFixTempo());
  needsPreviewRebuild_ = true;
  if (mainUiCtrl_ != nullptr) mainUiCtrl_->updateMeterDisplay();
}
