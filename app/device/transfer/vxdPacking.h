#pragma once

#include <cstdint>

// 7-bit packing of 8-bit data for SysEx: each group of up to 7 bytes gains a header byte
// holding their top bits (byte 0 of the group in header bit 6).

// Clears ((8n + 6) / 7) + 16 bytes of dst first; returns the packed length n + ceil(n / 7).
uint32_t EncodeData7(const uint8_t* src, uint32_t n, uint8_t* dst);
// Clears n + 16 bytes of dst first, so decoded text ends in NUL; returns the decoded length.
uint32_t DecodeData7(const uint8_t* src, uint32_t n, uint8_t* dst);

// Destination sizes the two functions clear.
constexpr uint32_t encodeData7Room(uint32_t n) {
  return (8 * n + 6) / 7 + 16;
}
constexpr uint32_t decodeData7Room(uint32_t n) {
  return n + 16;
}
