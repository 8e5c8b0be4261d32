// The widget editor's section and part edits and its section-by-track dialog. They call the
// facade directly and push no undo command; afterwards the window brings the section combo,
// the key combo, the section buttons and the controller's tables back in step.

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <string>
#include <vector>

#include "app/playback/CMidiAccessor.h"
#include "app/playback/SmfPlayer.h"
#include "app/playback/chordBridge.h"
#include "app/qml/QmlDialog.h"
#include "app/shell/MainWindow.h"
#include "app/shell/SectionChangeMask.h"
#include "app/shell/coreInterface.h"
#include "app/shell/usageEvents.h"
#include "app/shell/waitUntil.h"
#include "app/widgets/dialogs/dlgConfigSecTrk.h"
#include "app/widgets/views/ChordPalette.h"
#include "app/widgets/views/mainUiCtrl.h"
#include "core/convert/TavirelCore.h"
#include "core/model/nameTables.h"
#include "core/project/tAsgnInfo.h"
#include "ui_mainwindow.h"

namespace {

constexpr int kSectionCount = 20;
constexpr int kTrackCount = 16;
// The part value that leaves a channel without a part. changePartAssign turns a part number
// outside the style range into it.
constexpr int kNoPart = 16;
// The players stop within a few milliseconds; a thread that never does must not hang the UI.
constexpr int kStopDeadlineMs = 2000;

// The song mixer's section columns: Intro A-C, Main A-D, Fill In AA-DD, (Break), Ending A-C.
constexpr int kMixerColumnSections[] = {8, 9, 10, 0, 1, 2, 3, 4, 5, 6, 7, -1, 12, 13, 14};

}  // namespace

// Hands back the runner it replaces, so that the caller can put it in place again later. An empty
// runner makes runWidgetDialog fall back to the dialog's own exec().
MainWindow::WidgetDialogRunner MainWindow::setWidgetDialogRunner(WidgetDialogRunner runner) {
  WidgetDialogRunner replaced = std::move(widgetDialogRunner_);
  widgetDialogRunner_ = std::move(runner);
  return replaced;
}

int MainWindow::runWidgetDialog(QDialog& dialog) {
  return widgetDialogRunner_ ? widgetDialogRunner_(dialog) : dialog.exec();
}

// Needs mainUiCtrl_, so it has to follow initWidgetUi. The handle of the part-assign connection is
// kept because changePartAssign cuts that connection while it rebuilds the tables; the other
// connections stay up.
void MainWindow::connectWidgetEdits() {
  connect(mainUiCtrl_.get(), &mainUiCtrl::signalsUpdateSection, this, &MainWindow::updateSection);
  connect(mainUiCtrl_.get(), &mainUiCtrl::signalsClearSection, this, &MainWindow::clearSection);
  connect(mainUiCtrl_.get(), &mainUiCtrl::signalsSwapSection, this, &MainWindow::swapSection);
  changePartAssignConnection_ = connect(mainUiCtrl_.get(), &mainUiCtrl::signalsChangePartAssign,
                                        this, &MainWindow::changePartAssign);
  connect(mainUiCtrl_.get(), &mainUiCtrl::signalsSwapPartAssign, this, &MainWindow::swapPartAssign);
  connect(mainUiCtrl_.get(), &mainUiCtrl::signalDoubleClicked_TblSec, this,
          &MainWindow::onDoubleClicked_TblSec);
  connect(mainUiCtrl_.get(), &mainUiCtrl::signalUpdateMessage, this, &MainWindow::updateMessage);
  if (detailEditWindow_ != nullptr) {
    connect(detailEditWindow_.get(), &DetailEdit::DetailEditWindow::signalClickTbl, this,
            &MainWindow::onDoubleClicked_MixerForSmf);
  }
  connectDeveloperActions();
}

// Does nothing unless sec is the section the combo shows. programmaticChange_ marks the move of
// the key combo as the window's own, not as a key the user picked.
void MainWindow::showCurrentSectionKey(int sec) {
  if (sec != ui_->cmbSec->currentIndex()) return;
  if (mainUiCtrl_ != nullptr) mainUiCtrl_->selectSection(currentSection());
  programmaticChange_ = true;
  ui_->cmbSecKeySig->setCurrentIndex(gTavirelCore.getSecKeySig(currentSection()));
  programmaticChange_ = false;
}

void MainWindow::resyncSectionWidgets() {
  if (mainUiCtrl_ == nullptr) return;
  syncSectionButtons();
  highlightSectionButtons(currentSection(), currentSection());
  mainUiCtrl_->updateMeterDisplay();
}

