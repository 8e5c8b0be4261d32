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

constexpr uint32_t kAnswerOnAbort = 1;  // special-case bit: end an aborted reception with confirm

// Runs a request between two cancel checks and answers its own result otherwise.
template <typename Request>
uint32_t guarded(Request request) {
  if (vxd::cancelled()) return vxd::kCancelled;
  const uint32_t r = request();
  // A cancel raised while the request was under way outranks its result, so a request that
  // succeeded can still come back as kCancelled; callers then leave the reply unread and their
  // outputs untouched.
  return vxd::cancelled() ? vxd::kCancelled : r;
}

}  // namespace

uint32_t CVxdFuncMng::exeSupportMsg() {
  if (takeStop()) return vxd::kStopped;
  const uint32_t r = guarded([] { return vxd::engine().sendRcvSupportMsg(); });
  if (r != vxd::kOk) return r;
  anaSupportMsg();
  return vxd::kOk;
}

// Takes the mode from the reply that the request leaves behind, so nothing may be sent or received
// between the request and isModeOn. *on is written only on kOk.
uint32_t CVxdFuncMng::exeModeRequest(bool* on) {
  if (takeStop()) return vxd::kStopped;
  const uint32_t r = guarded([] { return vxd::engine().sendRcvModeRequest(); });
  if (r != vxd::kOk) return r;
  *on = isModeOn();
  return vxd::kOk;
}

// Asks for the mode first and switches only when it is off; a failed query or a mode already on
// returns at once, without the pause. The last isModeOn reads the reply to the switching request,
// and anything but on there gives kModeNotConfirmed.
uint32_t CVxdFuncMng::exeModeOn() {
  bool on = false;
  uint32_t r = exeModeRequest(&on);
  if (r != vxd::kOk || on) return r;
  r = guarded([] { return vxd::engine().sendRcvModeOnMsgRequest(); });
  if (r != vxd::kOk) return r;
  if (!isModeOn()) return vxd::kModeNotConfirmed;
  fw::sleep(1);
  return vxd::kOk;
}

uint32_t CVxdFuncMng::exeSupportInfo() {
  if (takeStop()) return vxd::kStopped;
  const uint32_t r = guarded([] { return vxd::engine().sendRcvSupportInfo(); });
  if (r != vxd::kOk) return r;
  return anaSupportInfo() ? vxd::kOk : vxd::kBadReply;
}

uint32_t CVxdFuncMng::exeSupportExInfo() {
  if (takeStop()) return vxd::kStopped;
  // Without an extension limit the call succeeds with no traffic, and m_limitExt keeps what it
  // held.
  if (!isExtLimit()) return vxd::kOk;
  const uint32_t r = guarded([] { return vxd::engine().sendRcvSupportExInfo(); });
  if (r != vxd::kOk) return r;
  return anaSupportExInfo() ? vxd::kOk : vxd::kBadReply;
}

// Folds each failure but a cancel into kBadReply, so a timeout and an error reply look the same to
// the caller. The buffer must hold 256 bytes, the room anaNameReply counts on.
uint32_t CVxdFuncMng::exeModelVerRequest(char* buffer, uint32_t* length) {
  const uint32_t r = guarded([] { return vxd::engine().sendRcvModelVerRequest(); });
  if (r == vxd::kCancelled) return r;
  if (r != vxd::kOk) return vxd::kBadReply;
  return anaModelVerRequest(buffer, length);
}

// No outcome is looked at, so kOk does not tell whether the instrument accepted the message; the
// error and confirm calls below behave alike.
uint32_t CVxdFuncMng::exeFlowCancel() {
  vxd::engine().sendFlowCancel();
  return vxd::kOk;
}

uint32_t CVxdFuncMng::exeFlowError() {
  vxd::engine().sendFlowError();
  return vxd::kOk;
}

uint32_t CVxdFuncMng::exeFlowConfirm() {
  vxd::engine().sendRcvFlowConfirm();
  return vxd::kOk;
}

uint32_t CVxdFuncMng::exeEndOfFile() {
  return guarded([] { return vxd::engine().sendRcvEndOfFile(); });
}

