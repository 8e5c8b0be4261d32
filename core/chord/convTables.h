#pragma once

// Note-conversion tables of chord adaptation, indexed by pitch class (C = 0).
// Up/down tables give each pitch class its nearest target above and below;
// one-row and guitar tables give the offset to a single target pitch class.

#include <array>
#include <initializer_list>

#include "core/model/types.h"

namespace convTbl {

// Row 0: 1 for a target pitch class; row 1: semitones up to the nearest target
// above (1-12); row 2: minus the semitones down to the nearest target below.
using UpLw = std::array<std::array<s32, 12>, 3>;
using Uni = std::array<s32, 12>;
using Gtr = std::array<std::array<s32, 12>, 6>;  // one row per string, string 0 the highest

constexpr UpLw makeUpLw(std::initializer_list<s32> targets) {
  std::array<bool, 12> isTarget{};
  for (s32 t : targets) isTarget[static_cast<size_t>(t)] = true;
  UpLw table{};
  for (s32 pc = 0; pc < 12; ++pc) {
    table[0][static_cast<size_t>(pc)] = isTarget[static_cast<size_t>(pc)] ? 1 : 0;
    for (s32 d = 1; d <= 12; ++d) {
      if (isTarget[static_cast<size_t>((pc + d) % 12)]) {
        table[1][static_cast<size_t>(pc)] = d;
        break;
      }
    }
    for (s32 d = 1; d <= 12; ++d) {
      if (isTarget[static_cast<size_t>((pc - d + 12) % 12)]) {
        table[2][static_cast<size_t>(pc)] = -d;
        break;
      }
    }
  }
  return table;
}

// Every string's row moves each pitch class to the string's target by the
// shortest way, −6 to +5 semitones.
constexpr Gtr makeGtr(const std::array<s32, 6>& targets) {
  Gtr table{};
  for (size_t k = 0; k < 6; ++k) {
    for (s32 pc = 0; pc < 12; ++pc) {
      s32 d = ((targets[k] - pc) % 12 + 12) % 12;
      if (d > 5) d -= 12;
      table[k][static_cast<size_t>(pc)] = d;
    }
  }
  return table;
}

inline constexpr UpLw UP_LW_NON = {{{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                                    {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12},
                                    {-12, -12, -12, -12, -12, -12, -12, -12, -12, -12, -12, -12}}};
inline constexpr UpLw UP_LW_MAJ = makeUpLw({0, 4, 7});
inline constexpr UpLw UP_LW_MAJ7 = makeUpLw({4, 7, 11});
inline constexpr UpLw UP_LW_MIN = makeUpLw({0, 3, 7});
inline constexpr UpLw UP_LW_MIN11 = makeUpLw({3, 5, 10});
inline constexpr UpLw UP_LW_1_5 = makeUpLw({0, 7});
inline constexpr UpLw UP_LW_1_8 = makeUpLw({0});

// Index + offset is the pitch class a note goes to; 0 marks the chord tones.
inline constexpr Uni UNI_MAJ = {0, -1, -2, 1, 0, -1, 1, 0, -1, -2, 2, 1};
inline constexpr Uni UNI_MAJ7 = {-1, -2, 2, 1, 0, -1, 1, 0, -1, 2, 1, 0};
inline constexpr Uni UNI_MIN = {0, -1, 1, 0, -1, -2, 1, 0, -1, -2, 2, 1};
inline constexpr Uni UNI_MIN11 = {-2, 2, 1, 0, -1, 0, -1, -2, 2, 1, 0, -1};

inline constexpr Gtr UNI_GTRNTT_STRM = makeGtr({11, 9, 7, 5, 4, 2});
inline constexpr Gtr UNI_GTRNTT_ARP = makeGtr({11, 9, 7, 5, 1, 0});

}  // namespace convTbl
