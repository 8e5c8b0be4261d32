/*
 * Writes the voice parts for a chosen pattern: the note lists in ias.Shrlis, the flags in
 * ias.VoiceDat, the bass and the sequence code. IAS_4VceSet clears the flags, reads the outer
 * notes and the kept bass once, and looks for a row in kFourNoteRows; the remaining patterns go
 * through its switch. The two allot functions split a melody note off the top of a list, and their
 * returned flags tell the caller which parts were filled. The buffers read here, such as
 * RightHandList and Bundint5, must already describe the current notes.
 */
#include "engine/chordrec/internal/ias4VceSet.h"

#include "engine/chordrec/internal/iasKeyInfo.h"
#include "engine/chordrec/internal/iasKeyUtil.h"
#include "engine/chordrec/internal/iasPlacement.h"
#include "engine/chordrec/internal/iasUnit.h"
#include "engine/chordrec/internal/iasWork.h"

namespace fw {

namespace {

u8 flagOf(u8 part) {
  return static_cast<u8>(1u << part);
}

// Adds to the melody list without clearing it, so that list must be empty beforehand if the moved
// note is to be its only one.
void moveToMelody(u8 part, u8 note) {
  IAS_KeyOff(ias.Shrlis[part], note);
  IAS_KeyOn(ias.Shrlis[kMelodyPart], note);
}

}  // namespace

// Copies the whole list into the part and then takes the top out: 60, 64 and 72 leave 60 and 64 in
// the part and put 72, 8 semitones up, in the melody. With 60, 64 and 67 nothing moves. A single
// note has no second to compare with and stays too. An out-of-range part returns 0 and writes
// nothing.
u8 allotBufferToVcePart(const KeyOnBuf& notes, u8 part) {
  if (part >= ias.Shrlis.size()) return 0;
  ias.Shrlis[part] = notes;
  u8 result = flagOf(part);
  const u8 top = IAS_GetNthTopNote(notes, 0);
  const u8 second = IAS_GetNthTopNote(notes, 1);
  // A top note a third above the next stays in the part; anything else is the melody.
  if (top != kNoNote && second != kNoNote && !isThird(top - second)) {
    moveToMelody(part, top);
    result |= kMelodyFlag;
  }
  return result;
}

// Treats the two lists as one stack when it looks for the melody. With 48 and 52 in a and 64 in b,
// the top 64 is 12 above the next note, so it leaves part B, which ends up empty and gets no flag.
// If either index is out of range, neither part is written.
u8 allotBufferToVcePart2(const KeyOnBuf& a, const KeyOnBuf& b, u8 partA, u8 partB) {
  if (partA >= ias.Shrlis.size() || partB >= ias.Shrlis.size()) return 0;
  const KeyOnBuf both = keyOnUnion(a, b);
  const u8 top = IAS_GetNthTopNote(both, 0);
  const bool topInBoth = top != kNoNote && IAS_IsKeyOn(a, top) && IAS_IsKeyOn(b, top);
  // A top held in both lists is compared with itself; a distance of 0 is no third, so it goes to
  // the melody from part A while part B keeps its copy.
  const u8 second = topInBoth ? top : IAS_GetNthTopNote(both, 1);
  ias.Shrlis[partA] = a;
  ias.Shrlis[partB] = b;
  u8 result = 0;
  if (top != kNoNote && second != kNoNote && !isThird(top - second)) {
    const bool onlyInB = IAS_IsKeyOff(a, top) != 0;
    moveToMelody(onlyInB ? partB : partA, top);
    result = kMelodyFlag;
  }
  if (IAS_HasKeyOn(ias.Shrlis[partA])) result |= flagOf(partA);
  if (IAS_HasKeyOn(ias.Shrlis[partB])) result |= flagOf(partB);
  return result;
}

namespace {

struct FourNoteSet {
  int L, L2, T1, T2;
  u8 B;

