#pragma once

// The regular placements of held notes into the voice parts, one table row per
// pattern: which held note the bass part takes, where the lowest notes go, which
// note buffers fill the chord, melody-chord and melody parts, and what the set
// reports. Patterns whose placement depends on more than the row stay in their
// set's own code.

#include <span>

#include "core/model/types.h"
#include "engine/chordrec/internal/iasRecords.h"

namespace fw {

// A held note by its role: the bass kept from before or the new lowest note.
enum class HeldBass : u8 { kNone, kKept, kLowest };

// The note buffers a row reads (the "less second top" ones without the second
// top note).
enum class NoteBuffer : u8 {
  kNone,
  kBcnts,
  kBundint5,
  kUndint5,
  kBundint5LessSecondTop,
  kUndint5LessSecondTop,
  kAllotted,
  kButllis,
  kRightHand,
  kNtlis,
};

// What the melody part takes.
enum class MelodyNotes : u8 { kNone, kFirstTop, kTopPair, kRightHand, kAllottedTop };

// A held note that goes into no part.
inline constexpr u8 kUnplaced = 255;

struct PlacementRow {
  u8 pattern = 0;
  HeldBass bass = HeldBass::kNone;  // into the bass part and reported as the current bass
  bool reportsBass = true;          // false: the current bass is reported as no note
  u8 lowest = kUnplaced;            // the part of the lowest, second and third held notes
  u8 second = kUnplaced;
  u8 third = kUnplaced;
  NoteBuffer chord = NoteBuffer::kNone;  // replaces the chord part
  NoteBuffer melodyChord = NoteBuffer::kNone;
  MelodyNotes melody = MelodyNotes::kNone;
  // Buffers allotted to the chord and melody-chord parts; the allotment adds its
  // own flags (a top note moved to the melody among them).
  NoteBuffer allotChord = NoteBuffer::kNone;
  NoteBuffer allotMelodyChord = NoteBuffer::kNone;
  u8 flags = 0;
  u8 sequence = 0;
};

// The held notes a placement reads: the three lowest, the two highest and the kept bass.
struct HeldNotes {
  int lowest;
  int second;
  int third;
  int firstTop;
  int secondTop;
  u8 keptBass;
};

// The row of the pattern, or null when the set places it in its own code.
const PlacementRow* findPlacement(std::span<const PlacementRow> rows, u8 pattern);
// Places the notes and sets the voice flags, the current bass and the sequence.
void applyPlacement(const PlacementRow& row, const HeldNotes& notes);

}  // namespace fw
