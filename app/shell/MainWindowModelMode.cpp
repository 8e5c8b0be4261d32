// The data-format switch between the larger keyboards' four Main sections (TRB) and the smaller
// ones' two (TRA): the menu entries, the save question and the six-section choice before a
// style is folded, and what the window adapts once a mode is in force.

#include <QAction>
#include <QQmlContext>
#include <QQuickWidget>

#include "app/qml/ScreenArrangement.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/SelectSectionDialog.h"
#include "app/shell/coreInterface.h"
#include "app/shell/usageEvents.h"
#include "core/convert/TRAModelMode.h"
#include "core/convert/TRBModelMode.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"
#include "core/convert/selectSectionForTra6Section.h"
#include "core/convert/variConverterInfoLst.h"
#include "ui_mainwindow.h"

namespace {

const QString kDialogProperty = QStringLiteral("selectSectionDialog");

void logModeChange(const char* mode) {
  ::logUsageEvent("model_mode_change", {"Method", "Mode"}, {"ChangeByMenubar", mode});
}

}  // namespace

void MainWindow::setupModelModes(QQmlContext* context) {
  context->setContextProperty(QStringLiteral("modelModeEditor"), &modelModeEditor_);
  // An undone or redone switch brings the detail windows up to date like a section edit.
  modelModeEditor_.views().setDetailWindows(this);
  // The popup binds before any choice is made; it sees no dialog until one waits.
  context->setContextProperty(kDialogProperty, QVariant::fromValue<QObject*>(nullptr));
  connect(&modelModeEditor_, &modelModeEditor::signalModlModeChanged, this,
          &MainWindow::updateActionModelMode);
  connect(ui_->actionTrbMode, &QAction::triggered, this, &MainWindow::onActionTrbMode);
  connect(ui_->actionTraMode, &QAction::triggered, this, &MainWindow::onActionTraMode);
  connect(ui_->actionSave_Style_File_as_QLF, &QAction::triggered, this,
          &MainWindow::onActionSaveStyAsQlf1_0);
}

void MainWindow::checkModeActionQuietly(QAction* action) {
  const bool guard = programmaticChange_;
  programmaticChange_ = true;
  action->setChecked(true);
  programmaticChange_ = guard;
}

void MainWindow::onActionTrbMode() {
  if (programmaticChange_ || gModelModeMngr.isTrb()) return;
  if (!setModelMode(kModelModeTrb)) checkModeActionQuietly(ui_->actionTraMode);
  logModeChange("TRB");
}

void MainWindow::onActionTraMode() {
  if (programmaticChange_ || gModelModeMngr.isTra()) return;
  // Nothing loaded: the question answers itself.
  if (!confirmSaveBeforeModeChange() || !setModelMode(kModelModeTra)) {
    checkModeActionQuietly(ui_->actionTrbMode);
  }
  logModeChange("TRA");
}

bool MainWindow::setModelMode(ModelModeType mode) {
  variConverterInfoLst list;
  if (gTavirelCore.hasBufferForSaveProjectFile() && gModelModeMngr.isChange4varTo2vari(mode) &&
      !chooseSixSections(list)) {
    return false;
  }
  modelModeEditor_.changeModelMode(mode, list);
  return true;
}

bool MainWindow::chooseSixSections(variConverterInfoLst& list) {
  selectSectionForTra6Section selection;
  gTavirelCore.getSelectSectionForTra6Section(selection);
  QQmlContext* context = quickWidget()->rootContext();
  bool accepted = false;
  {
    SelectSectionDialog dialog(&selection);
    context->setContextProperty(kDialogProperty, &dialog);
    dialog.open();
    accepted = dialog.tapResult() == SelectSectionDialog::kTapOk;
    // The popup's bindings must not reach the dialog once it is gone.
    context->setContextProperty(kDialogProperty, QVariant::fromValue<QObject*>(nullptr));
  }
  if (accepted) selection.makeVariConvertInfoLst(list);
  return accepted;
}

void MainWindow::updateActionModelMode(int mode) {
  const bool guard = programmaticChange_;
  programmaticChange_ = true;
  const bool tra = mode == kModelModeTra;
  (tra ? ui_->actionTraMode : ui_->actionTrbMode)->setChecked(true);
  ui_->actionSave_Style_File->setVisible(tra);
  ui_->actionSave_Style_File_as_QLFGE->setVisible(!tra);
  if (auto* twoMains = formChild<QAction>("actionSave_Style_File_as_QLF")) {
    twoMains->setVisible(!tra);
  }
  ui_->actionOpen_Detail_Edit_Window->setVisible(!tra);
  ui_->actionImport_Voice_List->setVisible(!tra);
  if (tra && detailEditWindow_ != nullptr) detailEditWindow_->close();
  programmaticChange_ = guard;

  // Settings and views follow the mode the manager holds, also when the restored style
  // matched none.
  const auto current = static_cast<ModelModeType>(gModelModeMngr.currentMode);
  postProcSetModelMode(current);
  screenArrangement_.setVariMode(current != kModelModeTra ? 1 : 0);
  emit screenArrangement_.variationModeChanged();
}

void MainWindow::postProcSetModelMode(ModelModeType mode) {
  const QString name = QString::fromStdString(mode != kModelModeTra ? TRBModelMode().getName()
                                                                    : TRAModelMode().getName());
  CalventoSettings().setString(QStringLiteral("model_mode"), name);
  screenArrangement_.setVariMode(mode == kModelModeTrb ? 1 : 0);
  emit screenArrangement_.variationModeChanged();
  appPreference_.loadStyleFileMaxSize();
  refreshAfterContentChange();
}
