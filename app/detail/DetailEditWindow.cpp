/*
 * Runs the detail-edit session from opening to OK or Cancel. open() snapshots the project,
 * refreshes the models and then shows the window. OK finds the state to undo to, gives the chosen
 * parts to their channels, takes a second snapshot and pushes both as one command; if that fails,
 * the core is put back and the window stays open. Table clicks and mixer edits are passed on as
 * this object's own signals.
 */
#include "app/detail/DetailEditWindow.h"

#include <QDebug>
#include <QQmlContext>
#include <QUndoStack>

#include "app/detail/AssignPartModel.h"
#include "app/detail/MelodyPartModel.h"
#include "app/detail/PartAssignTableModel.h"
#include "app/detail/PartChSettingModel.h"
#include "app/detail/SMFMixerModel.h"
#include "app/detail/SectionPlayerModel.h"
#include "app/detail/UpdateDetailEditWindowCommand.h"
#include "app/detail/internal/detailLog.h"
#include "app/detail/internal/newestAfterState.h"
#include "app/playback/PlayerController.h"
#include "app/qml/UsageLogIF.h"
#include "core/convert/TavirelCore.h"
#include "core/model/midiBytes.h"

namespace DetailEdit {
namespace {

constexpr int kSectionCount = 20;
// Only channels whose attribute lies in 1-11 are given a part; 0 and anything above 11 are passed
// over.
constexpr u8 kFirstPlayableAttribute = 1;
constexpr u8 kLastPlayableAttribute = 11;

}  // namespace

DetailEditWindow::DetailEditWindow(TavirelCore& core, QQmlContext* context, QUndoStack* undoStack,
                                   PlayerController* player, ScreenArrangement* arrangement,
                                   SectionLabelViewModel* sectionLabels, UsageLogIF* log,
                                   QObject* parent)
    : QObject(parent),
      core_(core),
      undoStack_(undoStack),
      player_(player),
      arrangement_(arrangement),
      sectionLabels_(sectionLabels),
      log_(log),
      melodyPartModel_(std::make_unique<MelodyPartModel>(core)),
      assignPartModel_(std::make_unique<AssignPartModel>(core)),
      partAssignTableModel_(std::make_unique<PartAssignTableModel>(core)),
      partChSettingModel_(std::make_unique<PartChSettingModel>()),
      sectionPlayerModel_(std::make_unique<SectionPlayerModel>()),
      smfMixerModel_(std::make_unique<SMFMixerModel>(core, log)) {
  if (context != nullptr) {
    context->setContextProperty("detailEditWindow", this);
    context->setContextProperty("detailEditWindow_melodyPartModel", melodyPartModel_.get());
    context->setContextProperty("detailEditWindow_assignPartModel", assignPartModel_.get());
    context->setContextProperty("partAssignTableModel", partAssignTableModel_.get());
    context->setContextProperty("sectionPlayerModel", sectionPlayerModel_.get());
    context->setContextProperty("smfMixerModel", smfMixerModel_.get());
    context->setContextProperty("partChSettingModel", partChSettingModel_.get());
  }
  // Announces the closed state once the context properties are set, so QML starts from a known
  // value.
  setIsOpen(false);
  // OK and Cancel pass through the mixer model, which finishes its own work first.
  connect(smfMixerModel_.get(), &SMFMixerModel::signalOnTapOKButton, this,
          &DetailEditWindow::onTapOkButton);
  connect(smfMixerModel_.get(), &SMFMixerModel::signalOnTapCancelButton, this,
          &DetailEditWindow::onTapCancelButton);
  connect(partAssignTableModel_.get(), &PartAssignTableModel::signalClickTbl, this,
          &DetailEditWindow::onSignalClickTbl);
}

// Defined here because the header only forward-declares the model types, and unique_ptr needs the
// complete types to delete them.
DetailEditWindow::~DetailEditWindow() = default;

void DetailEditWindow::setIsOpen(bool open) {
  isOpen_ = open;
  emit openCloseChanged();
}

void DetailEditWindow::open() {
  if (isOpen_) return;
  openingSnapshot_ = XmlNodes();
  // The snapshot must come before any edit, since it is the state the first OK will undo to.
  if (core_.createCurrentXmlNodes(openingSnapshot_) != kOk) return;
  // The models are refreshed before the window is announced as open, so that QML does not first
  // show the values of the last session.
  updateAll();
  setIsOpen(true);
  logEvent("detail_edit_open", "DetailEditWindow::open");
}

void DetailEditWindow::close() {
  setIsOpen(false);
}

void DetailEditWindow::updateAll() {
  updatePartModels();
  reloadSongMixer();
}

void DetailEditWindow::updatePartModels() {
  melodyPartModel_->update();
  assignPartModel_->update();
  resetPartAssignTable();
}

int DetailEditWindow::importVoiceList(const QString& path) {
  return smfMixerModel_->loadVoiceList(path);
}

void DetailEditWindow::reloadSongMixer() {
  // The previous bridge goes with its connections.
  smfMixerModel_->update();
  connect(smfMixerModel_->bridge(), &MixerForSmf::signalEdit, this,
          &DetailEditWindow::onSignalEdit);
}

void DetailEditWindow::applyChannelParts(const QList<int>& partOfChannel) {
  for (int ch = 0; ch < midi::kChannelCount && ch < partOfChannel.size(); ++ch) {
    const int part = partOfChannel[ch];
    // No part means no request: the channel is passed over, not cleared, and keeps its part unless
    // another channel takes it.
    if (part == kNoPart) continue;
    for (int section = 0; section < kSectionCount; ++section) {
      unsigned long start = 0;
      unsigned long end = 0;
      // Sections for which the core reports no area are skipped; start and end themselves are not
      // used.
      if (!core_.getSecArea(section, start, end)) continue;
      calvento::err error;
      // The part leaves its old channel before the new one takes it, or it would be on two.
      int other = -1;
      core_.isAssignedSpecPartInSec(section, ch, part, other);
      if (other >= 0 && other < midi::kChannelCount) {
        // To move part 10 from channel 3 to channel 5, channel 3 is first set to 16 here, then
        // channel 5 gets 10 below.
        core_.stylePartChanged(section, other, kNoPart, true, error);
      }
      const u8 attribute = core_.getAtri(section, static_cast<u8>(ch));
      if (attribute >= kFirstPlayableAttribute && attribute <= kLastPlayableAttribute) {
        core_.stylePartChanged(section, ch, part, true, error);
      }
    }
  }
}

void DetailEditWindow::beginEdit(int editType, int inSectionID) {
  qCDebug(detailLog) << "beginEdit" << editType << inSectionID;
  // Style playback is stopped before an edit starts; without a player there is nothing to stop.
  if (player_ != nullptr) player_->stylePlayStop();
}

void DetailEditWindow::resetPartAssignTable() {
  // The order matters: the part list is reset first, the table's colours are taken from the reset
  // list, and the table is refreshed last.
  partChSettingModel_->initPartList();
  partAssignTableModel_->setRemoveScheduledColor(partChSettingModel_->getSelectedPartList());
  partAssignTableModel_->update();
}

void DetailEditWindow::onSignalEdit(char ch, char kind, char val1, char val2, char val3) {
  emit signalEdit(ch, kind, val1, val2, val3);
}

void DetailEditWindow::onSignalClickTbl(int column, int row) {
  emit signalClickTbl(column, row);
}

// Chooses the state an undo returns to. After an earlier OK this is that command's after state, so
// the steps join without a gap; with no such command it is the snapshot from open(). When a
// command exists but its state cannot be had, the result is false, as the opening snapshot might
// not match the history.
bool DetailEditWindow::takeBeforeState(XmlNodes& before) const {
  bool hasCommand = false;
  if (newestAfterState(*undoStack_, before, hasCommand)) return true;
  if (hasCommand) return false;
  before = openingSnapshot_;
  return true;
}

void DetailEditWindow::onTapOkButton() {
  XmlNodes before;
  // With no state to go back to, OK changes nothing and leaves the window open.
  if (!takeBeforeState(before)) return;
  // The parts go in before the second snapshot is taken, or redo would bring back a project
  // without them.
  applyChannelParts(partChSettingModel_->getChPartNumbers());
  resetPartAssignTable();
  std::string after;
  if (core_.createCurrentXmlText(after) == kOk) {
    auto command = std::make_unique<UpdateDetailEditWindowCommand>(before.sourceText, after, this);
    if (command->holdsBothSnapshots()) {
      // QUndoStack takes ownership, hence release(), and calls the command's redo() during push.
      undoStack_->push(command.release());
      setIsOpen(false);
      logEvent("detail_edit_on_tap_ok", "DetailEditWindow::onTapOKButton");
      return;
    }
  }
  // Without a command the next undo would skip over these changes: put the core back.
  core_.parseXmlForUndo(before);
  // The models still show the edits just taken back, so they are read again; the window stays
  // open.
  updateAll();
}

void DetailEditWindow::onTapCancelButton() {
  // The window is already closed when listeners hear of the cancel.
  close();
  emit signalCancelButton();
}

void DetailEditWindow::logEvent(const char* name, const char* method) {
  if (log_ != nullptr) log_->logUsageEvent(name, {"Method"}, {method});
}

}  // namespace DetailEdit
