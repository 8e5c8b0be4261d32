/*
 * Builds the list of MIDI outputs and turns an entry of it into a device. Destinations get new
 * descriptions on each listing, while virtual sources are kept in virtualSources_ and listed as
 * the same objects. System devices receive just the port and endpoint numbers, so they do not keep
 * a description alive.
 */
#include "app/device/CmidiOutDeviceManager_sys.h"

#include "app/device/CmidiOutDeviceInfo_SoftSynth.h"
#include "app/device/CmidiOutDeviceInfo_sys.h"
#include "app/device/CmidiOutDevice_sys.h"
#include "app/device/SoftSynthHolder.h"

namespace Meridel {

CmidiOutDeviceManager_sys::CmidiOutDeviceManager_sys(QSharedPointer<MidiSystem> system)
    : system_(std::move(system)), port_(system_->createOutputPort(QStringLiteral("OutputPort"))) {}

CmidiOutDeviceManager_sys::~CmidiOutDeviceManager_sys() {
  if (port_ != 0) system_->disposePort(port_);
}

bool CmidiOutDeviceManager_sys::getDeviceInfoList(
    std::vector<QSharedPointer<CmidiOutDeviceInfoIF>>& infos) {
  infos.clear();
  const std::vector<uint32_t> destinations = system_->destinations();
  std::lock_guard lock(virtualLock_);
  infos.reserve(destinations.size() + virtualSources_.size() + 1);
  for (uint32_t destination : destinations) {
    if (destination != 0) {
      infos.push_back(QSharedPointer<CmidiOutDeviceInfo_sys>::create(system_, port_, destination));
    }
  }
  infos.insert(infos.end(), virtualSources_.begin(), virtualSources_.end());
  infos.push_back(QSharedPointer<CmidiOutDeviceInfo_SoftSynth>::create());
  return true;
}

QSharedPointer<CmidiOutDeviceInfoIF> CmidiOutDeviceManager_sys::createVirtualDevice(
    const QString& name) {
  auto info = QSharedPointer<CmidiOutDeviceInfo_sys>::create(system_, 0, 0);
  // Published before the lock is taken, so a listing on another thread does not wait for this
  // system call.
  info->publishVirtualSource(name);
  std::lock_guard lock(virtualLock_);
  virtualSources_.push_back(info);
  return info;
}

QSharedPointer<CmidiOutDeviceIF> CmidiOutDeviceManager_sys::createDevice(
    const QSharedPointer<CmidiOutDeviceInfoIF>& info) {
  if (info.isNull()) return {};
  // Asked before the cast, since the synthesizer's description is not a CmidiOutDeviceInfo_sys and
  // would end as null below.
  if (info->isSoftSynth()) return SoftSynthHolder::getInstance().getSynthDevice();
  auto ours = info.dynamicCast<CmidiOutDeviceInfo_sys>();
  if (ours.isNull()) return {};
  return QSharedPointer<CmidiOutDevice_sys>::create(system_, ours->getPort(), ours->getEndpoint());
}

}  // namespace Meridel
