/*
 * Sends and receives MIDI through one ALSA sequencer client, whose ports and those of other
 * programs are named by packed handles. Outgoing bytes become sequencer events that leave at once
 * or wait in the client's queue until their host-clock stamp. A receiver thread waits in poll,
 * turns incoming events back into bytes and passes them to the handler registered for the port or
 * connection. Once that thread runs, the sequencer handle, the encoder and the handler maps are
 * shared, so calls use them under lock_; handlers run outside it.
 */
#include "app/device/internal/AlsaMidiSystem.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "app/device/hostClock.h"
#include "app/device/internal/alsaDiagnostics.h"

namespace Meridel {

namespace {

// A handle packs a sequencer address; the flag keeps client 0, port 0 apart from "none".
constexpr uint32_t kHandleFlag = 0x10000;
constexpr int kDecodeBytes = 256;

// Client 128, port 1 gives 0x18001. With the flag set a handle is never 0, which leaves 0 free to
// report failure.
uint32_t handleOf(int client, int port) {
  return kHandleFlag | (static_cast<uint32_t>(client & 0xFF) << 8) |
         static_cast<uint32_t>(port & 0xFF);
}
bool isHandle(uint32_t handle) {
  return (handle & kHandleFlag) != 0;
}
int clientOf(uint32_t handle) {
  return static_cast<int>((handle >> 8) & 0xFF);
}
int portOf(uint32_t handle) {
  return static_cast<int>(handle & 0xFF);
}

int64_t realTimeMicroseconds(const snd_seq_real_time_t* time) {
  return static_cast<int64_t>(time->tv_sec) * 1000000 + time->tv_nsec / 1000;
}

}  // namespace

QSharedPointer<AlsaMidiSystem> AlsaMidiSystem::open(const QString& clientName) {
  routeAlsaErrorsToDebugLog();
  snd_seq_t* seq = nullptr;
  // Non-blocking, so that reading an empty input returns at once; otherwise receiveLoop would sit
  // on lock_ and hold up senders.
  if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) return {};
  snd_seq_set_client_name(seq, clientName.toUtf8().constData());
  QSharedPointer<AlsaMidiSystem> system(new AlsaMidiSystem(seq, snd_seq_client_id(seq)));
  // The system already owns seq, so when start fails its destructor closes the sequencer and frees
  // whatever start had set up.
  if (!system->start()) return {};
  return system;
}

AlsaMidiSystem::AlsaMidiSystem(snd_seq_t* seq, int client) : seq_(seq), client_(client) {}

bool AlsaMidiSystem::start() {
  if (pipe(wakePipe_) != 0) return false;
  if (snd_midi_event_new(kDecodeBytes, &encoder_) < 0) return false;
  queue_ = snd_seq_alloc_named_queue(seq_, "Tavirel");
  if (queue_ < 0) return false;
  snd_seq_start_queue(seq_, queue_, nullptr);
  // The start request sits in the output buffer until drained; the queue's clock must run before
  // it is read below.
  snd_seq_drain_output(seq_);
  snd_seq_queue_status_t* status = nullptr;
  snd_seq_queue_status_alloca(&status);
  if (snd_seq_get_queue_status(seq_, queue_, status) < 0) return false;
  // Host time minus queue time, later subtracted from stamps. If the host clock reads 5,000,000
  // when the queue reads 200, the offset is 4,999,800.
  queueOffset_ = static_cast<int64_t>(getHostTimeMicroseconds()) -
                 realTimeMicroseconds(snd_seq_queue_status_get_real_time(status));
  // Started last: the loop needs the wake pipe, and a failure above leaves no thread for the
  // destructor to join.
  receiver_ = std::thread([this] { receiveLoop(); });
  return true;
}

// The byte in the pipe ends the receiver's poll, and the join comes before anything the thread
// uses is freed. The thread cannot join itself, so a handler must not drop the last reference to
// the system. The checks allow for a start that failed halfway.
AlsaMidiSystem::~AlsaMidiSystem() {
  if (receiver_.joinable()) {
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = write(wakePipe_[1], &wake, 1);
    receiver_.join();
  }
  if (queue_ >= 0) snd_seq_free_queue(seq_, queue_);
  if (encoder_ != nullptr) snd_midi_event_free(encoder_);
  snd_seq_close(seq_);
  for (int fd : wakePipe_) {
    if (fd >= 0) close(fd);
  }
}

