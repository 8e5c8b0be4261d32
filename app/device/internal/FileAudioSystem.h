#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "app/device/AudioSystem.h"
#include "app/device/internal/PacedRenderThread.h"

namespace Meridel {

// One stereo output device for machines without a sound card: it renders in real time
// and discards the sound ("null"), or writes it to a 32-bit float WAV file at that path.
class FileAudioSystem : public AudioSystem {
 public:
  explicit FileAudioSystem(QString output);
  ~FileAudioSystem() override;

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
  static constexpr uint32_t kDeviceId = 1;

  bool renderCycle();  // render thread
  bool openFile();
  void closeFile();
  bool putHeader();      // at the file's position, with the frames written so far
  bool rewriteHeader();  // at the file's start, then back to its end

  const QString path_;  // empty: discard
  std::mutex lock_;
  int bufferFrames_ = 1024;
  double sampleRate_ = 44100;
  uint64_t procId_ = 0;
  AudioIOProc proc_;
  std::vector<float> samples_;
  std::FILE* file_ = nullptr;
  uint64_t framesWritten_ = 0;
  uint64_t framesInHeader_ = 0;
  bool seekable_ = false;  // false for a pipe
  PacedRenderThread renderer_;
};

}  // namespace Meridel
