/*
 * Sample loops for copying, scaling, mixing and clipping float blocks. Constant-gain forms loop
 * directly, while ramped forms hand their per-sample formula to Ramps::run, which supplies the
 * gains for each index. Ramp state lives only for one call, so the caller carries the gain from
 * block to block, as WlibItpLvl does. Two-source kernels read both inputs of an index before
 * writing either output, which is what permits shared buffers.
 */
#include "synth/effect/wlibBuf.h"

#include <array>
#include <cstddef>

namespace {

// R independent gain ramps, stepped as four lanes per group of four elements and
// then element by element from lane 0. Changing the order of these float additions
// changes results in the last bit, which callers compare against.
template <std::size_t R>
class Ramps {
 public:
  // Lane l starts at the gain of element l. With g = 0 and s = 0.25 the lanes hold 0, 0.25, 0.5
  // and 0.75, and step4_ is 1. The lanes are built by repeated addition because g + 3 * s could
  // round differently.
  Ramps(const std::array<float, R>& g, const std::array<float, R>& s) : step_(s) {
    for (std::size_t r = 0; r < R; ++r) {
      lane_[r][0] = g[r];
      lane_[r][1] = g[r] + s[r];
      lane_[r][2] = lane_[r][1] + s[r];
      lane_[r][3] = lane_[r][2] + s[r];
      step4_[r] = 4.0f * s[r];
    }
  }

  // Calls body(i, gains) for every element with that element's gains.
  template <typename F>
  void run(int n, F body) {
    // Needed for negative counts: -1 would round down to full = -4, and the tail loop would then
    // call body with negative indexes.
    if (n <= 0) return;
    // Rounds down to a multiple of four: n = 10 gives 8, leaving elements 8 and 9 to the tail
    // loop.
    const int full = n & ~3;
    std::array<float, R> gains;
    for (int i = 0; i < full; i += 4) {
      for (int l = 0; l < 4; ++l) {
        for (std::size_t r = 0; r < R; ++r) gains[r] = lane_[r][l];
        body(i + l, gains);
      }
      for (std::size_t r = 0; r < R; ++r)
        for (int l = 0; l < 4; ++l) lane_[r][l] += step4_[r];
    }
    // Lane 0 has already moved on to the gain of element full. With g = 0, s = 0.25 and n = 6 it
    // holds 1 after one group, so elements 4 and 5 get 1 and 1.25.
    for (std::size_t r = 0; r < R; ++r) gains[r] = lane_[r][0];
    for (int i = full; i < n; ++i) {
      body(i, gains);
      for (std::size_t r = 0; r < R; ++r) gains[r] += step_[r];
    }
  }

 private:
  // Left advanced after run, so an object serves a single block; the kernels build a temporary for
  // each call.
  float lane_[R][4];
  float step4_[R];
  std::array<float, R> step_;
};

}  // namespace

void wlib_buf_SetRep(float c, float* d, int n) {
  for (int i = 0; i < n; ++i) d[i] = c;
}

void wlib_buf_SetRep(const float* x, float* d, int n) {
  // Copies upward, so d may equal x, but a d that starts inside x further on would read samples
  // already overwritten.
  for (int i = 0; i < n; ++i) d[i] = x[i];
}

void wlib_buf_SetRep(float c0, float c1, float* d0, float* d1, int n) {
  for (int i = 0; i < n; ++i) {
    d0[i] = c0;
    d1[i] = c1;
  }
}

void wlib_buf_SetRep(const float* x, const float* y, float* d0, float* d1, int n) {
  for (int i = 0; i < n; ++i) {
    // Both samples are taken before either store, so the outputs may even be the inputs crossed
    // over. Writing d0 first would destroy y[i] when d0 is y.
    const float a = x[i];
    const float b = y[i];
    d0[i] = a;
    d1[i] = b;
  }
}

void wlib_buf_SetAdd(float c0, float c1, float* d0, float* d1, int n) {
  for (int i = 0; i < n; ++i) {
    d0[i] += c0;
    d1[i] += c1;
  }
}

void wlib_buf_SetAdd(const float* x, const float* y, float* d0, float* d1, int n) {
  for (int i = 0; i < n; ++i) {
    const float a = x[i];
    const float b = y[i];
    d0[i] += a;
    d1[i] += b;
  }
}

void wlib_buf_MulRep(const float* x, float g, float* d, int n) {
  for (int i = 0; i < n; ++i) d[i] = x[i] * g;
}

void wlib_buf_MulRep(const float* x, float g, float s, float* d, int n) {
  // The first sample gets g itself and the last about g + (n - 1) * s. The value g + n * s is not
  // applied here; it is where the next block should start.
  Ramps<1>({g}, {s}).run(n, [&](int i, const auto& k) { d[i] = x[i] * k[0]; });
}

void wlib_buf_MulRep(const float* a, const float* b, float* d, int n) {
  for (int i = 0; i < n; ++i) d[i] = b[i] * a[i];
}

void wlib_buf_MulRep(const float* x, float gx, const float* y, float gy, float* d0, float* d1,
                     int n) {
  for (int i = 0; i < n; ++i) {
    // Both products are complete before the stores, for the same sharing of buffers as in the
    // two-channel copy.
    const float a = x[i] * gx;
    const float b = y[i] * gy;
    d0[i] = a;
    d1[i] = b;
  }
}

void wlib_buf_MulRep(const float* x, float gx, float sx, const float* y, float gy, float sy,
                     float* d0, float* d1, int n) {
  // One Ramps object drives both channels; gain 0 belongs to x and gain 1 to y, in the order of
  // the initialiser.
  Ramps<2>({gx, gy}, {sx, sy}).run(n, [&](int i, const auto& k) {
    const float a = x[i] * k[0];
    const float b = y[i] * k[1];
    d0[i] = a;
    d1[i] = b;
  });
}

