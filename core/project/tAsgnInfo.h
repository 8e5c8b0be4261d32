#pragma once

// The assignment of one track (per song and per section): its voice and
// attribute, the style part it feeds, the chord-table parameters of its three
// keyboard zones, the split point and the quantise setting.

#include "core/model/tQntData.h"
#include "core/model/types.h"
#include "core/project/tCTabPrm.h"

// The voice of a channel.
struct tProNo {
  u8 msb = 0;  // bank select MSB
  u8 lsb = 0;  // bank select LSB
  u8 program = 0;
};

// Style part numbers of `part`: 8-15 the style parts, below them the channel names.
inline constexpr u8 kPartRhythm1 = 8;
inline constexpr u8 kPartRhythm2 = 9;
inline constexpr u8 kPartBass = 10;
inline constexpr u8 kPartChord1 = 11;
inline constexpr u8 kPartChord2 = 12;
inline constexpr u8 kPartPad = 13;
inline constexpr u8 kPartPhrase1 = 14;
inline constexpr u8 kPartPhrase2 = 15;
inline constexpr u8 kFirstStylePart = kPartRhythm1;
inline constexpr u8 kLastStylePart = kPartPhrase2;
inline constexpr u8 kPartNone = 16;
// What a lookup of the channel that holds a part answers when none does.
inline constexpr u8 kNoChannel = 255;

struct tAsgnInfo {
  tAsgnInfo() : qnt() {}

  tProNo pro;
  u8 atri = 0;          // attribute, atriName row (0 "-")
  u8 part = kPartNone;  // partName row
  tCTabPrm prmMain;     // main zone, between the split and the top
  tCTabPrmLo prmLo;     // low zone, below the split
  tCTabPrmHi prmHi;     // high zone
  u8 split = 0;         // split note between low and main zone; 0 = no low zone
  // The quantise setting, known as `qnt` to the record code and as `qntData`
  // to the chord adaptation; both names are the same object.
  union {
    tQntData qnt;
    tQntData qntData;
  };
};
