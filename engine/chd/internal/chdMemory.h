#pragma once

// Keyboard-side operations around a detected chord: the previous-chord memory the
// two-key rules read, root spelling for the display bytes, and single-finger voicing
// notes. Spelling depends on the previous chord, so the memory must be set first.

#include <array>

#include "core/model/types.h"

namespace fw {

// Spelled-root codes 0 (none) and 1-17: C C# Db D D# Eb E F F# Gb G G# Ab A A# Bb B.
inline constexpr u8 kChdSpelledRootCount = 18;
inline constexpr u8 kChdTypeGroupLastType = 58;

extern const std::array<u8, kChdSpelledRootCount> dis_cRootName1;  // letter 1 C .. 7 B
extern const std::array<u8, kChdSpelledRootCount> dis_cRootName2;  // accidental nibble
extern const std::array<u8, 12> dis_bStandardChdRoot;
extern const std::array<u8, 12> dis_btFromBassKeyToOnBassTbl;
extern const std::array<std::array<u8, 5>, kChdSpelledRootCount> dis_btChgChdRoot;
extern const std::array<u8, kChdTypeGroupLastType + 1> dis_btCngChdType;
extern const std::array<std::array<std::array<u8, 5>, 4>, kChdSpelledRootCount> dis_btBassKeyForLcd;

// Spelled-root code of a pitch class after the remembered previous root.
u8 chd_BSpellRoot(u8 root);

void chd_VOldChordSet();
void chd_VCopyChdOld(u8 root);
void chd_VCnvQlfToPv();

u8 chd_BNoteLimitCheck(u8 note);
u8 chd_BKeyNumCalc(u8 note, s8 octave, s8 transposition);

// Single-finger notes sounded on the keyboard; kind 3 is the split-keyboard case.
u8 chd_VSFKeyNoteSetSub(u8 kind, u8 note);
void chd_VSFKeyNoteSet(u8 kind);
void chd_VSFMasterNoteSet(u8 kind);
void chd_VMultiSFKeyOff(u8 flag);
void chd_VMultiKeyOnCtrl();

}  // namespace fw
