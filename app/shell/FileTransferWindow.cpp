/*
 * Runs a style transfer to the instrument on its own thread and shows its course in four dialogs.
 * Both export calls end in startTransfer, which waits for the previous run, resets the progress
 * and starts the worker. The worker reports back through the window's methods, which post their
 * dialog changes to uiCalls_ instead of touching the dialogs directly. When it asks about an
 * existing file, the instrument stays waiting until the user overwrites, cancels or the window
 * goes.
 */
#include "app/shell/FileTransferWindow.h"

#include <QCoreApplication>
#include <QQmlContext>

#include "app/device/transfer/FileTransfer.h"
#include "app/playback/PlayerController.h"
#include "app/playback/SongTransport.h"
#include "app/qml/MessageDialog.h"
#include "app/qml/QmlDialog.h"
#include "app/qml/ScreenArrangement.h"
#include "app/shell/FileTransferCoreServices.h"
#include "app/shell/coreInterface.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"

FileTransferWindow::FileTransferWindow(QQmlContext* context, PlayerController* player,
                                       ScreenArrangement* screen)
    : player_(player), screen_(screen), worker_(*this, makeFileTransferServices(gTavirelCore)) {
  FileTransfer_init(&sendFileTransferMessage);
  if (context != nullptr) registerContext(context);
}

void FileTransferWindow::registerContext(QQmlContext* context) {
  context->setContextProperty(QStringLiteral("dialog_fileTransfer_generalError"), &generalError_);
  context->setContextProperty(QStringLiteral("dialog_fileTransfer_midiPortError"), &midiPortError_);
  context->setContextProperty(QStringLiteral("dialog_fileTransfer_progressNotify"),
                              &progressNotify_);
  context->setContextProperty(QStringLiteral("dialog_fileTransfer_sameFileNotify"),
                              &sameFileNotify_);
}

FileTransferWindow::~FileTransferWindow() {
  // Joined first: the thread uses the worker and this window, and may still set the flag read
  // next. A question left unanswered then gets its mode-off here.
  processThread_.join();
  if (instrumentAwaitsAnswer_) worker_.modeOffStep();
}

void FileTransferWindow::exportStyleToInstrument(QString name) {
  LF_Smf_Stop();
  if (player_ != nullptr) player_->stylePlayStop();
  if (!getStyleSectionAreas(gTavirelCore)) {
    showMessageDialog(AlertLevelError, QStringLiteral("Tavirel"),
                      QStringLiteral("The current data cannot be saved to a Style file, since it "
                                     "does not contain any Main sections."),
                      QStringLiteral("OK"), QStringLiteral("OK"));
    return;
  }
  startTransfer(name, false);
}

void FileTransferWindow::exportStyleToInstrumentSameFileOK(QString name) {
  startTransfer(name, true);
}

void FileTransferWindow::cancelStyleToInstrumentSameFile() {
  // The question comes just before the transfer's end; its last reports must not cross the
  // mode-off.
  processThread_.join();
  // Cleared so that the destructor does not send a second mode-off.
  instrumentAwaitsAnswer_ = false;
  worker_.modeOffStep();
}

void FileTransferWindow::closeFileTransferWindow() {
  generalError_.setVisible(false);
  midiPortError_.setVisible(false);
  progressNotify_.setVisible(false);
  sameFileNotify_.setVisible(false);
}

void FileTransferWindow::startTransfer(const QString& name, bool overwrite) {
  // An answer to the same-file question can come before the transfer that asked has ended.
  processThread_.join();
  // The new run takes the waiting instrument over; the destructor owes a mode-off only if this run
  // asks again.
  instrumentAwaitsAnswer_ = false;
  progressNotify_.setProgressCnt(0);
  progressNotify_.setVisible(true);
  // Lets the progress dialog appear before the work below, while clicks are held back so that none
  // can start another transfer from inside this call.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  selectFileTransferDrive(gModelModeMngr);
  processThread_.setTask(
      [this](const QString& styleName, bool allowed) {
        worker_.exportStyleToInstrumentProcess(styleName, allowed);
      },
      name, overwrite);
  processThread_.start(QThread::IdlePriority);
}

void FileTransferWindow::setProgress(int step) {
  uiCalls_.post([this, step] { progressNotify_.setProgressCnt(step); });
}

void FileTransferWindow::hideProgress() {
  uiCalls_.post([this] { progressNotify_.setVisible(false); });
}

void FileTransferWindow::showMidiPortError() {
  uiCalls_.post([this] { midiPortError_.setVisible(true); });
}

void FileTransferWindow::showGeneralError(const std::string& message) {
  // The text is converted before posting, so the posted call holds its own copy and does not
  // depend on the caller's message.
  uiCalls_.post([this, text = QString::fromStdString(message)] {
    progressNotify_.setVisible(false);
    generalError_.setVisible(true);
    generalError_.setMessage(text);
  });
}

void FileTransferWindow::showSameFileNotify() {
  // Set at once and not in the posted call: whoever joins the thread afterwards sees it, even when
  // the dialog has not been shown yet.
  instrumentAwaitsAnswer_ = true;
  uiCalls_.post([this] { sameFileNotify_.setVisible(true); });
}

void FileTransferWindow::setUiStatus(int status) {
  uiCalls_.post([this, status] {
    if (screen_ != nullptr) screen_->setUiStatus(status);
  });
}
