#pragma once

#include "core/model/types.h"

// Chord-root code: the song file's one-byte spelling of a root. Bits 0-3 hold the
// note letter (1 C, 2 D, 3 E, 4 F, 5 G, 6 A, 7 B), bits 4-7 the accidental
// (0 bbb, 1 bb, 2 b, 3 natural, 4 #, 5 ##, 6 ###). C is 0x31, C sharp 0x41,
// B flat 0x27. kChordRootNone is never split into letter and accidental.
inline constexpr u8 kChordRootNone = 127;
inline constexpr u8 kChordRootC = 0x31;
inline constexpr u8 kChordAccidentalNatural = 3;

constexpr u8 chordRootLetter(unsigned root) {
  return static_cast<u8>(root & 0x0F);
}
constexpr u8 chordRootAccidental(unsigned root) {
  return static_cast<u8>((root >> 4) & 0x0F);
}
constexpr u8 makeChordRoot(u8 letter, u8 accidental) {
  return static_cast<u8>(((accidental & 0x0F) << 4) | (letter & 0x0F));
}

// Chord types are the rows of chordTypeName (0-58); 34 is "no chord", and
// kChordTypeNone marks a type that is not given (a slash chord's bass type).
inline constexpr u8 kChordTypeCount = 59;
inline constexpr u8 kChordTypeNoChord = 34;
inline constexpr u8 kChordTypeNone = 127;
inline constexpr u8 kChordTypeMaj = 0;
inline constexpr u8 kChordTypeMaj7 = 2;
inline constexpr u8 kChordTypeMin = 8;
inline constexpr u8 kChordTypeMin11 = 14;

// One chord change. The owner of a chord list decides what `time` counts from.
// A default chord holds no root and no type.
struct tChord {
  u64 time = 0;
  u8 root = kChordRootNone;
  u8 type = kChordTypeNone;
  u8 bassRoot = kChordRootNone;
  u8 bassType = kChordTypeNone;
};
