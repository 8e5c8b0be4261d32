#pragma once

namespace weff::rk30 {

// First-order recursive filter y = c0 x + c1 x1 + c2 y1 over whole blocks. The
// owner copies its coefficients in from the register map before each block.
class CSysFilter1F {
 public:
  virtual ~CSysFilter1F() = default;

  void Reset();
  // in and out may be the same buffer.
  void DoProcess(float* out, const float* in, int frames);

  float x1 = 0.0f;
  float y1 = 0.0f;
  float c0 = 1.0f;
  float c1 = 0.0f;
  float c2 = 0.0f;
};

}  // namespace weff::rk30
