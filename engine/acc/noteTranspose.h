#pragma once

// Note-transposition tables and the pure lookups over them. Front door for callers outside
// the engine (chord adaptation in core): nothing here reads or writes engine state, so the
// same rules give the same notes in the conversion and in playback.

#include <array>

#include "core/model/types.h"

namespace fw {

inline constexpr u32 kChordTypeCount = 59;  // types 0..58 have table rows
inline constexpr u8 kNoChordType = 34;
inline constexpr u32 kNttTableCount = 11;  // Ntt 0..10 for root rules
inline constexpr u32 kAttributeCount = 13;
inline constexpr u32 kGuitarTableCount = 3;  // Ntt 0..2 for the guitar rule
inline constexpr u32 kGuitarBlockCount = 4;  // notes 48..59, 60..71, 72..83, 84..95
inline constexpr u8 kGuitarLowNote = 48;
inline constexpr u8 kGuitarHighNote = 96;  // this and above pass unchanged
inline constexpr u8 kNoNote = 255;

// v modulo 12 in 0..11, for negative v as well: the pitch class of a note or an interval.
inline constexpr s32 mod12(s32 v) {
  return ((v % 12) + 12) % 12;
}

template <typename T, u32 N>
using Degrees = std::array<T, N>;
using ScaleTable = std::array<std::array<u8, 128>, 12>;
using AttributeTable = std::array<std::array<Degrees<u8, 12>, kChordTypeCount>, kNttTableCount>;
using ShuffleTable = std::array<Degrees<u8, 12>, kAttributeCount>;
using NttTable = std::array<std::array<Degrees<s8, 12>, kChordTypeCount>, kAttributeCount>;
using GuitarTable =
    std::array<std::array<std::array<Degrees<u8, 12>, kChordTypeCount>, 12>, kGuitarBlockCount>;

// [root][note]: degree of the note above the root.
extern const ScaleTable acc_btScale;
// [Ntt][source chord type][degree above the source root]: role of a source note.
extern const AttributeTable acc_btAttribute;
// [attribute][root interval]: role after a root move under the root-fixed rule.
extern const ShuffleTable acc_btShuffle;
// [attribute][destination chord type][degree]: semitone offset onto the chord.
extern const NttTable acc_btNTT;
// [block][root][type][degree]: guitar voicing note, 255 = muted string.
extern const GuitarTable acc_btGuitarNTT_type0;
extern const GuitarTable acc_btGuitarNTT_type1;
extern const GuitarTable acc_btGuitarNTT_type2;

// Note rules of one chord-table zone, in record order.
struct NttZone {
  u8 ntr = 0;
  u8 ntt = 0;  // bit 7: follow the bass chord; bits 0..6: table number
  u8 highestKey = 0;
  u8 lowLimit = 0;  // bit 7: drop beyond; clear: fold by octaves
  u8 highLimit = 127;
  u8 rtr = 0;
};
inline constexpr u8 kNttFollowBass = 0x80;
inline constexpr u8 kNttTableMask = 0x7F;

// Folds or drops `note` into the zone limits; 255 when dropped or when the fold leaves
// 0..127 (a low limit above the high limit may end below the low limit, as intended).
u8 acc_BGetLimitedNoteNum(s32 note, u8 lowLimit, u8 highLimit);

// Root rules (Ntr 0 transposes with the root, Ntr 1 keeps it) from the source chord to
// (root, type), before limits. Returns false when an index leaves its table.
bool acc_OTransposeByRoot(u8 ntr, u8 table, u8 note, u8 sourceRoot, u8 sourceType, u8 root, u8 type,
                          s8 highestKey, s32& out);

// Guitar voicing lookup: below 48 no note, 96 and above unchanged.
u8 acc_tbl_BNoteTransposeNTR3(u8 note, u8 table, u8 chordType, u8 chordRoot);

}  // namespace fw
