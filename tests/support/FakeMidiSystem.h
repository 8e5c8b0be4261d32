#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "app/device/MidiSystem.h"

namespace testsupport {

// A MIDI service in memory: endpoints the test adds, packets it injects (delivered on the
// injecting thread, as a receive thread would), sends it can read back or wait for, and
// failures it can script.
class FakeMidiSystem : public Meridel::MidiSystem {
 public:
  struct Packet {
    uint64_t microseconds = 0;
    std::vector<uint8_t> bytes;
  };
  struct Sent {
    uint32_t port = 0;  // 0: published on a virtual source
    uint32_t endpoint = 0;
    std::vector<uint8_t> bytes;
    uint64_t microseconds = 0;
    uint64_t arrivedAt = 0;  // the arrival clock's reading, 0 without one
  };
  struct Failures {
    bool connect = false;
    bool disconnect = false;
    bool send = false;
  };

  uint32_t addSource(const QString& name);
  uint32_t addDestination(const QString& name);
  // The endpoint vanishes, as an unplugged device does.
  void removeEndpoint(uint32_t endpoint);
  // Back to an empty system; handles already given out stay unknown.
  void clear();
  void setFailures(Failures failures);
  // Stamps every later send with this clock's reading (cleared by clear()).
  void setArrivalClock(std::function<uint64_t()> clock);
  // Called with every later send, after it is recorded, on the sending thread (cleared by
  // clear()): a device on the far side of the port can answer from here.
  using SendListener = std::function<void(uint32_t endpoint, const std::vector<uint8_t>& bytes)>;
  void setSendListener(SendListener listener);

  // Delivers to every connection from source; answers how many handlers got the packets.
  int inject(uint32_t source, const std::vector<Packet>& packets);
  // Delivers to one of this process's virtual destinations, found by name.
  int injectToVirtualDestination(const QString& name, const std::vector<Packet>& packets);

  std::vector<Sent> sent();
  // Waits until at least count sends were recorded; false when the deadline passes first.
  bool waitForSends(size_t count, std::chrono::milliseconds deadline);
  uint32_t virtualEndpointNamed(const QString& name);
  int connectionCount();
  // Successful connects since the last clear(), closed ones included.
  int connectCount();
  int flushCount(uint32_t endpoint);

  std::vector<uint32_t> sources() override;
  std::vector<uint32_t> destinations() override;
  bool endpointExists(uint32_t endpoint) override;
  QString endpointName(uint32_t endpoint) override;
  uint32_t createInputPort(const QString& name) override;
  uint32_t createOutputPort(const QString& name) override;
  void disposePort(uint32_t port) override;
  uint32_t createVirtualDestination(const QString& name,
                                    Meridel::MidiPacketHandler handler) override;
  uint32_t createVirtualSource(const QString& name) override;
  void disposeEndpoint(uint32_t endpoint) override;
  bool connectSource(uint32_t port, uint32_t source, Meridel::MidiPacketHandler handler) override;
  bool disconnectSource(uint32_t port, uint32_t source) override;
  bool send(uint32_t port, uint32_t destination, const uint8_t* bytes, int length,
            uint64_t microseconds) override;
  bool publish(uint32_t virtualSource, const uint8_t* bytes, int length,
               uint64_t microseconds) override;
  bool flushOutput(uint32_t destination) override;

 private:
  enum class Kind { kSource, kDestination, kVirtualSource, kVirtualDestination, kPort };
  struct Endpoint {
    QString name;
    Kind kind;
    Meridel::MidiPacketHandler handler;  // virtual destinations
  };

  uint32_t add(const QString& name, Kind kind, Meridel::MidiPacketHandler handler = {});
  std::vector<uint32_t> listed(Kind kind);
  bool record(uint32_t port, uint32_t endpoint, const uint8_t* bytes, int length,
              uint64_t microseconds);
  static int deliver(const std::vector<Meridel::MidiPacketHandler>& handlers,
                     const std::vector<Packet>& packets);

  std::mutex lock_;
  std::condition_variable sentSignal_;
  uint32_t nextHandle_ = 1;
  std::map<uint32_t, Endpoint> endpoints_;
  std::map<std::pair<uint32_t, uint32_t>, Meridel::MidiPacketHandler> connections_;
  std::vector<Sent> sent_;
  std::map<uint32_t, int> flushes_;
  int connects_ = 0;
  Failures failures_;
  std::function<uint64_t()> arrivalClock_;
  SendListener sendListener_;
};

}  // namespace testsupport
