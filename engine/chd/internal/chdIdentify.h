#pragma once

// Chord identification of the left-hand detector: from the collected keys and their
// pitch-class set to root, type and bass. The lowest key decides between chords that
// share one set, so callers must leave the keys highest first with the count set.

#include "core/model/types.h"

namespace fw {

// 127 when a bass hold keeps detection from moving the bass root, else 0.
u8 chd_BChkBassHold();

// Result clearing and the small steps the rules are made of.
void chd_VDctClr();
void chd_VDctErase(u8 count);
void chd_VRootInc(u8 steps);
void chd_VDctBitRotation();
void chd_VChdCpySub3();

// Bass assignment variants.
void chd_VBasCpySub1();
void chd_VBasCpySub2();
void chd_VBasCpySub3();
void chd_VBasCpySub4();
inline constexpr void (&chd_VFC2BasCpySub)() = chd_VBasCpySub4;
void chd_VFC1BasCpySub(u8 pitchCount);

// One and two pitch classes; the two-key rules by interval (on entry the root is L).
void chd_VFC1Chk();
void chd_VFC2Chk();
void chd_VChk2003();
void chd_VChk2005();
void chd_VChk2009();
void chd_VChk2011();
void chd_VChk2021();
void chd_VChk2041();
void chd_VChk2081();
void chd_VChk2101();
void chd_VChk2201();
void chd_VChk2401();
void chd_VChk2801();

// Table lookups and the reinterpretations by the lowest key.
void chd_VFCGetSub();
inline constexpr void (&chd_VFC6Get)() = chd_VFCGetSub;
void chd_VFC3Get();
void chd_VFC4Get();
void chd_VFC5Get();
void chd_VTypeChg3();
void chd_VTypeChg4();
void chd_VTypeChg5();

// Identification of three to six pitch classes with fallback and bass assignment.
void chd_VFC3Dct();
void chd_VFC4Dct();
void chd_VFC5Dct();
void chd_VFC6Dct();
inline constexpr void (&chd_VFC3Chk)() = chd_VFC3Dct;
inline constexpr void (&chd_VFC4Chk)() = chd_VFC4Dct;
inline constexpr void (&chd_VFC5Chk)() = chd_VFC5Dct;
inline constexpr void (&chd_VFC6Chk)() = chd_VFC6Dct;

// Runs the identification for a category of 3 or more (6 and above share one).
void chd_VFCDctByCategory(u8 category);

}  // namespace fw
