#pragma once

#include <memory>
#include <mutex>

#include "app/device/transfer/CMidiRcvDtModule.h"
#include "app/device/transfer/FileTransfer.h"
#include "app/device/transfer/IDrive.h"

namespace Tavirel::FileTransfer {

// The transfer's one process-wide state: what writes to the instrument, the target drive
// type and the reply store. Each part has its own lock, since the MIDI input thread takes
// the store while a send may be under way.
struct ModuleState {
  std::mutex sendLock;  // guards `send` against a replacement while a message goes out
  SendFunction send;
  int currentDriveType = kTrbDrive;
  std::mutex storeLock;  // a re-initialisation never frees the store under the input thread
  std::shared_ptr<CMidiRcvDtModule> store;
};
ModuleState& moduleState();

}  // namespace Tavirel::FileTransfer
