/*
 * Creates the object behind style export and links the QML root's three export signals to its
 * slots. The setup comes first, because connecting uses the pointer it stores.
 */
#include "app/shell/FileTransferWindow.h"
#include "app/shell/MainWindow.h"

void MainWindow::setupFileTransferWindow(QQmlContext* context) {
  fileTransferWindow_ =
      std::make_shared<FileTransferWindow>(context, &playerController_, &screenArrangement_);
}

void MainWindow::connectFileTransferWindow(QObject* root) {
  FileTransferWindow* window = fileTransferWindow_.get();
  // Signals are matched by text, so a changed signature fails only at run time.
  connect(root, SIGNAL(exportStyleToInstrument(QString)), window,
          SLOT(exportStyleToInstrument(QString)));
  connect(root, SIGNAL(exportStyleToInstrumentSameFileOK(QString)), window,
          SLOT(exportStyleToInstrumentSameFileOK(QString)));
  connect(root, SIGNAL(cancelStyleToInstrumentSameFile()), window,
          SLOT(cancelStyleToInstrumentSameFile()));
}
