/*
 * Answers from fixed switches which note-conversion modes an item admits and which one is its
 * default; nothing is stored. getDefaultNoteConv only routes to the main or low zone, the low zone
 * taking no flag. Items without a case of their own get mode 0, "no change". The last two
 * functions translate a chord root to and from its PV byte.
 */
#include "core/model/noteConvSel.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

// Chord-table items of the main zone (ctabMainName rows).
enum MainItem : u8 {
  kBass = 0,
  kBassIntro = 1,
  kChord = 2,
  kPhraseMelodic = 3,
  kMajMinIntro = 4,
  kChordMin11 = 9,
  kPhraseChordal = 10,
  kGuitarStroke = 11,
  kGuitarArpeggio = 12,
};

bool oneOf(u8 mode, std::initializer_list<u8> modes) {
  return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// Pitch class of a PV letter 1-7 (C D E F G A B); other nibbles count as C.
constexpr std::array<u8, 8> kLetterPitch = {0, 0, 2, 4, 5, 7, 9, 11};

}  // namespace

u8 getNoteConvSelItem(u8 item, bool flag) {
  switch (item) {
    case kBass:
      return 5;
    case kBassIntro:
    case kMajMinIntro:
      return 12;
    case kChord:
    case kPhraseMelodic:
    case kPhraseChordal:
      return flag ? 1 : 5;
    case kChordMin11:
      return 2;
    case kGuitarStroke:
      return 3;
    case kGuitarArpeggio:
      return 4;
    default:
      return 0;
  }
}

bool isNoteConvSelItemForMainZone(bool flag, u8 item, u8 mode) {
  switch (item) {
    case kBass:
      return oneOf(mode, {3, 5, 13});
    case kChord:
      // flag only widens the choice: modes 9, 14 and 15 are refused without it.
      return oneOf(mode, {1, 5}) || (flag && oneOf(mode, {9, 14, 15}));
    case kPhraseMelodic:
    case kPhraseChordal:
      return oneOf(mode, {1, 3, 4, 5, 7, 8}) || (flag && mode == 14);
    case kChordMin11:
      return mode == 9;
    case kGuitarStroke:
      return mode == 11;
    case kGuitarArpeggio:
      return mode == 10;
    default:
      return mode == 0;
  }
}

bool isNoteConvSelItemForLoZone(bool flag, u8 mode) {
  return flag ? oneOf(mode, {3, 5, 13}) : mode == 0;
}

u8 getDefaultNoteConv(u8 item, bool mainZone, u8 convMode, bool flag) {
  return mainZone ? getDefaultNoteConvForMainZone(item, convMode, flag)
                  : getDefaultNoteConvForLoZone(item, convMode);
}

u8 getDefaultNoteConvForMainZone(u8 item, u8 convMode, bool flag) {
  // Only conversion modes 0 and 1 select a mode other than "no change".
  if (convMode > 1) return 0;
  // For bass, chord and phrase items, conversion mode 1 picks the active counterpart of mode 0's
  // row: a chord gets 1, "Stable for Main", or 5, "Active for Main".
  const bool mode0 = convMode == 0;
  switch (item) {
    case kBass:
      return mode0 ? 3 : 7;
    case kBassIntro:
    case kMajMinIntro:
      return flag ? 12 : 0;
    case kChord:
    case kPhraseMelodic:
    case kPhraseChordal:
      return mode0 ? 1 : 5;
    case kChordMin11:
      return mode0 ? 9 : 6;
    case kGuitarStroke:
      return 11;
    case kGuitarArpeggio:
      return 10;
    default:
      return 0;
  }
}

u8 getDefaultNoteConvForLoZone(u8 loItem, u8 convMode) {
  // Only low item 0 has a default of its own, the same pair as the main zone's bass.
  if (loItem != 0 || convMode > 1) return 0;
  return convMode == 0 ? 3 : 7;
}

u8 convRootToPV(u8 root) {
  constexpr std::array<u8, 12> kPvOfRoot = {0x31, 0x41, 0x32, 0x42, 0x33, 0x34,
                                            0x44, 0x35, 0x45, 0x36, 0x46, 0x37};
  // Root 1 gives 0x41: sharp, letter C.
  return root < kPvOfRoot.size() ? kPvOfRoot[root] : 0;
}

u8 convRootFromPV(u8 pv) {
  if (pv >= 0x70) return 0;
  const u8 letter = pv & 0x0F;
  const u8 pitch = letter < kLetterPitch.size() ? kLetterPitch[letter] : 0;
  const int accidental = pv >> 4;
  // The high nibble counts semitones from 3: 0x42 gives 2 + 4 - 3 = 3, D#, and 0x21 gives 0 + 2 -
  // 3 + 12 = 11, B. Adding 12 keeps the sum from going negative, where % would give a negative
  // remainder.
  return static_cast<u8>((pitch + accidental - 3 + 12) % 12);
}