// The key is refreshed before the combo moves. If sec is already selected, setCurrentIndex emits
// no change signal, so this step is what shows the key of the swapped section. If it is not,
// showCurrentSectionKey returns at once and the move of the combo does the work.
void MainWindow::showSwappedSection(int sec) {
  resyncSectionWidgets();
  showCurrentSectionKey(sec);
  moveSectionCombo(sec);
}

void MainWindow::moveSectionCombo(int sec) {
  unsigned long start = 0;
  unsigned long end = 0;
  if (gTavirelCore.getSecArea(sec, start, end)) {
    // Not guarded: the combo's own slot makes the section current and selects it for play.
    ui_->cmbSec->setCurrentIndex(sec);
    return;
  }
  // An emptied section becomes current without an engine switch: the style has nothing to
  // play there, and the switch would report that as a player error after a good edit.
  currentSectionIndex_ = sec;
  programmaticChange_ = true;
  ui_->cmbSec->setCurrentIndex(sec);
  programmaticChange_ = false;
  if (mainUiCtrl_ != nullptr) syncSectionButtons();
}

// Gives the section the range from timeS to timeE and makes it the current one. The core goes
// first: if it refuses, the widgets keep their state, and failStep marks the result with the
// number of the failed step. The other edits below follow the same pattern.
Result MainWindow::updateSection(int sec, unsigned long timeS, unsigned long timeE) {
  enum Step : unsigned { kUpdate = 1 };
  const Result r = gTavirelCore.updateSectionByIdx(sec, timeS, timeE);
  if (failed(r)) {
    alertUser(AlertLevelError, QStringLiteral("error in update section process"));
    return failStep(kUpdate, r);
  }
  showCurrentSectionKey(sec);
  moveSectionCombo(sec);
  if (mainUiCtrl_ != nullptr) mainUiCtrl_->updateMeterDisplay();
  // Reached just after the core took the edit, so a refused edit does not cause a rebuild of the
  // preview.
  needsPreviewRebuild_ = true;
  return kOk;
}

void MainWindow::updateSecKeySig() {
  programmaticChange_ = true;
  ui_->cmbSecKeySig->setCurrentIndex(gTavirelCore.getSecKeySig(currentSection()));
  programmaticChange_ = false;
}

// If the cleared section has no area left, moveSectionCombo takes its second path and makes the
// section current without switching the engine.
Result MainWindow::clearSection(int sec) {
  enum Step : unsigned { kClear = 1 };
  const Result r = gTavirelCore.clearSectionByIdx(sec);
  if (failed(r)) {
    alertUser(AlertLevelError, QStringLiteral("error in clear section process"));
    return failStep(kClear, r);
  }
  showCurrentSectionKey(sec);
  moveSectionCombo(sec);
  needsPreviewRebuild_ = true;
  return kOk;
}

// The window ends up on sec1, which now holds what sec2 held before.
Result MainWindow::swapSection(int sec1, int sec2) {
  enum Step : unsigned { kSwap = 1 };
  calvento::err error = calvento::kErrNone;
  const Result r = gTavirelCore.swapSectionByIdx(sec1, sec2, error);
  if (failed(r)) {
    alertUser(AlertLevelError, QStringLiteral("error in swap section process"));
    return failStep(kSwap, r);
  }
  showSwappedSection(sec1);
  needsPreviewRebuild_ = true;
  return kOk;
}

