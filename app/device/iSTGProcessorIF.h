#pragma once

#include <cstdint>

// The tone generator behind the built-in synthesizer. Sends, resets and rate changes may
// come from any thread at the same time as the one audio thread that renders; none of them
// may hold up a render.
class iSTGProcessorIF {
 public:
  virtual ~iSTGProcessorIF() = default;
  // Prepares a model over wave data; false leaves no model, and every later call does nothing.
  virtual bool load(const uint8_t* waveData, int length) = 0;
  virtual void reset() = 0;
  // False when the message was not taken: no model, or no room until the next render.
  virtual bool sendShortMessage(uint8_t status, uint8_t data1, uint8_t data2) = 0;
  // Whole messages only: the length is never cut.
  virtual bool sendLongMessage(const uint8_t* bytes, int length) = 0;
  // Audio thread: fills frames samples of both channels, in -1 .. 32767/32768.
  virtual void render(float* left, float* right, int frames) = 0;
  virtual void setSampleRate(float rate) = 0;
  virtual int getSampleRate() = 0;
  virtual int getMaxBlockFrames() = 0;
};
