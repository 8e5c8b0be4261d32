#pragma once

#include <QSharedPointer>
#include <QWeakPointer>

#include <vector>

#include "app/device/audioOutIF.h"
#include "app/device/iSTGProcessorIF.h"

// Pulls blocks from the synthesizer for an audio output device and converts them to
// 16-bit samples. It holds the processor weakly, so a replaced synthesizer is released at
// once and renders silence from then on.
class SoftSynthCallBack : public Meridel::CaudioOutCallbackIF {
 public:
  // Blocks above this are refused: a device asking for more is misconfigured.
  static constexpr int kMaxFrames = 0x4FFF;

  explicit SoftSynthCallBack(QWeakPointer<iSTGProcessorIF> processor);

  // Call before the audio device starts: the render thread reads the buffers unlocked.
  bool setMaxFrames(int frames) override;
  int render(int16_t* left, int16_t* right, int frames) override;

 private:
  QWeakPointer<iSTGProcessorIF> processor_;
  std::vector<float> left_;
  std::vector<float> right_;
  int capacity_;
};
