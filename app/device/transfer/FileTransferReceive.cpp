/*
 * Connects the MIDI input thread, which stores reply blocks, with the framing layer, which waits
 * for them. Both fetch the store under storeLock but use it after the release, so a long wait does
 * not block incoming blocks or a replacement of the store.
 */
#include "app/device/transfer/FileTransferReceive.h"

#include <mutex>

#include "app/device/transfer/internal/transferState.h"
#include "app/device/transfer/vxdProtocol.h"

namespace Tavirel::FileTransfer {

void setReceiveModule(std::shared_ptr<CMidiRcvDtModule> module) {
  std::lock_guard lock(moduleState().storeLock);
  moduleState().store = std::move(module);
}

std::shared_ptr<CMidiRcvDtModule> receiveModule() {
  std::lock_guard lock(moduleState().storeLock);
  return moduleState().store;
}

void receiveLongMessage(const uint8_t* bytes, uint32_t length) {
  if (bytes == nullptr || length == 0 || bytes[length - 1] != vxd::kSysExEnd) return;
  if (const auto module = receiveModule()) module->SetRcvData(bytes, length);
}

const uint8_t* midiReceiveFunc(uint32_t timeOutMs, uint32_t* result, uint32_t* length) {
  const auto module = receiveModule();
  // A missing store counts as a time-out at once, without waiting.
  if (module == nullptr) {
    *result = vxd::kTimedOut;
    if (length != nullptr) *length = 0;
    return nullptr;
  }
  return module->WaitRcvData(timeOutMs, result, length);
}

}  // namespace Tavirel::FileTransfer
