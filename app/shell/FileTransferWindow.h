#pragma once

#include <QObject>
#include <QString>

#include "app/device/CrossThreadCalls.h"
#include "app/device/transfer/FileTransferProcessThread.h"
#include "app/device/transfer/FileTransferWorker.h"
#include "app/qml/DialogModel.h"
#include "app/qml/ProgressBarDialogModel.h"

class PlayerController;
class QQmlContext;
class ScreenArrangement;

// Sends the style to the connected instrument from the export view: owns the four popups the
// scene shows for it and runs each transfer on its own thread. The worker's reports reach the
// popups and the busy mark as queued calls, in the order the worker made them. The slots run
// on the UI thread.
class FileTransferWindow : public QObject, private FileTransferObserver {
  Q_OBJECT

 public:
  static constexpr int kProgressSteps = 3;

  // Sets the transfer module's send function to the MIDI output and, with a context,
  // registers the popups' models there.
  FileTransferWindow(QQmlContext* context, PlayerController* player, ScreenArrangement* screen);
  // Waits for a running transfer: it reports to this object. The instrument still waiting in
  // transfer mode for the same-file answer is let out of it: nobody can answer any more.
  ~FileTransferWindow() override;
  FileTransferWindow(const FileTransferWindow&) = delete;
  FileTransferWindow& operator=(const FileTransferWindow&) = delete;

  // The scene binds to the models, so they are registered before it is loaded.
  void registerContext(QQmlContext* context);

  DialogModel& generalError() { return generalError_; }
  DialogModel& midiPortError() { return midiPortError_; }
  ProgressBarDialogModel& progressNotify() { return progressNotify_; }
  DialogModel& sameFileNotify() { return sameFileNotify_; }
  bool isTransferRunning() const { return processThread_.isRunning(); }

 public slots:
  void exportStyleToInstrument(QString name);
  // The user allowed the existing file to be replaced; the instrument is still in transfer mode.
  void exportStyleToInstrumentSameFileOK(QString name);
  // The user kept the existing file: the transfer mode ends here.
  void cancelStyleToInstrumentSameFile();
  void closeFileTransferWindow();

 private:
  void startTransfer(const QString& name, bool overwrite);

  // FileTransferObserver, called on the transfer thread.
  void setProgress(int step) override;
  void hideProgress() override;
  void showMidiPortError() override;
  void showGeneralError(const std::string& message) override;
  void showSameFileNotify() override;
  void setUiStatus(int status) override;

  PlayerController* player_;
  ScreenArrangement* screen_;
  DialogModel generalError_;
  DialogModel midiPortError_;
  ProgressBarDialogModel progressNotify_{kProgressSteps};
  DialogModel sameFileNotify_;
  // The worker's reports, run on this object's thread in the order it made them.
  CrossThreadCalls uiCalls_;
  // The instrument waits in transfer mode for the same-file answer. Set on the transfer thread,
  // read and cleared on this object's once that thread is joined.
  bool instrumentAwaitsAnswer_ = false;
  FileTransferWorker worker_;
  FileTransferProcessThread processThread_;
};
