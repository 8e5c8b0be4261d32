#pragma once

#include "app/device/MidiSystem.h"

namespace Meridel {

// Stands in when the MIDI service cannot be opened: no endpoints, and every port, virtual
// endpoint, connection and send fails, so only the built-in synthesizer remains.
class NoneMidiSystem : public MidiSystem {
 public:
  std::vector<uint32_t> sources() override { return {}; }
  std::vector<uint32_t> destinations() override { return {}; }
  bool endpointExists(uint32_t) override { return false; }
  QString endpointName(uint32_t) override { return {}; }
  uint32_t createInputPort(const QString&) override { return 0; }
  uint32_t createOutputPort(const QString&) override { return 0; }
  void disposePort(uint32_t) override {}
  uint32_t createVirtualDestination(const QString&, MidiPacketHandler) override { return 0; }
  uint32_t createVirtualSource(const QString&) override { return 0; }
  void disposeEndpoint(uint32_t) override {}
  bool connectSource(uint32_t, uint32_t, MidiPacketHandler) override { return false; }
  bool disconnectSource(uint32_t, uint32_t) override { return false; }
  bool send(uint32_t, uint32_t, const uint8_t*, int, uint64_t) override { return false; }
  bool publish(uint32_t, const uint8_t*, int, uint64_t) override { return false; }
  bool flushOutput(uint32_t) override { return false; }
};

}  // namespace Meridel
