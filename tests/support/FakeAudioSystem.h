#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "app/device/AudioSystem.h"

namespace testsupport {

// An audio service in memory. Devices are what the test adds; a started I/O procedure runs
// only when the test pumps a cycle, on the pumping thread. stopIO waits for a cycle in
// progress, as a real service does.
class FakeAudioSystem : public Meridel::AudioSystem {
 public:
  struct Device {
    QString name;
    bool linearFloatPacked = true;
    std::vector<int> bufferChannels{2};
    double minFrames = 16;
    double maxFrames = 4096;
    std::vector<double> sampleRates{44100};
    int bufferFrames = 512;
    double sampleRate = 44100;
    bool failProperties = false;
    bool failSetRate = false;
  };
  struct Cycle {
    int status = 0;
    bool ran = false;                         // false: no procedure was running
    std::vector<std::vector<float>> buffers;  // interleaved, one per output buffer
  };

  uint32_t addDevice(Device device);
  void clear();
  void setListingFails(bool fails);
  Device device(uint32_t deviceId);
  bool isRunning(uint32_t deviceId);

  // One I/O cycle with buffers sized by the device's frame size and channels.
  Cycle pumpCycle(uint32_t deviceId);

  bool deviceIds(std::vector<uint32_t>& ids) override;
  bool deviceProperties(uint32_t deviceId, Meridel::AudioDeviceProperties& properties) override;
  bool bufferFrameSize(uint32_t deviceId, int& frames) override;
  bool setBufferFrameSize(uint32_t deviceId, int frames) override;
  bool nominalSampleRate(uint32_t deviceId, double& rate) override;
  bool setNominalSampleRate(uint32_t deviceId, double rate) override;
  uint64_t createIOProc(uint32_t deviceId, Meridel::AudioIOProc proc) override;
  bool startIO(uint32_t deviceId, uint64_t procId) override;
  bool stopIO(uint32_t deviceId, uint64_t procId) override;
  bool destroyIOProc(uint32_t deviceId, uint64_t procId) override;

 private:
  struct Proc {
    uint32_t deviceId;
    Meridel::AudioIOProc proc;
    bool running = false;
  };

  std::mutex lock_;
  std::mutex cycleLock_;  // held for a whole pumped cycle
  uint32_t nextDeviceId_ = 1;
  uint64_t nextProcId_ = 1;
  bool listingFails_ = false;
  std::map<uint32_t, Device> devices_;
  std::map<uint64_t, Proc> procs_;
};

}  // namespace testsupport
