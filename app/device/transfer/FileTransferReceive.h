#pragma once

#include <cstdint>
#include <memory>

#include "app/device/transfer/CMidiRcvDtModule.h"

// The reply store's two edges: blocks arrive from the MIDI input router, and the framing
// layer's receive hook waits on the live store.
namespace Tavirel::FileTransfer {

// Replaces the live store; the previous one stays valid for whoever still holds it.
void setReceiveModule(std::shared_ptr<CMidiRcvDtModule> module);
std::shared_ptr<CMidiRcvDtModule> receiveModule();

// MIDI input thread: stores a complete block (one that ends with F7).
void receiveLongMessage(const uint8_t* bytes, uint32_t length);

// Receive hook of the framing layer: result 1 with the reply, 10001 or 10002 with null.
const uint8_t* midiReceiveFunc(uint32_t timeOutMs, uint32_t* result, uint32_t* length);

}  // namespace Tavirel::FileTransfer
