/*
 * Runs whole exchanges with the instrument, from entering transfer mode to listing a folder or
 * sending a file. Each sends a request through the engine and parses the reply in G_vxdIoCtrl
 * before the next request is made. Two signals end an exchange early: vxd::cancelled(), tested
 * around requests, and the manager's own stop flag. The size limits start at zero, so the support
 * replies must be parsed before a file can be sent.
 */
#include "app/device/transfer/CVxdFuncMng.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/device/transfer/CFileInfoDtModule.h"
#include "app/device/transfer/CPathInfoDt.h"
#include "app/device/transfer/CVxdFuncEngine.h"
#include "app/device/transfer/CVxdIoCtrl.h"
#include "app/device/transfer/CVxdModuleIf.h"
#include "app/device/transfer/interimString.h"
#include "app/device/transfer/internal/vxdFields.h"
#include "app/device/transfer/internal/vxdTransaction.h"
#include "app/device/transfer/vxdPacking.h"
#include "app/device/transfer/vxdProtocol.h"
#include "engine/acc/kernelShim.h"

CVxdFuncMng G_vxdFuncMng;

namespace {

constexpr const char* kAllFiles = "*.*";
// Packets are cut at multiples of 8 packed bytes, within the send buffer.
constexpr uint32_t kPacketDataCap = vxd::kMaxPacketData & ~7u;

}  // namespace

// Reading the flag also lowers it, so one setCancelFlg() ends one transaction and does not stop
// the next one as well.
bool CVxdFuncMng::takeStop() {
  if (!m_cancelFlg) return false;
  m_cancelFlg = false;
  return true;
}

uint64_t CVxdFuncMng::getCmdErrCode() const {
  return G_vxdIoCtrl.m_cmdErrCode;
}

const MediaTypeInfo* CVxdFuncMng::getMediaTypeInfo(size_t index) const {
  return index < m_mediaType.size() ? m_mediaType[index].get() : nullptr;
}

// The pointers are borrowed from m_mediaType and dangle once clearMediaType() runs, which happens
// in exeGetMediaType() and so in exeStartVxdMode().
std::vector<const MediaTypeInfo*> CVxdFuncMng::getMediaTypeArr() const {
  std::vector<const MediaTypeInfo*> media;
  for (const auto& m : m_mediaType) media.push_back(m.get());
  return media;
}

uint32_t CVxdFuncMng::exeStartVxdMode() {
  // A leftover cancel would end this run at its first check, and a leftover command error could
  // fail the media step, which tests getCmdErrCode().
  G_vxdModuleIf.callClearCancel();
  G_vxdIoCtrl.clearCmdError();
  if (takeStop()) return vxd::kStopped;

  uint32_t r = vxd::engine().sendRcvSupportMsg();
  // Cancel is tested before the result, here and after the later requests, so a cancelled wait
  // comes back as kCancelled and not as some other error.
  if (vxd::cancelled()) return vxd::kCancelled;
  if (r != vxd::kOk) return r;
  anaSupportMsg();
  if (m_supportState != 1) return vxd::kNotSupported;
  if (takeStop()) return vxd::kStopped;

  r = vxd::engine().sendRcvSupportInfo();
  if (vxd::cancelled()) return vxd::kCancelled;
  if (r != vxd::kOk) return r;
  if (!anaSupportInfo()) return vxd::kBadReply;
  if (takeStop()) return vxd::kStopped;

  if (isExtLimit()) {
    r = vxd::engine().sendRcvSupportExInfo();
    if (vxd::cancelled()) return vxd::kCancelled;
    if (r != vxd::kOk) return r;
    if (!anaSupportExInfo()) return vxd::kBadReply;
    if (takeStop()) return vxd::kStopped;
  }

  r = vxd::engine().sendRcvModeRequest();
  if (vxd::cancelled()) return vxd::kCancelled;
  // A failed query is not fatal: it is handled like a mode that is off, and the reply to the
  // switch-on message decides instead.
  if (r != vxd::kOk || !isModeOn()) {
    r = vxd::engine().sendRcvModeOnMsgRequest();
    if (vxd::cancelled()) return vxd::kCancelled;
    if (r != vxd::kOk) return r;
    if (!isModeOn()) return vxd::kModeNotConfirmed;
    fw::sleep(1);
  }
  r = exeGetMediaType();
  if (r != vxd::kOk) return r;
  return vxd::cancelled() ? vxd::kCancelled : vxd::kOk;
}

uint32_t CVxdFuncMng::exeModeOff(bool noWait) {
  if (noWait) {
    vxd::engine().sendModeOffMsgRequest();
    return vxd::kOk;
  }
  uint32_t r = vxd::engine().sendRcvModeRequest();
  // Only a good reply that says off ends here; after a failed query the state is unknown, so the
  // off message is sent anyway.
  if (r == vxd::kOk && !isModeOn()) return vxd::kOk;
  r = vxd::engine().sendRcvModeOffMsgRequest();
  if (r != vxd::kOk) return r;
  return isModeOn() ? vxd::kModeNotConfirmed : vxd::kOk;
}

