#pragma once

#include <QSharedPointer>

#include <mutex>
#include <vector>

#include "app/device/MidiSystem.h"
#include "app/device/midiInIF.h"

namespace Meridel {

// Lists the system's MIDI sources and makes input devices for them, over one input port
// named "InputPort" that lives as long as the manager.
class CmidiInDeviceManager_sys : public CmidiInDeviceManagerIF {
 public:
  explicit CmidiInDeviceManager_sys(QSharedPointer<MidiSystem> system);
  ~CmidiInDeviceManager_sys() override;

  bool getDeviceInfoList(std::vector<QSharedPointer<CmidiInDeviceInfoIF>>& infos) override;
  QSharedPointer<CmidiInDeviceInfoIF> createVirtualDevice(const QString& name) override;
  QSharedPointer<CmidiInDeviceIF> createDevice(
      const QSharedPointer<CmidiInDeviceInfoIF>& info,
      const QWeakPointer<CmidiInCallbackIF>& callback) override;

 private:
  QSharedPointer<MidiSystem> system_;
  uint32_t port_;
  std::mutex virtualLock_;  // the manager is shared by every thread that asks the factory
  std::vector<QSharedPointer<CmidiInDeviceInfoIF>> virtualDestinations_;
};

}  // namespace Meridel
