#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace Meridel {

// One output buffer of a cycle: `channels` interleaved float channels, byteSize bytes.
struct AudioBuffer {
  int channels = 0;
  int byteSize = 0;
  float* data = nullptr;
};

// Called once per cycle on the system's I/O thread; answers 0, or kAudioIOFailed.
inline constexpr int kAudioIOFailed = -1;
using AudioIOProc = std::function<int(uint32_t deviceId, std::span<AudioBuffer> outputs)>;

struct AudioDeviceProperties {
  QString name;
  bool linearFloatPacked = false;   // native-endian packed 32-bit float
  std::vector<int> bufferChannels;  // channels of each output buffer, in order
  double minFrames = 0;
  double maxFrames = 0;
  std::vector<double> sampleRates;  // rates the device can run at
};

// The operating system's audio output service as the device classes use it. A failed
// query answers false. After stopIO returns, the I/O procedure is not running.
class AudioSystem {
 public:
  virtual ~AudioSystem() = default;

  virtual bool deviceIds(std::vector<uint32_t>& ids) = 0;
  virtual bool deviceProperties(uint32_t deviceId, AudioDeviceProperties& properties) = 0;

  virtual bool bufferFrameSize(uint32_t deviceId, int& frames) = 0;
  virtual bool setBufferFrameSize(uint32_t deviceId, int frames) = 0;
  virtual bool nominalSampleRate(uint32_t deviceId, double& rate) = 0;
  virtual bool setNominalSampleRate(uint32_t deviceId, double rate) = 0;

  // Handles are non-zero; 0 means the procedure was not registered.
  virtual uint64_t createIOProc(uint32_t deviceId, AudioIOProc proc) = 0;
  virtual bool startIO(uint32_t deviceId, uint64_t procId) = 0;
  virtual bool stopIO(uint32_t deviceId, uint64_t procId) = 0;
  virtual bool destroyIOProc(uint32_t deviceId, uint64_t procId) = 0;
};

}  // namespace Meridel
