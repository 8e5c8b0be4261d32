#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace Meridel {

// One packet of MIDI bytes as the system delivers it; the bytes live for the handler call only.
struct MidiPacket {
  uint64_t microseconds = 0;  // host clock; 0 = no time
  const uint8_t* data = nullptr;
  int length = 0;
};

// Called on the system's receive thread. The system holds none of its own locks during
// the call, so a handler may connect, disconnect or send.
using MidiPacketHandler = std::function<void(std::span<const MidiPacket>)>;

// The operating system's MIDI service as the device classes use it. Ports and endpoints
// are non-zero handles; 0 means none or failure. Lists name other programs' endpoints
// only: this process's virtual endpoints are kept by the managers that made them.
class MidiSystem {
 public:
  virtual ~MidiSystem() = default;

  virtual std::vector<uint32_t> sources() = 0;
  virtual std::vector<uint32_t> destinations() = 0;
  virtual bool endpointExists(uint32_t endpoint) = 0;
  // The name shown to the user; empty when the endpoint is gone.
  virtual QString endpointName(uint32_t endpoint) = 0;

  virtual uint32_t createInputPort(const QString& name) = 0;
  virtual uint32_t createOutputPort(const QString& name) = 0;
  virtual void disposePort(uint32_t port) = 0;

  // An endpoint of this process that other programs send to; packets go to handler.
  virtual uint32_t createVirtualDestination(const QString& name, MidiPacketHandler handler) = 0;
  // An endpoint of this process that other programs receive from (see publish).
  virtual uint32_t createVirtualSource(const QString& name) = 0;
  virtual void disposeEndpoint(uint32_t endpoint) = 0;

  // Routes source's packets to handler through an input port; connecting again replaces it.
  virtual bool connectSource(uint32_t port, uint32_t source, MidiPacketHandler handler) = 0;
  virtual bool disconnectSource(uint32_t port, uint32_t source) = 0;

  // Bytes of whole messages; a non-zero time holds them back until the host clock reaches it.
  virtual bool send(uint32_t port, uint32_t destination, const uint8_t* bytes, int length,
                    uint64_t microseconds) = 0;
  // Hands bytes to the programs listening to one of this process's virtual sources.
  virtual bool publish(uint32_t virtualSource, const uint8_t* bytes, int length,
                       uint64_t microseconds) = 0;
  // Drops what was sent to destination with a future time and has not gone out yet.
  virtual bool flushOutput(uint32_t destination) = 0;
};

}  // namespace Meridel
