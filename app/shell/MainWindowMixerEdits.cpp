/*
 * Turns mixer edits into MIDI messages for the running preview or values for the running song
 * player. An edit arrives as a kind with up to three values; for the preview it is packed into one
 * word, passed through the style's rules, which may replace or drop it, and sent. The detail-edit
 * signal goes to two slots, and each returns at once unless its own player runs. The button
 * handlers open dialogs on a copy, or on live data with a backup, so that cancelling leaves the
 * settings as they were.
 */
#include <QGuiApplication>

#include <array>
#include <memory>

#include "app/playback/CMidiAccessor.h"
#include "app/playback/Quenta4AcmpWrapper.h"
#include "app/playback/SmfPlayer.h"
#include "app/playback/SongTransport.h"
#include "app/shell/MainWindow.h"
#include "app/shell/coreInterface.h"
#include "app/widgets/dialogs/dlgChConv.h"
#include "app/widgets/dialogs/dlgConfigSys.h"
#include "app/widgets/dialogs/dlgMixer.h"
#include "app/widgets/views/mainUiCtrl.h"
#include "core/convert/TavirelCore.h"
#include "core/mixer/mixerMngr.h"
#include "core/model/extractVerdict.h"
#include "ui_mainwindow.h"

// Mixer edits heard at once in whatever plays, and the widget editor's tool buttons.

namespace {

constexpr u8 kProgramChange = 0xC0;
constexpr u8 kControlChange = 0xB0;
constexpr u8 kBankSelectMsb = 0;
constexpr u8 kBankSelectLsb = 32;
// Style parts 0 to 7 sound on channels 8 to 15.
constexpr u8 kFirstStyleChannel = 8;
constexpr u8 kLastChannel = 15;
// One past the last channel: a part number from here up means the channel has no part to send to.
constexpr u8 kNoPart = 16;
// Lies outside the MIDI data range of 0 to 127, so a value the style does not fill in fails the
// range check and is not sent.
constexpr u8 kUnsetValue = 255;
constexpr u8 kDataMask = 0x7F;
constexpr int kVoiceKind = 0;
constexpr int kLastKind = 5;
// The controller of each edit kind; the voice (kind 0) goes as bank select and program.
constexpr std::array<u8, kLastKind + 1> kControllerOfKind = {0, 7, 10, 91, 93, 94};
// The controllers a section defines, in the order they are sent again.
constexpr std::array<u8, 5> kSectionControllers = {7, 10, 91, 93, 94};

// Guards the controller table: its index is the kind, so check here before calling sendMixerValue
// or passesStyleMixerRules.
bool isMixerKind(int kind) {
  return kind >= kVoiceKind && kind <= kLastKind;
}

// The edit as the mixer rules take it: the voice packed as bank MSB, bank LSB and program
// into one word, any other kind its first value. Each byte keeps its own place: a value above
// 127 must not spill into the bytes of the others.
int mixerRuleValue(int kind, int value1, int value2, int value3) {
  if (kind != kVoiceKind) return value1;
  // Bank 8, 3 with program 17 becomes 0x080311. The masks also tame negative values from a signed
  // char: -1 fills only its own byte with 255.
  return (value1 & 0xFF) << 16 | (value2 & 0xFF) << 8 | (value3 & 0xFF);
}

u8 dataByte(int value) {
  // MIDI data bytes keep the top bit clear, so 200 goes out as 72.
  return static_cast<u8>(value & kDataMask);
}

void sendToPreview(u8 status, u8 channel, u8 data1, u8 data2) {
  // What the accessor answers changes nothing here: a lost edit is heard as one.
  (void)gMidiAccessor.sendChannelMessage(status, channel, 0, data1, data2);
}

void sendMixerValue(u8 channel, int kind, int value) {
  if (kind == kVoiceKind) {
    // Both bank messages go before the program change, because a receiver applies a selected bank
    // only at the next program change.
    sendToPreview(kControlChange, channel, kBankSelectMsb, dataByte(value >> 16));
    sendToPreview(kControlChange, channel, kBankSelectLsb, dataByte(value >> 8));
    sendToPreview(kProgramChange, channel, dataByte(value), 0);
    return;
  }
  sendToPreview(kControlChange, channel, kControllerOfKind[static_cast<size_t>(kind)],
                dataByte(value));
}

// False when the style's mixer rules leave the event out; value may come back replaced.
bool passesStyleMixerRules(int section, u8 part, int kind, int& value) {
  // Starts as keep, so an event passes unless the rules set the drop verdict. The function's own
  // return value is not used.
  int action = kExtractKeep;
  const u8 status = kind == kVoiceKind ? kProgramChange : kControlChange;
  gTavirelCore.checkEventForExtractForStyle(static_cast<u8>(section), part, status,
                                            kControllerOfKind[static_cast<size_t>(kind)], true,
                                            action, value);
  return action != kExtractDrop;
}

}  // namespace