void wlib_buf_MulAdd(const float* x, float g, float* d, int n) {
  for (int i = 0; i < n; ++i) d[i] = x[i] * g + d[i];
}

void wlib_buf_MulAdd(const float* x, float g, float s, float* d, int n) {
  // Only the source is scaled by the ramp; what d already holds is added at full level.
  Ramps<1>({g}, {s}).run(n, [&](int i, const auto& k) { d[i] = x[i] * k[0] + d[i]; });
}

void wlib_buf_MulAdd(const float* a, const float* b, float* d, int n) {
  for (int i = 0; i < n; ++i) d[i] = b[i] * a[i] + d[i];
}

void wlib_buf_MulAdd(const float* x, float gx, const float* y, float gy, float* d0, float* d1,
                     int n) {
  for (int i = 0; i < n; ++i) {
    const float a = x[i] * gx;
    const float b = y[i] * gy;
    d0[i] = a + d0[i];
    d1[i] = b + d1[i];
  }
}

void wlib_buf_MulAdd(const float* x, float gx, float sx, const float* y, float gy, float sy,
                     float* d0, float* d1, int n) {
  Ramps<2>({gx, gy}, {sx, sy}).run(n, [&](int i, const auto& k) {
    const float a = x[i] * k[0];
    const float b = y[i] * k[1];
    d0[i] = a + d0[i];
    d1[i] = b + d1[i];
  });
}

void wlib_buf_MixRep(const float* a, float ga, const float* b, float gb, float* d, int n) {
  for (int i = 0; i < n; ++i) d[i] = b[i] * gb + a[i] * ga;
}

void wlib_buf_MixRep(const float* a, float ga, float sa, const float* b, float gb, float sb,
                     float* d, int n) {
  // The gains are listed as a then b, so k[0] belongs to a and k[1] to b although b comes first in
  // the sum.
  Ramps<2>({ga, gb}, {sa, sb}).run(n, [&](int i, const auto& k) {
    d[i] = b[i] * k[1] + a[i] * k[0];
  });
}

void wlib_buf_MixAdd(const float* a, float ga, const float* b, float gb, float* d, int n) {
  // The brackets fix the rounding: the two products are added together before the old content of
  // d. Adding d to one product first could change the last bit.
  for (int i = 0; i < n; ++i) d[i] = (b[i] * gb + a[i] * ga) + d[i];
}

void wlib_buf_MixAdd(const float* a, float ga, float sa, const float* b, float gb, float sb,
                     float* d, int n) {
  Ramps<2>({ga, gb}, {sa, sb}).run(n, [&](int i, const auto& k) {
    d[i] = (b[i] * k[1] + a[i] * k[0]) + d[i];
  });
}

void wlib_buf_SplRep(const float* x, float g0, float g1, float* d0, float* d1, int n) {
  for (int i = 0; i < n; ++i) {
    // The sample is held in a local because d0 may be x; otherwise d1 would be computed from the
    // already scaled value.
    const float v = x[i];
    d0[i] = v * g0;
    d1[i] = v * g1;
  }
}

void wlib_buf_XfdRep(const float* x, float p, float q, const float* y, float r, float t, float* d0,
                     float* d1, int n) {
  // With p = r = 1 and q = t = 0 the channels pass straight through; with p = r = 0 and q = t = 1
  // they swap.
  for (int i = 0; i < n; ++i) {
    const float a = x[i];
    const float b = y[i];
    d0[i] = p * a + t * b;
    d1[i] = q * a + r * b;
  }
}

void wlib_buf_XfdRep(const float* x, float p, float dp, float q, float dq, const float* y, float r,
                     float dr, float t, float dt, float* d0, float* d1, int n) {
  // The gain order is p, q, r, t, so d0 uses k[0] and k[3] while d1 uses k[1] and k[2]. Reordering
  // the initialiser means changing these indexes too.
  Ramps<4>({p, q, r, t}, {dp, dq, dr, dt}).run(n, [&](int i, const auto& k) {
    const float a = x[i];
    const float b = y[i];
    d0[i] = k[0] * a + k[3] * b;
    d1[i] = k[1] * a + k[2] * b;
  });
}

void wlib_buf_XfdAdd(const float* x, float p, float q, const float* y, float r, float t, float* d0,
                     float* d1, int n) {
  for (int i = 0; i < n; ++i) {
    const float a = x[i];
    const float b = y[i];
    // As in MixAdd, the cross-mix is summed before the old output is added.
    d0[i] = (p * a + t * b) + d0[i];
    d1[i] = (q * a + r * b) + d1[i];
  }
}

void wlib_buf_XfdAdd(const float* x, float p, float dp, float q, float dq, const float* y, float r,
                     float dr, float t, float dt, float* d0, float* d1, int n) {
  // All four gains advance together, each by its own step; a gain that should hold still takes a
  // step of 0.
  Ramps<4>({p, q, r, t}, {dp, dq, dr, dt}).run(n, [&](int i, const auto& k) {
    const float a = x[i];
    const float b = y[i];
    d0[i] = (k[0] * a + k[3] * b) + d0[i];
    d1[i] = (k[1] * a + k[2] * b) + d1[i];
  });
}

void wlib_buf_LmtRep(const float* x, float lo, float hi, float* d, int n) {
  for (int i = 0; i < n; ++i) {
    float v = x[i];
    // If lo lies above hi, the result is hi: with lo = 1 and hi = -1, an input of 0 becomes 1 and
    // then -1. NaN fails both comparisons and passes through.
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    d[i] = v;
  }
}
