/*
 * Gathers input descriptions from two places: the system's sources, described afresh on each
 * listing, and virtual destinations, which are kept here once made. Devices for sources share the
 * manager's single input port, while a virtual destination passes 0 as its port.
 */
#include "app/device/CmidiInDeviceManager_sys.h"

#include "app/device/CmidiInDeviceInfo_sys.h"
#include "app/device/CmidiInDevice_sys.h"

namespace Meridel {

// system_ is declared before port_, so it is ready when the port is created from it; the parameter
// has been moved from by then.
CmidiInDeviceManager_sys::CmidiInDeviceManager_sys(QSharedPointer<MidiSystem> system)
    : system_(std::move(system)), port_(system_->createInputPort(QStringLiteral("InputPort"))) {}

CmidiInDeviceManager_sys::~CmidiInDeviceManager_sys() {
  if (port_ != 0) system_->disposePort(port_);
}

bool CmidiInDeviceManager_sys::getDeviceInfoList(
    std::vector<QSharedPointer<CmidiInDeviceInfoIF>>& infos) {
  infos.clear();
  for (uint32_t source : system_->sources()) {
    if (source != 0)
      infos.push_back(QSharedPointer<CmidiInDeviceInfo_sys>::create(system_, port_, source));
  }
  std::lock_guard lock(virtualLock_);
  infos.insert(infos.end(), virtualDestinations_.begin(), virtualDestinations_.end());
  return true;
}

QSharedPointer<CmidiInDeviceInfoIF> CmidiInDeviceManager_sys::createVirtualDevice(
    const QString& name) {
  // Must be held by a shared pointer before publishing, which takes a weak pointer to it;
  // publishing then replaces the zero endpoint.
  auto info = QSharedPointer<CmidiInDeviceInfo_sys>::create(system_, 0, 0);
  info->publishVirtualDestination(name);
  std::lock_guard lock(virtualLock_);
  virtualDestinations_.push_back(info);
  return info;
}

QSharedPointer<CmidiInDeviceIF> CmidiInDeviceManager_sys::createDevice(
    const QSharedPointer<CmidiInDeviceInfoIF>& info,
    const QWeakPointer<CmidiInCallbackIF>& callback) {
  auto ours = info.dynamicCast<CmidiInDeviceInfo_sys>();
  if (ours.isNull()) return {};
  return QSharedPointer<CmidiInDevice_sys>::create(system_, ours->getPort(), ours->getEndpoint(),
                                                   ours.toWeakRef(), callback);
}

}  // namespace Meridel