void MainWindow::connectMixerEdits() {
  // The detail-edit window has to exist by now for its edits to be heard. Its connections are
  // unique, those of the buttons below are not, so a second call would make each button act twice.
  if (detailEditWindow_) {
    DetailEdit::DetailEditWindow* detail = detailEditWindow_.get();
    connect(detail, &DetailEdit::DetailEditWindow::signalEdit, this,
            &MainWindow::slotEditFromSmfMixerToSmfPlay, Qt::UniqueConnection);
    connect(detail, &DetailEdit::DetailEditWindow::signalEdit, this,
            &MainWindow::slotEditFromSmfMixerToStylePlay, Qt::UniqueConnection);
    connect(detail, &DetailEdit::DetailEditWindow::signalCancelButton, this,
            &MainWindow::slotEditFromSmfMixerCancelButton, Qt::UniqueConnection);
  }
  connect(ui_->btnMixer, &QPushButton::released, this, &MainWindow::releasedBtnMixer);
  connect(ui_->btnCfgSys, &QPushButton::released, this, &MainWindow::releasedBtnCfgSys);
  connect(ui_->btnChConv, &QPushButton::released, this, &MainWindow::releasedBtnChConv);
  connect(ui_->btnPanic, &QPushButton::released, this, &MainWindow::releasedBtnPanic);
  connect(ui_->btnViewer, &QPushButton::released, this, &MainWindow::releasedBtnViewer);
  connect(ui_->btnSetAllTrk, &QPushButton::released, this, &MainWindow::releasedBtnSetAllTrk);
  connect(ui_->btnClrAllTrk, &QPushButton::released, this, &MainWindow::releasedBtnClrAllTrk);
}

void MainWindow::slotEditFromStyleMixerToStylePlay(int part, int kind, int value1, int value2,
                                                   int value3) {
  if (!gMidiAccessor.isSequencerRunning()) return;
  // Part 3 maps to channel 11; part 8 would give 16 and is refused.
  if (part < 0 || part + kFirstStyleChannel > kLastChannel || !isMixerKind(kind)) return;
  const u8 channel = static_cast<u8>(part + kFirstStyleChannel);
  int value = mixerRuleValue(kind, value1, value2, value3);
  // The rules may rewrite value, so what is sent can differ from what the user set.
  if (!passesStyleMixerRules(currentSectionIndex_.load(), channel, kind, value)) return;
  sendMixerValue(channel, kind, value);
}

void MainWindow::slotEditFromSmfMixerToStylePlay(char ch, char kind, char val1, char val2,
                                                 char val3) {
  if (!gMidiAccessor.isSequencerRunning()) return;
  const int section = currentSectionIndex_.load();
  const u8 channel = static_cast<u8>(ch);
  // The edit names a song channel, but the preview plays it on the part the current section
  // assigns to it, so the message goes to that part.
  const u8 part =
      gTavirelCore.getAnadInfo().fabSec.getPartFromCh(static_cast<u8>(section), channel);
  if (part >= kNoPart || !isMixerKind(kind)) return;
  int value = mixerRuleValue(kind, val1, val2, val3);
  // The rules are asked only for channels 0 to 15.
  if (channel <= kLastChannel && !passesStyleMixerRules(section, part, kind, value)) return;
  sendMixerValue(part, kind, value);
}

void MainWindow::slotEditFromSmfMixerToSmfPlay(char ch, char kind, char val1, char val2,
                                               char val3) {
  if (!SmfPlayer_isRunning()) return;
  SmfPlayer_setMixerValue(static_cast<u8>(ch), kind, static_cast<u8>(val1), static_cast<u8>(val2),
                          static_cast<u8>(val3));
}

void MainWindow::slotEditFromSmfMixerCancelButton() {
  if (SmfPlayer_isRunning()) {
    // The change is cancelled before the setup goes out again, so the song returns to its earlier
    // sound. If both players run, only the song is handled.
    SmfPlayer_cancelMixerChange();
    SmfPlayer_resendSetup();
  } else if (gMidiAccessor.isSequencerRunning()) {
    // No values are sent from here; the flag leaves the setup to the style engine.
    gQuenta4AcmpWrapper.setSetupInitFlag();
  }
}