// Hands out the payload still packed. Its length comes from the reply, so data must have room for
// the largest packet the instrument sends; on failure neither output is touched.
uint32_t CVxdFuncMng::exePacketReq(uint8_t* data, uint32_t* length, uint32_t number) {
  const uint32_t r = guarded([] { return vxd::engine().sendRcvPacketReq(); });
  if (r != vxd::kOk) return r;
  const uint8_t* packet = nullptr;
  uint32_t count = 0;
  const uint32_t verified = anaPacketReq(&packet, &count, number);
  if (verified != vxd::kOk) return verified;
  std::memcpy(data, packet, count);
  *length = count;
  return vxd::kOk;
}

uint32_t CVxdFuncMng::exeMakeDirectoryEx(const char* path, uint8_t attribute) {
  return guarded(
      [&] { return vxd::engine().sendRcvMakeDirectoryEx(path, vxd::withNul(path), attribute); });
}

uint32_t CVxdFuncMng::exeDelDirEx(const char* path, uint8_t attribute) {
  return guarded(
      [&] { return vxd::engine().sendRcvDelDirEx(path, vxd::withNul(path), attribute); });
}

uint32_t CVxdFuncMng::exeRenameEx(const char* from, const char* to, uint8_t attribute) {
  return guarded([&] {
    return vxd::engine().sendRcvRenameEx(from, vxd::withNul(from), to, vxd::withNul(to), attribute);
  });
}

uint32_t CVxdFuncMng::exeMoveEx(const char* from, const char* to, uint8_t attribute) {
  return guarded([&] {
    return vxd::engine().sendRcvMoveEx(from, vxd::withNul(from), to, vxd::withNul(to), attribute);
  });
}

uint32_t CVxdFuncMng::exeCopyEx(const char* from, const char* to, uint8_t attribute) {
  return guarded([&] {
    return vxd::engine().sendRcvCopyEx(from, vxd::withNul(from), to, vxd::withNul(to), attribute);
  });
}

uint32_t CVxdFuncMng::exeFindFirstEx(const char* folder, CPathInfoDt* record) {
  if (takeStop()) return vxd::kStopped;
  const std::string pattern = std::string(folder) + "*.*";
  const uint32_t r = guarded([&] {
    return vxd::engine().sendRcvFindFirstEx(pattern.c_str(), vxd::withNul(pattern.c_str()),
                                            vxd::kListAttributes);
  });
  if (r != vxd::kOk) return r;
  // kOk tells that the entry was read, not that record grew: some entries are passed over and
  // still count as success.
  return setFindFirstNextExResult(record) ? vxd::kOk : vxd::kBadReply;
}

uint32_t CVxdFuncMng::exeFindNextEx(CPathInfoDt* record) {
  if (takeStop()) return vxd::kStopped;
  const uint32_t r = guarded([] { return vxd::engine().sendRcvFindNextEx(); });
  if (r != vxd::kOk) return r;
  return setFindFirstNextExResult(record) ? vxd::kOk : vxd::kBadReply;
}

uint32_t CVxdFuncMng::exeGetDriveCapacity(uint8_t drive, uint64_t* bytes) {
  const uint32_t r = guarded([&] { return vxd::engine().sendRcvGetDriveCapacityRequest(drive); });
  if (r != vxd::kOk) return r;
  return anaGetDriveCapacity(bytes) ? vxd::kOk : vxd::kBadReply;
}

uint32_t CVxdFuncMng::exeGetDriveLetter(uint8_t drive, char* buffer) {
  const uint32_t r = guarded([&] { return vxd::engine().sendRcvGetDriveLetterRequest(drive); });
  if (r != vxd::kOk) return r;
  return anaGetDriveLetter(buffer) ? vxd::kOk : vxd::kBadReply;
}

uint32_t CVxdFuncMng::exeFileDumpReqEx(const char* path, uint32_t* size, uint32_t* value,
                                       char* name, uint32_t* nameLength) {
  const uint32_t r =
      guarded([&] { return vxd::engine().sendRcvFileDumpReqEx(path, vxd::withNul(path)); });
  if (r != vxd::kOk) return r;
  return anaFileDumpReqEx(size, value, name, nameLength) ? vxd::kOk : vxd::kBadReply;
}

uint32_t CVxdFuncMng::exeFileDumpHeaderEx(const char* path, uint32_t size, uint32_t value) {
  return guarded(
      [&] { return vxd::engine().sendRcvFileDumpHeaderEx(path, vxd::withNul(path), size, value); });
}

uint32_t CVxdFuncMng::exePlayFile(const char* path) {
  return guarded([&] { return vxd::engine().sendRcvPlayFile(path, vxd::withNul(path)); });
}