// Gives a part to channel trk in up to three core steps: ask who holds the part, release that
// channel, assign the new one. It returns kOk, the failed step, or 1 when the user keeps the old
// assignment.
Result MainWindow::changePartAssign(int sec, int trk, int part) {
  enum Step : unsigned { kQuery = 1, kUnassignOther = 2, kAssign = 3 };
  // Done before the query and the error text, so that the steps below and the message all work
  // with the same part number.
  if (part < kFirstStylePart || part > kLastStylePart) part = kNoPart;
  const QString failure = QStringLiteral("error in changePartAssign( sec=%1, trk=%2, part=%3 )")
                              .arg(sec)
                              .arg(trk)
                              .arg(part);
  int assigned = -1;
  const Result query = gTavirelCore.isAssignedSpecPartInSec(sec, trk, part, assigned);
  if (failed(query)) {
    alertUser(AlertLevelError, failure);
    return failStep(kQuery, query);
  }
  calvento::err error = calvento::kErrNone;
  // A value from 0 to 15 names the channel that holds the part. The starting value -1, or another
  // number outside that range, means there is nobody to release and no question to ask.
  if (assigned >= 0 && assigned < kTrackCount) {
    std::string partName;
    usagePartName(part, &partName);
    // Tracks count from 0 in the code and from 1 in the text: assigned 3 and trk 8 ask about
    // Channel4 and Channel9. The marker %2 appears twice, and one arg call fills both places.
    const QString question =
        QStringLiteral(
            "The %1 part already has Channel%2 assigned. Do you want to unassign "
            "Channel%2 and assign Channel%3 instead?")
            .arg(QString::fromStdString(partName))
            .arg(assigned + 1)
            .arg(trk + 1);
    // The answer is compared with a position in the button list, so YES has to stay first there.
    constexpr int kAnswerYes = 0;
    const int answer =
        showChoiceDialog(AlertLevelQuestion, QStringLiteral("Tavirel"), question,
                         {QStringLiteral("YES"), QStringLiteral("NO")}, QStringLiteral("NO"));
    // Declining leaves the function before the first change to the core, so both channels keep
    // their parts.
    if (answer != kAnswerYes) return 1;
    // The old holder lets go first, so that the part does not sit on two channels of the section
    // at once.
    const Result removed = gTavirelCore.stylePartChanged(sec, assigned, kNoPart, true, error);
    if (failed(removed)) return failStep(kUnassignOther, removed);
  }
  const Result changed = gTavirelCore.stylePartChanged(sec, trk, part, true, error);
  if (failed(changed)) {
    alertUser(AlertLevelError, failure);
    return failStep(kAssign, changed);
  }
  // The tables rebuilt below would report their own refill as another part change.
  disconnect(changePartAssignConnection_);
  ui_->cmbSec->setCurrentIndex(sec);
  if (mainUiCtrl_ != nullptr) mainUiCtrl_->refreshAll(false);
  // The new handle has to be stored, as the next part change disconnects through it.
  changePartAssignConnection_ = connect(mainUiCtrl_.get(), &mainUiCtrl::signalsChangePartAssign,
                                        this, &MainWindow::changePartAssign);
  needsPreviewRebuild_ = true;
  return kOk;
}

Result MainWindow::swapPartAssign(int sec, int trk1, int trk2) {
  enum Step : unsigned { kSwap = 3 };
  calvento::err error = calvento::kErrNone;
  const Result r = gTavirelCore.swapPart(sec, trk1, trk2, error);
  if (failed(r)) {
    alertUser(AlertLevelError, QStringLiteral("error in swapPartAssign( sec=%1, trk1=%2, trk2=%3 )")
                                   .arg(sec)
                                   .arg(trk1)
                                   .arg(trk2));
    return failStep(kSwap, r);
  }
  showSwappedSection(sec);
  return kOk;
}

// Asks each running player to stop and then waits for it, since the request returns before the
// player has ended. Each wait lasts at most 2000 ms, after which the code goes on.
void MainWindow::stopSoundForSectionDialog() {
  if (gMidiAccessor.isSequencerRunning()) {
    toggledBtnSecPlay(false);
    waitUntil([] { return !gMidiAccessor.isSequencerRunning(); }, kStopDeadlineMs);
  }
  if (SmfPlayer_isRunning()) {
    stopSongForSectionPlay();
    waitUntil([] { return !SmfPlayer_isRunning(); }, kStopDeadlineMs);
  }
}

// Writes the dialog's records back in two passes: first every matching record is stored in the
// core, then the changed sections are extracted again. The first extraction that fails ends the
// work and returns false.
bool MainWindow::applySectionRecords(const std::vector<CSecInfo>& records) {
  // Each edited section is re-extracted with its own changes; a dialog may have edited
  // sections other than the one it closed on.
  std::vector<std::pair<int, unsigned long>> changed;
  // A copy, not a reference: setAnadInfoSec writes to the core while the loop still walks the
  // style, and each mask has to be measured against the state before the edits.
  const CFabricateSec style = gTavirelCore.getAnadInfo().fabSec;
  for (int index = 0; index < style.getSectionSize(); ++index) {
    for (int n = 0; n < kSectionCount; ++n) {
      // compareName gives zero on a match. The style keeps its sections in its own order while
      // records follow sectionName, so the name joins the two: a style section at index 0 that
      // bears the name of section 8 takes records[8].
      if (style.compareName(index, sectionName[static_cast<size_t>(n)])) continue;
      const CSecInfo& record = records[static_cast<size_t>(n)];
      const unsigned long mask = SectionChangeMask::of(style, index, record);
      gTavirelCore.setAnadInfoSec(index, record);
      // A mask of 0 means the dialog changed nothing in this section, so it is stored but not
      // extracted again.
      if (mask != 0) changed.emplace_back(n, mask);
      break;
    }
  }
  if (!changed.empty()) needsPreviewRebuild_ = true;
  for (const auto& [section, mask] : changed) {
    if (failed(gTavirelCore.updateSectionExtract(section, mask))) {
      alertUser(AlertLevelError, QStringLiteral("error in update section process"));
      return false;
    }
  }
  if (mainUiCtrl_ != nullptr) mainUiCtrl_->refreshAll(false);
  return true;
}