void MainWindow::resendSectionMixerToPreview() {
  const CFabricateSec& style = gTavirelCore.getAnadInfo().fabSec;
  const u8 section = static_cast<u8>(currentSectionIndex_.load());
  for (u8 ch = 0; ch <= kLastChannel; ++ch) {
    const u8 part = style.getPartFromCh(section, ch);
    // Channels without a part in this section are skipped.
    if (part > kLastChannel) continue;
    u8 msb = kUnsetValue;
    u8 lsb = kUnsetValue;
    u8 program = kUnsetValue;
    style.getSectionPro(section, ch, msb, lsb, program);
    // The voice goes out only when all three values are set: a bank without a program, or the
    // reverse, sends nothing. Each controller below is judged on its own.
    if (msb <= kDataMask && lsb <= kDataMask && program <= kDataMask) {
      sendMixerValue(part, kVoiceKind, msb << 16 | lsb << 8 | program);
    }
    for (const u8 controller : kSectionControllers) {
      u8 value = kUnsetValue;
      style.getSectionCc(section, ch, controller, value);
      if (value <= kDataMask) sendToPreview(kControlChange, part, controller, value);
    }
  }
}

// Shift opens the style mixer over the engine's own mixer; a plain click the song mixer of
// the detail-edit window. Either way the next section play rebuilds its image.
void MainWindow::releasedBtnMixer() {
  // Only Shift by itself counts; Ctrl with Shift behaves like a plain click.
  if (QGuiApplication::keyboardModifiers() != Qt::ShiftModifier) {
    if (!detailEditWindow_) return;
    detailEditWindow_->open();
    needsPreviewRebuild_ = true;
    return;
  }
  gTavirelCore.procForOpenStyleMixer();
  // The dialog edits the live mixer, so cancelling needs this copy. It is taken after the call
  // above and therefore restores the state that call left.
  const auto backup = std::make_unique<mixerMngr>(gTavirelCore.backupMixerMngr());
  {
    dlgMixer dialog(&gTavirelCore.getMixerMngr());
    QMetaObject::Connection edits;
    // Edits are heard only if the preview is already running when the dialog opens.
    if (gMidiAccessor.isSequencerRunning()) {
      edits = connect(&dialog, &dlgMixer::signalEdit, this,
                      &MainWindow::slotEditFromStyleMixerToStylePlay);
    }
    if (runWidgetDialog(dialog) != QDialog::Accepted) {
      gTavirelCore.restoreMixerMngr(*backup);
      // The preview has already played the rejected edits, so the section's own values are sent
      // over them.
      if (gMidiAccessor.isSequencerRunning()) resendSectionMixerToPreview();
      gQuenta4AcmpWrapper.setSetupInitFlag();
    }
    // With no connection made above, the handle is empty and this does nothing.
    disconnect(edits);
  }
  // Reached after both OK and Cancel.
  needsPreviewRebuild_ = true;
}

void MainWindow::releasedBtnCfgSys() {
  // The dialog works on a copy, so cancelling needs no undo; on OK the copy is stored first and
  // then shown in the editor's controls.
  tConfigSys copy = gTavirelCore.getConfig().sys;
  dlgConfigSys dialog(&copy);
  if (runWidgetDialog(dialog) != QDialog::Accepted) return;
  gTavirelCore.getConfig().sys = copy;
  ui_->chkVariableMeter->setChecked(copy[CalventoConfig::kSysVariableMeter] != 0);
  ui_->btnAutoScroll->setChecked(copy[CalventoConfig::kSysAutoScroll] != 0);
  if (mainUiCtrl_ != nullptr) {
    mainUiCtrl_->setAreaSnap(copy[CalventoConfig::kSysSnapAreaStart] != 0,
                             copy[CalventoConfig::kSysSnapAreaEnd] != 0);
  }
}

void MainWindow::releasedBtnChConv() {
  // Edited as a copy too: the live channel assignment changes only on OK.
  chConv copy = gTavirelCore.getMixerMngr().chPartConv;
  dlgChConv dialog(&copy);
  if (runWidgetDialog(dialog) == QDialog::Accepted) gTavirelCore.getMixerMngr().chPartConv = copy;
}

void MainWindow::releasedBtnPanic() {
  LF_Midi_Panic();
}

void MainWindow::releasedBtnViewer() {}

void MainWindow::releasedBtnSetAllTrk() {}

void MainWindow::releasedBtnClrAllTrk() {}
