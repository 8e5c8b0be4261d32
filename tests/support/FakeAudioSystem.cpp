/*
 * Keeps devices and I/O procedures in two maps and runs a started procedure on the thread that
 * calls pumpCycle. A test adds a device, the code under test creates and starts a procedure on it,
 * and the test then pumps cycles. lock_ guards the data and is held briefly, while cycleLock_
 * spans a whole cycle and is taken first where both are needed. The overridden calls answer an
 * unknown id with false or 0.
 */
#include "tests/support/FakeAudioSystem.h"

namespace testsupport {

uint32_t FakeAudioSystem::addDevice(Device device) {
  std::lock_guard lock(lock_);
  // The counter is not reset by clear, so an id kept from before does not name a device added
  // later.
  devices_[nextDeviceId_] = std::move(device);
  return nextDeviceId_++;
}

void FakeAudioSystem::clear() {
  std::lock_guard lock(lock_);
  // Procedures stay in their map, but pumpCycle runs none whose device is gone.
  devices_.clear();
  listingFails_ = false;
}

void FakeAudioSystem::setListingFails(bool fails) {
  std::lock_guard lock(lock_);
  listingFails_ = fails;
}

FakeAudioSystem::Device FakeAudioSystem::device(uint32_t deviceId) {
  std::lock_guard lock(lock_);
  // Returns a copy, so later changes do not show in it; an unknown id throws std::out_of_range.
  return devices_.at(deviceId);
}

bool FakeAudioSystem::isRunning(uint32_t deviceId) {
  std::lock_guard lock(lock_);
  for (const auto& [id, proc] : procs_) {
    if (proc.deviceId == deviceId && proc.running) return true;
  }
  return false;
}

FakeAudioSystem::Cycle FakeAudioSystem::pumpCycle(uint32_t deviceId) {
  // Taken before lock_, as in stopIO and destroyIOProc; the opposite order could deadlock. The
  // callback runs under it and must not call those two on the same thread, since the mutex is not
  // recursive.
  std::lock_guard cycle(cycleLock_);
  Meridel::AudioIOProc proc;
  std::vector<int> channels;
  int frames = 0;
  Cycle result;
  {
    // The procedure and the buffer layout are copied here and lock_ is released before the
    // callback, which can then query the device without deadlock.
    std::lock_guard lock(lock_);
    for (const auto& [id, entry] : procs_) {
      // With several procedures running on the device, the one with the highest id is used.
      if (entry.deviceId == deviceId && entry.running) proc = entry.proc;
    }
    auto found = devices_.find(deviceId);
    if (!proc || found == devices_.end()) return result;
    channels = found->second.bufferChannels;
    frames = found->second.bufferFrames;
  }
  // Filled with a marker value, so a sample the device forgot to write shows.
  std::vector<Meridel::AudioBuffer> buffers;
  result.buffers.reserve(channels.size());
  for (int count : channels) {
    // Channels are interleaved in one block: 2 channels of 512 frames make 1024 samples, passed on
    // as 4096 bytes.
    auto& samples = result.buffers.emplace_back(static_cast<size_t>(count * frames), -9.0f);
    buffers.push_back({count, static_cast<int>(samples.size() * sizeof(float)), samples.data()});
  }
  result.ran = true;
  result.status = proc(deviceId, buffers);
  return result;
}

bool FakeAudioSystem::deviceIds(std::vector<uint32_t>& ids) {
  std::lock_guard lock(lock_);
  if (listingFails_) return false;
  ids.clear();
  for (const auto& [id, device] : devices_) ids.push_back(id);
  return true;
}

bool FakeAudioSystem::deviceProperties(uint32_t deviceId,
                                       Meridel::AudioDeviceProperties& properties) {
  std::lock_guard lock(lock_);
  auto found = devices_.find(deviceId);
  // A caller cannot tell a device set to fail from one that is gone, and the output is left
  // untouched in both cases.
  if (found == devices_.end() || found->second.failProperties) return false;
  const Device& device = found->second;
  properties = {device.name,      device.linearFloatPacked, device.bufferChannels,
                device.minFrames, device.maxFrames,         device.sampleRates};
  return true;
}

bool FakeAudioSystem::bufferFrameSize(uint32_t deviceId, int& frames) {
  std::lock_guard lock(lock_);
  auto found = devices_.find(deviceId);
  if (found == devices_.end()) return false;
  frames = found->second.bufferFrames;
  return true;
}

bool FakeAudioSystem::setBufferFrameSize(uint32_t deviceId, int frames) {
  std::lock_guard lock(lock_);
  auto found = devices_.find(deviceId);
  if (found == devices_.end()) return false;
  // The next pumped cycle sizes its buffers by this value.
  found->second.bufferFrames = frames;
  return true;
}

bool FakeAudioSystem::nominalSampleRate(uint32_t deviceId, double& rate) {
  std::lock_guard lock(lock_);
  auto found = devices_.find(deviceId);
  if (found == devices_.end()) return false;
  rate = found->second.sampleRate;
  return true;
}

bool FakeAudioSystem::setNominalSampleRate(uint32_t deviceId, double rate) {
  std::lock_guard lock(lock_);
  auto found = devices_.find(deviceId);
  if (found == devices_.end() || found->second.failSetRate) return false;
  found->second.sampleRate = rate;
  return true;
}

uint64_t FakeAudioSystem::createIOProc(uint32_t deviceId, Meridel::AudioIOProc proc) {
  std::lock_guard lock(lock_);
  // Procedure ids start at 1, so 0 can stand for failure.
  if (devices_.count(deviceId) == 0) return 0;
  procs_[nextProcId_] = Proc{deviceId, std::move(proc)};
  return nextProcId_++;
}

bool FakeAudioSystem::startIO(uint32_t deviceId, uint64_t procId) {
  std::lock_guard lock(lock_);
  auto found = procs_.find(procId);
  // A procedure answers only to the device it was created on; a mismatch changes nothing.
  if (found == procs_.end() || found->second.deviceId != deviceId) return false;
  found->second.running = true;
  return true;
}

bool FakeAudioSystem::stopIO(uint32_t deviceId, uint64_t procId) {
  // Once this is held no callback is running, and the next cycle sees the cleared flag.
  std::lock_guard cycle(cycleLock_);
  std::lock_guard lock(lock_);
  auto found = procs_.find(procId);
  if (found == procs_.end() || found->second.deviceId != deviceId) return false;
  found->second.running = false;
  return true;
}

bool FakeAudioSystem::destroyIOProc(uint32_t deviceId, uint64_t procId) {
  // Waits for the running callback too, so the caller can free what the callback uses after this
  // returns.
  std::lock_guard cycle(cycleLock_);
  std::lock_guard lock(lock_);
  auto found = procs_.find(procId);
  if (found == procs_.end() || found->second.deviceId != deviceId) return false;
  procs_.erase(found);
  return true;
}

}  // namespace testsupport
