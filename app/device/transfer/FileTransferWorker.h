#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the transfer window shows while a style goes to the instrument. Calls come from the
// transfer thread; the window forwards them to its own thread.
class FileTransferObserver {
 public:
  virtual ~FileTransferObserver() = default;
  virtual void setProgress(int step) = 0;  // 0 to 3; 3 is finished
  virtual void hideProgress() = 0;
  virtual void showMidiPortError() = 0;
  // Hides the progress and shows the message.
  virtual void showGeneralError(const std::string& message) = 0;
  virtual void showSameFileNotify() = 0;
  virtual void setUiStatus(int status) = 0;
  // Lets the window repaint between steps; user input stays queued.
  virtual void processEvents() {}
};

// The application's services the worker calls, set where the application builds it.
struct FileTransferServices {
  // A transfer input on port slot 2 and an output device are selected.
  std::function<bool()> isTransferDeviceSet;
  // Builds the current style's file image; on failure returns false with the core's text.
  std::function<bool(std::vector<uint8_t>* image, std::string* error)> makeStyImage;
  // The fixed pauses between steps; a plain sleep unless replaced.
  std::function<void(std::chrono::milliseconds)> pause;
};

// Sends a style to the instrument step by step: transfer mode on, model name, style image,
// name check and send, transfer mode off (kept on while the user decides on an overwrite).
class FileTransferWorker {
 public:
  static constexpr const char* kUnsupported = "This instrument is not supported.";
  static constexpr const char* kDefaultName = "your_style_name.sty";

  FileTransferWorker(FileTransferObserver& observer, FileTransferServices services);

  // Transfer thread.
  void exportStyleToInstrumentProcess(const QString& name, bool overwrite);
  // Any thread: ends the transfer mode after a short pause; its outcome is not used.
  void modeOffStep();
  // Mode on and model name; the empty text on success.
  std::string modeOnTask();

 private:
  void pause(std::chrono::milliseconds duration);
  void fail(const std::string& message);

  FileTransferObserver& observer_;
  FileTransferServices services_;
};

class modelModeMngr;

// Chooses the drive of the keyboard family the application works for; other modes leave
// the drive type as it was.
void selectFileTransferDrive(const modelModeMngr& modes);

// The send function the transfer module is given: the application's MIDI output.
void sendFileTransferMessage(const uint8_t* bytes, unsigned length);
