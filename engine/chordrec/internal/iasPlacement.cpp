/*
 * Carries out one table row that says where held notes go. findPlacement picks the row, and
 * applyPlacement writes the notes into ias.Shrlis in a fixed order: single notes, whole buffers,
 * melody, then the allotment. Nothing here clears ias.Shrlis, so single notes join whatever the
 * parts already hold. The voice flags, current bass and sequence in ias are overwritten each time.
 */
#include "engine/chordrec/internal/iasPlacement.h"

#include "engine/chordrec/internal/ias4VceSet.h"
#include "engine/chordrec/internal/iasKeyUtil.h"
#include "engine/chordrec/internal/iasWork.h"

namespace fw {

namespace {

// Takes the buffer by value, so the shared one in ias keeps its second top note.
KeyOnBuf lessSecondTop(KeyOnBuf keys, const HeldNotes& held) {
  IAS_KeyOff(keys, static_cast<u8>(held.secondTop));
  return keys;
}

KeyOnBuf notesOf(NoteBuffer buffer, const HeldNotes& held) {
  switch (buffer) {
    case NoteBuffer::kBcnts:
      return ias.Bcnts;
    case NoteBuffer::kBundint5:
      return ias.Bundint5;
    case NoteBuffer::kUndint5:
      return ias.Undint5;
    case NoteBuffer::kBundint5LessSecondTop:
      return lessSecondTop(ias.Bundint5, held);
    case NoteBuffer::kUndint5LessSecondTop:
      return lessSecondTop(ias.Undint5, held);
    case NoteBuffer::kAllotted:
      return ias.CbcntsAllot;
    case NoteBuffer::kButllis:
      return ias.Butllis;
    case NoteBuffer::kRightHand:
      return ias.RightHandList;
    case NoteBuffer::kNtlis:
      return ias.Ntlis;
    case NoteBuffer::kNone:
      break;
  }
  return {};
}

void add(u8 part, int note) {
  if (part != kUnplaced) IAS_KeyOn(ias.Shrlis[part], static_cast<u8>(note));
}

// Returns the flags of the allotment for the caller to merge, or 0 when the row allots nothing.
u8 allot(const PlacementRow& row, const HeldNotes& held) {
  const bool chord = row.allotChord != NoteBuffer::kNone;
  const bool melodyChord = row.allotMelodyChord != NoteBuffer::kNone;
  if (chord && melodyChord) {
    return allotBufferToVcePart2(notesOf(row.allotChord, held), notesOf(row.allotMelodyChord, held),
                                 kChordPart, kMelodyChordPart);
  }
  if (chord) return allotBufferToVcePart(notesOf(row.allotChord, held), kChordPart);
  if (melodyChord)
    return allotBufferToVcePart(notesOf(row.allotMelodyChord, held), kMelodyChordPart);
  return 0;
}

}  // namespace

// The first row with the pattern wins. The pointer leads into the caller's table, which must
// outlive it.
const PlacementRow* findPlacement(std::span<const PlacementRow> rows, u8 pattern) {
  for (const PlacementRow& row : rows) {
    if (row.pattern == pattern) return &row;
  }
  return nullptr;
}

void applyPlacement(const PlacementRow& row, const HeldNotes& held) {
  const u8 bass = row.bass == HeldBass::kKept ? held.keptBass : static_cast<u8>(held.lowest);
  if (row.bass != HeldBass::kNone) add(kBassPart, bass);
  add(row.lowest, held.lowest);
  add(row.second, held.second);
  add(row.third, held.third);
  // Assignment, not addition: a single note put into this part above is lost unless the buffer
  // holds it too.
  if (row.chord != NoteBuffer::kNone) ias.Shrlis[kChordPart] = notesOf(row.chord, held);
  if (row.melodyChord != NoteBuffer::kNone) {
    ias.Shrlis[kMelodyChordPart] = notesOf(row.melodyChord, held);
  }
  switch (row.melody) {
    case MelodyNotes::kFirstTop:
      add(kMelodyPart, held.firstTop);
      break;
    case MelodyNotes::kTopPair:
      add(kMelodyPart, held.firstTop);
      add(kMelodyPart, held.secondTop);
      break;
    case MelodyNotes::kRightHand:
      ias.Shrlis[kMelodyPart] = ias.RightHandList;
      break;
    case MelodyNotes::kAllottedTop:
      // Runs before allot below, so this is the top note left by an earlier allotment.
      add(kMelodyPart, ias.TopNt);
      break;
    case MelodyNotes::kNone:
      break;
  }
  // Last, as the sets' own code does it: the allotment overwrites its parts and
  // may move their top note into the melody part.
  ias.VoiceDat = static_cast<u8>(row.flags | allot(row, held));
  // A bass can be placed and still be reported as no note, when reportsBass is false.
  ias.CurrentBassNoteNum = row.bass != HeldBass::kNone && row.reportsBass ? bass : kNoNote;
  ias.Seq = row.sequence;
}

}  // namespace fw
