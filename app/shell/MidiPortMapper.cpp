/*
 * Keeps the opened MIDI inputs in step with the slots and hands incoming messages to the slots
 * that name the sending device. reset sizes the slots and has to come before apply, which accepts
 * only a request of that size, opens and closes devices by comparing it with the published map,
 * and then publishes the request as the new map. Readers take a map through current and pass it to
 * the dispatch functions, so a change made during a dispatch does not disturb it.
 */
#include "app/shell/MidiPortMapper.h"

#include <algorithm>

#include "app/shell/SmfPlayerDevices.h"

MidiPortMapper g_midiPortMapper;

namespace {

constexpr int kNone = -1;
constexpr int kNoInputDevice = -2;
// A slot naming a device the results were not sized for: nothing was made for it.
constexpr int kNotMade = 2;

}  // namespace

std::shared_ptr<const MidiPortMapper::Map> MidiPortMapper::current() const {
  // The lock covers just the copying of the pointer; the reader then shares ownership, so a map
  // replaced meanwhile lives until its last reader lets go.
  std::lock_guard lock(publishLock_);
  return current_;
}

void MidiPortMapper::publish(Map map) {
  auto copy = std::make_shared<const Map>(std::move(map));
  std::lock_guard lock(publishLock_);
  current_ = std::move(copy);
}

int MidiPortMapper::reset(int slotTotal) {
  const size_t count = static_cast<size_t>(std::max(slotTotal, 0));
  publish(Map(count, kNone));
  requested_.assign(count, kNone);
  slotResults_.assign(count, 0);
  return resetDeviceResults();
}

int MidiPortMapper::resetDeviceResults() {
  deviceResults_.assign(static_cast<size_t>(std::max(SmfPlayer_getMidiDeviceCount(0), 0)), 0);
  return 0;
}

int MidiPortMapper::apply(std::vector<int>& requested) {
  const std::shared_ptr<const Map> before = current();
  if (requested.size() != before->size()) {
    // Refused: the caller sees the last results as far as both lists go.
    std::copy_n(slotResults_.begin(), std::min(slotResults_.size(), requested.size()),
                requested.begin());
    reopenAll_ = false;
    return 1;
  }
  requested_ = requested;
  const int devices = SmfPlayer_getMidiDeviceCount(0);
  int answer = 0;
  // Compares by device, not by slot: going from {0, -1} to {1, 1} closes device 0 and opens device
  // 1 once, while {0, -1} to {-1, 0} touches no device unless reopenAll_ is set.
  for (int i = 0; i < devices; ++i) {
    const auto inUse = std::count(before->begin(), before->end(), i);
    const auto asked = std::count(requested_.begin(), requested_.end(), i);
    int code = 0;
    if (asked > 0 && (reopenAll_ || inUse == 0)) {
      code = SmfPlayer_openMidiDevice(0, i);
    } else if (asked == 0 && inUse > 0) {
      code = SmfPlayer_closeMidiDevice(0, i);
    }
    if (static_cast<size_t>(i) < deviceResults_.size()) {
      deviceResults_[static_cast<size_t>(i)] = code;
    } else {
      code = 1;  // the list grew since the results were sized
    }
    if (code != 0) answer = 1;
  }
  for (size_t s = 0; s < requested_.size(); ++s) {
    const int device = requested_[s];
    if (device < 0) {
      slotResults_[s] = 0;
    } else if (devices == 0) {
      slotResults_[s] = kNoInputDevice;
      answer = 1;
    } else if (device < devices && static_cast<size_t>(device) < deviceResults_.size()) {
      slotResults_[s] = deviceResults_[static_cast<size_t>(device)];
    } else {
      slotResults_[s] = kNotMade;
      answer = 1;
    }
  }
  // Published after the devices were opened and closed, and also when some of them failed: the map
  // holds what was asked for, and the results are kept apart from it.
  publish(requested_);
  requested = slotResults_;
  reopenAll_ = false;
  return answer;
}

int MidiPortMapper::setPortDevices(int count, int* devices) {
  if (count < 0 || (count > 0 && devices == nullptr)) return 1;
  std::vector<int> request(devices, devices + count);
  const int answer = apply(request);
  std::copy_n(request.begin(), std::min(request.size(), static_cast<size_t>(count)), devices);
  return answer;
}

int MidiPortMapper::getPortDevices(int count, int* devices) const {
  const std::shared_ptr<const Map> map = current();
  if (count <= 0 || devices == nullptr) return 0;
  // With fewer slots than count, the rest of the caller's array stays as it was.
  std::copy_n(map->begin(), std::min(map->size(), static_cast<size_t>(count)), devices);
  return 0;
}

void MidiPortMapper::dispatchShortMessage(const Map& map, ShortCallback callback, int device,
                                          int status, int data1, int data2, uint64_t microseconds) {
  // Two slots on one device mean two calls. The device has to be a real index, since -1 would
  // match the empty slots.
  for (size_t s = 0; s < map.size(); ++s) {
    if (map[s] == device) callback(static_cast<int>(s), status, data1, data2, microseconds);
  }
}

void MidiPortMapper::dispatchLongMessage(const Map& map, LongCallback callback, int device,
                                         const uint8_t* data, int length, uint64_t microseconds) {
  for (size_t s = 0; s < map.size(); ++s) {
    if (map[s] == device) callback(static_cast<int>(s), data, length, microseconds);
  }
}
