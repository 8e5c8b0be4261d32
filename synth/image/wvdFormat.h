#pragma once

#include <cstdint>

// Layout and scrambling constants of the wave-data image, shared by the decoder
// and by whatever builds images. Changing any of them invalidates existing images.
inline constexpr uint32_t kWvdHeaderLength = 32;
inline constexpr uint32_t kWvdSizePos = 8;   // u32 LE: length of the wave-sample area
inline constexpr uint32_t kWvdWordPos = 12;  // u32 LE: a second header word
inline constexpr uint8_t kWvdImageKey = 0xA7;
inline constexpr uint8_t kWvdAreaKey = 0x3B;

// Every sample word in the prepared image is XORed with its format's mask. The sign
// bit of each width is clear, so the decoded value keeps its sign.
inline constexpr int32_t kWvdMask8 = 0x5A;
inline constexpr int32_t kWvdMask16 = 0x3C5A;
inline constexpr int32_t kWvdMask24 = 0x2D3C5A00;  // upper 24 bits of the word
inline constexpr int32_t kWvdMask32 = 0x1E2D3C5A;