uint32_t CVxdFuncMng::exeLoadFileRequest(const char* path) {
  return guarded([&] { return vxd::engine().sendRcvLoadFileRequest(path, vxd::withNul(path)); });
}

uint32_t CVxdFuncMng::exePlayFileNormalRequest(const char* path) {
  return guarded(
      [&] { return vxd::engine().sendRcvPlayFileNormalRequest(path, vxd::withNul(path)); });
}

uint32_t CVxdFuncMng::exePlayStopNormalRequest() {
  return guarded([] { return vxd::engine().sendRcvPlayStopNormalRequest(); });
}

uint32_t CVxdFuncMng::exeGetPlayStatusRequest(uint8_t* status) {
  const uint32_t r = guarded([] { return vxd::engine().sendRcvGetPlayStatusRequest(); });
  if (r != vxd::kOk) return r;
  return anaGetPlayStatus(status) ? vxd::kOk : vxd::kBadReply;
}

// Tells the instrument that the reception ends early. The special-case bit outranks the reason:
// such a target gets a confirm after a stop and after an error alike. Otherwise a stop sends a
// cancel and a failure sends an error.
void CVxdFuncMng::abortReception(bool stopped) {
  if (isTgSpCase(kAnswerOnAbort)) {
    vxd::engine().sendRcvFlowConfirm();
  } else if (stopped) {
    vxd::engine().sendFlowCancel();
  } else {
    vxd::engine().sendFlowError();
  }
}

// Requests the file's header, then packets numbered from 0 until the end-of-file answer, decoding
// them one after another into a single block. On kOk the caller owns *buffer and must free it with
// delete[]; otherwise it stays null. name, *size and *value come from the header, so they can be
// set even when the reception fails later.
uint32_t CVxdFuncMng::exeReceiveFile(const char* path, char* name, uint32_t* size, uint8_t** buffer,
                                     uint32_t* value) {
  *buffer = nullptr;
  G_vxdIoCtrl.clearCmdError();
  if (vxd::cancelled()) return vxd::kCancelled;
  uint32_t r = vxd::engine().sendRcvFileDumpReqEx(path, vxd::withNul(path));
  if (vxd::cancelled()) return vxd::kCancelled;
  if (r != vxd::kOk) return r;
  uint32_t nameLength = 0;
  if (!anaFileDumpReqEx(size, value, name, &nameLength)) return vxd::kBadReply;

  if (*size > kMaxReceiveSize) {
    abortReception(false);
    return vxd::kBadReply;
  }
  const uint64_t room = get7bitEncDataBuf(*size);
  // The unique_ptr frees the block on the many early returns below. With nothrow, a lack of memory
  // ends in an abort message and kBadReply instead of an exception.
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[room]);
  if (data == nullptr) {
    abortReception(false);
    return vxd::kBadReply;
  }
  uint32_t received = 0;
  uint32_t expected = 0;
  while (true) {
    r = vxd::engine().sendRcvPacketReq();
    if (r == vxd::kOk) {
      const uint8_t* packet = nullptr;
      uint32_t count = 0;
      // A wrong checksum or number replaces r and falls through to the abort at the loop's end;
      // the packet is not asked for again.
      r = anaPacketReq(&packet, &count, expected);
      if (r == vxd::kOk) {
        if (takeStop()) {
          abortReception(true);
          return vxd::kStopped;
        }
        // DecodeData7 also clears bytes after the decoded ones, so the test uses the room it may
        // touch, not the count it will return.
        if (received + decodeData7Room(count) > room) {
          abortReception(false);
          return vxd::kBadReply;
        }
        const uint32_t decoded = DecodeData7(packet, count, data.get() + received);
        received += decoded;
        G_vxdModuleIf.callProgress(decoded);
        // Packet numbers are 7 bits wide and wrap: 127 is followed by 0.
        expected = (expected + 1) & vxd::kDataMask;
        if (vxd::cancelled()) return vxd::kCancelled;
        continue;
      }
    }
    if (r == vxd::kFlowEndOfFile) {
      // The end-of-file answer is accepted only when the decoded total equals the announced size.
      // An empty file meets this at once, as 0 equals 0, and still yields a non-null buffer.
      if (received != *size) {
        abortReception(false);
        return vxd::kBadReply;
      }
      vxd::engine().sendRcvFlowConfirm();
      *buffer = data.release();
      return vxd::kOk;
    }
    if (r == vxd::kCancelled) return r;
    abortReception(false);
    return r;
  }
}
