// Transactions of the dialogue that a style transfer does not use: support queries, mode
// switching with a wait, folder and playback commands, and receiving a file.
#include <cstring>
#include <memory>
#include <string>

#include "app/device/transfer/CPathInfoDt.h"
#include "app/device/transfer/CVxdFuncEngine.h"
#include "app/device/transfer/CVxdFuncMng.h"
#include "app/device/transfer/CVxdIoCtrl.h"
#include "app/device/transfer/CVxdModuleIf.h"
#include "app/device/transfer/internal/vxdFields.h"
#include "app/device/transfer/internal/vxdTransaction.h"
#include "app/device/transfer/vxdPacking.h"
#include "app/device/transfer/vxdProtocol.h"
#include "engine/acc/kernelShim.h"

namespace {

using namespace vxd;

constexpr uint32_t kAnswerOnAbort = 1;  // special-case bit: end an aborted reception with confirm

// Runs a request between two cancel checks and answers its own result otherwise.
template <typename Request>
uint32_t guarded(Request request) {
  if (cancelled()) return kCancelled;
  const uint32_t r = request();
  return cancelled() ? kCancelled : r;
}

}  // namespace

uint32_t CVxdFuncMng::exeSupportMsg() {
  if (takeStop()) return kStopped;
  const uint32_t r = guarded([] { return engine().sendRcvSupportMsg(); });
  if (r != kOk) return r;
  anaSupportMsg();
  return kOk;
}

uint32_t CVxdFuncMng::exeModeRequest(bool* on) {
  if (takeStop()) return kStopped;
  const uint32_t r = guarded([] { return engine().sendRcvModeRequest(); });
  if (r != kOk) return r;
  *on = isModeOn();
  return kOk;
}

uint32_t CVxdFuncMng::exeModeOn() {
  bool on = false;
  uint32_t r = exeModeRequest(&on);
  if (r != kOk || on) return r;
  r = guarded([] { return engine().sendRcvModeOnMsgRequest(); });
  if (r != kOk) return r;
  if (!isModeOn()) return kModeNotConfirmed;
  fw::sleep(1);
  return kOk;
}

uint32_t CVxdFuncMng::exeSupportInfo() {
  if (takeStop()) return kStopped;
  const uint32_t r = guarded([] { return engine().sendRcvSupportInfo(); });
  if (r != kOk) return r;
  return anaSupportInfo() ? kOk : kBadReply;
}

uint32_t CVxdFuncMng::exeSupportExInfo() {
  if (takeStop()) return kStopped;
  if (!isExtLimit()) return kOk;
  const uint32_t r = guarded([] { return engine().sendRcvSupportExInfo(); });
  if (r != kOk) return r;
  return anaSupportExInfo() ? kOk : kBadReply;
}

uint32_t CVxdFuncMng::exeModelVerRequest(char* buffer, uint32_t* length) {
  const uint32_t r = guarded([] { return engine().sendRcvModelVerRequest(); });
  if (r == kCancelled) return r;
  if (r != kOk) return kBadReply;
  return anaModelVerRequest(buffer, length);
}

uint32_t CVxdFuncMng::exeFlowCancel() {
  engine().sendFlowCancel();
  return kOk;
}

uint32_t CVxdFuncMng::exeFlowError() {
  engine().sendFlowError();
  return kOk;
}

uint32_t CVxdFuncMng::exeFlowConfirm() {
  engine().sendRcvFlowConfirm();
  return kOk;
}

uint32_t CVxdFuncMng::exeEndOfFile() {
  return guarded([] { return engine().sendRcvEndOfFile(); });
}

uint32_t CVxdFuncMng::exePacketReq(uint8_t* data, uint32_t* length, uint32_t number) {
  const uint32_t r = guarded([] { return engine().sendRcvPacketReq(); });
  if (r != kOk) return r;
  const uint8_t* packet = nullptr;
  uint32_t count = 0;
  const uint32_t verified = anaPacketReq(&packet, &count, number);
  if (verified != kOk) return verified;
  std::memcpy(data, packet, count);
  *length = count;
  return kOk;
}

uint32_t CVxdFuncMng::exeMakeDirectoryEx(const char* path, uint8_t attribute) {
  return guarded([&] { return engine().sendRcvMakeDirectoryEx(path, withNul(path), attribute); });
}

uint32_t CVxdFuncMng::exeDelDirEx(const char* path, uint8_t attribute) {
  return guarded([&] { return engine().sendRcvDelDirEx(path, withNul(path), attribute); });
}

uint32_t CVxdFuncMng::exeRenameEx(const char* from, const char* to, uint8_t attribute) {
  return guarded(
      [&] { return engine().sendRcvRenameEx(from, withNul(from), to, withNul(to), attribute); });
}

uint32_t CVxdFuncMng::exeMoveEx(const char* from, const char* to, uint8_t attribute) {
  return guarded(
      [&] { return engine().sendRcvMoveEx(from, withNul(from), to, withNul(to), attribute); });
}

uint32_t CVxdFuncMng::exeCopyEx(const char* from, const char* to, uint8_t attribute) {
  return guarded(
      [&] { return engine().sendRcvCopyEx(from, withNul(from), to, withNul(to), attribute); });
}

