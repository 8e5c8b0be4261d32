#pragma once

#include <QEnableSharedFromThis>
#include <QSharedPointer>
#include <QWeakPointer>

#include "app/device/MidiInputParser.h"
#include "app/device/MidiSystem.h"
#include "app/device/midiInIF.h"

namespace Meridel {

class CmidiInDeviceInfo_sys;

// One MIDI input: a source connected through the input port, or a receiver of one of this
// process's virtual destinations (port 0). Closed after creation.
class CmidiInDevice_sys : public CmidiInDeviceIF, public QEnableSharedFromThis<CmidiInDevice_sys> {
 public:
  CmidiInDevice_sys(QSharedPointer<MidiSystem> system, uint32_t port, uint32_t endpoint,
                    QWeakPointer<CmidiInDeviceInfo_sys> info,
                    QWeakPointer<CmidiInCallbackIF> callback);
  ~CmidiInDevice_sys() override;

  bool open() override;
  bool close() override;

  // Receive thread only: the pending bytes belong to that thread.
  void receivePackets(std::span<const MidiPacket> packets);

 private:
  QSharedPointer<MidiSystem> system_;
  uint32_t port_;
  uint32_t endpoint_;
  QWeakPointer<CmidiInDeviceInfo_sys> info_;
  QWeakPointer<CmidiInCallbackIF> callback_;
  bool open_ = false;
  MidiInputParser parser_;
};

}  // namespace Meridel
