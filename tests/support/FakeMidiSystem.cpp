/*
 * Holds ports, sources, destinations and virtual endpoints in one handle space, told apart by
 * their kind. Incoming packets go from the inject calls through deliver to the registered
 * handlers; outgoing ones go from send and publish through record into a list that tests read or
 * wait on. One mutex guards the state, and it is released before handlers and the send listener
 * run, so they can call back in.
 */
#include "tests/support/FakeMidiSystem.h"

namespace testsupport {

uint32_t FakeMidiSystem::add(const QString& name, Kind kind, Meridel::MidiPacketHandler handler) {
  std::lock_guard lock(lock_);
  // The counter only goes up, and clear leaves it alone, so a handle that was removed is not given
  // out again.
  const uint32_t handle = nextHandle_++;
  endpoints_[handle] = Endpoint{name, kind, std::move(handler)};
  return handle;
}

uint32_t FakeMidiSystem::addSource(const QString& name) {
  return add(name, Kind::kSource);
}

uint32_t FakeMidiSystem::addDestination(const QString& name) {
  return add(name, Kind::kDestination);
}

void FakeMidiSystem::removeEndpoint(uint32_t endpoint) {
  std::lock_guard lock(lock_);
  endpoints_.erase(endpoint);
}

void FakeMidiSystem::clear() {
  std::lock_guard lock(lock_);
  // Ports and virtual endpoints stay, because the code that created them may still hold their
  // handles; what the test added goes.
  std::erase_if(endpoints_, [](const auto& entry) {
    return entry.second.kind == Kind::kSource || entry.second.kind == Kind::kDestination;
  });
  connections_.clear();
  sent_.clear();
  flushes_.clear();
  connects_ = 0;
  failures_ = {};
  arrivalClock_ = nullptr;
  sendListener_ = nullptr;
}

void FakeMidiSystem::setFailures(Failures failures) {
  std::lock_guard lock(lock_);
  failures_ = failures;
}

void FakeMidiSystem::setArrivalClock(std::function<uint64_t()> clock) {
  std::lock_guard lock(lock_);
  arrivalClock_ = std::move(clock);
}

void FakeMidiSystem::setSendListener(SendListener listener) {
  std::lock_guard lock(lock_);
  sendListener_ = std::move(listener);
}

int FakeMidiSystem::deliver(const std::vector<Meridel::MidiPacketHandler>& handlers,
                            const std::vector<Packet>& packets) {
  std::vector<Meridel::MidiPacket> list;
  for (const Packet& packet : packets) {
    list.push_back(
        {packet.microseconds, packet.bytes.data(), static_cast<int>(packet.bytes.size())});
  }
  // Each handler gets the whole packet list in one call on the injecting thread. The count
  // returned is the number of handlers called, so 0 tells a test that nobody was listening.
  for (const auto& handler : handlers) handler(list);
  return static_cast<int>(handlers.size());
}

int FakeMidiSystem::inject(uint32_t source, const std::vector<Packet>& packets) {
  std::vector<Meridel::MidiPacketHandler> handlers;
  {
    std::lock_guard lock(lock_);
    // The key is the pair of port and source, so a source connected to two ports has two handlers,
    // and inject returns 2.
    for (const auto& [key, handler] : connections_) {
      // Copied so that the lock can go before the calls; a handler disconnected after this point
      // still gets these packets.
      if (key.second == source) handlers.push_back(handler);
    }
  }
  return deliver(handlers, packets);
}

int FakeMidiSystem::injectToVirtualDestination(const QString& name,
                                               const std::vector<Packet>& packets) {
  std::vector<Meridel::MidiPacketHandler> handlers;
  {
    std::lock_guard lock(lock_);
    for (const auto& [handle, endpoint] : endpoints_) {
      // Names need not be unique: every virtual destination with this name receives the packets.
      if (endpoint.kind == Kind::kVirtualDestination && endpoint.name == name) {
        handlers.push_back(endpoint.handler);
      }
    }
  }
  return deliver(handlers, packets);
}

std::vector<FakeMidiSystem::Sent> FakeMidiSystem::sent() {
  std::lock_guard lock(lock_);
  return sent_;
}

bool FakeMidiSystem::waitForSends(size_t count, std::chrono::milliseconds deadline) {
  std::unique_lock lock(lock_);
  // Counts what was sent since the last clear, not since this call: with 3 sends recorded, waiting
  // for 3 returns at once. The condition is checked under the lock, so a send just before the wait
  // is not missed.
  return sentSignal_.wait_for(lock, deadline, [&] { return sent_.size() >= count; });
}

uint32_t FakeMidiSystem::virtualEndpointNamed(const QString& name) {
  std::lock_guard lock(lock_);
  for (const auto& [handle, endpoint] : endpoints_) {
    if ((endpoint.kind == Kind::kVirtualSource || endpoint.kind == Kind::kVirtualDestination) &&
        endpoint.name == name) {
      return handle;
    }
  }
  // Stands for no match; sources and destinations added by the test are not searched.
  return 0;
}

int FakeMidiSystem::connectionCount() {
  std::lock_guard lock(lock_);
  return static_cast<int>(connections_.size());
}

int FakeMidiSystem::connectCount() {
  std::lock_guard lock(lock_);
  // Counts successful connects since the last clear and does not drop on a disconnect. Connecting,
  // disconnecting and connecting again gives 2 here but 1 in connectionCount.
  return connects_;
}

int FakeMidiSystem::flushCount(uint32_t endpoint) {
  std::lock_guard lock(lock_);
  // An endpoint that was not flushed gets a zero entry here, so it reads as 0.
  return flushes_[endpoint];
}

std::vector<uint32_t> FakeMidiSystem::listed(Kind kind) {
  std::lock_guard lock(lock_);
  std::vector<uint32_t> handles;
  for (const auto& [handle, endpoint] : endpoints_) {
    if (endpoint.kind == kind) handles.push_back(handle);
  }
  return handles;
}

std::vector<uint32_t> FakeMidiSystem::sources() {
  return listed(Kind::kSource);
}

std::vector<uint32_t> FakeMidiSystem::destinations() {
  return listed(Kind::kDestination);
}

bool FakeMidiSystem::endpointExists(uint32_t endpoint) {
  std::lock_guard lock(lock_);
  return endpoints_.count(endpoint) != 0;
}

QString FakeMidiSystem::endpointName(uint32_t endpoint) {
  std::lock_guard lock(lock_);
  auto found = endpoints_.find(endpoint);
  return found == endpoints_.end() ? QString() : found->second.name;
}

uint32_t FakeMidiSystem::createInputPort(const QString& name) {
  // Ports have a kind of their own, so they share the handles but show up in neither sources nor
  // destinations.
  return add(name, Kind::kPort);
}

uint32_t FakeMidiSystem::createOutputPort(const QString& name) {
  return add(name, Kind::kPort);
}

void FakeMidiSystem::disposePort(uint32_t port) {
  removeEndpoint(port);
}

uint32_t FakeMidiSystem::createVirtualDestination(const QString& name,
                                                  Meridel::MidiPacketHandler handler) {
  return add(name, Kind::kVirtualDestination, std::move(handler));
}

uint32_t FakeMidiSystem::createVirtualSource(const QString& name) {
  return add(name, Kind::kVirtualSource);
}

void FakeMidiSystem::disposeEndpoint(uint32_t endpoint) {
  removeEndpoint(endpoint);
}

bool FakeMidiSystem::connectSource(uint32_t port, uint32_t source,
                                   Meridel::MidiPacketHandler handler) {
  std::lock_guard lock(lock_);
  // The source must be present, while the port handle is not looked up.
  if (failures_.connect || endpoints_.count(source) == 0) return false;
  // Connecting the same pair again replaces its handler and counts as another connect, but the
  // number of connections stays the same.
  connections_[{port, source}] = std::move(handler);
  ++connects_;
  return true;
}

bool FakeMidiSystem::disconnectSource(uint32_t port, uint32_t source) {
  std::lock_guard lock(lock_);
  if (failures_.disconnect) return false;
  // False as well when the pair was not connected.
  return connections_.erase({port, source}) == 1;
}

bool FakeMidiSystem::record(uint32_t port, uint32_t endpoint, const uint8_t* bytes, int length,
                            uint64_t microseconds) {
  SendListener listener;
  {
    std::lock_guard lock(lock_);
    // A refused send leaves no record, wakes no waiter and does not reach the listener.
    if (failures_.send || endpoints_.count(endpoint) == 0) return false;
    // The clock runs under the lock, so it must not call back into this object. Without a clock
    // the arrival time is 0.
    const uint64_t arrivedAt = arrivalClock_ ? arrivalClock_() : 0;
    sent_.push_back(
        Sent{port, endpoint, std::vector<uint8_t>(bytes, bytes + length), microseconds, arrivedAt});
    // Works on a copy, so the listener can be replaced or cleared while it runs.
    listener = sendListener_;
  }
  // The entry is already in the list, so a woken waitForSends counts it.
  sentSignal_.notify_all();
  if (listener) listener(endpoint, std::vector<uint8_t>(bytes, bytes + length));
  return true;
}

bool FakeMidiSystem::send(uint32_t port, uint32_t destination, const uint8_t* bytes, int length,
                          uint64_t microseconds) {
  return record(port, destination, bytes, length, microseconds);
}

bool FakeMidiSystem::publish(uint32_t virtualSource, const uint8_t* bytes, int length,
                             uint64_t microseconds) {
  // Published data goes through no output port, so its record carries port 0.
  return record(0, virtualSource, bytes, length, microseconds);
}

bool FakeMidiSystem::flushOutput(uint32_t destination) {
  std::lock_guard lock(lock_);
  // Counted before the check, so a flush of an unknown destination raises its count and still
  // returns false.
  ++flushes_[destination];
  return endpoints_.count(destination) != 0;
}

}  // namespace testsupport
