#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "app/device/AudioSystem.h"

namespace Meridel {

// Audio output over ALSA PCM. The devices are the playback PCMs that alsa-lib's
// configuration names (its "null" PCM needs no sound card); each is opened through the
// plug layer as interleaved stereo FLOAT_LE, so every device offers 44100 Hz. A writer
// thread calls the I/O procedure once per period and writes what it renders.
class AlsaAudioSystem : public AudioSystem {
 public:
  AlsaAudioSystem();
  ~AlsaAudioSystem() override;

  bool deviceIds(std::vector<uint32_t>& ids) override;
  bool deviceProperties(uint32_t deviceId, AudioDeviceProperties& properties) override;
  bool bufferFrameSize(uint32_t deviceId, int& frames) override;
  bool setBufferFrameSize(uint32_t deviceId, int frames) override;
  bool nominalSampleRate(uint32_t deviceId, double& rate) override;
  bool setNominalSampleRate(uint32_t deviceId, double rate) override;
  uint64_t createIOProc(uint32_t deviceId, AudioIOProc proc) override;
  bool startIO(uint32_t deviceId, uint64_t procId) override;
  bool stopIO(uint32_t deviceId, uint64_t procId) override;
  bool destroyIOProc(uint32_t deviceId, uint64_t procId) override;

 private:
  struct Device {
    QString name;
    int bufferFrames = 1024;
    double sampleRate = 44100;
  };
  class Stream;

  // Ids are positions + 1 in devices_, which only grows, so an id keeps its name.
  Device* findDevice(uint32_t deviceId);

  std::mutex lock_;
  std::vector<Device> devices_;
  std::map<uint64_t, std::unique_ptr<Stream>> streams_;
  uint64_t nextProcId_ = 1;
};

}  // namespace Meridel
