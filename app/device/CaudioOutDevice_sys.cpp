/*
 * Drives one output device: start sizes the blocks, sets up the device and registers an I/O
 * procedure, and from then on each cycle asks the callback for a 16-bit block and spreads it as
 * floats over the device's buffers. The later failure paths of start and the destructor go through
 * stop, which removes the procedure if there is one. The callback is held weakly and looked up
 * anew each cycle.
 */
#include "app/device/CaudioOutDevice_sys.h"

#include <algorithm>

namespace Meridel {

CaudioOutDevice_sys::CaudioOutDevice_sys(QSharedPointer<AudioSystem> system, uint32_t deviceId,
                                         QWeakPointer<CaudioOutCallbackIF> callback)
    : system_(std::move(system)), deviceId_(deviceId), callback_(std::move(callback)) {}

CaudioOutDevice_sys::~CaudioOutDevice_sys() {
  // The registered procedure captures this, so it must be gone before the members are.
  stop();
}

bool CaudioOutDevice_sys::start(int leftChannel, int rightChannel, int bufferFrames,
                                double sampleRate) {
  if (running_ || bufferFrames <= 0) return false;
  // Set before the setup can fail, because stop does nothing while this is false.
  running_ = true;
  left_.assign(static_cast<size_t>(bufferFrames), 0);
  right_.assign(static_cast<size_t>(bufferFrames), 0);
  leftChannel_ = leftChannel;
  rightChannel_ = rightChannel;
  // The renderer learns the block size before the first cycle can ask for it.
  if (auto callback = callback_.toStrongRef()) callback->setMaxFrames(bufferFrames);
  if (!configure(bufferFrames, sampleRate)) {
    stop();
    return false;
  }
  procId_ = system_->createIOProc(deviceId_, [this](uint32_t id, std::span<AudioBuffer> outputs) {
    return ioCycle(id, outputs);
  });
  if (procId_ == 0 || !system_->startIO(deviceId_, procId_)) {
    stop();
    return false;
  }
  return true;
}

bool CaudioOutDevice_sys::configure(int bufferFrames, double sampleRate) {
  int currentFrames = 0;
  if (!system_->bufferFrameSize(deviceId_, currentFrames)) return false;
  if (currentFrames != bufferFrames && !system_->setBufferFrameSize(deviceId_, bufferFrames)) {
    return false;
  }
  double currentRate = 0;
  if (!system_->nominalSampleRate(deviceId_, currentRate)) return false;
  return currentRate == sampleRate || system_->setNominalSampleRate(deviceId_, sampleRate);
}

bool CaudioOutDevice_sys::stop() {
  if (!running_) return false;
  running_ = false;
  if (procId_ == 0) return false;
  // Stopping comes first: once it returns, no cycle is running and the procedure can be removed.
  const bool stopped = system_->stopIO(deviceId_, procId_);
  const bool destroyed = system_->destroyIOProc(deviceId_, procId_);
  procId_ = 0;
  return stopped && destroyed;
}

int CaudioOutDevice_sys::ioCycle(uint32_t deviceId, std::span<AudioBuffer> outputs) {
  if (deviceId != deviceId_) return kAudioIOFailed;
  auto callback = callback_.toStrongRef();
  if (callback.isNull()) return kAudioIOFailed;
  const int blockFrames = static_cast<int>(left_.size());
  const int produced = callback->render(left_.data(), right_.data(), blockFrames);
  int firstChannel = 0;
  for (AudioBuffer& buffer : outputs) {
    const int channels = buffer.channels;
    if (channels <= 0) continue;
    if (buffer.data == nullptr) {
      // A buffer without data still uses up its channel numbers, so later buffers keep theirs.
      firstChannel += channels;
      continue;
    }
    // Four bytes per float: 4096 bytes of 2 channels are 4096 / 8 = 512 frames.
    const int frames = buffer.byteSize / (4 * channels);
    // A renderer may answer more than it was asked for, or a negative count: only what both
    // the block and the buffer hold is copied.
    const int copied = std::clamp(produced, 0, std::min(frames, blockFrames));
    for (int c = 0; c < channels; ++c) {
      // Numbers run on across buffers: with two stereo buffers, c = 1 of the second is channel 3.
      const int number = firstChannel + c;
      const int16_t* source = number == leftChannel_    ? left_.data()
                              : number == rightChannel_ ? right_.data()
                                                        : nullptr;
      // Frames past the copied ones are written too, as zeros, so a short render leaves no old
      // samples behind.
      for (int j = 0; j < frames; ++j) {
        // Scales to the range from -1.0 to just under 1.0: -32768 gives -1.0 and 16384 gives 0.5.
        const float sample =
            (source != nullptr && j < copied) ? source[j] * (1.0f / 32768.0f) : 0.0f;
        buffer.data[j * channels + c] = sample;
      }
    }
    firstChannel += channels;
  }
  return 0;
}

}  // namespace Meridel
