/*
 * Passes packets from one MIDI endpoint through a parser to a callback. With a port, open()
 * connects the endpoint through the system; with port 0 it registers as a receiver with the
 * endpoint's description. close() undoes the same path, and open_ changes only after the step on
 * that path has succeeded.
 */
#include "app/device/CmidiInDevice_sys.h"

#include <cstdio>

#include "app/device/CmidiInDeviceInfo_sys.h"

namespace Meridel {

CmidiInDevice_sys::CmidiInDevice_sys(QSharedPointer<MidiSystem> system, uint32_t port,
                                     uint32_t endpoint, QWeakPointer<CmidiInDeviceInfo_sys> info,
                                     QWeakPointer<CmidiInCallbackIF> callback)
    : system_(std::move(system)),
      port_(port),
      endpoint_(endpoint),
      info_(std::move(info)),
      callback_(std::move(callback)) {}

CmidiInDevice_sys::~CmidiInDevice_sys() {
  close();
}

bool CmidiInDevice_sys::open() {
  if (open_) return false;
  if (port_ != 0) {
    // The system keeps only a weak reference, so a packet in flight never outlives the device.
    QWeakPointer<CmidiInDevice_sys> self = sharedFromThis();
    const bool connected =
        system_->connectSource(port_, endpoint_, [self](std::span<const MidiPacket> packets) {
          if (auto device = self.toStrongRef()) device->receivePackets(packets);
        });
    if (!connected) return false;
    open_ = true;
    return true;
  }
  auto info = info_.toStrongRef();
  if (info.isNull() || !info->addReceiver(sharedFromThis())) return false;
  open_ = true;
  return true;
}

bool CmidiInDevice_sys::close() {
  if (!open_) return false;
  if (port_ != 0) {
    if (!system_->disconnectSource(port_, endpoint_)) return false;
    open_ = false;
    return true;
  }
  auto info = info_.toStrongRef();
  if (info.isNull()) return false;
  // The raw pointer is needed because the destructor also comes here, when no shared reference to
  // this device can be made any more.
  info->removeReceiver(this);
  open_ = false;
  return true;
}

void CmidiInDevice_sys::receivePackets(std::span<const MidiPacket> packets) {
  // One strong reference for the whole batch keeps the receiver alive until the last packet is
  // parsed.
  auto callback = callback_.toStrongRef();
  for (const MidiPacket& packet : packets) {
    const int strayRuns =
        parser_.parse(packet.data, packet.length, packet.microseconds, callback.data());
    for (int i = 0; i < strayRuns; ++i) std::puts("MIDI input error / ilegal status byte");
  }
}

}  // namespace Meridel