  void add(VoicePartIndex part, int note) const {
    IAS_KeyOn(ias.Shrlis[part], static_cast<u8>(note));
  }
  void put(VoicePartIndex part, const KeyOnBuf& keys) const { ias.Shrlis[part] = keys; }
  static u8 part(const KeyOnBuf& keys, VoicePartIndex index) {
    return allotBufferToVcePart(keys, index);
  }
  static u8 pair(const KeyOnBuf& chord, const KeyOnBuf& melodyChord) {
    return allotBufferToVcePart2(chord, melodyChord, kChordPart, kMelodyChordPart);
  }
  void finish(u8 flags, u8 bass, u8 sequence) const {
    ias.VoiceDat = flags;
    ias.CurrentBassNoteNum = bass;
    ias.Seq = sequence;
  }
  void finishByTable(u8 flags, u8 bass) const {
    ias.VoiceDat = flags;
    ias.CurrentBassNoteNum = bass;
    // The table is indexed by flags - 1, so flags of 15 read entry 14, which is 0x4F. Without the
    // bass flag Seq keeps its earlier value.
    if ((flags & kBassFlag) != 0) ias.Seq = IAS_4VCESET_SEQ_TBL[flags - 1];
  }
};

u8 heldFlag(const KeyOnBuf& keys, u8 flag) {
  return IAS_HasKeyOn(keys) ? flag : 0;
}

// Pattern 51: the chord and melody-chord allotments of the voice units.
void placeAllottedBlock(const FourNoteSet& s) {
  const KeyOnBuf& allot = ias.CbcntsAllot;
  // The bass bit is set in any case, so the value shows which of the two lists has notes. One
  // filled list is split alone; two filled lists, or two empty ones, go to the joint split below.
  const u8 held = static_cast<u8>(kBassFlag | heldFlag(allot, kChordFlag) |
                                  heldFlag(ias.Cmcnts, kMelodyChordFlag));
  s.add(kBassPart, s.B);
  if (held == (kBassFlag | kMelodyChordFlag)) {
    return s.finish(kBassFlag | s.part(ias.Cmcnts, kMelodyChordPart), s.B, 0x31);
  }
  if (held == (kBassFlag | kChordFlag)) {
    return s.finish(kBassFlag | s.part(allot, kChordPart), s.B, 0x2F);
  }
  const u8 flags = kBassFlag | s.pair(allot, ias.Cmcnts);
  ias.VoiceDat = flags;
  ias.CurrentBassNoteNum = s.B;
  switch (flags) {
    case kBassFlag | kChordFlag | kMelodyChordFlag:
    case kAllParts:
      ias.Seq = 0x4F;
      break;
    case kBassFlag | kChordFlag | kMelodyFlag:
      ias.Seq = 0x2F;
      break;
    // The chord part drops out when its single note was the highest of both lists and became the
    // melody.
    case kBassFlag | kMelodyChordFlag | kMelodyFlag:
      ias.Seq = 0x3F;
      break;
    // Two filled lists lose one note between them, so one part still holds notes and this
    // combination is not expected.
    case kBassFlag | kMelodyFlag:
      iasCheck(false, "0");
      ias.Seq = 0x1F;
      break;
    // Reached with the bass alone, when both lists are empty; Seq keeps its earlier value.
    default:
      break;
  }
}

// Patterns placed by a row.
constexpr PlacementRow kFourNoteRows[] = {
    {.pattern = 0,
     .bass = HeldBass::kLowest,
     .allotMelodyChord = NoteBuffer::kButllis,
     .flags = kBassFlag,
     .sequence = 0x31},
    {.pattern = 1,
     .bass = HeldBass::kLowest,
     .melodyChord = NoteBuffer::kBundint5,
     .melody = MelodyNotes::kFirstTop,
     .flags = kBassFlag | kMelodyChordFlag | kMelodyFlag,
     .sequence = 0x31},
    {.pattern = 2,
     .bass = HeldBass::kLowest,
     .chord = NoteBuffer::kBundint5,
     .melody = MelodyNotes::kTopPair,
     .flags = kBassFlag | kChordFlag | kMelodyFlag,
     .sequence = 0x2F},
    {.pattern = 3,
     .bass = HeldBass::kLowest,
     .allotChord = NoteBuffer::kBundint5,
     .allotMelodyChord = NoteBuffer::kRightHand,
     .flags = kBassFlag,
     .sequence = 0x4F},
    {.pattern = 5,
     .bass = HeldBass::kLowest,
     .chord = NoteBuffer::kBundint5,
     .melody = MelodyNotes::kFirstTop,
     .flags = kBassFlag | kChordFlag | kMelodyFlag,
     .sequence = 0x2F},
    {.pattern = 6,
     .bass = HeldBass::kLowest,
     .second = kChordPart,
     .melody = MelodyNotes::kTopPair,
     .flags = kBassFlag | kChordFlag | kMelodyFlag,
     .sequence = 0x2F},
    {.pattern = 7,
     .bass = HeldBass::kLowest,
     .second = kChordPart,
     .allotMelodyChord = NoteBuffer::kRightHand,
     .flags = kBassFlag | kChordFlag,
     .sequence = 0x4F},
    {.pattern = 8,
     .bass = HeldBass::kKept,
     .lowest = kChordPart,
     .allotMelodyChord = NoteBuffer::kButllis,
     .flags = kBassFlag | kChordFlag,
     .sequence = 0x4F},
    {.pattern = 9,
     .bass = HeldBass::kKept,
     .lowest = kChordPart,
     .melodyChord = NoteBuffer::kBundint5,
     .melody = MelodyNotes::kFirstTop,
     .flags = kAllParts,
     .sequence = 0x4F},
    {.pattern = 10,
     .bass = HeldBass::kKept,
     .lowest = kChordPart,
     .melodyChord = NoteBuffer::kBundint5,
     .melody = MelodyNotes::kTopPair,
     .flags = kAllParts,
     .sequence = 0x4F},
    {.pattern = 11,
     .bass = HeldBass::kKept,
     .lowest = kChordPart,
     .melodyChord = NoteBuffer::kBundint5,
     .melody = MelodyNotes::kRightHand,
     .flags = kAllParts,
     .sequence = 0x4F},
    {.pattern = 13,
     .bass = HeldBass::kKept,
     .chord = NoteBuffer::kUndint5,
     .melody = MelodyNotes::kFirstTop,
     .flags = kBassFlag | kChordFlag | kMelodyFlag,
     .sequence = 0x2F},
    {.pattern = 14,
     .bass = HeldBass::kKept,
     .chord = NoteBuffer::kUndint5,
     .melody = MelodyNotes::kTopPair,
     .flags = kBassFlag | kChordFlag | kMelodyFlag,
     .sequence = 0x2F},
    {.pattern = 15,
     .bass = HeldBass::kKept,
     .allotChord = NoteBuffer::kUndint5,
     .allotMelodyChord = NoteBuffer::kRightHand,
     .flags = kBassFlag,
     .sequence = 0x4F},
    {.pattern = 16,
     .bass = HeldBass::kKept,
     .lowest = kChordPart,
     .second = kChordPart,
     .melody = MelodyNotes::kTopPair,
     .flags = kBassFlag | kChordFlag | kMelodyFlag,
     .sequence = 0x2F},
    {.pattern = 17,
     .bass = HeldBass::kKept,
     .lowest = kChordPart,
     .second = kChordPart,
     .allotMelodyChord = NoteBuffer::kRightHand,
     .flags = kBassFlag | kChordFlag,
     .sequence = 0x4F},
    {.pattern = 18, .allotChord = NoteBuffer::kNtlis, .sequence = 0x2F},
    {.pattern = 19,
     .chord = NoteBuffer::kUndint5,
     .melody = MelodyNotes::kFirstTop,
     .flags = kChordFlag | kMelodyFlag,
     .sequence = 0x2F},
    {.pattern = 20,
     .chord = NoteBuffer::kUndint5,
     .melody = MelodyNotes::kTopPair,
     .flags = kChordFlag | kMelodyFlag,
     .sequence = 0x2F},
    {.pattern = 21,
     .allotChord = NoteBuffer::kUndint5,
     .allotMelodyChord = NoteBuffer::kRightHand,
     .sequence = 0x4F},
    {.pattern = 22,
     .lowest = kChordPart,
     .second = kChordPart,
     .melody = MelodyNotes::kTopPair,
     .flags = kChordFlag | kMelodyFlag,
     .sequence = 0x2F},
    {.pattern = 23,
     .lowest = kChordPart,
     .second = kChordPart,
     .allotMelodyChord = NoteBuffer::kRightHand,
     .flags = kChordFlag,
     .sequence = 0x4F},
    {.pattern = 24,
     .bass = HeldBass::kLowest,
     .chord = NoteBuffer::kBundint5LessSecondTop,
     .melody = MelodyNotes::kTopPair,
     .flags = kBassFlag | kChordFlag | kMelodyFlag,
     .sequence = 0x2F},
    {.pattern = 25,
     .bass = HeldBass::kKept,
     .chord = NoteBuffer::kUndint5LessSecondTop,
     .melody = MelodyNotes::kTopPair,
     .flags = kBassFlag | kChordFlag | kMelodyFlag,
     .sequence = 0x2F},
    {.pattern = 26,
     .chord = NoteBuffer::kUndint5LessSecondTop,
     .melody = MelodyNotes::kTopPair,
     .flags = kChordFlag | kMelodyFlag,
     .sequence = 0x2F},
    {.pattern = 28,
     .bass = HeldBass::kKept,
     .allotChord = NoteBuffer::kAllotted,
     .flags = kBassFlag,
     .sequence = 0x2F},
    {.pattern = 29,
     .bass = HeldBass::kKept,
     .chord = NoteBuffer::kAllotted,
     .melody = MelodyNotes::kAllottedTop,
     .flags = kBassFlag | kChordFlag | kMelodyFlag,
     .sequence = 0x2F},
};

}  // namespace

// A pattern with neither a row nor a case leaves VoiceDat at 0 and changes neither the current
// bass nor Seq.
void IAS_4VceSet(u8 pattern) {
  ias.VoiceDat = 0;
  const FourNoteSet s{getBottomNote1(), getBottomNote2(), getTopNote1(), getTopNote2(),
                      ias.LastBassNoteNum};
  const u8 L = static_cast<u8>(s.L);
  const u8 B = s.B;
  const KeyOnBuf& allot = ias.CbcntsAllot;
  // Patterns 40 and 41 add the kept bass to the chord part unless it is the new bass.
  const bool keptBassJoinsChord = ias.VcePat != 2 && B != L;
  // Rows are searched first, so a number that has a row never reaches the switch. In the rows,
  // flags leaves out a part that is named by an allot field, because the split decides what that
  // field fills.
  if (const PlacementRow* row = findPlacement(kFourNoteRows, pattern)) {
    return applyPlacement(*row, {.lowest = s.L,
                                 .second = s.L2,
                                 .third = kNoNote,
                                 .firstTop = s.T1,
                                 .secondTop = s.T2,
                                 .keptBass = B});
  }
  switch (pattern) {
    case 30:
      s.add(kBassPart, B);
      // The top note alone stands in as the melody-chord list. With 55 and 59 allotted, a TopNt of
      // 64 is 5 above and becomes the melody, while 62 is a third above and stays in the
      // melody-chord part.
      ias.RightHandList = keyOnOf(ias.TopNt);
      return s.finishByTable(kBassFlag | s.pair(allot, ias.RightHandList), B);
    case 31:
      s.add(kBassPart, B);
      return s.finishByTable(kBassFlag | s.pair(allot, ias.Cmcnts), B);
    case 32:
      // Unlike pattern 31, TopNt goes straight to the melody with no test for a third. Both lists
      // are stored whole, so the flags depend only on whether the chord list has notes.
      s.add(kBassPart, B);
      s.put(kChordPart, allot);
      s.put(kMelodyChordPart, ias.Cmcnts);
      s.add(kMelodyPart, ias.TopNt);
      if (!IAS_HasKeyOn(allot))
        return s.finish(kBassFlag | kMelodyChordFlag | kMelodyFlag, B, 0x31);
      return s.finish(kAllParts, B, 0x4F);
    case 40: {
      s.add(kBassPart, L);
      u8 flags = kBassFlag | s.part(ias.Butllis, kMelodyChordPart);
      // With a kept bass of 36, a lowest note of 50 and VcePat 5, 50 becomes the bass and 36 moves
      // into the chord part, giving 0x4F. If both notes are equal the chord part is not written
      // and the sequence is 0x31.
      if (keptBassJoinsChord) {
        s.add(kChordPart, B);
        flags |= kChordFlag;
      }
      return s.finish(flags, L, keptBassJoinsChord ? 0x4F : 0x31);
    }
    case 41: {
      s.add(kBassPart, L);
      if (keptBassJoinsChord) s.add(kChordPart, B);
      s.put(kMelodyChordPart, ias.Bundint5);
      s.add(kMelodyPart, s.T1);
      const u8 flags = keptBassJoinsChord ? kAllParts : kBassFlag | kMelodyChordFlag | kMelodyFlag;
      return s.finish(flags, L, keptBassJoinsChord ? 0x4F : 0x31);
    }
    case 50:
      return placeAllottedUnits();
    case 51:
      return placeAllottedBlock(s);
    case 52:
      return placeAllottedChordAndMelody();
    default:
      return;
  }
}

}  // namespace fw
