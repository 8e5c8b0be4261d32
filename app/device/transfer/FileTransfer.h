#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/device/transfer/FileTransferReceive.h"
#include "app/device/transfer/IDrive.h"

// The transfer protocol as the application sees it: where a style goes on the instrument,
// whether it may go there, and one small result code per outcome.
namespace Tavirel::FileTransfer {

// Outcomes of a transfer; the user's message texts are indexed by them.
enum Result : int {
  kSuccess = 0,
  kFileUnreadable = 1,
  kOverFileSize = 7,
  kModeOnFailed = 8,
  kPathError = 9,
  kConditionError = 10,
  kSameFolder = 11,
  kSameFile = 12,
  kDeleteFailed = 13,
  kMemoryGetFailed = 14,
  kOverMemory = 15,
  kSendFailed = 16,
  kModeOffFailed = 17,
  kModelNameFailed = 18,
  kNoUserDrive = 19,
  kInstrumentBusy = 20,
};

inline constexpr size_t kPathBufSize = 255;
inline constexpr size_t kModelNameBufSize = 256;

// Writes one SysEx message to the instrument. An empty function sends nothing, so the
// request then times out.
using SendFunction = std::function<void(const uint8_t* bytes, uint32_t length)>;

// Creates the reply store and installs the framing layer's hooks.
void init(SendFunction send);
// Back to the state before init: no store, nothing sends, the larger drive, no path records.
void resetModule();
void setSendLongMessageFunc(SendFunction send);

void changeDriveType(int type);
uint32_t getFileSizeMax();
std::unique_ptr<IDrive> createDriveInfo();
// The drive of the current type on the media of the latest mode-on, or an empty drive.
std::unique_ptr<IDrive> getTargetDrive();
// Fills a zeroed buffer of kPathBufSize bytes with the style folder and the name.
int makeFilePath(const char* name, char* path);
int getDriveNumber(const char* path);

int trySend(const uint8_t* data, uint32_t size, const char* name, bool overwrite);
int trySendForSameFileNG(const uint8_t* data, uint32_t size, const char* name);
int trySendForSameFileOK(const uint8_t* data, uint32_t size, const char* name);
int exec(const uint8_t* data, uint32_t size, const char* name);
int execSameFileOK(const uint8_t* data, uint32_t size, const char* name);
int execModeOn();
int execModeOff();
int getModelName(char* buffer, uint32_t* length);

}  // namespace Tavirel::FileTransfer

extern "C" {
void FileTransfer_init(void (*send)(const uint8_t* bytes, unsigned length));
void FileTransfer_receiveLongMessage(const uint8_t* bytes, unsigned length);
int FileTransfer_execWithData(const uint8_t* bytes, unsigned size, const char* name);
int FileTransfer_execWithData_SameFileOK(const uint8_t* bytes, unsigned size, const char* name);
int FileTransfer_execWithPath(const char* filePath, const char* name);
int FileTransfer_execWithPath_SameFileOK(const char* filePath, const char* name);
int FileTransfer_execModeOn();
int FileTransfer_execModeOff();
// Copies the model name into `text`, which holds kModelNameBufSize bytes.
int FileTransfer_getModelName(char* text);
void FileTransfer_setModelMode(int mode);
unsigned FileTransfer_getFileSizeMax();
}