std::vector<uint32_t> AlsaMidiSystem::sources() {
  return listPorts(SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ);
}

std::vector<uint32_t> AlsaMidiSystem::destinations() {
  return listPorts(SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
}

std::vector<uint32_t> AlsaMidiSystem::listPorts(unsigned int capabilities) {
  std::vector<uint32_t> handles;
  snd_seq_client_info_t* clientInfo = nullptr;
  snd_seq_port_info_t* portInfo = nullptr;
  snd_seq_client_info_alloca(&clientInfo);
  snd_seq_port_info_alloca(&portInfo);
  std::lock_guard lock(lock_);
  // -1 makes the query begin with the first client; the port query below does the same for each
  // client.
  snd_seq_client_info_set_client(clientInfo, -1);
  while (snd_seq_query_next_client(seq_, clientInfo) >= 0) {
    const int client = snd_seq_client_info_get_client(clientInfo);
    if (client == SND_SEQ_CLIENT_SYSTEM || client == client_) continue;
    snd_seq_port_info_set_client(portInfo, client);
    snd_seq_port_info_set_port(portInfo, -1);
    while (snd_seq_query_next_port(seq_, portInfo) >= 0) {
      const unsigned int caps = snd_seq_port_info_get_capability(portInfo);
      // Both the access right and the subscription right must be present, and ports marked as not
      // for export are left out.
      if ((caps & capabilities) == capabilities && (caps & SND_SEQ_PORT_CAP_NO_EXPORT) == 0) {
        handles.push_back(handleOf(client, snd_seq_port_info_get_port(portInfo)));
      }
    }
  }
  return handles;
}

bool AlsaMidiSystem::endpointExists(uint32_t endpoint) {
  if (!isHandle(endpoint)) return false;
  snd_seq_port_info_t* info = nullptr;
  snd_seq_port_info_alloca(&info);
  std::lock_guard lock(lock_);
  return snd_seq_get_any_port_info(seq_, clientOf(endpoint), portOf(endpoint), info) == 0;
}

QString AlsaMidiSystem::endpointName(uint32_t endpoint) {
  if (!isHandle(endpoint)) return {};
  snd_seq_port_info_t* info = nullptr;
  snd_seq_port_info_alloca(&info);
  std::lock_guard lock(lock_);
  if (snd_seq_get_any_port_info(seq_, clientOf(endpoint), portOf(endpoint), info) != 0) return {};
  return QString::fromUtf8(snd_seq_port_info_get_name(info));
}

uint32_t AlsaMidiSystem::createPort(const QString& name, unsigned int capabilities) {
  std::lock_guard lock(lock_);
  const int port =
      snd_seq_create_simple_port(seq_, name.toUtf8().constData(), capabilities,
                                 SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  return port < 0 ? 0 : handleOf(client_, port);
}

// Our own connections need no subscription rights on our side, so the two ports stay
// out of other programs' lists.
uint32_t AlsaMidiSystem::createInputPort(const QString& name) {
  return createPort(name, SND_SEQ_PORT_CAP_WRITE);
}

uint32_t AlsaMidiSystem::createOutputPort(const QString& name) {
  return createPort(name, SND_SEQ_PORT_CAP_READ);
}

void AlsaMidiSystem::disposePort(uint32_t port) {
  if (!isHandle(port)) return;
  std::lock_guard lock(lock_);
  // The port number may be given out again, and a handler left behind would then answer for the
  // new port.
  std::erase_if(connections_, [&](const auto& entry) { return entry.first.first == portOf(port); });
  snd_seq_delete_simple_port(seq_, portOf(port));
}

uint32_t AlsaMidiSystem::createVirtualDestination(const QString& name, MidiPacketHandler handler) {
  const uint32_t endpoint = createPort(name, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
  if (endpoint != 0) {
    // createPort takes and releases lock_ itself, so the handler is stored under a lock of its
    // own.
    std::lock_guard lock(lock_);
    virtualDestinations_[portOf(endpoint)] = std::move(handler);
  }
  return endpoint;
}

uint32_t AlsaMidiSystem::createVirtualSource(const QString& name) {
  return createPort(name, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ);
}

void AlsaMidiSystem::disposeEndpoint(uint32_t endpoint) {
  // Deletion goes by port number alone, so a handle of another client would hit our own port of
  // the same number.
  if (!isHandle(endpoint) || clientOf(endpoint) != client_) return;
  std::lock_guard lock(lock_);
  virtualDestinations_.erase(portOf(endpoint));
  snd_seq_delete_simple_port(seq_, portOf(endpoint));
}

bool AlsaMidiSystem::connectSource(uint32_t port, uint32_t source, MidiPacketHandler handler) {
  if (!isHandle(port) || !isHandle(source)) return false;
  std::lock_guard lock(lock_);
  const int r = snd_seq_connect_from(seq_, portOf(port), clientOf(source), portOf(source));
  // EBUSY means the subscription already exists; the new handler then replaces the old one. It is
  // stored under the same lock, so the receiver cannot read an event of this connection before its
  // handler is there.
  if (r < 0 && r != -EBUSY) return false;
  connections_[{portOf(port), source}] = std::move(handler);
  return true;
}

bool AlsaMidiSystem::disconnectSource(uint32_t port, uint32_t source) {
  if (!isHandle(port) || !isHandle(source)) return false;
  std::lock_guard lock(lock_);
  // The handler goes even when the unsubscribe fails, for example because the source has vanished.
  connections_.erase({portOf(port), source});
  return snd_seq_disconnect_from(seq_, portOf(port), clientOf(source), portOf(source)) >= 0;
}

bool AlsaMidiSystem::send(uint32_t port, uint32_t destination, const uint8_t* bytes, int length,
                          uint64_t microseconds) {
  if (!isHandle(port) || !isHandle(destination)) return false;
  std::lock_guard lock(lock_);
  return output(portOf(port), clientOf(destination), portOf(destination), bytes, length,
                microseconds);
}

bool AlsaMidiSystem::publish(uint32_t virtualSource, const uint8_t* bytes, int length,
                             uint64_t microseconds) {
  if (!isHandle(virtualSource) || clientOf(virtualSource) != client_) return false;
  std::lock_guard lock(lock_);
  // Client -1 tells output to address the port's subscribers instead of one destination.
  return output(portOf(virtualSource), -1, 0, bytes, length, microseconds);
}

// Call with lock_ held, as it uses the shared sequencer and encoder. An empty message counts as
// sent.
bool AlsaMidiSystem::output(int ourPort, int client, int port, const uint8_t* bytes, int length,
                            uint64_t microseconds) {
  if (length <= 0) return true;
  if (bytes == nullptr) return false;
  const auto address = [&](snd_seq_event_t& event) {
    snd_seq_ev_set_source(&event, ourPort);
    if (client < 0) {
      snd_seq_ev_set_subs(&event);
    } else {
      snd_seq_ev_set_dest(&event, client, port);
    }
    // Stamp 0 and stamps already past bypass the queue and are delivered directly.
    if (microseconds <= getHostTimeMicroseconds()) {
      snd_seq_ev_set_direct(&event);
      return;
    }
    // With an offset of 4,999,800 a stamp of 5,010,000 becomes queue time 10,200, that is 0 s and
    // 10,200,000 ns.
    const int64_t queueTime = static_cast<int64_t>(microseconds) - queueOffset_;
    snd_seq_real_time_t time{static_cast<unsigned int>(queueTime / 1000000),
                             static_cast<unsigned int>(queueTime % 1000000) * 1000};
    snd_seq_ev_schedule_real(&event, queue_, 0, &time);
  };
  snd_seq_event_t event;
  // A buffer that starts with F0 goes out whole as one variable-length event, so its length is not
  // bound by the encoder's buffer.
  if (bytes[0] == 0xF0) {
    snd_seq_ev_clear(&event);
    snd_seq_ev_set_sysex(&event, static_cast<unsigned int>(length), const_cast<uint8_t*>(bytes));
    address(event);
    return snd_seq_event_output_direct(seq_, &event) >= 0;
  }
  // Drops a partial message or running status left by an earlier call.
  snd_midi_event_reset_encode(encoder_);
  bool sent = true;
  for (int offset = 0; offset < length;) {
    snd_seq_ev_clear(&event);
    // The encoder takes bytes up to the end of one message: 90 3C 64 80 3C 00 gives two events,
    // with offset going 0, 3, 6.
    const long used = snd_midi_event_encode(encoder_, bytes + offset, length - offset, &event);
    if (used <= 0) return false;
    offset += static_cast<int>(used);
    if (event.type == SND_SEQ_EVENT_NONE) continue;
    address(event);
    // The output call stands before the && so that later events are still sent after one has
    // failed; a single failure makes the answer false.
    sent = snd_seq_event_output_direct(seq_, &event) >= 0 && sent;
  }
  return sent;
}

bool AlsaMidiSystem::flushOutput(uint32_t destination) {
  if (!isHandle(destination)) return false;
  snd_seq_remove_events_t* remove = nullptr;
  snd_seq_remove_events_alloca(&remove);
  // Stamped sends to a virtual source wait in the queue addressed to its subscribers.
  snd_seq_addr_t address{};
  if (clientOf(destination) == client_) {
    address.client = SND_SEQ_ADDRESS_SUBSCRIBERS;
  } else {
    address.client = static_cast<unsigned char>(clientOf(destination));
    address.port = static_cast<unsigned char>(portOf(destination));
  }
  snd_seq_remove_events_set_condition(remove, SND_SEQ_REMOVE_OUTPUT | SND_SEQ_REMOVE_DEST);
  snd_seq_remove_events_set_dest(remove, &address);
  std::lock_guard lock(lock_);
  return snd_seq_remove_events(seq_, remove) >= 0;
}

// Call with lock_ held. A virtual destination accepts any sender; other ports need a connection
// from that very source. The answer is a copy, so it stays callable after lock_ is released even
// if its entry is erased meanwhile.
MidiPacketHandler AlsaMidiSystem::handlerFor(int ourPort, int client, int port) {
  if (auto found = virtualDestinations_.find(ourPort); found != virtualDestinations_.end()) {
    return found->second;
  }
  if (auto found = connections_.find({ourPort, handleOf(client, port)});
      found != connections_.end()) {
    return found->second;
  }
  return {};
}

void AlsaMidiSystem::receiveLoop() {
  snd_midi_event_t* decoder = nullptr;
  if (snd_midi_event_new(kDecodeBytes, &decoder) < 0) return;
  // Every message keeps its own status byte: the parser above has no running status.
  snd_midi_event_no_status(decoder, 1);
  std::vector<pollfd> fds;
  {
    std::lock_guard lock(lock_);
    // One slot more than ALSA needs, for the read end of the wake pipe.
    fds.resize(static_cast<size_t>(snd_seq_poll_descriptors_count(seq_, POLLIN)) + 1);
    snd_seq_poll_descriptors(seq_, fds.data(), static_cast<unsigned int>(fds.size() - 1), POLLIN);
  }
  fds.back() = pollfd{wakePipe_[0], POLLIN, 0};
  std::vector<uint8_t> bytes;
  uint8_t decoded[kDecodeBytes];
  for (;;) {
    // A signal may interrupt the wait; the loop then just finds no input and polls again.
    if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
    if (fds.back().revents != 0) break;
    for (;;) {
      MidiPacketHandler handler;
      {
        std::lock_guard lock(lock_);
        snd_seq_event_t* event = nullptr;
        const int r = snd_seq_event_input(seq_, &event);
        if (r == -ENOSPC) continue;  // the input overran; what is left is still readable
        // Leaves the inner loop when the input is empty and goes back to poll.
        if (r < 0 || event == nullptr) break;
        handler = handlerFor(event->dest.port, event->source.client, event->source.port);
        if (!handler) continue;
        if (event->type == SND_SEQ_EVENT_SYSEX) {
          const auto* data = static_cast<const uint8_t*>(event->data.ext.ptr);
          // The event's data lies in the sequencer's input buffer, which the next read may
          // overwrite, so it is copied before lock_ is released.
          bytes.assign(data, data + event->data.ext.len);
        } else {
          const long length = snd_midi_event_decode(decoder, decoded, sizeof decoded, event);
          // Events with no MIDI byte form are skipped.
          if (length <= 0) continue;
          bytes.assign(decoded, decoded + length);
        }
      }
      // Stamped with the host clock on arrival. The packet points into bytes, which the next event
      // reuses, so a handler must copy what it wants to keep.
      const MidiPacket packet{getHostTimeMicroseconds(), bytes.data(),
                              static_cast<int>(bytes.size())};
      // Called without lock_, so a handler may itself send or change connections.
      handler(std::span<const MidiPacket>(&packet, 1));
    }
  }
  snd_midi_event_free(decoder);
}

}  // namespace Meridel
