#pragma once

#include <cstdint>

// The interface of every effect processor (reverb, chorus, variation). Results:
// 0 success, 0x80000001 not supported, 0x80000002 bad argument.
class CWeffIF {
 public:
  virtual ~CWeffIF() = default;
  virtual uint32_t GetVersion(uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d) = 0;
  virtual uint32_t Reset() = 0;
  virtual uint32_t SetSampleRate(float rate) = 0;
  virtual uint32_t SetParameter(int kind, int index, float value) = 0;
  virtual uint32_t GetParameter(int kind, int index, float* out) = 0;
  virtual uint32_t SetDmiParameter(int kind, int index, int16_t value) = 0;
  virtual uint32_t GetDmiParameter(int kind, int index, int16_t* out) = 0;
  virtual uint32_t Process(float** in, float** out, int frames) = 0;
};

// Kinds of SetDmiParameter / GetDmiParameter.
inline constexpr int kWeffMode = 0;
inline constexpr int kWeffTypeMsb = 1;
inline constexpr int kWeffTypeLsb = 2;
inline constexpr int kWeffParameter = 3;
inline constexpr int kWeffControllerOffset = 6;
inline constexpr int kWeffControllable = 7;
