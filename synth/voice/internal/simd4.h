#pragma once

#include <cstring>

// Four floats as one vector (one lane per voice of a batch). Plain element-wise
// arithmetic on it rounds exactly like the scalar code would.
namespace wsyn::sopw::svtg {

using Float4 = float __attribute__((vector_size(16)));

inline Float4 LoadFloat4(const float* p) {
  Float4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void StoreFloat4(float* p, Float4 v) {
  std::memcpy(p, &v, sizeof v);
}

}  // namespace wsyn::sopw::svtg
