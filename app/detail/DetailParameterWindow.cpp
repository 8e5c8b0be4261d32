/*
 * Runs the parameter popup's edit from opening to OK, keeping the undo stack and the core in step.
 * openCell shows the popup, loads the cell into the model and lets beginEdit snapshot the project.
 * onTapOKButton then validates the model's parameter, fetches a before-state, writes to the core
 * and pushes a command holding the project text from before and after. A failed step shows an
 * error and leaves the popup open, and a failure after the write first restores the core from the
 * before-state.
 */
#include "app/detail/DetailParameterWindow.h"

#include <QDebug>
#include <QQmlContext>
#include <QUndoStack>

#include "app/detail/DetailParameter.h"
#include "app/detail/DetailParameterModel.h"
#include "app/detail/UpdateDetailParameterCommand.h"
#include "app/detail/internal/detailLog.h"
#include "app/detail/internal/newestAfterState.h"
#include "app/playback/PlayerController.h"
#include "app/qml/DialogModel.h"
#include "app/qml/UsageLogIF.h"
#include "core/convert/TavirelCore.h"

namespace DetailEdit {
namespace {

const QString kInternalError = QStringLiteral("internal error");
const QString kLimitIntervalError =
    QStringLiteral("HiLim and LoLim need\none octave(11key) interval");
const QString kHiLimError = QStringLiteral("HiLim need\nunder C6 key");

}  // namespace

DetailParameterWindow::DetailParameterWindow(TavirelCore& core, QQmlContext* context,
                                             SectionViewModel* sectionViewModel,
                                             SectionLabelViewModel* sectionLabelViewModel,
                                             DetailEditWindow* detailEditWindow,
                                             QUndoStack* undoStack, PlayerController* player,
                                             ScreenArrangement* arrangement, UsageLogIF* log,
                                             QObject* parent)
    : QObject(parent),
      core_(core),
      undoStack_(undoStack),
      player_(player),
      arrangement_(arrangement),
      sectionViewModel_(sectionViewModel),
      sectionLabelViewModel_(sectionLabelViewModel),
      model_(std::make_unique<DetailParameterModel>(core, log)),
      detailEditWindow_(detailEditWindow),
      dialog_(std::make_unique<DialogModel>()),
      log_(log) {
  emit openCloseChanged();
  if (context != nullptr) {
    context->setContextProperty("detailParameterWindow", this);
    context->setContextProperty("detailParameterModel", model_.get());
    context->setContextProperty("detailParameterDialog", dialog_.get());
  }
}

DetailParameterWindow::~DetailParameterWindow() = default;

void DetailParameterWindow::setIsOpen(bool open) {
  isOpen_ = open;
  emit openCloseChanged();
}

void DetailParameterWindow::open() {
  // Opening an already open popup emits nothing, so moving to another cell reaches the view
  // through the model's update alone.
  if (!isOpen_) setIsOpen(true);
}

void DetailParameterWindow::close() {
  setIsOpen(false);
}

void DetailParameterWindow::openCell(int column, int channel) {
  open();
  model_->update(column, channel);
  beginEdit(EditTypeDetailParameter, 0);
}

void DetailParameterWindow::beginEdit(int editType, int inSectionID) {
  qCDebug(detailLog) << "beginEdit" << editType << inSectionID;
  if (editType == EditTypeDetailParameter) {
    // Emptied first so that nodes of an earlier edit cannot linger. hasEditSnapshot_ records
    // whether the new snapshot succeeded, and takeBeforeState refuses to use it otherwise.
    editSnapshot_ = XmlNodes();
    hasEditSnapshot_ = core_.createCurrentXmlNodes(editSnapshot_) == kOk;
    return;
  }
  if (player_ != nullptr) player_->stylePlayStop();
}

bool DetailParameterWindow::takeBeforeState(XmlNodes& before) const {
  bool hasCommand = false;
  // The state delivered by newestAfterState takes precedence over the snapshot. If it returns
  // false but sets hasCommand, the call fails instead of falling back, because the stack then
  // holds a command whose state the snapshot might not match.
  if (newestAfterState(*undoStack_, before, hasCommand)) return true;
  if (hasCommand || !hasEditSnapshot_) return false;
  before = editSnapshot_;
  return true;
}

void DetailParameterWindow::showError(const QString& message) {
  dialog_->setVisible(true);
  dialog_->setMessage(message);
}

void DetailParameterWindow::onTapOKButton() {
  DetailParameter* parameter = model_->parameter();
  if (parameter == nullptr) return showError(kInternalError);
  if (!parameter->isLimitIntervalOK()) return showError(kLimitIntervalError);
  if (!parameter->isHiLimOK()) return showError(kHiLimError);
  XmlNodes before;
  // Without a before-state the change could not be undone: nothing is written.
  if (!takeBeforeState(before)) return showError(kInternalError);

  // Must come after the before-state is secured and before the text is created, so that the second
  // text contains the change.
  parameter->applyToCore();
  std::string after;
  if (core_.createCurrentXmlText(after) == kOk) {
    auto command = std::make_unique<UpdateDetailParameterCommand>(parameter->getSec(),
                                                                  before.sourceText, after, this);
    if (command->holdsBothSnapshots()) {
      // QUndoStack takes ownership and calls the command's redo during push, hence the release and
      // the check of both snapshots beforehand.
      undoStack_->push(command.release());
      setIsOpen(false);
      if (log_ != nullptr) {
        log_->logUsageEvent("detail_parameter_on_tap_ok", {"Method"},
                            {"DetailParameterWindow::onTapOKButton"});
      }
      return;
    }
  }
  // No command records the change, so the next undo would skip it: put the core back.
  core_.parseXmlForUndo(before);
  showError(kInternalError);
}

}  // namespace DetailEdit
