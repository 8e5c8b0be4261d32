#pragma once

#include <QEnableSharedFromThis>
#include <QSharedPointer>
#include <QWeakPointer>

#include <mutex>
#include <vector>

#include "app/device/MidiSystem.h"
#include "app/device/midiInIF.h"

namespace Meridel {

class CmidiInDevice_sys;

// One MIDI source, or a virtual destination this process publishes. Open devices of a
// virtual destination register as its receivers; each gets every packet that arrives.
class CmidiInDeviceInfo_sys : public CmidiInDeviceInfoIF,
                              public QEnableSharedFromThis<CmidiInDeviceInfo_sys> {
 public:
  CmidiInDeviceInfo_sys(QSharedPointer<MidiSystem> system, uint32_t port, uint32_t endpoint);
  ~CmidiInDeviceInfo_sys() override;

  // Publishes a virtual destination under name; the description then owns the endpoint.
  bool publishVirtualDestination(const QString& name);

  bool isAvailable() override;
  QString getName() override;
  uint32_t getPort() const { return port_; }
  uint32_t getEndpoint() const { return endpoint_; }

  // Receivers of a virtual destination; each answers false when nothing changes.
  bool addReceiver(const QSharedPointer<CmidiInDevice_sys>& device);
  bool removeReceiver(const CmidiInDevice_sys* device);

 private:
  void deliverToReceivers(std::span<const MidiPacket> packets);

  QSharedPointer<MidiSystem> system_;
  uint32_t port_;
  uint32_t endpoint_;
  bool ownsEndpoint_ = false;
  // Open and close change the receivers on the UI thread while the receive thread reads
  // them; deliveries work on a copy taken under this lock.
  std::mutex receiversLock_;
  std::vector<QWeakPointer<CmidiInDevice_sys>> receivers_;
};

}  // namespace Meridel
