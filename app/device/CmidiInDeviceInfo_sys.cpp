/*
 * Describes a MIDI input endpoint and, for a virtual destination, passes arriving packets on to
 * its open devices. Packets come from the system into a lambda, which reaches this object through
 * a weak pointer and hands them to the registered receivers that still exist. Name and
 * availability are asked of the system on every call.
 */
#include "app/device/CmidiInDeviceInfo_sys.h"

#include <algorithm>

#include "app/device/CmidiInDevice_sys.h"

namespace Meridel {

CmidiInDeviceInfo_sys::CmidiInDeviceInfo_sys(QSharedPointer<MidiSystem> system, uint32_t port,
                                             uint32_t endpoint)
    : system_(std::move(system)), port_(port), endpoint_(endpoint) {}

CmidiInDeviceInfo_sys::~CmidiInDeviceInfo_sys() {
  // A listed source belongs to the system; only a destination published here is disposed of.
  if (ownsEndpoint_ && endpoint_ != 0) system_->disposeEndpoint(endpoint_);
}

bool CmidiInDeviceInfo_sys::publishVirtualDestination(const QString& name) {
  // Needs an object already held by a QSharedPointer. The weak pointer keeps the lambda from
  // holding this object alive.
  QWeakPointer<CmidiInDeviceInfo_sys> self = sharedFromThis();
  endpoint_ = system_->createVirtualDestination(name, [self](std::span<const MidiPacket> packets) {
    if (auto info = self.toStrongRef()) info->deliverToReceivers(packets);
  });
  port_ = 0;
  ownsEndpoint_ = true;
  return endpoint_ != 0;
}

bool CmidiInDeviceInfo_sys::isAvailable() {
  return system_->endpointExists(endpoint_);
}

QString CmidiInDeviceInfo_sys::getName() {
  return system_->endpointName(endpoint_);
}

bool CmidiInDeviceInfo_sys::addReceiver(const QSharedPointer<CmidiInDevice_sys>& device) {
  std::lock_guard lock(receiversLock_);
  for (const auto& receiver : receivers_) {
    if (receiver.toStrongRef() == device) return false;
  }
  receivers_.push_back(device);
  return true;
}

bool CmidiInDeviceInfo_sys::removeReceiver(const CmidiInDevice_sys* device) {
  std::lock_guard lock(receiversLock_);
  const auto before = receivers_.size();
  std::erase_if(receivers_, [device](const QWeakPointer<CmidiInDevice_sys>& receiver) {
    auto strong = receiver.toStrongRef();
    // Expired receivers go too, so true can mean that only those were removed.
    return strong.isNull() || strong.data() == device;
  });
  return receivers_.size() != before;
}

void CmidiInDeviceInfo_sys::deliverToReceivers(std::span<const MidiPacket> packets) {
  std::vector<QWeakPointer<CmidiInDevice_sys>> snapshot;
  {
    std::lock_guard lock(receiversLock_);
    // Delivery runs on the copy after the lock is released, so a device may remove itself while
    // receiving; one removed after the copy can still get this batch.
    snapshot = receivers_;
  }
  for (const auto& receiver : snapshot) {
    if (auto device = receiver.toStrongRef()) device->receivePackets(packets);
  }
}

}  // namespace Meridel
