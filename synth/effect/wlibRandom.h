/*
 * Fills a buffer from a shift register, whose state carries on between calls until reset restarts
 * the sequence.
 */
#pragma once

#include <cstdint>

// A 35-bit linear-feedback shift register giving values in [-1, 1).
template <typename T>
class WlibRandom {
 public:
  virtual ~WlibRandom() = default;
  void reset() { state = 1; }
  void fill(float* out, int count) {
    for (int i = 0; i < count; ++i) {
      out[i] = static_cast<float>(state) * scale - 1.0f;
      // A zero state would stay zero forever, so 1 replaces it. From 1 the states run 2, 5, 10.
      const T s = state != 0 ? state : 1;
      const T bit = ((s >> firstTap) ^ (s >> secondTap)) & 1;
      state = ((s << 1) + bit) & mask;
    }
  }

  float scale = 1.0f / 17179869184.0f;  // 2^-34
  T state = 1;
  T mask = (T{1} << 35) - 1;
  int32_t firstTap = 1;
  int32_t secondTap = 34;
};
