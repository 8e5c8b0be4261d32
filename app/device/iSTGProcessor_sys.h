#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "app/device/MidiMessageRing.h"
#include "app/device/iSTGProcessorIF.h"
#include "app/device/internal/RetiredList.h"
#include "synth/image/wvd.h"

class CWsynIF;

// The tone generator behind the built-in synthesizer: the synthesizer model over the
// processor's own copy of a wave-data image. Only the render thread calls into the model:
// messages and resets reach it in order through a ring that it empties at the start of each
// block, a rate change through an atomic value, a newly loaded model through the lock-free
// hand-over described at its slots below.
// Senders take turns on a mutex of their own, which the render thread never touches.
class iSTGProcessor_sys : public iSTGProcessorIF {
 public:
  // Over two seconds of short messages at 10,000 a second: well beyond the longest block
  // an audio device may ask for, so only a stalled render thread lets it run full.
  static constexpr uint32_t kRingBytes = 256 * 1024;

  iSTGProcessor_sys();
  ~iSTGProcessor_sys() override;

  bool load(const uint8_t* waveData, int length) override;
  void reset() override;
  bool sendShortMessage(uint8_t status, uint8_t data1, uint8_t data2) override;
  bool sendLongMessage(const uint8_t* bytes, int length) override;
  void render(float* left, float* right, int frames) override;
  void setSampleRate(float rate) override;
  int getSampleRate() override { return 44100; }
  int getMaxBlockFrames() override { return 1024; }

 private:
  // A model with the image it refers into; the image lives as long as the model.
  struct Loaded {
    std::vector<unsigned char> image;
    T_WVD wvd{};
    std::unique_ptr<CWsynIF> model;
    float appliedRate = 0;
    // Which load made it; every queued message carries the serial of the load it was sent after.
    uint32_t serial = 0;
    Loaded* nextRetired = nullptr;
    ~Loaded();
  };

  bool send(const uint8_t* bytes, uint32_t length);
  // Render thread only.
  void takeNewModel();
  void followSampleRate();
  void feedMessages();

  std::mutex sendLock_;  // senders and loads take turns; never the render thread
  MidiMessageRing ring_{kRingBytes};
  bool hasModel_ = false;    // under sendLock_
  uint32_t loadSerial_ = 0;  // under sendLock_
  std::atomic<float> sampleRate_{44100};
  // The hand-over. The render thread frees nothing; a model is freed by whoever takes it out
  // of a slot that the render thread can no longer reach it through:
  // - pending_ holds the newest load until a block takes it; a later load frees the one it
  //   displaces, which the render thread never saw.
  // - retired_ lists the models the render thread let go, each pushed after its last use and
  //   never read by it again; the next load or the destructor takes the whole list and frees it.
  // A model taken from pending_ is the render thread's alone until it pushes it to retired_.
  std::atomic<Loaded*> pending_{nullptr};
  RetiredList<Loaded> retired_;
  // Render thread only.
  Loaded* current_ = nullptr;
  float* output_[2] = {nullptr, nullptr};
  std::array<uint8_t, MidiMessageRing::kMaxLength> message_{};
};