uint32_t CVxdFuncMng::exeModelNameRequest(char* buffer, uint32_t* length) {
  if (vxd::cancelled()) return vxd::kCancelled;
  const uint32_t r = vxd::engine().sendRcvModelNameRequest();
  if (vxd::cancelled()) return vxd::kCancelled;
  if (r != vxd::kOk) return vxd::kBadReply;
  return anaModelNameRequest(buffer, length);
}

uint32_t CVxdFuncMng::exeGetMediaType() {
  if (takeStop()) return vxd::kStopped;
  clearMediaType();
  for (uint32_t index = 0; index < m_mediaNum; ++index) {
    if (vxd::cancelled()) return vxd::kCancelled;
    const uint32_t r = vxd::engine().sendRcvMediaTypeRequest(static_cast<uint8_t>(index));
    if (vxd::cancelled()) return vxd::kCancelled;
    if (r != vxd::kOk || getCmdErrCode() != 0) return vxd::kBadReply;
    if (!anaMediaTypeRequest(index)) return vxd::kBadReply;
  }
  return vxd::kOk;
}

uint32_t CVxdFuncMng::listFolder(const std::string& folder, CPathInfoDt* record) {
  // No separator is added, so folder has to end with its own.
  const std::string pattern = folder + kAllFiles;
  if (vxd::cancelled()) return vxd::kCancelled;
  uint32_t r = vxd::engine().sendRcvFindFirstEx(pattern.c_str(), vxd::withNul(pattern.c_str()),
                                                vxd::kListAttributes);
  if (vxd::cancelled()) return vxd::kCancelled;
  if (r == vxd::kOk) {
    if (!setFindFirstNextExResult(record)) return vxd::kBadReply;
    while (true) {
      // Only looks at the flag; exeMakeFileList() lowers it when it handles kStopped.
      if (m_cancelFlg) return vxd::kStopped;
      if (vxd::cancelled()) return vxd::kCancelled;
      r = vxd::engine().sendRcvFindNextEx();
      if (vxd::cancelled()) return vxd::kCancelled;
      if (r != vxd::kOk) break;
      if (!setFindFirstNextExResult(record)) return vxd::kBadReply;
    }
  }
  // The instrument closes every listing, an empty one included, with this error.
  if (r == vxd::kErrorReply && getCmdErrCode() == vxd::kListingEndError) r = vxd::kOk;
  return r;
}

uint32_t CVxdFuncMng::exeMakeFileList(const char* folder) {
  auto record = std::make_unique<CPathInfoDt>();
  // Also turns away a null folder before listFolder() would make a std::string of it.
  if (!record->setUpPathInfDt(folder)) return vxd::kBadReply;
  uint32_t r = takeStop() ? vxd::kStopped : listFolder(folder, record.get());
  if (r == vxd::kStopped) {
    // A stopped listing also leaves transfer mode.
    m_cancelFlg = false;
    const uint32_t mode = vxd::engine().sendRcvModeRequest();
    if (mode != vxd::kOk || isModeOn()) vxd::engine().sendRcvModeOffMsgRequest();
    r = vxd::kStopped;
  }
  if (vxd::cancelled()) return vxd::kCancelled;
  if (r != vxd::kOk) return r;
  // Handed over only now, so a listing that stopped or failed halfway is discarded with record.
  G_fileInfoDtModule.addPathInfoDt(std::move(record));
  return vxd::kOk;
}

uint32_t CVxdFuncMng::exeMemInfEx(uint8_t drive, uint64_t* freeBytes) {
  if (takeStop()) return vxd::kStopped;
  if (vxd::cancelled()) return vxd::kCancelled;
  const uint32_t r = vxd::engine().sendRcvMemInfEx(drive);
  if (vxd::cancelled()) return vxd::kCancelled;
  if (r != vxd::kOk) return r;
  return anaMemInfEx(freeBytes) ? vxd::kOk : vxd::kBadReply;
}

uint32_t CVxdFuncMng::exeDelFileEx(const char* path, uint8_t attribute) {
  if (vxd::cancelled()) return vxd::kCancelled;
  const uint32_t r = vxd::engine().sendRcvDelFileEx(path, vxd::withNul(path), attribute);
  return vxd::cancelled() ? vxd::kCancelled : r;
}

