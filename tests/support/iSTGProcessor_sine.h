#pragma once

#include <array>
#include <mutex>

#include "app/device/iSTGProcessorIF.h"

// Test double of the tone generator: one sine voice per sounding note, applied at once under
// one lock (simpler than the real processor's queue). Like the real one it has no model after
// a failed load and refuses messages then.
class iSTGProcessor_sine : public iSTGProcessorIF {
 public:
  static constexpr int kVoices = 32;

  bool load(const uint8_t* waveData, int length) override;
  void reset() override;
  bool sendShortMessage(uint8_t status, uint8_t data1, uint8_t data2) override;
  bool sendLongMessage(const uint8_t* bytes, int length) override;
  void render(float* left, float* right, int frames) override;
  void setSampleRate(float rate) override;
  int getSampleRate() override { return 44100; }
  int getMaxBlockFrames() override { return 1024; }

  int soundingVoices();

 private:
  struct Voice {
    bool sounding = false;
    uint8_t channel = 0;
    uint8_t note = 0;
    float level = 0;
    double phase = 0;
    double step = 0;
  };
  struct Model {
    float sampleRate = 44100;
    std::array<Voice, kVoices> voices;
  };

  // Both run under the lock.
  void noteOn(uint8_t channel, uint8_t note, uint8_t velocity);
  void silence(int channel);  // -1: every channel

  std::mutex lock_;
  bool loaded_ = false;
  Model model_;
};
