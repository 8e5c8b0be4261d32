#pragma once

// Read-only tables of the left-hand chord detector. The two 4096-entry lookup tables
// are generated at compile time from the chord pattern list, so the list is the one
// place to change a chord shape; a pattern that overlaps another breaks the lookup.

#include <array>
#include <bit>
#include <initializer_list>

#include "core/model/types.h"
#include "engine/acc/engineCommon.h"

namespace fw {

// Chord types; 38-42 are the detector's own types for sets that want their root as bass.
inline constexpr u8 kChdMaj = 0;
inline constexpr u8 kChdM6 = 1;
inline constexpr u8 kChdM7 = 2;
inline constexpr u8 kChdM7s11 = 3;
inline constexpr u8 kChdMadd9 = 4;
inline constexpr u8 kChdM7n9 = 5;
inline constexpr u8 kChdM6n9 = 6;
inline constexpr u8 kChdAug = 7;
inline constexpr u8 kChdMin = 8;
inline constexpr u8 kChdMin6 = 9;
inline constexpr u8 kChdMin7 = 10;
inline constexpr u8 kChdMin7b5 = 11;
inline constexpr u8 kChdMinAdd9 = 12;
inline constexpr u8 kChdMin7n9 = 13;
inline constexpr u8 kChdMin7n11 = 14;
inline constexpr u8 kChdMinM7 = 15;
inline constexpr u8 kChdMinM9 = 16;
inline constexpr u8 kChdDim = 17;
inline constexpr u8 kChdDim7 = 18;
inline constexpr u8 kChd7 = 19;
inline constexpr u8 kChd7sus4 = 20;
inline constexpr u8 kChd7b5 = 21;
inline constexpr u8 kChd7n9 = 22;
inline constexpr u8 kChd7s11 = 23;
inline constexpr u8 kChd7n13 = 24;
inline constexpr u8 kChd7b9 = 25;
inline constexpr u8 kChd7b13 = 26;
inline constexpr u8 kChd7s9 = 27;
inline constexpr u8 kChdM7aug = 28;
inline constexpr u8 kChd7aug = 29;
inline constexpr u8 kChd1p8 =
    30;  // one pitch class; also the bass type of a bass below another root
inline constexpr u8 kChd1p5 = 31;
inline constexpr u8 kChdSus4 = 32;
inline constexpr u8 kChd1p2p5 = 33;
inline constexpr u8 kChdCc = 34;
inline constexpr u8 kChdM7b5 = 35;
inline constexpr u8 kChdMb5 = 36;
inline constexpr u8 kChdMinM7b5 = 37;
inline constexpr u8 kChdInha2 = 38;
inline constexpr u8 kChdInha4 = 39;
inline constexpr u8 kChdInha5 = 40;
inline constexpr u8 kChdInha6 = 41;
inline constexpr u8 kChdInha7 = 42;
inline constexpr u8 kChdUnknown = 240;  // lookup entry of a set no pattern knows

struct ChdPattern {
  u8 type;
  u16 intervals;  // bit k = k semitones above the root
};

constexpr u16 chdIntervals(std::initializer_list<int> steps) {
  u16 set = 0;
  for (const int s : steps) set = static_cast<u16>(set | 1u << s);
  return set;
}

inline constexpr auto chd_tPatterns = std::to_array<ChdPattern>({
    {kChdMaj, chdIntervals({0, 4, 7})},
    {kChdM6, chdIntervals({0, 7, 9})},
    {kChdM6, chdIntervals({0, 4, 7, 9})},
    {kChdM7, chdIntervals({0, 4, 11})},
    {kChdM7, chdIntervals({0, 4, 7, 11})},
    {kChdM7s11, chdIntervals({0, 2, 4, 6, 11})},
    {kChdM7s11, chdIntervals({0, 4, 6, 7, 11})},
    {kChdM7s11, chdIntervals({0, 2, 4, 6, 7, 11})},
    {kChdMadd9, chdIntervals({0, 2, 4, 7})},
    {kChdM7n9, chdIntervals({0, 2, 4, 11})},
    {kChdM7n9, chdIntervals({0, 2, 4, 7, 11})},
    {kChdM6n9, chdIntervals({0, 2, 4, 9})},
    {kChdM6n9, chdIntervals({0, 2, 4, 7, 9})},
    {kChdAug, chdIntervals({0, 4, 8})},
    {kChdMin, chdIntervals({0, 3, 7})},
    {kChdMin7b5, chdIntervals({0, 3, 6, 10})},
    {kChdMinAdd9, chdIntervals({0, 2, 3, 7})},
    {kChdMin7n9, chdIntervals({2, 3, 10})},
    {kChdMin7n9, chdIntervals({0, 2, 3, 10})},
    {kChdMin7n9, chdIntervals({0, 2, 3, 7, 10})},
    {kChdMin7n11, chdIntervals({0, 2, 3, 5, 7})},
    {kChdMin7n11, chdIntervals({0, 2, 3, 5, 7, 10})},
    {kChdMinM7, chdIntervals({0, 3, 11})},
    {kChdMinM7, chdIntervals({0, 3, 7, 11})},
    {kChdMinM9, chdIntervals({0, 2, 3, 11})},
    {kChdMinM9, chdIntervals({0, 2, 3, 7, 11})},
    {kChdDim, chdIntervals({0, 3, 6})},
    {kChdDim7, chdIntervals({0, 3, 6, 9})},
    {kChd7, chdIntervals({0, 4, 10})},
    {kChd7, chdIntervals({0, 7, 10})},
    {kChd7, chdIntervals({0, 4, 7, 10})},
    {kChd7sus4, chdIntervals({0, 5, 7, 10})},
    {kChd7b5, chdIntervals({0, 4, 6, 10})},
    {kChd7n9, chdIntervals({0, 2, 4, 10})},
    {kChd7n9, chdIntervals({0, 2, 4, 7, 10})},
    {kChd7s11, chdIntervals({0, 2, 4, 6, 10})},
    {kChd7s11, chdIntervals({0, 4, 6, 7, 10})},
    {kChd7s11, chdIntervals({0, 2, 4, 6, 7, 10})},
    {kChd7n13, chdIntervals({0, 4, 9, 10})},
    {kChd7n13, chdIntervals({0, 4, 7, 9, 10})},
    {kChd7b9, chdIntervals({0, 1, 4, 10})},
    {kChd7b9, chdIntervals({0, 1, 4, 7, 10})},
    {kChd7b13, chdIntervals({0, 4, 7, 8, 10})},
    {kChd7s9, chdIntervals({0, 3, 4, 10})},
    {kChd7s9, chdIntervals({0, 3, 4, 7, 10})},
    {kChdM7aug, chdIntervals({0, 8, 11})},
    {kChdM7aug, chdIntervals({0, 4, 8, 11})},
    {kChd7aug, chdIntervals({0, 4, 8, 10})},
    {kChdSus4, chdIntervals({0, 5, 7})},
    {kChdCc, chdIntervals({0, 1, 2})},
    {kChdM7b5, chdIntervals({0, 4, 6, 11})},
    {kChdMb5, chdIntervals({0, 4, 6})},
    {kChdMinM7b5, chdIntervals({0, 3, 6, 11})},
    {kChdInha2, chdIntervals({0, 1, 3})},
    {kChdInha4, chdIntervals({0, 1, 6})},
    {kChdInha5, chdIntervals({0, 1, 7})},
    {kChdInha6, chdIntervals({0, 1, 10})},
    {kChdInha7, chdIntervals({0, 2, 4})},
});

// Pitch-class set of `intervals` with its bit 0 moved to pitch class `root`.
constexpr u16 chdTranspose(u16 intervals, unsigned root) {
  return static_cast<u16>(((intervals << root) | (intervals >> (12 - root))) & 0xFFF);
}

struct ChdLookupTables {
  std::array<u8, 4096> root{};
  std::array<u8, 4096> type{};
};

// Entries: high nibble = number of pitch classes, low nibble = root; 240 = unknown.
// Roots are tried in rising order, so a symmetric chord keeps its smallest root.
constexpr ChdLookupTables makeChdLookupTables() {
  ChdLookupTables t;
  for (unsigned set = 0; set < 4096; ++set) {
    t.root[set] = kChdUnknown;
    t.type[set] = kChdUnknown;
    const int n = std::popcount(set);
    if (n == 1) {
      t.root[set] = static_cast<u8>(16 + std::countr_zero(set));
    } else if (n == 2) {
      const int x = std::countr_zero(set);
      const int y = std::bit_width(set) - 1;
      t.root[set] = static_cast<u8>(32 + (y - x <= 6 ? x : y));
    }
  }
  for (const ChdPattern& p : chd_tPatterns) {
    const int n = std::popcount(p.intervals);
    for (unsigned root = 0; root < 12; ++root) {
      const u16 set = chdTranspose(p.intervals, root);
      if (t.type[set] != kChdUnknown) continue;
      t.root[set] = static_cast<u8>(16 * n + root);
      t.type[set] = p.type;
    }
  }
  return t;
}

inline constexpr ChdLookupTables chd_tLookup = makeChdLookupTables();
inline constexpr const std::array<u8, 4096>& CHD_T_DCTROOT = chd_tLookup.root;
inline constexpr const std::array<u8, 4096>& CHD_T_DCTTYPE = chd_tLookup.type;

// The single-bit masks are the engine's shared ones.
inline constexpr const std::array<u16, 16>& CHD_T_IBITT = ht_Bit;
inline constexpr const std::array<u16, 16>& ht_Bit_forChordDetect = ht_Bit;

constexpr std::array<u8, 128> makeChdNoteTable(bool octave) {
  std::array<u8, 128> t{};
  for (unsigned n = 0; n < 128; ++n) t[n] = static_cast<u8>(octave ? n / 12 : n % 12);
  return t;
}
inline constexpr std::array<u8, 128> CHD_T_KEYSCALE = makeChdNoteTable(false);
inline constexpr std::array<u8, 128> CHD_T_KEYOCTAVE = makeChdNoteTable(true);
// The pitch class of a note; a byte above 127 counts as its low seven bits.
inline u8 pitchOf(u8 note) {
  return CHD_T_KEYSCALE[note & 0x7F];
}
inline constexpr std::array<u8, 12> CHD_T_KOKKEN = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};
inline constexpr u16 kChdWhiteKeys = 0xAB5;

// Single-finger voicings of C: major, minor, seventh, minor seventh.
inline constexpr std::array<u8, 3> CHD_T_SFMJ = {60, 64, 67};
inline constexpr std::array<u8, 3> CHD_T_SFMN = {60, 63, 67};
inline constexpr std::array<u8, 3> CHD_T_SF7TH = {60, 64, 70};
inline constexpr std::array<u8, 3> CHD_T_SFMN7 = {60, 63, 70};

// Two-key rules that follow the previous chord: the type by previous type (8..37)
// and interval column.
enum ChdPrevColumn : u8 { kPrevInt2, kPrevInt5, kPrevInt6, kPrevInt10, kPrevInt1And11 };
inline constexpr u8 kChdPrevFirst = kChdMin;
inline constexpr u8 kChdPrevLast = kChdMinM7b5;
extern const std::array<std::array<u8, 5>, kChdPrevLast - kChdPrevFirst + 1> chd_btPrevChdType;

// Mode sets as bit masks over the mode number.
inline constexpr u16 kChdOnBassModes = 0xC60;  // 5, 6, 10, 11: the lowest key is the bass
inline constexpr u16 kChdSus4Modes = 0xA8;     // 3, 5, 7: sus4 may read as M6(9)

}  // namespace fw