// The name is what follows the last separator, so a path without one is refused. Lengths are
// counted without the terminating NUL. With the limits still at 0, any non-empty path fails.
uint32_t CVxdFuncMng::chkSendFileConditions(const char* path, uint32_t size) const {
  if (path == nullptr || size > m_maxFileSize || std::strlen(path) > m_maxPathLen) {
    return vxd::kBadReply;
  }
  const char* separator = getLastSeparator(path);
  if (separator == nullptr || std::strlen(separator + 1) > m_maxFileNameLen) return vxd::kBadReply;
  return vxd::kOk;
}

uint32_t CVxdFuncMng::exeSendFile(const char* path, uint32_t size, uint32_t value,
                                  const uint8_t* data) {
  if (vxd::cancelled()) return vxd::kCancelled;
  const uint32_t r = vxd::engine().sendRcvFileDumpHeaderEx(path, vxd::withNul(path), size, value);
  if (vxd::cancelled()) return vxd::kCancelled;
  if (r != vxd::kFlowPacketRequest) return r;
  return exeFileDumpDtPacket(data, size);
}

uint32_t CVxdFuncMng::exeFileDumpDtPacket(const uint8_t* data, uint32_t size) {
  // At 24 a packet holds (24 - 16) & ~7 = 8 bytes; 23 would give 0 and the loop would never
  // advance, and below 16 the subtraction would wrap.
  if (data == nullptr || m_maxPacketSize < kMinPacketSize) return vxd::kBadReply;
  std::vector<uint8_t> packed(encodeData7Room(size));
  const uint32_t total = EncodeData7(data, size, packed.data());
  if (total == 0) return vxd::kBadReply;
  // A reported size of 100 gives 80 bytes per packet, so 200 packed bytes go out as 80, 80 and 40,
  // unless the send buffer's cap is lower.
  const uint32_t chunk = std::min(getPctMax(), kPacketDataCap);
  uint32_t number = 0;
  uint32_t position = 0;
  uint32_t remaining = total;
  while (true) {
    if (vxd::cancelled()) return vxd::kCancelled;
    const uint32_t count = std::min(chunk, remaining);
    const uint32_t r =
        vxd::engine().sendRcvFileDumpDtPacket(packed.data() + position, count, number);
    if (vxd::cancelled()) return vxd::kCancelled;
    // A stop takes effect only once the current packet's exchange is over; the flow cancel then
    // tells the instrument that the rest will not follow.
    if (takeStop()) {
      vxd::engine().sendFlowCancel();
      return vxd::kStopped;
    }
    if (r != vxd::kFlowPacketRequest) return r;
    // Progress counts packed bytes, so the reports add up to total and not to size.
    G_vxdModuleIf.callProgress(count);
    position += count;
    remaining -= count;
    ++number;
    // Even the last packet must be answered with a packet request before end-of-file goes out.
    if (remaining == 0) {
      if (vxd::cancelled()) return vxd::kCancelled;
      const uint32_t end = vxd::engine().sendRcvEndOfFile();
      if (vxd::cancelled()) return vxd::kCancelled;
      return end == vxd::kFlowConfirm ? vxd::kOk : end;
    }
  }
}

bool CVxdFuncMng::isValidExt(const char* extension) const {
  if (!isExtLimit()) return true;
  if (m_limitExt.empty()) return false;
  // A missing extension is looked up as ".", so such a file passes only if the list holds that
  // entry.
  const char* wanted = extension == nullptr || *extension == '\0' ? "." : extension;
  return std::any_of(m_limitExt.begin(), m_limitExt.end(), [&](const std::string& ext) {
    return interimStricmp(ext.c_str(), wanted) == 0;
  });
}

bool CVxdFuncMng::chkFileNameLen(const char* name) const {
  return name != nullptr && std::strlen(name) <= m_maxFileNameLen;
}

void CVxdFuncMng::addLimitExtension(const char* text, uint32_t length) {
  if (text != nullptr && length > 0) m_limitExt.emplace_back(text, length);
}

void CVxdFuncMng::outputBinDat(const uint8_t* begin, const uint8_t* end) const {
  std::string text;
  char hex[4];
  for (const uint8_t* p = begin; p != nullptr && p < end; ++p) {
    // Two hex digits, a space and the terminating NUL fill the four bytes exactly.
    std::snprintf(hex, sizeof hex, "%02x ", *p);
    text += hex;
  }
  text += '\n';
  G_vxdModuleIf.callLog(text.c_str());
}

uint64_t CVxdFuncMng::get7bitEncDataBuf(uint32_t size) {
  // For a size of 100, 108 is rounded down to 104 and | 6 makes it 110; 440 / 7 gives 62, doubled
  // to 124 and cut to 120. That is 15 groups of 8 for 15 groups of up to 7 bytes.
  const uint64_t x = ((uint64_t{size} + 8) & ~uint64_t{7}) | 6u;
  return (2 * (4 * x / 7)) & ~uint64_t{7};
}
