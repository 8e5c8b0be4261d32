#pragma once

#include "core/model/types.h"

// The byte that holds a note-transposition table (Ntt) in bits 0-6 and the on-bass flag in
// bit 7, as chord-table zones and track records store it: each half is set without
// touching the other.
namespace nttOnBassByte {

inline constexpr u8 kOnBassBit = 0x80;
inline constexpr u8 kNttMask = 0x7F;

inline u8 withNtt(u8 byte, u8 ntt) {
  return static_cast<u8>((byte & kOnBassBit) | (ntt & kNttMask));
}
inline u8 nttOf(u8 byte) {
  return byte & kNttMask;
}
inline u8 withOnBass(u8 byte, u8 onBass) {
  return static_cast<u8>((byte & kNttMask) | ((onBass & 1) << 7));
}
inline u8 onBassOf(u8 byte) {
  return (byte & kOnBassBit) ? 1 : 0;
}

}  // namespace nttOnBassByte
