#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "app/device/iSTGProcessorIF.h"
#include "synth/image/wvd.h"

class CWsynIF;

// The tone generator behind the built-in synthesizer: the synthesizer model over the
// processor's own copy of a wave-data image. The model refers into that copy, so the copy
// lives as long as the model; one mutex serialises every model call.
class iSTGProcessor_sys : public iSTGProcessorIF {
 public:
  iSTGProcessor_sys();
  ~iSTGProcessor_sys() override;

  bool load(const uint8_t* waveData, int length) override;
  void reset() override;
  void sendShortMessage(uint8_t status, uint8_t data1, uint8_t data2) override;
  void sendLongMessage(const uint8_t* bytes, int length) override;
  void render(float* left, float* right, int frames) override;
  void setSampleRate(float rate) override;
  int getSampleRate() override { return 44100; }
  int getMaxBlockFrames() override { return 1024; }

 private:
  float sampleRate_ = 44100;
  std::unique_ptr<CWsynIF> model_;  // null until a load succeeds
  float* output_[2] = {nullptr, nullptr};
  T_WVD wvd_{};
  std::vector<unsigned char> image_;
  std::mutex lock_;
};
