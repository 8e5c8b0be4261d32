/*
 * Builds the widget editor and keeps its enable buttons in step with the switch tables and the
 * song player. initWidgetUi has to come first: it fills the widget list that hideWidgetUi walks
 * and creates the mainUiCtrl_ that refreshWidgetEditor calls. Later changes to a channel or part
 * enter through setChannelEnableButton and setPartEnableButton, which check the range and set
 * programmaticChange_ before the button moves. The drawing is left to showChannelButton and
 * showPartButton, which also record the new state in playerSwitches_ and take the solo flags from
 * there to choose the color.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QQuickWidget>
#include <QRadioButton>

#include "app/playback/CMidiAccessor.h"
#include "app/playback/SmfPlayer.h"
#include "app/shell/MainWindow.h"
#include "app/shell/coreInterface.h"
#include "app/shell/openedFileKinds.h"
#include "app/shell/widgetSizing.h"
#include "app/widgets/views/mainUiCtrl.h"
#include "core/convert/TavirelCore.h"
#include "core/model/nameTables.h"
#include "core/project/tAsgnInfo.h"
#include "ui_mainwindow.h"

// The classic widget editor of the form: built, filled and wired here, then hidden behind the
// QML view. It stays live over the facade whether shown or not.

namespace {

constexpr int kEditorPixelFont = 11;
constexpr int kEditorGrowthPercent = 130;
// Positions of single bytes in the system configuration. The end of initWidgetUi reads each of
// them as a switch, where any value but 0 means on.
constexpr size_t kVariableMeterByte = 7;
constexpr size_t kAutoScrollByte = 8;
constexpr size_t kAreaStartSnapByte = 9;
constexpr size_t kAreaEndSnapByte = 10;
constexpr int kStylePartCount = 8;
constexpr int kSongChannelCount = 16;

const QString kCheckedButtonStyle =
    QStringLiteral("QPushButton:checked { background-color: cyan }");
const QString kButtonOnStyle = QStringLiteral("background-color: cyan;\tcolor: black;");
const QString kButtonOnInSoloStyle = QStringLiteral("background-color: yellow;\tcolor: black;");
const QString kButtonOffStyle = QStringLiteral("background-color: lightgray;\tcolor: gray;");

// Off wins over solo: a button that is off is gray in both modes, and solo changes just the color
// of those that are on, from cyan to yellow. The reference points to a constant of this file, so
// it stays valid after the call.
const QString& enableButtonStyle(bool on, bool solo) {
  if (!on) return kButtonOffStyle;
  return solo ? kButtonOnInSoloStyle : kButtonOnStyle;
}

}  // namespace

QQuickWidget* MainWindow::quickWidget() const {
  return ui_->quickWidget;
}

// Fills the widgets and brings them to their starting state. The order counts: the widget list
// comes before the loops that walk it, mainUiCtrl_ before the calls made on it, and the combo
// items before the index that selects one of them.
void MainWindow::initWidgetUi() {
  // The loops below and hideWidgetUi reach the editor through this list. A widget of the editor
  // that is missing here keeps its focus policy and stays visible when the rest is hidden.
  widgetEditorWidgets_ = {ui_->label1File1,
                          ui_->cancel_Button,
                          ui_->file1Info,
                          ui_->label2File1,
                          ui_->clear_Button,
                          ui_->resultInfo,
                          ui_->btnAnalyze,
                          ui_->tblVwSmfInfo,
                          ui_->btnViewer,
                          ui_->btnSetAllTrk,
                          ui_->btnClrAllTrk,
                          ui_->btnExportSEQ,
                          ui_->btnExportSTY,
                          ui_->cmbSec,
                          ui_->mEditDiv,
                          ui_->mEditQuntBase,
                          ui_->label2File1_2,
                          ui_->label2File1_3,
                          ui_->chkOpenAndAnalyze,
                          ui_->syncScrollBox,
                          ui_->btnRewindSmfPlay,
                          ui_->labelMeter,
                          ui_->mEditMeter,
                          ui_->grpSecPlay,
                          ui_->btnSecPlay,
                          ui_->btnSecPlayIA,
                          ui_->btnSecPlayIB,
                          ui_->btnSecPlayIC,
                          ui_->btnSecPlayEA,
                          ui_->btnSecPlayEB,
                          ui_->btnSecPlayEC,
                          ui_->btnSecPlayMA,
                          ui_->btnSecPlayMB,
                          ui_->btnSecPlayMC,
                          ui_->btnSecPlayMD,
                          ui_->btnSecPlayFAA,
                          ui_->btnSecPlayFBB,
                          ui_->btnSecPlayFCC,
                          ui_->btnSecPlayFDD,
                          ui_->btnSecPlayFBA,
                          ui_->btnChordPalette,
                          ui_->btnOnBass,
                          ui_->mEditChord,
                          ui_->labelPartEnable,
                          ui_->btnSecPlayEnableAddDrum,
                          ui_->btnSecPlayEnableMainDrum,
                          ui_->btnSecPlayEnableBass,
                          ui_->btnSecPlayEnableC1,
                          ui_->btnSecPlayEnableC2,
                          ui_->btnSecPlayEnablePad,
                          ui_->btnSecPlayEnableP1,
                          ui_->btnSecPlayEnableP2,
                          ui_->btnSecPlayDummy,
                          ui_->rdoMute01,
                          ui_->rdoMute02,
                          ui_->rdoMute03,
                          ui_->rdoMute04,
                          ui_->rdoMute05,
                          ui_->rdoMute06,
                          ui_->rdoMute07,
                          ui_->rdoMute08,
                          ui_->rdoMute09,
                          ui_->rdoMute10,
                          ui_->rdoMute11,
                          ui_->rdoMute12,
                          ui_->rdoMute13,
                          ui_->rdoMute14,
                          ui_->rdoMute15,
                          ui_->rdoMute16,
                          ui_->cmbSeqMode,
                          ui_->btnImportSEQ,
                          ui_->btnMixer,
                          ui_->cmbOrientedMode,
                          ui_->widgetMask,
                          ui_->btnCfgSys,
                          ui_->labelPlayMode,
                          ui_->tabWidget,
                          ui_->tabSecInfo,
                          ui_->tblVwSmfInfoSec,
                          ui_->tabSecCandi,
                          ui_->tblVwSecCandi,
                          ui_->btnChConv,
                          ui_->btnPanic,
                          ui_->chkVariableMeter,
                          ui_->cmbChordDisp,
                          ui_->labelChordDisp,
                          ui_->cmbLabelDisp,
                          ui_->labelLabelDisp,
                          ui_->btnPlaySmf,
                          ui_->btnAutoScroll,
                          ui_->btnBarBackSmfPlay,
                          ui_->btnBarFwrdSmfPlay,
                          ui_->groupTempo,
                          ui_->mEditTempo,
                          ui_->radiorRsetTempo,
                          ui_->chkFixTempo,
                          ui_->labelTempo,
                          ui_->cmbSecKeySig,
                          ui_->labelSecKeySig,
                          ui_->btnTransferSTY,
                          ui_->labelModelName};

  for (QWidget* widget : widgetEditorWidgets_) {
    // The cast gives null for other classes, so buttons, labels and combos, with their subclasses,
    // get the editor font, while tables and other widgets in the list keep their own.
    if (qobject_cast<QAbstractButton*>(widget) != nullptr ||
        qobject_cast<QLabel*>(widget) != nullptr || qobject_cast<QComboBox*>(widget) != nullptr) {
      setWidgetPixelFont(widget, kEditorPixelFont);
    }
  }
  setWidgetPixelFont(ui_->quickWidget_2, kEditorPixelFont);
  setWidgetPixelFont(ui_->menubar, kEditorPixelFont);
  scaleWidgetGeometry(ui_->grpSecPlay, kEditorGrowthPercent);
  // ClickFocus takes the widgets out of the Tab order. Together with the focus given to the window
  // in the next step, this lets keys such as Space reach keyPressEvent until the user clicks one
  // of the widgets.
  for (QWidget* widget : widgetEditorWidgets_) widget->setFocusPolicy(Qt::ClickFocus);
  setFocus(Qt::OtherFocusReason);

  ui_->chkOpenAndAnalyze->hide();
  ui_->btnSetAllTrk->hide();
  ui_->btnClrAllTrk->hide();
  ui_->resultInfo->hide();
  ui_->btnAnalyze->show();
  applyCheckedButtonStyle();

  // Has to exist before updateMeterDisplay and setAreaSnap are called further down. The designated
  // initializers must keep the order in which mainUiWidgets declares its members, or the code does
  // not compile.
  mainUiCtrl_ = std::make_unique<mainUiCtrl>(mainUiWidgets{.syncScrollBox = ui_->syncScrollBox,
                                                           .cmbSec = ui_->cmbSec,
                                                           .tblVwSmfInfo = ui_->tblVwSmfInfo,
                                                           .tblVwSmfInfoSec = ui_->tblVwSmfInfoSec,
                                                           .tblVwSecCandi = ui_->tblVwSecCandi,
                                                           .mEditDiv = ui_->mEditDiv,
                                                           .mEditMeter = ui_->mEditMeter,
                                                           .mEditTempo = ui_->mEditTempo,
                                                           .radiorRsetTempo = ui_->radiorRsetTempo},
                                             gTavirelCore);

  ui_->file1Info->setAcceptDrops(true);
  ui_->file1Info->setAcceptDir(false);
  ui_->file1Info->setAcceptSuffixes(suffixesOf(FileKind::kNone));

  // Items go in by the order of sectionName, so a combo index is a section number.
  // moveSectionCombo relies on this when it passes a section straight to setCurrentIndex.
  for (const std::string& name : sectionName) ui_->cmbSec->addItem(QString::fromStdString(name));
  ui_->cmbSec->setCurrentIndex(currentSectionIndex_);
  for (QComboBox* combo : {ui_->cmbChordDisp, ui_->cmbLabelDisp}) {
    combo->addItems({QStringLiteral("RhythmLabel"), QStringLiteral("ChSuite"),
                     QStringLiteral("RhythmMatch"), QStringLiteral("Melody"),
                     QStringLiteral("chord_org"), QStringLiteral("chord_section")});
  }
  // Index 5 is chord_section, the last of the six items added above; the label combo starts on the
  // first, RhythmLabel.
  ui_->cmbChordDisp->setCurrentIndex(5);
  ui_->cmbLabelDisp->setCurrentIndex(0);
  // The order of keyName makes the combo index the same number that getSecKeySig returns, which is
  // why the refresh code can pass that result on unchanged.
  for (const std::string& key : keyName) ui_->cmbSecKeySig->addItem(QString::fromStdString(key));
  ui_->cmbSecKeySig->setCurrentIndex(0);

  // Order matters to nobody but the group's ids; the dummy lets no real button be checked.
  for (QPushButton* button :
       {ui_->btnSecPlayMA, ui_->btnSecPlayMB, ui_->btnSecPlayMC, ui_->btnSecPlayMD,
        ui_->btnSecPlayFAA, ui_->btnSecPlayFBB, ui_->btnSecPlayFCC, ui_->btnSecPlayFDD,
        ui_->btnSecPlayFBA, ui_->btnSecPlayIA, ui_->btnSecPlayIB, ui_->btnSecPlayIC,
        ui_->btnSecPlayEA, ui_->btnSecPlayEB, ui_->btnSecPlayEC, ui_->btnSecPlayDummy}) {
    sectionButtonGroup_.addButton(button);
  }
  // In an exclusive group, checking one button unchecks the one before it, and a click cannot
  // uncheck the last. Clearing all the visible buttons therefore takes the hidden dummy.
  sectionButtonGroup_.setExclusive(true);
  ui_->btnSecPlayMA->setChecked(true);
  ui_->btnSecPlayDummy->hide();
  ui_->btnSecPlay->setChecked(false);

  PlayerSwitches& switches = playerSwitches_;
  for (int channel = 0; channel < kSongChannelCount; ++channel) {
    programmaticChange_ = true;
    switches.songChannelEnabled[static_cast<size_t>(channel)] = true;
    // The live and the saved table start out equal, with all sixteen channels on.
    switches.savedSongChannelEnabled[static_cast<size_t>(channel)] = true;
    showChannelButton(channel, true);
    // The song player keeps its own channel state and has to be told as well. The style parts in
    // the next loop set just their switches and buttons.
    SmfPlayer_setChannelEnabled(channel, true);
  }
  for (int part = kFirstStylePart; part < kFirstStylePart + kStylePartCount; ++part) {
    programmaticChange_ = true;
    // Part numbers start at kFirstStylePart while the tables start at 0, so the part
    // kFirstStylePart + 2 is found at index 2, which showPartButton draws on the bass button.
    switches.stylePartEnabled[static_cast<size_t>(part - kFirstStylePart)] = true;
    switches.savedStylePartEnabled[static_cast<size_t>(part - kFirstStylePart)] = true;
    showPartButton(part, true);
  }

  ui_->cmbSeqMode->addItems({QStringLiteral("Internal(Loop)"), QStringLiteral("Internal(Auto)"),
                             QStringLiteral("External")});
  ui_->cmbSeqMode->setCurrentIndex(0);
  ui_->cmbOrientedMode->addItems(
      {QStringLiteral("SMF originated"), QStringLiteral("Sty originated")});
  // The origin mode serves directly as the combo index: 0 shows SMF originated and 1 Sty
  // originated. New items must keep that order.
  ui_->cmbOrientedMode->setCurrentIndex(playbackCore_.originMode());

  ui_->btnSecPlayMA->setChecked(true);
  mainUiCtrl_->updateMeterDisplay();
  const tConfigSys& config = gTavirelCore.getConfig().sys;
  ui_->chkVariableMeter->setChecked(config[kVariableMeterByte] != 0);
  ui_->btnAutoScroll->setChecked(config[kAutoScrollByte] != 0);
  // The start and the end of an area snap independently, each by its own configuration byte.
  mainUiCtrl_->setAreaSnap(config[kAreaStartSnapByte] != 0, config[kAreaEndSnapByte] != 0);
  gMidiAccessor.resetSetupByTqOn();
  ui_->chkFixTempo->setChecked(gTavirelCore.isFixTempo());
}

// Calls mainUiCtrl_ without a null test, so initWidgetUi must have run. The guard around the key
// combo keeps the refresh from passing as a key change by the user.
void MainWindow::refreshWidgetEditor() {
  mainUiCtrl_->refreshAll(true);
  programmaticChange_ = true;
  ui_->cmbSecKeySig->setCurrentIndex(gTavirelCore.getSecKeySig(currentSectionIndex_));
  programmaticChange_ = false;
}

void MainWindow::hideWidgetUi() {
  for (QWidget* widget : widgetEditorWidgets_) widget->hide();
}

// Gives the section, transport and palette buttons a cyan background while checked. The part and
// channel enable buttons are left out, because enableButtonStyle colors them by their on and solo
// state.
void MainWindow::applyCheckedButtonStyle() {
  for (QPushButton* button :
       {ui_->btnSecPlayIA,     ui_->btnSecPlayIB,      ui_->btnSecPlayIC,      ui_->btnSecPlayEA,
        ui_->btnSecPlayEB,     ui_->btnSecPlayEC,      ui_->btnSecPlayMA,      ui_->btnSecPlayMB,
        ui_->btnSecPlayMC,     ui_->btnSecPlayMD,      ui_->btnSecPlayFAA,     ui_->btnSecPlayFBB,
        ui_->btnSecPlayFCC,    ui_->btnSecPlayFDD,     ui_->btnSecPlayFBA,     ui_->btnPlaySmf,
        ui_->btnRewindSmfPlay, ui_->btnBarBackSmfPlay, ui_->btnBarFwrdSmfPlay, ui_->btnSecPlay,
        ui_->btnChordPalette,  ui_->btnOnBass,         ui_->btnAutoScroll}) {
    button->setStyleSheet(kCheckedButtonStyle);
  }
}

// Expects a channel from 0 to 15, since it indexes the array without a test;
// setChannelEnableButton tests before it calls. The array follows the channel order, so channel 9
// is drawn on rdoMute10.
void MainWindow::showChannelButton(int channel, bool on) {
  QRadioButton* buttons[kSongChannelCount] = {
      ui_->rdoMute01, ui_->rdoMute02, ui_->rdoMute03, ui_->rdoMute04,
      ui_->rdoMute05, ui_->rdoMute06, ui_->rdoMute07, ui_->rdoMute08,
      ui_->rdoMute09, ui_->rdoMute10, ui_->rdoMute11, ui_->rdoMute12,
      ui_->rdoMute13, ui_->rdoMute14, ui_->rdoMute15, ui_->rdoMute16};
  QRadioButton* button = buttons[channel];
  button->setChecked(on);
  // Written after setChecked, so the table ends with the value of on even if a slot of the button
  // changed it in between.
  playerSwitches_.songChannelEnabled[static_cast<size_t>(channel)] = on;
  // The color depends on the solo flag as it stands now. Code that switches solo has to set the
  // flag first and then redraw the buttons.
  button->setStyleSheet(enableButtonStyle(on, playerSwitches_.songSolo));
}

// Expects a part from kFirstStylePart up to seven above it, and the order of the array is the
// order of the parts. As with the channels, the button, the switch and the color are set together.
void MainWindow::showPartButton(int part, bool on) {
  QPushButton* buttons[kStylePartCount] = {
      ui_->btnSecPlayEnableAddDrum, ui_->btnSecPlayEnableMainDrum, ui_->btnSecPlayEnableBass,
      ui_->btnSecPlayEnableC1,      ui_->btnSecPlayEnableC2,       ui_->btnSecPlayEnablePad,
      ui_->btnSecPlayEnableP1,      ui_->btnSecPlayEnableP2};
  QPushButton* button = buttons[part - kFirstStylePart];
  button->setChecked(on);
  playerSwitches_.stylePartEnabled[static_cast<size_t>(part - kFirstStylePart)] = on;
  button->setStyleSheet(enableButtonStyle(on, playerSwitches_.styleSolo));
}

// Here channel is a style part number; one outside the eight parts changes no button. With
// programmatic false, the button's slots see the move as they would a click by the user.
void MainWindow::setPartEnableButton(int channel, bool on, bool programmatic) {
  programmaticChange_ = programmatic;
  if (channel >= kFirstStylePart && channel < kFirstStylePart + kStylePartCount) {
    showPartButton(channel, on);
  }
  // The flag ends as false whatever it was on entry, so a caller that holds programmaticChange_
  // itself has to set it again after this call.
  programmaticChange_ = false;
}

// The song counterpart of setPartEnableButton, which also passes the new state to the song player,
// so that button, table and sound agree. Channel 16 or -1 reaches neither, though the flag is
// still cleared at the end.
void MainWindow::setChannelEnableButton(int channel, bool on, bool programmatic) {
  programmaticChange_ = programmatic;
  if (channel >= 0 && channel < kSongChannelCount) {
    showChannelButton(channel, on);
    SmfPlayer_setChannelEnabled(channel, on);
  }
  programmaticChange_ = false;
}
