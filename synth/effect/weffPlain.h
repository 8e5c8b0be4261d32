#pragma once

#include "synth/effect/weffIF.h"

namespace weff::rk30 {

// A processor that only remembers what it was told: mode, type pair, raw parameter
// values and controller offsets. It has no controllable parameter and renders
// nothing. It stands where the reverb, chorus and variation processors will go.
class CPlainWeff : public CWeffIF {
 public:
  uint32_t GetVersion(uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d) override;
  uint32_t Reset() override;
  uint32_t SetSampleRate(float rate) override;
  uint32_t SetParameter(int kind, int index, float value) override;
  uint32_t GetParameter(int kind, int index, float* out) override;
  uint32_t SetDmiParameter(int kind, int index, int16_t value) override;
  uint32_t GetDmiParameter(int kind, int index, int16_t* out) override;
  uint32_t Process(float** in, float** out, int frames) override;

  uint8_t mode = 0;
  uint8_t typeMsb = 0;
  uint8_t typeLsb = 0;
  uint16_t rawParameters[16] = {};
  int16_t controllerOffsets[16] = {};
  int32_t sampleRate = 44100;
};

}  // namespace weff::rk30
