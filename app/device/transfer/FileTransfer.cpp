/*
 * Decides whether a style may go onto the instrument, sends it, and answers one result code per
 * outcome. init points the framing layer's hooks at the functions here, which look up the current
 * send function and reply store at each call. A send needs an earlier execModeOn, because the
 * target drive is searched in the media list: trySend builds the path, checks names, conditions
 * and free memory, and only then deletes and transmits. The send function and the drive type share
 * one lock. The extern "C" functions at the end forward to the same calls.
 */
#include "app/device/transfer/FileTransfer.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "app/device/transfer/CFileInfoDtModule.h"
#include "app/device/transfer/CVxdFuncMng.h"
#include "app/device/transfer/CVxdIoCtrl.h"
#include "app/device/transfer/CVxdModuleIf.h"
#include "app/device/transfer/EmptyDrive.h"
#include "app/device/transfer/TRADrive.h"
#include "app/device/transfer/TRBDrive.h"
#include "app/device/transfer/internal/transferState.h"
#include "app/device/transfer/vxdProtocol.h"

namespace Tavirel::FileTransfer {

namespace {

constexpr uint32_t kTrbSizeMax = 204800;
constexpr uint32_t kTraSizeMax = 51200;
constexpr uint8_t kNoAttribute = 0x00;

// Copies the function under the lock but calls it after the release, so a long send does not block
// setSendLongMessageFunc or changeDriveType, and a replacement made meanwhile cannot destroy the
// function while it runs.
void sendHook(const uint8_t* bytes, uint16_t length) {
  SendFunction send;
  {
    std::lock_guard lock(moduleState().sendLock);
    send = moduleState().send;
  }
  if (send) send(bytes, length);
}

// Turns a store operation into the plain function pointer the hook table takes; the template
// argument carries the operation, since such a pointer cannot capture anything. The shared pointer
// keeps the store alive during the call, and without a store nothing happens.
template <void (CMidiRcvDtModule::*operation)()>
void onStore() {
  if (const auto module = receiveModule()) (module.get()->*operation)();
}

bool storeIsCancelled() {
  const auto module = receiveModule();
  return module != nullptr && module->IsCancel();
}

}  // namespace

// Built on first use, so it is ready even for a caller that runs during static initialisation.
ModuleState& moduleState() {
  static ModuleState state;
  return state;
}

// The hooks stay installed. With no store the receive hook answers a time-out at once, and
// sendHook finds an empty function.
void resetModule() {
  setReceiveModule(nullptr);
  setSendLongMessageFunc(nullptr);
  changeDriveType(kTrbDrive);
  G_fileInfoDtModule.clearPathInfoArr();
}

// The drive type is left as it is, so a model mode chosen before init still holds.
void init(SendFunction send) {
  setReceiveModule(std::make_shared<CMidiRcvDtModule>());
  setSendLongMessageFunc(std::move(send));
  G_vxdModuleIf.send = &sendHook;
  G_vxdModuleIf.receive = &midiReceiveFunc;
  G_vxdModuleIf.clearRecvData = &onStore<&CMidiRcvDtModule::ClearRecvData>;
  G_vxdModuleIf.isCancel = &storeIsCancelled;
  G_vxdModuleIf.clearCancel = &onStore<&CMidiRcvDtModule::ClearCancel>;
  G_vxdModuleIf.progress = [](uint32_t) {};
  G_vxdModuleIf.log = nullptr;
}

void setSendLongMessageFunc(SendFunction send) {
  std::lock_guard lock(moduleState().sendLock);
  moduleState().send = std::move(send);
}

void changeDriveType(int type) {
  std::lock_guard lock(moduleState().sendLock);
  moduleState().currentDriveType = type;
}

static int driveType() {
  std::lock_guard lock(moduleState().sendLock);
  return moduleState().currentDriveType;
}

// A type without a drive gets the limit 0, so trySend refuses even a one-byte image with
// kOverFileSize before any message goes out.
uint32_t getFileSizeMax() {
  switch (driveType()) {
    case kTrbDrive:
      return kTrbSizeMax;
    case kTraDrive:
      return kTraSizeMax;
    default:
      return 0;
  }
}

// An unknown type gets the TRB drive here, while getFileSizeMax answers 0 for it.
std::unique_ptr<IDrive> createDriveInfo() {
  switch (driveType()) {
    case kTraDrive:
      return std::make_unique<TRADrive>();
    case kNoDrive:
      return std::make_unique<EmptyDrive>();
    default:
      return std::make_unique<TRBDrive>();
  }
}

// The first matching medium in list order wins, and its driveId, such as "0:", becomes the path
// prefix. The result is never null: callers recognise a missing drive by the type kNoDrive.
std::unique_ptr<IDrive> getTargetDrive() {
  std::unique_ptr<IDrive> drive = createDriveInfo();
  for (const MediaTypeInfo* media : G_vxdFuncMng.getMediaTypeArr()) {
    if (drive->isTargetMedia(*media)) {
      drive->setDriveName(media->driveId);
      return drive;
    }
  }
  return std::make_unique<EmptyDrive>();
}

int makeFilePath(const char* name, char* path) {
  const std::unique_ptr<IDrive> drive = getTargetDrive();
  if (drive->getDriveType() == kNoDrive) return kNoUserDrive;
  const std::string folder = drive->getStyleFolder();
  // Folder, name and terminator must fit in 255 bytes: a folder of 20 characters allows a name of
  // up to 234. The folder is tested first because the unsigned subtraction would otherwise wrap.
  if (name == nullptr || folder.size() >= kPathBufSize ||
      std::strlen(name) >= kPathBufSize - folder.size()) {
    return kPathError;
  }
  // The terminator is copied too, since strcat below looks for it.
  std::memcpy(path, folder.c_str(), folder.size() + 1);
  if (G_vxdFuncMng.exeMakeFileList(folder.c_str()) != vxd::kOk) return kPathError;
  std::strcat(path, name);
  return kSuccess;
}

// Reads the drive index at the start of a path: "7F:" gives 127, and "2:" gives 2.
int getDriveNumber(const char* path) {
  if ((path[0] == '7') && (path[1] == 'F' || path[1] == 'f')) return 0x7F;
  return path[0] - '0';
}

// The order matters. Size comes first as it needs no dialogue, and the old path records are
// cleared so that the name checks cannot match an earlier listing. Every refusal comes before the
// delete, so a refused transfer leaves the old file in place.
int trySend(const uint8_t* data, uint32_t size, const char* name, bool overwrite) {
  if (getFileSizeMax() < size) return kOverFileSize;
  G_fileInfoDtModule.clearPathInfoArr();
  char path[kPathBufSize] = {};
  const int made = makeFilePath(name, path);
  if (made != kSuccess) return made;

  FileInfoDt existing;
  const bool exists = G_fileInfoDtModule.chkSameFile(path, &existing);
  // Reached only when no file has this path; a folder of the same name then blocks the send,
  // whatever overwrite says.
  if (!exists && G_fileInfoDtModule.chkSameFolder(path, nullptr)) return kSameFolder;
  if (G_vxdFuncMng.chkSendFileConditions(path, size) != vxd::kOk) return kConditionError;
  uint64_t freeBytes = 0;
  const auto drive = static_cast<uint8_t>(getDriveNumber(path));
  if (G_vxdFuncMng.exeMemInfEx(drive, &freeBytes) != vxd::kOk) return kMemoryGetFailed;

  if (exists) {
    if (!overwrite) return kSameFile;
    // The old file's space counts as available. Replacing 30000 bytes with 50000 needs 20000 free;
    // a new file that is no larger needs none. The first comparison also keeps the subtraction
    // from wrapping.
    if (existing.size < size && freeBytes < size - existing.size) return kOverMemory;
    // The old file goes before the new one is sent; the protocol has no replace.
    if (G_vxdFuncMng.exeDelFileEx(path, kNoAttribute) != vxd::kOk) return kDeleteFailed;
  } else if (freeBytes < size) {
    return kOverMemory;
  }
  return G_vxdFuncMng.exeSendFile(path, size, 0, data) == vxd::kOk ? kSuccess : kSendFailed;
}

int trySendForSameFileNG(const uint8_t* data, uint32_t size, const char* name) {
  return trySend(data, size, name, false);
}

int trySendForSameFileOK(const uint8_t* data, uint32_t size, const char* name) {
  return trySend(data, size, name, true);
}

int exec(const uint8_t* data, uint32_t size, const char* name) {
  return trySend(data, size, name, false);
}

int execSameFileOK(const uint8_t* data, uint32_t size, const char* name) {
  return trySend(data, size, name, true);
}

// An error reply means that the instrument answered and refused, which is reported as busy; any
// other failure becomes kModeOnFailed.
int execModeOn() {
  const uint32_t r = G_vxdFuncMng.exeStartVxdMode();
  if (r == vxd::kOk) return kSuccess;
  return r == vxd::kErrorReply ? kInstrumentBusy : kModeOnFailed;
}

int execModeOff() {
  const uint32_t r = G_vxdFuncMng.exeModeOff(true);
  if (r == vxd::kOk) return kSuccess;
  return r == vxd::kErrorReply ? kInstrumentBusy : kModeOffFailed;
}

int getModelName(char* buffer, uint32_t* length) {
  return G_vxdFuncMng.exeModelNameRequest(buffer, length) == vxd::kOk ? kSuccess : kModelNameFailed;
}

namespace {

// Reads the whole file into memory and then takes the same route as the data calls.
int execWithPath(const char* filePath, const char* name, bool overwrite) {
  FILE* file = filePath != nullptr ? std::fopen(filePath, "rb") : nullptr;
  if (file == nullptr) return kFileUnreadable;
  // Stays -1 when seeking fails, so that case and an error from ftell meet in one test below.
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  // Tested before the buffer is allocated. A file over the drive's limit therefore ends as
  // kFileUnreadable here, not as kOverFileSize.
  if (size < 0 || static_cast<unsigned long>(size) > getFileSizeMax()) {
    std::fclose(file);
    return kFileUnreadable;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  std::rewind(file);
  // A short read is refused, so a partly read style is never sent.
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  if (got != bytes.size()) return kFileUnreadable;
  const auto length = static_cast<uint32_t>(bytes.size());
  return overwrite ? execSameFileOK(bytes.data(), length, name) : exec(bytes.data(), length, name);
}

}  // namespace

}  // namespace Tavirel::FileTransfer

extern "C" {

void FileTransfer_init(void (*send)(const uint8_t* bytes, unsigned length)) {
  Tavirel::FileTransfer::SendFunction function;
  if (send != nullptr) function = send;
  Tavirel::FileTransfer::init(std::move(function));
}

void FileTransfer_receiveLongMessage(const uint8_t* bytes, unsigned length) {
  Tavirel::FileTransfer::receiveLongMessage(bytes, length);
}

int FileTransfer_execWithData(const uint8_t* bytes, unsigned size, const char* name) {
  return Tavirel::FileTransfer::exec(bytes, size, name);
}

int FileTransfer_execWithData_SameFileOK(const uint8_t* bytes, unsigned size, const char* name) {
  return Tavirel::FileTransfer::execSameFileOK(bytes, size, name);
}

int FileTransfer_execWithPath(const char* filePath, const char* name) {
  return Tavirel::FileTransfer::execWithPath(filePath, name, false);
}

int FileTransfer_execWithPath_SameFileOK(const char* filePath, const char* name) {
  return Tavirel::FileTransfer::execWithPath(filePath, name, true);
}

int FileTransfer_execModeOn() {
  return Tavirel::FileTransfer::execModeOn();
}

int FileTransfer_execModeOff() {
  return Tavirel::FileTransfer::execModeOff();
}

// The name is collected in a local buffer, so the caller's text stays untouched on failure.
int FileTransfer_getModelName(char* text) {
  char buffer[Tavirel::FileTransfer::kModelNameBufSize] = {};
  uint32_t length = 0;
  const int r = Tavirel::FileTransfer::getModelName(buffer, &length);
  if (r != Tavirel::FileTransfer::kSuccess) return r;
  if (length > Tavirel::FileTransfer::kModelNameBufSize - 2)
    return Tavirel::FileTransfer::kModelNameFailed;
  std::memcpy(text, buffer, std::strlen(buffer) + 1);
  return Tavirel::FileTransfer::kSuccess;
}

// Any mode other than 0 and 1 selects no drive, which also sets the size limit to 0.
void FileTransfer_setModelMode(int mode) {
  Tavirel::FileTransfer::changeDriveType(mode == 0   ? Tavirel::FileTransfer::kTrbDrive
                                         : mode == 1 ? Tavirel::FileTransfer::kTraDrive
                                                     : Tavirel::FileTransfer::kNoDrive);
}

unsigned FileTransfer_getFileSizeMax() {
  return Tavirel::FileTransfer::getFileSizeMax();
}

}  // extern "C"
