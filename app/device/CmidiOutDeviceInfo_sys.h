#pragma once

#include <QSharedPointer>

#include "app/device/MidiSystem.h"
#include "app/device/midiOutIF.h"

namespace Meridel {

// One MIDI destination, or a virtual source this process publishes (port 0).
class CmidiOutDeviceInfo_sys : public CmidiOutDeviceInfoIF {
 public:
  CmidiOutDeviceInfo_sys(QSharedPointer<MidiSystem> system, uint32_t port, uint32_t endpoint);
  ~CmidiOutDeviceInfo_sys() override;

  // Publishes a virtual source under name; the description then owns the endpoint.
  bool publishVirtualSource(const QString& name);

  bool isAvailable() override;
  QString getName() override;
  bool isSoftSynth() override { return false; }
  uint32_t getPort() const { return port_; }
  uint32_t getEndpoint() const { return endpoint_; }

 private:
  QSharedPointer<MidiSystem> system_;
  uint32_t port_;
  uint32_t endpoint_;
  bool ownsEndpoint_ = false;
};

}  // namespace Meridel