// Opens the section-by-track dialog for the current section, with row as the track. The dialog
// edits a working set of twenty records, and the core sees the edits once it is accepted. A
// section the style lacks keeps an empty record, so records can be indexed by section number
// throughout.
void MainWindow::onDoubleClicked_TblSec(int row, int) {
  if (currentSection() < 0 || currentSection() >= kSectionCount) return;
  std::vector<CSecInfo> records(kSectionCount);
  const CFabricateSec& style = gTavirelCore.getAnadInfo().fabSec;
  for (int n = 0; n < kSectionCount; ++n) {
    CSecInfo& record = records[static_cast<size_t>(n)];
    for (int index = 0; index < style.getSectionSize(); ++index) {
      if (!style.compareName(index, sectionName[static_cast<size_t>(n)])) {
        record = *style.getSection(index);
        break;
      }
    }
    // The dialog works on sixteen tracks whatever the record held.
    if (record.trkInfo.size() < static_cast<size_t>(kTrackCount))
      record.trkInfo.resize(kTrackCount);
  }

  // Both players have to be quiet before the dialog opens, because it gets the MIDI accessor for
  // auditions of its own.
  stopSoundForSectionDialog();
  const bool paletteWasVisible = chordPalette_ != nullptr && chordPalette_->isVisible();
  if (chordPalette_ != nullptr) chordPalette_->hide();
  u8 root = 0;
  u8 type = 0;
  u8 bassRoot = 0;
  u8 bassType = 127;
  LF_Chord_GetChord(&root, &type, &bassRoot, &bassType);

  const int savedSection = currentSection();
  // Kept apart from savedSection, so that the dialog can close on another section while a cancel
  // still finds the one it started from.
  int section = savedSection;
  const u8 track = static_cast<u8>(row);
  const u8 sequenceMode = playMode();
  dlgConfigSecTrk dialog(gTavirelCore, gTavirelCore.getInfoSmf().master,
                         gTavirelCore.getConfig().sys, section, track, records, &gMidiAccessor,
                         &sequenceMode, root, type);
  ui_->tblVwSmfInfoSec->clearSelection();
  // The dialog auditions the section it shows, which the preview reads as the current one.
  connect(&dialog, &dlgConfigSecTrk::signalPrepareAudition, this,
          [this, &section](const std::vector<CSecInfo>* working) {
            currentSectionIndex_ = section;
            OnPrepareAuditionForSectionPlay(working);
          });
  connect(&dialog, &dlgConfigSecTrk::signalStopAudition, this, &MainWindow::OnStopSectionPlay);

  if (runWidgetDialog(dialog) != QDialog::Accepted) {
    // An audition may have moved the index, so a cancel has to put it back. The edited records are
    // dropped.
    currentSectionIndex_ = savedSection;
  } else {
    // Keeps the index within the twenty sections: 20 would become 19, and -1 would become 0.
    currentSectionIndex_ = std::clamp(section, 0, kSectionCount - 1);
    if (!applySectionRecords(records)) return;
  }

  if (paletteWasVisible) chordPalette_->show();
  // These send the root and type read before the dialog opened, not the chord that is current now.
  emit signalsChordRoot(root);
  emit signalsChordType(type);
  resyncSectionWidgets();
  updateSecKeySig();
}

// The column picks the section and row - 1 the track: row 3 in column 4 opens section 1 on track
// 2.
void MainWindow::onDoubleClicked_MixerForSmf(int row, int column) {
  if (column < 0 || column >= static_cast<int>(std::size(kMixerColumnSections))) return;
  const int section = kMixerColumnSections[column];
  if (section < 0) return;
  const int previous = currentSection();
  // onDoubleClicked_TblSec takes its section from currentSection(), not from an argument, so the
  // index is lent to it for the call. The old value comes back afterwards, whichever section the
  // dialog closed on.
  currentSectionIndex_ = section;
  onDoubleClicked_TblSec(row - 1, column);
  currentSectionIndex_ = previous;
}
