#include "app/device/SoftSynthCallBack.h"

#include <algorithm>

SoftSynthCallBack::SoftSynthCallBack(QWeakPointer<iSTGProcessorIF> processor)
    : processor_(std::move(processor)), capacity_(0) {
  if (auto strong = processor_.toStrongRef()) capacity_ = strong->getMaxBlockFrames();
  left_.resize(static_cast<size_t>(capacity_));
  right_.resize(static_cast<size_t>(capacity_));
}

bool SoftSynthCallBack::setMaxFrames(int frames) {
  if (frames > kMaxFrames || frames <= capacity_) return false;
  left_.assign(static_cast<size_t>(frames), 0.0f);
  right_.assign(static_cast<size_t>(frames), 0.0f);
  capacity_ = frames;
  return true;
}

// Audio thread: no allocation. The block's reference may outlive the device; its release
// then only queues the processor, which its owner made through SoftSynthRetirement.
int SoftSynthCallBack::render(int16_t* left, int16_t* right, int frames) {
  if (frames <= 0 || frames > kMaxFrames || frames > capacity_) return 0;
  auto processor = processor_.toStrongRef();
  if (processor.isNull()) return 0;
  processor->render(left_.data(), right_.data(), frames);
  // Truncation towards zero, so full scale is 32767 on both sides; the clamp only guards
  // the conversion against a model that oversteps its range.
  auto toSample = [](float x) {
    return static_cast<int16_t>(std::clamp(x, -1.0f, 1.0f) * 32767.0f);
  };
  for (int i = 0; i < frames; ++i) {
    left[i] = toSample(left_[static_cast<size_t>(i)]);
    right[i] = toSample(right_[static_cast<size_t>(i)]);
  }
  return frames;
}
