/*
 * Builds the detail edit, detail parameter and reanalyze windows on first demand and keeps them
 * for later calls, so the other methods here check the pointer and do nothing until then.
 */
#include <QFileInfo>

#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/shell/coreInterface.h"
#include "core/convert/TavirelCore.h"

void MainWindow::createDetailEditWindows(QQmlContext* context) {
  // The guard rests on the edit window alone, so a second call neither builds a window again nor
  // repeats the voice list import.
  if (detailEditWindow_) return;
  detailEditWindow_ = std::make_unique<DetailEdit::DetailEditWindow>(
      gTavirelCore, context, &undoStack_, &playerController_, &screenArrangement_,
      &sectionLabelViewModel_, &sectionEditUsageLog_);
  // Must come after the edit window, whose raw pointer it receives; detailEditWindow_ keeps the
  // ownership.
  detailParameterWindow_ = std::make_unique<DetailEdit::DetailParameterWindow>(
      gTavirelCore, context, &sectionViewModel_, &sectionLabelViewModel_, detailEditWindow_.get(),
      &undoStack_, &playerController_, &screenArrangement_, &sectionEditUsageLog_);
  sectionEditor_.views().setDetailWindows(this);
  // A list the user imported earlier replaces the built-in one from the start, unless it no
  // longer passes the import's checks: then the built-in one stays and the start goes on.
  const QString userVoiceList = CalventoSettings::voiceListFilePath();
  if (QFileInfo::exists(userVoiceList)) detailEditWindow_->importVoiceList(userVoiceList);
}

void MainWindow::setupReanalyzeSettingWindow(QQmlContext* context) {
  // Without this a repeated call would swap in a fresh window and give up this reference to the
  // one in use.
  if (reanalyzeSettingWindow_) return;
  reanalyzeSettingWindow_ = std::make_shared<DetailEdit::ReanalyzeSettingWindow>(
      gTavirelCore, context, &undoStack_, &playerController_, &sectionEditUsageLog_);
  connect(reanalyzeSettingWindow_.get(), &DetailEdit::ReanalyzeSettingWindow::signalStartReanalyze,
          this, &MainWindow::slotStartReanalyze);
  connect(reanalyzeSettingWindow_.get(), &DetailEdit::ReanalyzeSettingWindow::signalFinishReanalyze,
          this, &MainWindow::slotFinishReanalyze);
}

void MainWindow::updateDetailPartModels() {
  if (detailEditWindow_) detailEditWindow_->updatePartModels();
}

void MainWindow::closeDetailParameterWindow() {
  if (detailParameterWindow_) detailParameterWindow_->close();
}
