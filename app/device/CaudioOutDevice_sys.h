#pragma once

#include <QSharedPointer>
#include <QWeakPointer>

#include <vector>

#include "app/device/AudioSystem.h"
#include "app/device/audioOutIF.h"

namespace Meridel {

// Plays the 16-bit blocks of its callback on two channels of an audio output device; every
// other channel of the device gets silence. Stopped after creation and when destroyed.
class CaudioOutDevice_sys : public CaudioOutDeviceIF {
 public:
  CaudioOutDevice_sys(QSharedPointer<AudioSystem> system, uint32_t deviceId,
                      QWeakPointer<CaudioOutCallbackIF> callback);
  ~CaudioOutDevice_sys() override;

  // Sets the device's I/O buffer to bufferFrames and its rate to sampleRate, so one
  // render fills one cycle. Channels count across all output buffers of the device.
  bool start(int leftChannel, int rightChannel, int bufferFrames, double sampleRate) override;
  bool stop() override;

 private:
  // I/O thread: no allocation, one render per cycle.
  int ioCycle(uint32_t deviceId, std::span<AudioBuffer> outputs);
  bool configure(int bufferFrames, double sampleRate);

  QSharedPointer<AudioSystem> system_;
  uint32_t deviceId_;
  uint64_t procId_ = 0;
  QWeakPointer<CaudioOutCallbackIF> callback_;
  // Sized by start before the I/O procedure exists; only the I/O thread touches them after.
  std::vector<int16_t> left_;
  std::vector<int16_t> right_;
  int leftChannel_ = 0;
  int rightChannel_ = 1;
  bool running_ = false;
};

}  // namespace Meridel
