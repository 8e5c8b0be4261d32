#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QMenu>

#include "app/playback/SongTransport.h"
#include "app/shell/MainWindow.h"
#include "app/shell/coreInterface.h"
#include "app/shell/internal/shellLog.h"
#include "app/shell/usageEvents.h"
#include "core/convert/TavirelCore.h"
#include "ui_mainwindow.h"

// The menu bar: what the user sees of it, what is enabled when, and the one road of a menu key.

namespace {

constexpr int kRecentFileActions = 10;

// Whether the focus is in the area or in a menu it opened, climbing as Qt does when it asks
// whether an action there answers a key.
bool focusInside(const QWidget* focus, const QWidget* area) {
  for (const QWidget* widget = focus; widget != nullptr; widget = widget->parentWidget()) {
    if (widget == area) return true;
    const Qt::WindowType type = widget->windowType();
    if (type != Qt::Widget && type != Qt::Popup && type != Qt::SubWindow) return false;
  }
  return false;
}

}  // namespace

void MainWindow::setUpMenus() {
  modelModeGroup_ = new QActionGroup(this);
  modelModeGroup_->setExclusive(true);
  modelModeGroup_->addAction(ui_->actionTraMode);
  modelModeGroup_->addAction(ui_->actionTrbMode);

  // The QML view owns these keys and reaches the actions through the shortcut connector. The
  // actions keep their keys for the menus and answer them only while the menu bar (through
  // its menus) or the widget editor has the keyboard; the scene lets go of its keys exactly
  // then, so Qt never sees two owners of one key. Exit has no QML key and keeps the window's.
  for (QAction* action : findChildren<QAction*>(Qt::FindDirectChildrenOnly)) {
    if (action->shortcut().isEmpty() || action == ui_->actionQuit) continue;
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ui_->widgetEditor->addAction(action);
  }
  focusChangedConnection_ =
      connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        shortCutReceiver_.setSceneOwnsKeys(!focusInside(now, ui_->menubar) &&
                                           !focusInside(now, ui_->widgetEditor));
      });
  shortCutConnector_.connectReceiver();
}

void MainWindow::removeDeveloperMenuEntries() {
  for (QAction* action :
       {ui_->actionOpenXmlProject, ui_->actionSaveXmlProject, ui_->actionOpenProject,
        ui_->actionSaveProject, ui_->actionDebugExportSMF, ui_->actionDebugExportSmfQnt,
        ui_->actionDebugExportAuditionSty, ui_->actionDebugReloadQML}) {
    ui_->menuFile->removeAction(action);
  }
  for (QAction* action :
       {ui_->actionDevelopInfo, ui_->actionDebugDevelopInfoRhythmAna,
        ui_->actionDebugDevelopInfoSectionEstimation, ui_->actionDebugDevelopInfoLabelAnalysis,
        ui_->actionBulkDevelopInfo, ui_->actionBulkCompareTraExport}) {
    ui_->menuEdit->removeAction(action);
  }
}

void MainWindow::updateRecentFilesMenu() {
  if (recentFilesGroup_ == nullptr) {
    recentFilesGroup_ = new QActionGroup(this);
    for (int i = 0; i < kRecentFileActions; ++i) {
      auto* action = new QAction(QStringLiteral("filepath"), recentFilesGroup_);
      action->setObjectName(QString::number(i));
      action->setVisible(false);
      ui_->menuRecent_Files->addAction(action);
    }
    connect(recentFilesGroup_, &QActionGroup::triggered, this,
            &MainWindow::onActionRecentlyFileGroupTriggered);
  } else {
    for (QAction* action : recentFilesGroup_->actions()) action->setVisible(false);
  }
  if (recentFilePaths_.size() > kRecentFileActions) recentFilePaths_.resize(kRecentFileActions);
  const QList<QAction*> actions = recentFilesGroup_->actions();
  for (size_t i = 0; i < recentFilePaths_.size(); ++i) {
    QAction* action = actions[static_cast<qsizetype>(i)];
    action->setText(QFileInfo(recentFilePaths_[i]).fileName());
    action->setVisible(true);
  }
}

void MainWindow::slotUndo() {
  stepUndoStack(false);
}

void MainWindow::slotRedo() {
  stepUndoStack(true);
}

// Playback stops first: an undone edit may remove what is playing.
void MainWindow::stepUndoStack(bool redo) {
  playerController_.stylePlayStop();
  LF_Smf_Stop();
  qCDebug(shellLog) << (redo ? "slotRedo was called." : "slotUndo was called.");
  if (redo) {
    undoStack_.redo();
  } else {
    undoStack_.undo();
  }
  ::logUsageEvent("edit_redoundo", {"Method"},
                  {redo ? "MainWindow::slotRedo" : "MainWindow::slotUndo"});
}

void MainWindow::slotOpenDetailEditWindow() {
  screenArrangement_.raiseDetailEditWindow();
  if (detailEditWindow_) detailEditWindow_->open();
}
