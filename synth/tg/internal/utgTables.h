#pragma once

#include <array>
#include <cstdint>

// Conversion tables shared by the tone-generator objects: 7-bit values to level
// scales, gains to attenuations in 0.375 dB steps, and two's-complement fields of
// the voice image to signed values. Built once at start-up from their rules.

extern const std::array<uint8_t, 128> tCnv127To128;   // v, and 128 for 127
extern const std::array<uint16_t, 128> tCnv127To256;  // 2v, and 256 for 127
extern const std::array<uint8_t, 128> tCnv127To255;   // 2v, and 255 for 127
extern const std::array<uint16_t, 256> tCnvSquareDB;  // squared gain (i+1)/256 as attenuation
extern const std::array<uint8_t, 256> tCnvDb;         // gain i/255 as attenuation, 255 at 0
extern const std::array<int16_t, 256> utgd_tCnv8bit2compToPm128;  // 127 reads as +128
extern const std::array<int8_t, 128> utgd_tCnv0_127ToPm64;        // v - 64, 127 reads as +64
extern const std::array<int8_t, 8> utgd_tCnv3bit2compToSigned;
extern const std::array<int8_t, 32> utgd_tCnv5bit2compToSigned;
extern const std::array<int8_t, 64> utgd_tCnv6bit2compToSigned;
extern const std::array<int8_t, 128> utgd_tCnv7bit2compToSigned;
extern const std::array<int16_t, 512> utgd_tCnv9bit2compToSigned;

// A byte's low seven bits as -64..+64 through utgd_tCnv0_127ToPm64.
inline int p64(uint8_t v) {
  return utgd_tCnv0_127ToPm64[v & 0x7F];
}

// A 0..127 level as an attenuation: tCnvDb[tCnv127To255[v]].
inline uint8_t utgd_LevelToAtt(uint8_t v) {
  return tCnvDb[tCnv127To255[v & 0x7F]];
}
