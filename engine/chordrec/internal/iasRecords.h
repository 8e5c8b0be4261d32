#pragma once

// Records of the song-analysis chord recogniser. Every record is a plain value: the
// recogniser copies buffers and results by value and never allocates.

#include <array>

#include "core/model/types.h"

namespace fw {

// The held keys as a 128-bit set, 16 bytes: byte n / 8, bit n % 8 holds key n.
using KeyOnBuf = std::array<u8, 16>;

// A chord: interval set over its root (bit i = i semitones above), the root's and the
// bass's pitch-class bit, and the intervals the scale completion added. All zero = none.
struct ChordDataRec {
  u16 pattern = 0;
  u16 root = 0;
  u16 bass = 0;
  u16 added = 0;

  bool operator==(const ChordDataRec&) const = default;
};

// Voice parts by index and by flag bit.
enum VoicePartIndex : u8 { kBassPart = 0, kChordPart = 1, kMelodyChordPart = 2, kMelodyPart = 3 };
inline constexpr u8 kBassFlag = 0x01;
inline constexpr u8 kChordFlag = 0x02;
inline constexpr u8 kMelodyChordFlag = 0x04;
inline constexpr u8 kMelodyFlag = 0x08;
inline constexpr u8 kUpperParts = kMelodyChordFlag | kMelodyFlag;
inline constexpr u8 kAllParts = 0x0F;

// The notes of one voice part with the values derived from them (top and bottom 255
// when the part is empty).
struct VoicePart {
  KeyOnBuf keys{};
  u8 top = 255;
  u8 bottom = 255;
  u16 pattern = 0;
  u8 count = 0;
  u16 lowest = 0;

  bool operator==(const VoicePart&) const = default;
};

struct VoicingRec {
  u8 flags = 0;
  std::array<VoicePart, 4> parts{};

  bool operator==(const VoicingRec&) const = default;
};

// What a chord detector found; the code tells the detection step which chord and
// which bass to take (see IAS_DetectChord).
struct DetectResult {
  u8 code = 0;
  ChordDataRec chord;

  bool operator==(const DetectResult&) const = default;
};

// The notes of a selection of voice parts as the matchers read them: intervals and
// others are rotated so that the lowest selected pitch class is bit 0.
struct DetectInfo {
  u8 selection = 0;
  u16 keyBits = 0;
  u16 intervals = 0;
  u16 lowest = 0;
  u16 others = 0;
  DetectResult result;

  bool operator==(const DetectInfo&) const = default;
};

}  // namespace fw
