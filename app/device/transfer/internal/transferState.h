#pragma once

#include <memory>
#include <mutex>

#include "app/device/transfer/CMidiRcvDtModule.h"
#include "app/device/transfer/FileTransfer.h"
#include "app/device/transfer/IDrive.h"

namespace Tavirel::FileTransfer {

// The transfer's one process-wide state: what writes to the instrument, the target drive
// type and the reply store. The store has a lock of its own, since the MIDI input thread
// takes it while a send may be under way.
struct ModuleState {
  std::mutex sendLock;  // guards these two; `send` is never replaced while a message goes out
  SendFunction send;
  int currentDriveType = kTrbDrive;
  std::mutex storeLock;  // a re-initialisation never frees the store under the input thread
  std::shared_ptr<CMidiRcvDtModule> store;
};
ModuleState& moduleState();

}  // namespace Tavirel::FileTransfer
