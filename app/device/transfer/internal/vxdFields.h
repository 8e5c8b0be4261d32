#pragma once

#include <cstdint>

// Bounds-checked readers of the numeric fields of a reply. Each answers false, and leaves
// its output alone, when the field would run past `size` bytes.
namespace vxd {

inline constexpr uint8_t kDataMask = 0x7F;
inline constexpr uint32_t kMaxDigits = 10;  // base-128 digits of a 64-bit value

// k base-128 digits from b[pos], most significant first.
inline bool readDigits(const uint8_t* b, uint32_t size, uint32_t pos, uint32_t k, bool mask,
                       uint64_t* value) {
  if (k > kMaxDigits || pos > size || size - pos < k) return false;
  uint64_t v = 0;
  for (uint32_t i = 0; i < k; ++i) v = (v << 7) | (mask ? b[pos + i] & kDataMask : b[pos + i]);
  *value = v;
  return true;
}

// A 14-bit length in two bytes, high first.
inline bool read14(const uint8_t* b, uint32_t size, uint32_t pos, uint32_t* value) {
  if (pos > size || size - pos < 2) return false;
  *value = ((b[pos] & kDataMask) << 7) | (b[pos + 1] & kDataMask);
  return true;
}

inline bool fits(uint32_t size, uint32_t pos, uint32_t count) {
  return pos <= size && size - pos >= count;
}

}  // namespace vxd
