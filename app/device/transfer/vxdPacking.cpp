/*
 * Packs 8-bit data into bytes below 0x80 and unpacks it again, group by group. Both directions
 * clear the destination before reading the source, so it must hold the full room size and must not
 * overlap the source.
 */
#include "app/device/transfer/vxdPacking.h"

#include <cstring>

namespace {
constexpr uint32_t kGroupBytes = 7;
constexpr uint8_t kLowBits = 0x7F;
constexpr uint8_t kTopBit = 0x80;
}  // namespace

uint32_t EncodeData7(const uint8_t* src, uint32_t n, uint8_t* dst) {
  std::memset(dst, 0, encodeData7Room(n));
  uint32_t out = 0;
  for (uint32_t start = 0; start < n; start += kGroupBytes) {
    const uint32_t m = n - start < kGroupBytes ? n - start : kGroupBytes;
    uint8_t& header = dst[out++];
    for (uint32_t j = 0; j < m; ++j) {
      const uint8_t b = src[start + j];
      // Needs the cleared buffer, since header bits are only ORed in. The bytes 80 01 pack to 40
      // 00 01.
      if (b & kTopBit) header |= static_cast<uint8_t>(1u << (6 - j));
      dst[out++] = b & kLowBits;
    }
  }
  return out;
}

uint32_t DecodeData7(const uint8_t* src, uint32_t n, uint8_t* dst) {
  std::memset(dst, 0, decodeData7Room(n));
  uint32_t out = 0;
  for (uint32_t start = 0; start < n; start += kGroupBytes + 1) {
    // A last group of one byte is a header alone and yields no data.
    const uint32_t g = n - start < kGroupBytes + 1 ? n - start : kGroupBytes + 1;
    const uint8_t header = src[start];
    for (uint32_t j = 1; j < g; ++j) {
      // Data bytes are not masked: a stray top bit in a reply survives decoding.
      dst[out++] = static_cast<uint8_t>((((header >> (7 - j)) & 1u) << 7) | src[start + j]);
    }
  }
  return out;
}
