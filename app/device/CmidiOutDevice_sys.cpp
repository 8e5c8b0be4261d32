/*
 * Checks and routes outgoing messages. Short and long sends both end in sendBytes(), which refuses
 * while the device is closed, then sends through the port or, with port 0, publishes from the
 * virtual source. open_ is atomic and is the only state that changes after construction.
 */
#include "app/device/CmidiOutDevice_sys.h"

namespace Meridel {

namespace {

// Bytes a short message carries by its status; 0 for data bytes and statuses that need
// more than two data bytes or define none.
int shortMessageLength(uint8_t status) {
  if (status < 0x80) return 0;
  if (status < 0xC0) return 3;
  if (status < 0xE0) return 2;
  if (status < 0xF0) return 3;
  switch (status) {
    case 0xF1:
    case 0xF3:
      return 2;
    case 0xF2:
      return 3;
    case 0xF6:
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
    case 0xFF:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

CmidiOutDevice_sys::CmidiOutDevice_sys(QSharedPointer<MidiSystem> system, uint32_t port,
                                       uint32_t endpoint)
    : system_(std::move(system)), port_(port), endpoint_(endpoint) {}

bool CmidiOutDevice_sys::open() {
  // exchange() returns the old state, so of two callers at once just one gets true; opening an
  // open device gives false.
  return !open_.exchange(true);
}

bool CmidiOutDevice_sys::close() {
  return open_.exchange(false);
}

bool CmidiOutDevice_sys::sendShortMessage(uint8_t status, uint8_t data1, uint8_t data2,
                                          uint64_t microseconds) {
  // The array has three bytes whatever the status, but the length decides how many count: 0x90
  // sends 3, 0xC0 sends 2 and 0xF8 sends 1.
  const uint8_t bytes[3] = {status, data1, data2};
  return sendBytes(bytes, shortMessageLength(status), microseconds);
}

bool CmidiOutDevice_sys::sendLongMessage(const uint8_t* data, int length, uint64_t microseconds) {
  if (data == nullptr || length < 0 || length > kMaxMessageBytes) return false;
  return sendBytes(data, length, microseconds);
}

bool CmidiOutDevice_sys::flush() {
  if (!open_) return false;
  return system_->flushOutput(endpoint_);
}

bool CmidiOutDevice_sys::sendBytes(const uint8_t* bytes, int length, uint64_t microseconds) {
  if (!open_) return false;
  if (port_ != 0) return system_->send(port_, endpoint_, bytes, length, microseconds);
  return system_->publish(endpoint_, bytes, length, microseconds);
}

}  // namespace Meridel
