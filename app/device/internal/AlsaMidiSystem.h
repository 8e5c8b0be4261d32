#pragma once

#include <QSharedPointer>

#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "app/device/MidiSystem.h"

typedef struct _snd_seq snd_seq_t;
typedef struct snd_midi_event snd_midi_event_t;

namespace Meridel {

// The MIDI service over the ALSA sequencer: this process is one client; other clients'
// ports are the endpoints, its own ports the virtual ones. Stamped sends go through one
// queue whose clock is tied to the host clock when it starts. A receive thread reads the
// input and calls the handlers without holding the lock.
class AlsaMidiSystem : public MidiSystem {
 public:
  // Null when the sequencer cannot be opened (no /dev/snd/seq).
  static QSharedPointer<AlsaMidiSystem> open(const QString& clientName = QStringLiteral("Tavirel"));
  ~AlsaMidiSystem() override;

  std::vector<uint32_t> sources() override;
  std::vector<uint32_t> destinations() override;
  bool endpointExists(uint32_t endpoint) override;
  QString endpointName(uint32_t endpoint) override;
  uint32_t createInputPort(const QString& name) override;
  uint32_t createOutputPort(const QString& name) override;
  void disposePort(uint32_t port) override;
  uint32_t createVirtualDestination(const QString& name, MidiPacketHandler handler) override;
  uint32_t createVirtualSource(const QString& name) override;
  void disposeEndpoint(uint32_t endpoint) override;
  bool connectSource(uint32_t port, uint32_t source, MidiPacketHandler handler) override;
  bool disconnectSource(uint32_t port, uint32_t source) override;
  bool send(uint32_t port, uint32_t destination, const uint8_t* bytes, int length,
            uint64_t microseconds) override;
  bool publish(uint32_t virtualSource, const uint8_t* bytes, int length,
               uint64_t microseconds) override;
  bool flushOutput(uint32_t destination) override;

  int clientId() const { return client_; }

 private:
  AlsaMidiSystem(snd_seq_t* seq, int client);
  bool start();
  std::vector<uint32_t> listPorts(unsigned int capabilities);
  uint32_t createPort(const QString& name, unsigned int capabilities);
  // Encodes bytes as events from ourPort to (client, port), or to its subscribers when
  // client is negative; runs with lock_ held.
  bool output(int ourPort, int client, int port, const uint8_t* bytes, int length,
              uint64_t microseconds);
  void receiveLoop();
  // The handler for an event that arrived at ourPort from (client, port).
  MidiPacketHandler handlerFor(int ourPort, int client, int port);

  snd_seq_t* seq_;
  int client_;
  int queue_ = -1;
  int64_t queueOffset_ = 0;  // host microseconds at queue time 0
  snd_midi_event_t* encoder_ = nullptr;
  int wakePipe_[2] = {-1, -1};
  std::thread receiver_;

  std::mutex lock_;  // every call on seq_, and the handler maps
  std::map<int, MidiPacketHandler> virtualDestinations_;               // by our port
  std::map<std::pair<int, uint32_t>, MidiPacketHandler> connections_;  // (our port, source)
};

}  // namespace Meridel
