#pragma once

#include <QSharedPointer>

#include <mutex>
#include <vector>

#include "app/device/MidiSystem.h"
#include "app/device/midiOutIF.h"

namespace Meridel {

// Lists the system's MIDI destinations, this process's virtual sources and, always last,
// the built-in synthesizer; makes output devices over one port named "OutputPort".
class CmidiOutDeviceManager_sys : public CmidiOutDeviceManagerIF {
 public:
  explicit CmidiOutDeviceManager_sys(QSharedPointer<MidiSystem> system);
  ~CmidiOutDeviceManager_sys() override;

  bool getDeviceInfoList(std::vector<QSharedPointer<CmidiOutDeviceInfoIF>>& infos) override;
  QSharedPointer<CmidiOutDeviceInfoIF> createVirtualDevice(const QString& name) override;
  // The synthesizer's description gives the holder's one synthesizer device every time.
  QSharedPointer<CmidiOutDeviceIF> createDevice(
      const QSharedPointer<CmidiOutDeviceInfoIF>& info) override;

 private:
  QSharedPointer<MidiSystem> system_;
  uint32_t port_;
  std::mutex virtualLock_;  // the manager is shared by every thread that asks the factory
  std::vector<QSharedPointer<CmidiOutDeviceInfoIF>> virtualSources_;
};

}  // namespace Meridel
