#pragma once

// Chord-detect result and info records and their operations.

#include "core/model/types.h"
#include "engine/chordrec/internal/iasRecords.h"

namespace fw {

// Result codes: which chord the detection step takes and how it chooses the bass.
inline constexpr u8 kKeepLastChord = 0;
inline constexpr u8 kTakeAsDetected = 1;
inline constexpr u8 kLastChordBassNote = 2;
inline constexpr u8 kNewChordBassNote = 3;
inline constexpr u8 kNewChordRootBass = 4;
inline constexpr u8 kLastChordNewBass = 5;
inline constexpr u8 kNewChordLowestBass = 6;
inline constexpr u8 kNewChordRecomputedBass = 7;

// Include-check verdicts.
inline constexpr u8 kNotIncluded = 0;
inline constexpr u8 kNothingToCheck = 1;
inline constexpr u8 kIncluded = 2;

void IAS_ClearChordDetectResult(DetectResult* out);
void IAS_CopyChordDetectResult(DetectResult* dst, const DetectResult* src);
void IAS_ClearChordDetectInfo(DetectInfo* out);
u8 IAS_GetChordDetectInfo(u8 selection, DetectInfo* out);
// Applies an include verdict to the info's result; 1 when the verdict decided.
u8 MFB_ChodeSet(u8 include, DetectInfo* info);

}  // namespace fw
