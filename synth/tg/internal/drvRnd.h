#pragma once

#include <cstdint>

// The driver layer's shared random source (random pan): a byte-wide congruential
// sequence starting 17, 244, 173, 8, 169 from seed 0.
class DRV_RND {
 public:
  void Init() { seed = 0; }
  int8_t GetRandomValue() {
    seed = static_cast<uint8_t>(179 * seed + 17);
    return static_cast<int8_t>(seed);
  }

  uint8_t seed = 0;
};
