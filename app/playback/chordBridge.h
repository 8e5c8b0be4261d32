#pragma once

#include "core/model/types.h"

// The current chord of the style preview and the functions that change it. Everything
// but LF_Chord_SendNote runs on the UI thread; LF_Chord_SendNote runs on the MIDI input
// thread and only feeds the detector.

struct CurrentChord {
  u8 root = 0;
  u8 type = 0;
  bool onBass = false;
  u8 bassRoot = 0;
  u8 bassType = 0;
};
extern CurrentChord g_currentChord;

// Where the section key comes from, until the conversion facade provides it.
struct SectionKeySource {
  bool (*hasSectionArea)(int section) = nullptr;
  int (*firstValidSection)() = nullptr;
  u8 (*sectionKeySignature)(int section) = nullptr;
};
void LF_Chord_SetSectionKeySource(const SectionKeySource& source);

// The bass root and type of a chord without a slash bass.
inline constexpr u8 kNoBass = 127;

using ChordChangeCallback = void (*)(int);

int LF_Chord_SendNote(u8 status, u8 note, u8 velocity, u64 time);
int LF_Chord_PollDetectedChord();
int LF_Chord_SetChord(u8 root, u8 type, u8 bassRoot, u8 bassType);
int LF_Chord_InitFromSectionKey();
int LF_Chord_SetOnBass(bool on);
int LF_Chord_GetOnBass(u8* on);
int LF_Chord_GetChord(u8* root, u8* type, u8* bassRoot, u8* bassType);
// Appends the name to the text in buffer; 1 when it would not fit with its terminating zero.
int LF_Chord_GetChordName(char* buffer, int length);
int LF_Chord_SetChangeCallback(ChordChangeCallback callback);
int LF_Chord_StopDetection();
int LF_Chord_StoreChord(u8 root, u8 type, u8 bassRoot, u8 bassType);
int LF_Chord_SendChord(u8 root, u8 type, u8 bassRoot, u8 bassType);
// No current chord, detection stopped, no hooks: as at program start.
void resetChordBridge();