uint32_t CVxdFuncMng::exeFindFirstEx(const char* folder, CPathInfoDt* record) {
  if (takeStop()) return kStopped;
  const std::string pattern = std::string(folder) + "*.*";
  const uint32_t r = guarded([&] {
    return engine().sendRcvFindFirstEx(pattern.c_str(), withNul(pattern.c_str()), kListAttributes);
  });
  if (r != kOk) return r;
  return setFindFirstNextExResult(record) ? kOk : kBadReply;
}

uint32_t CVxdFuncMng::exeFindNextEx(CPathInfoDt* record) {
  if (takeStop()) return kStopped;
  const uint32_t r = guarded([] { return engine().sendRcvFindNextEx(); });
  if (r != kOk) return r;
  return setFindFirstNextExResult(record) ? kOk : kBadReply;
}

uint32_t CVxdFuncMng::exeGetDriveCapacity(uint8_t drive, uint64_t* bytes) {
  const uint32_t r = guarded([&] { return engine().sendRcvGetDriveCapacityRequest(drive); });
  if (r != kOk) return r;
  return anaGetDriveCapacity(bytes) ? kOk : kBadReply;
}

uint32_t CVxdFuncMng::exeGetDriveLetter(uint8_t drive, char* buffer) {
  const uint32_t r = guarded([&] { return engine().sendRcvGetDriveLetterRequest(drive); });
  if (r != kOk) return r;
  return anaGetDriveLetter(buffer) ? kOk : kBadReply;
}

uint32_t CVxdFuncMng::exeFileDumpReqEx(const char* path, uint32_t* size, uint32_t* value,
                                       char* name, uint32_t* nameLength) {
  const uint32_t r = guarded([&] { return engine().sendRcvFileDumpReqEx(path, withNul(path)); });
  if (r != kOk) return r;
  return anaFileDumpReqEx(size, value, name, nameLength) ? kOk : kBadReply;
}

uint32_t CVxdFuncMng::exeFileDumpHeaderEx(const char* path, uint32_t size, uint32_t value) {
  return guarded(
      [&] { return engine().sendRcvFileDumpHeaderEx(path, withNul(path), size, value); });
}

uint32_t CVxdFuncMng::exePlayFile(const char* path) {
  return guarded([&] { return engine().sendRcvPlayFile(path, withNul(path)); });
}

uint32_t CVxdFuncMng::exeLoadFileRequest(const char* path) {
  return guarded([&] { return engine().sendRcvLoadFileRequest(path, withNul(path)); });
}

uint32_t CVxdFuncMng::exePlayFileNormalRequest(const char* path) {
  return guarded([&] { return engine().sendRcvPlayFileNormalRequest(path, withNul(path)); });
}

uint32_t CVxdFuncMng::exePlayStopNormalRequest() {
  return guarded([] { return engine().sendRcvPlayStopNormalRequest(); });
}

uint32_t CVxdFuncMng::exeGetPlayStatusRequest(uint8_t* status) {
  const uint32_t r = guarded([] { return engine().sendRcvGetPlayStatusRequest(); });
  if (r != kOk) return r;
  return anaGetPlayStatus(status) ? kOk : kBadReply;
}

void CVxdFuncMng::abortReception(bool stopped) {
  if (isTgSpCase(kAnswerOnAbort)) {
    engine().sendRcvFlowConfirm();
  } else if (stopped) {
    engine().sendFlowCancel();
  } else {
    engine().sendFlowError();
  }
}

uint32_t CVxdFuncMng::exeReceiveFile(const char* path, char* name, uint32_t* size, uint8_t** buffer,
                                     uint32_t* value) {
  *buffer = nullptr;
  G_vxdIoCtrl.clearCmdError();
  if (cancelled()) return kCancelled;
  uint32_t r = engine().sendRcvFileDumpReqEx(path, withNul(path));
  if (cancelled()) return kCancelled;
  if (r != kOk) return r;
  uint32_t nameLength = 0;
  if (!anaFileDumpReqEx(size, value, name, &nameLength)) return kBadReply;

  if (*size > kMaxReceiveSize) {
    abortReception(false);
    return kBadReply;
  }
  const uint64_t room = get7bitEncDataBuf(*size);
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[room]);
  if (data == nullptr) {
    abortReception(false);
    return kBadReply;
  }
  uint32_t received = 0;
  uint32_t expected = 0;
  while (true) {
    r = engine().sendRcvPacketReq();
    if (r == kOk) {
      const uint8_t* packet = nullptr;
      uint32_t count = 0;
      r = anaPacketReq(&packet, &count, expected);
      if (r == kOk) {
        if (takeStop()) {
          abortReception(true);
          return kStopped;
        }
        if (received + decodeData7Room(count) > room) {
          abortReception(false);
          return kBadReply;
        }
        const uint32_t decoded = DecodeData7(packet, count, data.get() + received);
        received += decoded;
        G_vxdModuleIf.callProgress(decoded);
        expected = (expected + 1) & kDataMask;
        if (cancelled()) return kCancelled;
        continue;
      }
    }
    if (r == kFlowEndOfFile) {
      if (received != *size) {
        abortReception(false);
        return kBadReply;
      }
      engine().sendRcvFlowConfirm();
      *buffer = data.release();
      return kOk;
    }
    if (r == kCancelled) return r;
    abortReception(false);
    return r;
  }
}
