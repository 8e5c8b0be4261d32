#pragma once

// Scale statistics of the last three bars, the choice of a chord's bass, the chord
// expansions the include checks accept, and the voice units that split the upper
// notes into chord, melody-chord and melody notes.

#include "core/model/types.h"
#include "engine/chordrec/internal/iasRecords.h"

namespace fw {

inline constexpr u16 thirdThreshold = 2;
inline constexpr u16 fifthThreshold = 1;

// A minor or major third, in semitones.
inline bool isThird(int interval) {
  return interval == 3 || interval == 4;
}

void IAS_ClearScaleKey12();
void IAS_AddNote2Scale(u8 note);
void IAS_ScaleBarHead();
u16 IAS_GetScale3rd(u16 rootBit);
u16 IAS_GetScale5th(u16 rootBit);
u32 IAS_GetDim5thInScale(u16 rootBit);

// Bass modes of MFV_OutBase.
inline constexpr u8 kBassOfLastChord = 0;
inline constexpr u8 kBassOfLastBassNote = 1;
inline constexpr u8 kBassKeptWhenHeld = 2;
inline constexpr u8 kBassIsRoot = 3;
inline constexpr u8 kBassIsLowestNote = 4;
void MFV_OutBase(u8 mode, ChordDataRec* chordData);

u16 MFW_UnitVoice_Low3Notes();
u8 MFB_Expand7th(u16 bits);
u8 MFB_Expand9th(u16 bits, u8 kind);

u8 allotBufferToMCMelVce(const KeyOnBuf& buf);
u8 allotTwoNotesToMCMelVce(u8 high, u8 low, u8 apply);
u8 allotBufferToBCMCMelVce(const KeyOnBuf& buf, u8 prevBass);

// Places the kept bass under the allotted units, as the three- and four-note voice sets
// do for allotment code 50 (every unit that holds notes) and 52 (chord and melody).
void placeAllottedUnits();
void placeAllottedChordAndMelody();

}  // namespace fw
