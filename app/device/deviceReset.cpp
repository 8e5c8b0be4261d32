/*
 * Clears the device layer's global state; the callbacks are unset before g_midiDevice lets go of
 * its device, so none is registered by then.
 */
#include "app/device/deviceReset.h"

#include "app/device/IdentityMessage.h"
#include "app/device/MidiDevice.h"
#include "app/device/transfer/FileTransfer.h"
#include "app/device/transfer/STYUiLogic.h"

void device_ResetModules() {
  Tavirel::FileTransfer::resetModule();
  setFileTransferUsageLogger(nullptr);
  g_identityRequest.setReplyCallback(nullptr);
  MidiDevice::setShortMessageCallback(nullptr);
  MidiDevice::setLongMessageCallback(nullptr);
  g_midiDevice.reset();
}
