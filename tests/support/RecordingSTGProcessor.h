/*
 * Declares a processor double whose overridden calls write the state that the read-outs below them
 * return, all under one mutex.
 */
#pragma once

#include <mutex>
#include <vector>

#include "app/device/iSTGProcessorIF.h"

namespace testsupport {

// A tone-generator processor that keeps every message it is given and renders a constant.
class RecordingSTGProcessor : public iSTGProcessorIF {
 public:
  explicit RecordingSTGProcessor(float renderValue = 0.0f) : renderValue_(renderValue) {}

  bool load(const uint8_t* waveData, int length) override;
  void reset() override;
  bool sendShortMessage(uint8_t status, uint8_t data1, uint8_t data2) override;
  bool sendLongMessage(const uint8_t* bytes, int length) override;
  void render(float* left, float* right, int frames) override;
  void setSampleRate(float rate) override;
  // A fixed answer: the rate given to setSampleRate is read back through sampleRate() instead.
  int getSampleRate() override { return 44100; }
  int getMaxBlockFrames() override { return 1024; }

  std::vector<std::vector<uint8_t>> messages();
  int resets();
  int renderedBlocks();
  float sampleRate();

 private:
  // Taken by the read-outs too, which is why they are not const.
  std::mutex lock_;
  float renderValue_;
  std::vector<std::vector<uint8_t>> messages_;
  int resets_ = 0;
  int renderedBlocks_ = 0;
  // Stays 0 until setSampleRate is called, so a test can tell that no rate arrived.
  float sampleRate_ = 0;
};

}  // namespace testsupport
