#include "app/device/transfer/FileTransferReceive.h"

#include <mutex>

#include "app/device/transfer/vxdProtocol.h"

namespace Tavirel::FileTransfer {

namespace {

// The input thread copies the pointer under this lock, so a re-initialisation on another
// thread never frees the store under it.
struct LiveModule {
  std::mutex lock;
  std::shared_ptr<CMidiRcvDtModule> module;
};
LiveModule& live() {
  static LiveModule instance;
  return instance;
}

}  // namespace

void setReceiveModule(std::shared_ptr<CMidiRcvDtModule> module) {
  std::lock_guard lock(live().lock);
  live().module = std::move(module);
}

std::shared_ptr<CMidiRcvDtModule> receiveModule() {
  std::lock_guard lock(live().lock);
  return live().module;
}

void receiveLongMessage(const uint8_t* bytes, uint32_t length) {
  if (bytes == nullptr || length == 0 || bytes[length - 1] != vxd::kSysExEnd) return;
  if (const auto module = receiveModule()) module->SetRcvData(bytes, length);
}

const uint8_t* midiReceiveFunc(uint32_t timeOutMs, uint32_t* result, uint32_t* length) {
  const auto module = receiveModule();
  if (module == nullptr) {
    *result = vxd::kTimedOut;
    if (length != nullptr) *length = 0;
    return nullptr;
  }
  return module->WaitRcvData(timeOutMs, result, length);
}

}  // namespace Tavirel::FileTransfer
