#pragma once

namespace weff::rk30 {

// Second-order recursive filter y = b0 x + b1 x1 + b2 x2 + f1 y1 + f2 y2; the
// feedback terms carry their sign (f = -a), as the coefficient builders write them.
class CSysFilter2F {
 public:
  virtual ~CSysFilter2F() = default;

  void Reset();
  // in and out may be the same buffer.
  void DoProcess(float* out, const float* in, int frames);

  float x1 = 0.0f;
  float x2 = 0.0f;
  float y1 = 0.0f;
  float y2 = 0.0f;
  float b0 = 1.0f;
  float b1 = 0.0f;
  float b2 = 0.0f;
  float f1 = 0.0f;
  float f2 = 0.0f;
};

}  // namespace weff::rk30
