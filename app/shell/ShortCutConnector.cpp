/*
 * Connects the receiver's key signals to slots that work on the main window. The two playback keys
 * call the window directly, while the others pick a menu action and hand it to triggerWhenEnabled.
 * The window and the receiver are held as plain pointers and are not deleted here.
 */
#include "app/shell/ShortCutConnector.h"

#include <QAction>

#include "app/shell/MainWindow.h"
#include "app/shell/ShortCutReceiver.h"
#include "ui_mainwindow.h"

ShortCutConnector::ShortCutConnector(MainWindow* window, ShortCutReceiver* receiver)
    : window_(window), receiver_(receiver) {}

void ShortCutConnector::connectReceiver() {
  // These connections are matched by text at run time, so a renamed signal or slot still compiles
  // and its key merely stops working. A second call would connect each pair again and run its
  // operation twice per key.
  connect(receiver_, SIGNAL(signalSpace()), this, SLOT(slotToggleSmfPlay()));
  connect(receiver_, SIGNAL(signalShiftSpace()), this, SLOT(slotToggleSectionPlay()));
  connect(receiver_, SIGNAL(signalControlZ()), this, SLOT(slotUndo()));
  connect(receiver_, SIGNAL(signalControlShiftZ()), this, SLOT(slotRedo()));
  connect(receiver_, SIGNAL(signalControlO()), this, SLOT(slotOpenProject()));
  connect(receiver_, SIGNAL(signalControlShiftO()), this, SLOT(slotOpenSmf()));
  connect(receiver_, SIGNAL(signalControlS()), this, SLOT(slotSaveProject()));
  connect(receiver_, SIGNAL(signalControlShiftS()), this, SLOT(slotSaveStyleFile()));
  connect(receiver_, SIGNAL(signalControlShiftD()), this, SLOT(slotOpenDetailEdit()));
}

void ShortCutConnector::triggerWhenEnabled(QAction* action) {
  // Refreshed first, because the enabled state tested next could otherwise date from before the
  // last edit.
  window_->slotUpdateEditMenu();
  if (action->isEnabled()) action->activate(QAction::Trigger);
}

void ShortCutConnector::slotToggleSmfPlay() {
  window_->toggleSongPlay();
}

void ShortCutConnector::slotToggleSectionPlay() {
  window_->toggleSectionPlay();
}

void ShortCutConnector::slotUndo() {
  triggerWhenEnabled(window_->ui().actionUndo);
}

void ShortCutConnector::slotRedo() {
  triggerWhenEnabled(window_->ui().actionRedo);
}

void ShortCutConnector::slotOpenProject() {
  triggerWhenEnabled(window_->ui().actionOpenXmlZlibProject);
}

void ShortCutConnector::slotOpenSmf() {
  triggerWhenEnabled(window_->ui().actionOpenSMF);
}

void ShortCutConnector::slotSaveProject() {
  triggerWhenEnabled(window_->ui().actionSaveXmlZlibProject);
}

// Both style-save entries carry this key and the model mode shows one of them; a hidden
// action is disabled, so the key goes to the one shown.
void ShortCutConnector::slotSaveStyleFile() {
  QAction* twoMains = window_->ui().actionSave_Style_File;
  triggerWhenEnabled(twoMains->isVisible() ? twoMains
                                           : window_->ui().actionSave_Style_File_as_QLFGE);
}

void ShortCutConnector::slotOpenDetailEdit() {
  // Takes the same road as the other menu keys, so it does nothing while the entry is disabled.
  triggerWhenEnabled(window_->ui().actionOpen_Detail_Edit_Window);
}
