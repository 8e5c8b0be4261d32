/*
 * Leads a style export through its steps and reports each one to the observer. Mode on and the
 * model name come first, then the image is built and sent. The other outcomes end with
 * modeOffStep, but a name clash leaves the transfer mode on until the user decides.
 */
#include "app/device/transfer/FileTransferWorker.h"

#include <future>
#include <thread>

#include "app/device/MidiDevice.h"
#include "app/device/transfer/FileTransfer.h"
#include "app/device/transfer/STYUiLogic.h"
#include "core/convert/modelModeMngr.h"

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kStepPause{50};
constexpr milliseconds kBeforeImage{250};

enum Progress : int { kModeOnStep = 1, kImageStep = 2, kFinished = 3 };
enum UiStatus : int { kIdle = 0, kBusy = 1 };

}  // namespace

FileTransferWorker::FileTransferWorker(FileTransferObserver& observer,
                                       FileTransferServices services)
    : observer_(observer), services_(std::move(services)) {}

void FileTransferWorker::pause(milliseconds duration) {
  if (services_.pause) {
    services_.pause(duration);
  } else {
    // Nothing ends these early: they are part of the dialogue with the instrument.
    std::this_thread::sleep_for(duration);
  }
}

void FileTransferWorker::modeOffStep() {
  pause(kStepPause);
  FileTransfer_execModeOff();
}

std::string FileTransferWorker::modeOnTask() {
  pause(kStepPause);
  const int code = FileTransfer_execModeOn();
  if (code != Tavirel::FileTransfer::kSuccess) return fileTransferMessage(code);
  pause(kStepPause);
  // The call returns a message, not the name, so a text that is not empty means failure. Each such
  // failure is shown as an unsupported instrument.
  if (!STYUiLogic_GetModelName().empty()) return kUnsupported;
  pause(kStepPause);
  return {};
}

// The message appears before the mode-off dialogue, so the user does not wait for the instrument's
// reply to see it.
void FileTransferWorker::fail(const std::string& message) {
  observer_.showGeneralError(message);
  modeOffStep();
  logFileTransferUsageEvent("file_transfer_error", {"Method", "Result"},
                            {"exportStyleToInstrumentProcess", message});
}

void FileTransferWorker::exportStyleToInstrumentProcess(const QString& requested, bool overwrite) {
  const QString name = requested.isEmpty() ? QString(kDefaultName) : requested;
  // A service that is not set counts as no device. This exit comes before kBusy is set, so there
  // is no status to restore.
  if (!services_.isTransferDeviceSet || !services_.isTransferDeviceSet()) {
    observer_.hideProgress();
    observer_.showMidiPortError();
    modeOffStep();
    return;
  }
  observer_.setUiStatus(kBusy);
  observer_.setProgress(kModeOnStep);
  pause(kStepPause);
  observer_.processEvents();

  // get() waits at once, so the steps stay in sequence although the dialogue runs on another
  // thread.
  const std::string modeOn = std::async(std::launch::async, [this] { return modeOnTask(); }).get();
  if (!modeOn.empty()) {
    fail(modeOn);
    observer_.setUiStatus(kIdle);
    return;
  }
  pause(kBeforeImage);
  observer_.setProgress(kImageStep);
  observer_.processEvents();

  std::vector<uint8_t> image;
  std::string error;
  if (!services_.makeStyImage || !services_.makeStyImage(&image, &error)) {
    observer_.showGeneralError(error);
    modeOffStep();
    observer_.setUiStatus(kIdle);
    return;
  }

  const std::wstring wide = name.toStdWString();
  const std::string message =
      overwrite ? STYUiLogic_ExportStyToInstrumentSameFileOK(image.data(), image.size(), wide)
                : STYUiLogic_ExportStyToInstrument(image.data(), image.size(), wide);
  // The export functions return only text, so a name clash is recognised by comparing messages.
  // The text for this code must therefore stay different from the others.
  if (!overwrite && message == fileTransferMessage(kSameFileMessageCode)) {
    // The instrument stays in transfer mode while the user decides.
    observer_.hideProgress();
    observer_.showSameFileNotify();
  } else if (message.empty()) {
    observer_.setProgress(kFinished);
    modeOffStep();
  } else {
    fail(message);
  }
  observer_.setUiStatus(kIdle);
}

void selectFileTransferDrive(const modelModeMngr& modes) {
  if (modes.isTrb()) {
    FileTransfer_setModelMode(0);
  } else if (modes.isTra()) {
    FileTransfer_setModelMode(1);
  }
}

// The local shared pointer keeps the device alive during the send, even if the global one is
// replaced. Without a device the message is dropped.
void sendFileTransferMessage(const uint8_t* bytes, unsigned length) {
  const QSharedPointer<MidiDevice> device = g_midiDevice;
  if (!device.isNull()) device->sendLongMessage(bytes, static_cast<int>(length), 0);
}
