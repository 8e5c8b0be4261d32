#pragma once

// Voice separation, first stage: how the lowest held note relates to the kept bass
// (the voice pattern), and the placement of a single held note. The notation below is
// shared by the separation of two or more notes.

#include "core/model/types.h"
#include "engine/chordrec/internal/iasRecords.h"

namespace fw {

// Voice patterns of the one-note decision.
inline constexpr u8 kNoVoicePattern = 255;
// The separation of three or four notes before it has chosen its pattern.
inline constexpr u8 kNoSeparationPattern = 255;

// The values every separation rule reads, taken when a decision starts. Notes of the
// last eighth's parts read 0 when the part is empty.
struct VoiceView {
  int L, L2, L3;  // the three lowest held notes (255 when missing)
  int T1, T2;     // the two highest held notes
  int n;          // held keys
  int B;          // kept bass, 255 for none
  u8 F;           // voice flags of the last eighth
  int CT, MCT, MCB, MB, MT;
  int MC8;  // notes in the last eighth's melody part
  int U;    // lowest note of the last eighth's melody-chord and melody parts
  int nib;  // low nibble of the kept sequence code
  u8 BCF;   // block-chord flag
  KeyOnBuf V8C;
};
VoiceView voiceView();

bool blockChordHolds();
bool isSixthOrOctave(int interval);
// Some note k, k + 12, ... semitones above the lowest note is held (and, when fresh,
// was not held at the last pre timing).
bool intervalProbe(int k);
bool freshProbe(int k);
// Detection mode 8 when the lowest note has a third, fourth or fifth above it, else 2.
void harmonyProbe();
void setModeOutsidePre(u8 mode);
// Chooses a voice pattern; with a mode, that mode is set outside pre-timing steps.
void choosePattern(u8 pattern);
void choosePattern(u8 pattern, u8 mode);

u8 IAS_CheckBelongVoice_ExceptB(u8 note, u8 reference);
// The belonging test's results: with the chord part or with the melody side.
inline constexpr u8 kBelongsToChord = 12;
inline constexpr u8 kBelongsToMelody = 4;

u8 MFV_GetUpperVoicesBottom();
void MFV_1Vce();
void MFV_1VceAboveChord();
void MFV_1VceBelowBass();
void IAS_1VceSet();

}  // namespace fw
