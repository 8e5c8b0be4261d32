#pragma once

#include <QSharedPointer>

#include <atomic>

#include "app/device/MidiSystem.h"
#include "app/device/midiOutIF.h"

namespace Meridel {

// Sends to one MIDI destination through the output port, or to the listeners of one of
// this process's virtual sources (port 0). The system schedules stamped messages; closing
// or destroying the device does not withdraw them, only flush does.
class CmidiOutDevice_sys : public CmidiOutDeviceIF {
 public:
  // The longest message one send carries; longer ones are refused, never cut.
  static constexpr int kMaxMessageBytes = 65522;

  CmidiOutDevice_sys(QSharedPointer<MidiSystem> system, uint32_t port, uint32_t endpoint);

  bool open() override;
  bool close() override;
  bool isTimeStampSupported() override { return true; }
  bool sendShortMessage(uint8_t status, uint8_t data1, uint8_t data2,
                        uint64_t microseconds) override;
  bool sendLongMessage(const uint8_t* data, int length, uint64_t microseconds) override;
  bool flush() override;
  bool isSoftSynth() override { return false; }

 private:
  bool sendBytes(const uint8_t* bytes, int length, uint64_t microseconds);

  QSharedPointer<MidiSystem> system_;
  uint32_t port_;
  uint32_t endpoint_;
  std::atomic<bool> open_{false};
};

}  // namespace Meridel
