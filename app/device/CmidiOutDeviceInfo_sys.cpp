/*
 * Describes one output endpoint by asking the system for its name and existence on each call, so
 * neither is cached.
 */
#include "app/device/CmidiOutDeviceInfo_sys.h"

namespace Meridel {

CmidiOutDeviceInfo_sys::CmidiOutDeviceInfo_sys(QSharedPointer<MidiSystem> system, uint32_t port,
                                               uint32_t endpoint)
    : system_(std::move(system)), port_(port), endpoint_(endpoint) {}

CmidiOutDeviceInfo_sys::~CmidiOutDeviceInfo_sys() {
  // Only a published endpoint is disposed here. The zero test covers a failed publish, which sets
  // ownsEndpoint_ too.
  if (ownsEndpoint_ && endpoint_ != 0) system_->disposeEndpoint(endpoint_);
}

bool CmidiOutDeviceInfo_sys::publishVirtualSource(const QString& name) {
  endpoint_ = system_->createVirtualSource(name);
  port_ = 0;
  ownsEndpoint_ = true;
  return endpoint_ != 0;
}

bool CmidiOutDeviceInfo_sys::isAvailable() {
  return system_->endpointExists(endpoint_);
}

QString CmidiOutDeviceInfo_sys::getName() {
  return system_->endpointName(endpoint_);
}

}  // namespace Meridel
