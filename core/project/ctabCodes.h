#pragma once

// Numbers of the track attributes, chord-table presets and note-conversion rules as they
// are stored in assignments and project files; the values must never change.

#include "core/model/types.h"

namespace ctabItem {
// Main-zone presets.
inline constexpr u8 kBass = 0;
inline constexpr u8 kBassIntro = 1;
inline constexpr u8 kChord = 2;
inline constexpr u8 kPhraseMelodic = 3;
inline constexpr u8 kMajMinIntro = 4;
inline constexpr u8 kChromatic = 5;
inline constexpr u8 kDrumCymbal = 6;
inline constexpr u8 kDrumNoCymbal = 7;
inline constexpr u8 kSfx = 8;
inline constexpr u8 kChordMin11 = 9;
inline constexpr u8 kPhraseChordal = 10;
inline constexpr u8 kGuitarStroke = 11;
inline constexpr u8 kGuitarArpeggio = 12;
inline constexpr u8 kNone = 13;
inline constexpr u8 kStyOriginated = 14;
// Low zone: the one bass table. High zone: none or the Vasta table.
inline constexpr u8 kLoBass = 0;
inline constexpr u8 kHiNone = 0;
inline constexpr u8 kHiVasta = 1;
// The highest note the Vasta table covers.
inline constexpr u8 kVastaTopNote = 95;
}  // namespace ctabItem

namespace convRule {
inline constexpr u8 kNoChange = 0;
inline constexpr u8 kStableMain = 1;
inline constexpr u8 kSnapMin = 2;
inline constexpr u8 kRootOnly = 3;
inline constexpr u8 kRoot5th = 4;
inline constexpr u8 kActiveMain = 5;
inline constexpr u8 kConvMin = 6;
inline constexpr u8 kActiveRootOnly = 7;
inline constexpr u8 kActiveRoot5th = 8;
inline constexpr u8 kStableMin11 = 9;
inline constexpr u8 kGuitarArpeggio = 10;
inline constexpr u8 kGuitarStroke = 11;
inline constexpr u8 kMajorMinor = 12;
inline constexpr u8 kSemiActiveBass = 13;
inline constexpr u8 kStableLowRoot = 14;
inline constexpr u8 kStableMin11LowCut = 15;
}  // namespace convRule

// Track attributes, rows of the attribute name table.
namespace trkAtri {
inline constexpr u8 kNone = 0;
inline constexpr u8 kDrum = 1;
inline constexpr u8 kSfx = 2;
inline constexpr u8 kPad = 3;
inline constexpr u8 kChord = 4;
inline constexpr u8 kMeloChord = 5;
inline constexpr u8 kBass = 6;
inline constexpr u8 kArpeggio = 7;
inline constexpr u8 kMelody = 8;
inline constexpr u8 kCantilo = 9;
inline constexpr u8 kScore = 10;
inline constexpr u8 kOther = 11;
}  // namespace trkAtri
