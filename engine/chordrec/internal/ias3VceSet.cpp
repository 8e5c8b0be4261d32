/*
 * Sorts three held notes into the bass, chord, melody-chord and melody parts. MFV_3Vce takes a
 * view of the notes, measures the two gaps between them and lets one of three deciders, chosen by
 * ias.VcePat, return a pattern number. IAS_3VceSet turns that number into filled parts, flags and
 * a sequence code, through a table row or a switch. The two halves meet in the shared ias record
 * and the bottom-note registers, not in arguments: a decider that returns a buffer-based pattern
 * must have filled the buffers first.
 */
#include "engine/chordrec/internal/ias3VceSet.h"

#include "engine/chordrec/internal/ias1Vce.h"
#include "engine/chordrec/internal/iasKeyInfo.h"
#include "engine/chordrec/internal/iasKeyUtil.h"
#include "engine/chordrec/internal/iasPlacement.h"
#include "engine/chordrec/internal/iasState.h"
#include "engine/chordrec/internal/iasUnit.h"
#include "engine/chordrec/internal/iasWork.h"

namespace fw {

namespace {

bool extendsLastChord(u8 pattern) {
  return pattern == 6 || pattern == 8 || pattern == 9;
}

// Works on a copy, so the view's V8C stays as it was. Pattern 6 returns the list unchanged; 8 and
// 9 also add the lowest held note.
KeyOnBuf lastChordWithLowest(const VoiceView& v, u8 pattern) {
  KeyOnBuf keys = v.V8C;
  if (pattern == 8 || pattern == 9) IAS_KeyOn(keys, static_cast<u8>(v.L));
  return keys;
}

// Neither upper note was held at the last pre timing.
bool freshUpperPair(const VoiceView& v) {
  return !isKeyHeld(ias.PreTmgKeyOnBuf, v.L2) && !isKeyHeld(ias.PreTmgKeyOnBuf, v.L3);
}

// A melody in sixths or octaves over the chord, as the last eighth played it.
u8 sixthsOverChord(const VoiceView& v, u8 pattern) {
  if (extendsLastChord(pattern)) {
    // Bcnts must be filled before 8 is returned, because row 8 takes its chord part from that
    // buffer and does not place the lowest note itself. Row 9 needs no buffer, since it puts the
    // lowest note into the chord.
    ias.Bcnts = lastChordWithLowest(v, pattern);
    return 8;
  }
  return 9;
}

// Voice patterns 1, 3, 4, 6, 8, 9 and 10: the kept bass stays.
u8 patternOverKeptBass(const VoiceView& v, int d12, int d23) {
  // Gaps are in semitones, and 7 or less counts as close. The tests run from both gaps close to
  // both gaps wide, so each later branch relies on the earlier ones having failed.
  const u8 voice = ias.VcePat;
  if (d12 <= 7 && d23 <= 7) {
    if (voice == 3 || voice == 4) return 3;
    if (extendsLastChord(voice)) {
      ias.CbcntsAllot = lastChordWithLowest(v, voice);
      // The last chord stays in the chord buffer and only notes outside it are split. If L2 is
      // foreign, both upper notes go to the split, even when L3 belongs to the chord; if only L3
      // is foreign, it goes alone.
      if (!isKeyHeld(ias.CbcntsAllot, v.L2)) {
        allotTwoNotesToMCMelVce(static_cast<u8>(v.L3), static_cast<u8>(v.L2), 1);
        return 50;
      }
      if (!isKeyHeld(ias.CbcntsAllot, v.L3)) {
        return allotBufferToMCMelVce(keyOnOf(static_cast<u8>(v.L3)));
      }
      // Both upper notes are already in the chord buffer, so the melody-chord and melody buffers
      // are emptied to keep notes of an earlier split out of pattern 50.
      IAS_ClearKeyOnBuffer(ias.Cmcnts);
      IAS_ClearKeyOnBuffer(ias.Cmnts);
      return 50;
    }
    // With no last chord list, all three notes go to the melody chord by row 3. Otherwise that
    // list becomes the chord, and the whole note list is split against it.
    if (voice == 10) {
      if (!IAS_HasKeyOn(v.V8C)) return 3;
      ias.CbcntsAllot = v.V8C;
      return allotBufferToMCMelVce(ias.Ntlis);
    }
    // Voice pattern 1.
    const u8 pattern = allotBufferToBCMCMelVce(ias.Ntlis, static_cast<u8>(v.B));
    // Switching the held notes off in a copy shows whether the chord buffer held anything else.
    // With 48, 52 and 55 held and exactly those in the buffer, the copy ends up empty; an extra 43
    // would remain and prevent kMode8. The real buffer stays intact for the placement.
    KeyOnBuf rest = ias.CbcntsAllot;
    const bool lowPairInChord = isKeyHeld(rest, v.L) && isKeyHeld(rest, v.L2);
    if (lowPairInChord && isKeyHeld(rest, v.L3)) {
      IAS_KeyOff(rest, static_cast<u8>(v.L));
      IAS_KeyOff(rest, static_cast<u8>(v.L2));
      IAS_KeyOff(rest, static_cast<u8>(v.L3));
      if (!IAS_HasKeyOn(rest) && pattern == 51 && !IAS_HasKeyOn(ias.Cmcnts)) {
        setModeOutsidePre(kMode8);
      }
    } else if (lowPairInChord) {
      IAS_KeyOff(rest, static_cast<u8>(v.L));
      IAS_KeyOff(rest, static_cast<u8>(v.L2));
      if (!IAS_HasKeyOn(rest)) setModeOutsidePre(kMode8);
    }
    return pattern;
  }
  if (d12 <= 7) {
    if (isSixthOrOctave(d23) && v.MC8 == 2) return sixthsOverChord(v, voice);
    return 6;
  }
  // The lowest note stands apart from a close upper pair, so it alone forms the chord and the pair
  // is split between melody chord and melody.
  if (d23 <= 7) {
    ias.CbcntsAllot = keyOnOf(static_cast<u8>(v.L));
    allotTwoNotesToMCMelVce(static_cast<u8>(v.L3), static_cast<u8>(v.L2), 1);
    return 50;
  }
  if (isSixthOrOctave(d23) && (v.MC8 == 2 || freshUpperPair(v))) return sixthsOverChord(v, voice);
  // Both gaps are above 7 here. A lower gap of 8 to 12 still joins the two lower notes as chord;
  // beyond 12, voices 3, 4 and 10 do the same, while the others spread the notes over chord,
  // melody chord and melody with pattern 10.
  if (d12 <= 12) return 6;
  return voice == 3 || voice == 4 || voice == 10 ? 6 : 10;
}

// A close three-note chord over a lowest note that is or repeats the bass.
u8 closeChordOnBass(const VoiceView& v) {
  const bool p1 = isKeyHeld(ias.PreTmgKeyOnBuf, v.L);
  const bool p2 = isKeyHeld(ias.PreTmgKeyOnBuf, v.L2);
  const bool p3 = isKeyHeld(ias.PreTmgKeyOnBuf, v.L3);
  // The p flags tell which notes were held at the last pre timing, the q flags at the last delay
  // timing. Both must agree before the top note is split off, so a change seen at only one of them
  // does not count here.
  if (v.L == v.B && isKeyHeld(v.V8C, v.L2)) {
    const bool q1 = isKeyHeld(ias.LastDlyTmgKeyOnBuf, v.L);
    const bool q2 = isKeyHeld(ias.LastDlyTmgKeyOnBuf, v.L2);
    const bool q3 = isKeyHeld(ias.LastDlyTmgKeyOnBuf, v.L3);
    // Only the top note changed, or only the top note stayed: a melody over the chord.
    const bool topMoved = (ias.CurrentMode & kMode2) == 0 && p1 && p2 && q1 && q2 && !p3 && !q3;
    const bool topStayed = !p1 && !p2 && !q1 && !q2 && p3 && q3;
    if (topMoved || topStayed) {
      setModeOutsidePre(kMode4);
      return 1;
    }
  }
  // Weaker form of the test above: three voices at the pre timing with only the top one replaced
  // are enough, whatever the delay timing held and whether or not the lowest note is the bass.
  if (ias.PreTmgVceCnt == 3 && p1 && p2 && !p3) {
    setModeOutsidePre(kMode4);
    return 1;
  }
  // Without the melody flag in v.F the three notes stay together as bass and chord, pattern 0.
  // Only the mode differs, depending on whether the block chord holds.
  if ((v.F & kMelodyFlag) == 0) {
    if (blockChordHolds()) {
      setModeOutsidePre(kMode4);
      return 0;
    }
    MFV_ModeFlgSet();
    return 0;
  }
  const VoicingRec& last = ias.Last8thBeatVoicingResult;
  // Falls back to the top of the last bass part when the last chord part was empty, and to 0 when
  // both were, so the comparisons below work without a special case.
  int lastChordTop = 0;
  if (last.parts[kChordPart].top != kNoNote) {
    lastChordTop = last.parts[kChordPart].top;
  } else if (last.parts[kBassPart].top != kNoNote) {
    lastChordTop = last.parts[kBassPart].top;
  }
  const u16 lowPair =
      IAS_NoteToKeyBit(static_cast<u8>(v.L)) | IAS_NoteToKeyBit(static_cast<u8>(v.L2));
  const u16 lastKeys = IAS_GetChordKeyList(ias.LastChordData.pattern, ias.LastChordData.root);
  // The top note counts as melody when it lies above the last chord, within 7 semitones of v.MB on
  // either side, and the two lower notes are pitch classes of the last chord, in whatever octave.
  if (v.L == v.B && lastChordTop < v.L3 && v.L3 >= v.MB - 7 && v.L3 <= v.MB + 7 &&
      IAS_IsSubsetKeyBit(lowPair, lastKeys)) {
    setModeOutsidePre(kMode4);
    return 1;
  }
  if (isKeyHeld(last.parts[kMelodyPart].keys, v.L3) && v.L == v.B && blockChordHolds()) {
    setModeOutsidePre(kMode4);
    return 0;
  }
  // Weighs the distance up to v.MB against the distance down to the last chord's top. With MB 72,
  // a top note of 70 or higher is melody at once, and 66 is chord since e is 6. For 68, e is 4: a
  // last chord top of 60 gives 8, so melody; 64 gives 4, and the tie goes to the chord.
  const int e = v.MB - v.L3;
  if (e <= 2) {
    setModeOutsidePre(kMode4);
    return 1;
  }
  if (e > 5 || v.L3 - lastChordTop <= e) {
    MFV_ModeFlgSet();
    return 0;
  }
  setModeOutsidePre(kMode4);
  return 1;
}

// Voice patterns 2, 5, 7, 11 and 12: the lowest note is or repeats the bass.
u8 patternOnLowestBass(const VoiceView& v, int d12, int d23) {
  if (d12 <= 7 && d23 <= 7) return closeChordOnBass(v);
  if (d12 <= 7) {
    setModeOutsidePre(kMode4);
    if ((v.F & kChordFlag) == 0 && v.L == v.B) setModeOutsidePre(kMode2);
    return 1;
  }
  if (d23 <= 7 && d12 <= 12) {
    // L2 held over while L3 is new, or was not the highest key then, ties L2 to the chord and
    // leaves L3 as melody.
    if (isKeyHeld(ias.PreTmgKeyOnBuf, v.L2) &&
        (!isKeyHeld(ias.PreTmgKeyOnBuf, v.L3) ||
         v.L3 != IAS_GetTopNote(ias.PreTmgKeyOnBuf, kNoNote))) {
      setModeOutsidePre(kMode4);
      return 1;
    }
    // The lowest note becomes the kept bass; the two above it are split afresh.
    IAS_KeyOff(ias.Ntlis, static_cast<u8>(v.L));
    // IAS_3VceSet reads the kept bass from this field, so it must be written before the pattern is
    // placed; the lowest note then sounds as bass in the kept-bass patterns.
    ias.LastBassNoteNum = static_cast<u8>(v.L);
    const u8 pattern = allotBufferToBCMCMelVce(ias.Ntlis, static_cast<u8>(v.B));
    if (IAS_GetKeyOnCount(ias.CbcntsAllot) == 1 && IAS_GetKeyOnCount(ias.Cmnts) == 1) {
      setModeOutsidePre(kMode1);
    }
    return pattern;
  }
  if (d23 <= 7) {
    const u8 r = allotTwoNotesToMCMelVce(static_cast<u8>(v.L3), static_cast<u8>(v.L2), 0);
    setModeOutsidePre(kMode1);
    // The split result selects the row over the lowest note as bass: 0 gives 2, both in the
    // melody; 1 gives 16, L2 in the melody chord and L3 in the melody; anything else gives 18,
    // both in the melody chord.
    return r == 0 ? 2 : r == 1 ? 16 : 18;
  }
  if (d12 <= 12) {
    // With the lower gap at 8 to 12, the upper pair goes to the melody as a whole only if it forms
    // a sixth or octave and v.MC8 is 2. Otherwise L2 joins the chord and L3 is the melody alone.
    const bool notSixths = !isSixthOrOctave(d23) || v.MC8 != 2;
    setModeOutsidePre(notSixths ? kMode4 : kMode1);
    return notSixths ? 1 : 2;
  }
  if (isSixthOrOctave(d23)) {
    setModeOutsidePre(kMode1);
    return v.MC8 == 2 || freshUpperPair(v) ? 2 : 16;
  }
  setModeOutsidePre(kMode4);
  return 1;
}

// Voice patterns 0 and 13: no bass.
u8 threeNotePatternWithoutBass(const VoiceView& v, int d12, int d23) {
  if (d12 <= 7 && d23 <= 7) {
    // In a close group the top note is split off only at an upper gap of 6 or 7, and only if it
    // reaches v.MB while the melody flag is set. Upper gaps of 5 or less keep all three in the
    // melody chord.
    if ((v.F & kMelodyFlag) != 0 && (d23 == 6 || d23 == 7) && v.L3 >= v.MB) return 12;
    return 11;
  }
  if (d12 <= 7) return 12;
  if (d23 <= 7) return 14;
  const bool sixths = isSixthOrOctave(d23) && (v.MC8 == 2 || freshUpperPair(v));
  // More than an octave below the others, the lowest note is taken as a bass after all: patterns 2
  // and 16 both place it in the bass part.
  if (d12 > 12) {
    setModeOutsidePre(kMode1);
    return sixths ? 2 : 16;
  }
  if (sixths) return 15;
  setModeOutsidePre(kMode4);
  // Row 13 places the notes as row 1 does and differs only in having reportsBass off.
  return 13;
}

}  // namespace

void MFV_3Vce() {
  MFV_1Vce();
  // The view and VcePat are read after MFV_1Vce so that they reflect the state it leaves.
  const VoiceView v = voiceView();
  const u8 voice = ias.VcePat;
  // The cast keeps the gap in 0 to 255. For ascending notes it is the plain distance, such as 55 -
  // 48 = 7; a negative difference would wrap to a large value and count as wide.
  const int d12 = static_cast<u8>(v.L2 - v.L);
  const int d23 = static_cast<u8>(v.L3 - v.L2);
  u8 pattern = kNoSeparationPattern;
  if (ias.Per4 != 0) {
    IAS_KeyOff(ias.Ntlis, static_cast<u8>(v.L));
    // IAS_3VceSet fetches its notes from the registers, not from the view. Rows 53 and 54 place
    // only the second note over the kept bass, so L3 has to be moved into the second register
    // before the call.
    setBottomNote1(static_cast<u8>(v.B));
    setBottomNote2(static_cast<u8>(v.L3));
    pattern = IAS_CheckBelongVoice_ExceptB(static_cast<u8>(v.L3), static_cast<u8>(v.CT)) ==
                      kBelongsToMelody
                  ? 53
                  : 54;
  } else if (voice == 1 || voice == 3 || voice == 4 || voice == 6 || voice == 8 || voice == 9 ||
             voice == 10) {
    pattern = patternOverKeptBass(v, d12, d23);
  } else if (voice == 2 || voice == 5 || voice == 7 || voice == 11 || voice == 12) {
    pattern = patternOnLowestBass(v, d12, d23);
  } else if (voice == 0 || voice == 13) {
    pattern = threeNotePatternWithoutBass(v, d12, d23);
  }
  IAS_3VceSet(pattern);
}

namespace {

// The notes and kept bass for one placement. The methods are const because they write to the
// global ias record: add switches on one more key in a part, while put replaces the whole part.
// Each switch case that uses them must end with finish, or the flags, bass and sequence would not
// match the parts.
struct ThreeNoteSet {
  int L, L2, L3;
  u8 B;

  void add(VoicePartIndex part, int note) const {
    IAS_KeyOn(ias.Shrlis[part], static_cast<u8>(note));
  }
  void put(VoicePartIndex part, const KeyOnBuf& keys) const { ias.Shrlis[part] = keys; }
  void finish(u8 flags, u8 bass, u8 sequence) const {
    ias.VoiceDat = flags;
    ias.CurrentBassNoteNum = bass;
    ias.Seq = sequence;
  }
};

u8 flagIfHeld(const KeyOnBuf& keys, u8 flag) {
  return IAS_HasKeyOn(keys) ? flag : 0;
}

// Patterns that place each held note, or a note buffer, into one part.
constexpr PlacementRow kThreeNoteRows[] = {
    {.pattern = 0,
     .bass = HeldBass::kLowest,
     .second = kChordPart,
     .third = kChordPart,
     .flags = kBassFlag | kChordFlag,
     .sequence = 0x2F},
    {.pattern = 1,
     .bass = HeldBass::kLowest,
     .second = kChordPart,
     .third = kMelodyPart,
     .flags = kBassFlag | kChordFlag | kMelodyFlag,
     .sequence = 0x2F},
    {.pattern = 2,
     .bass = HeldBass::kLowest,
     .second = kMelodyPart,
     .third = kMelodyPart,
     .flags = kBassFlag | kMelodyFlag,
     .sequence = 0x11},
    {.pattern = 3,
     .bass = HeldBass::kKept,
     .lowest = kMelodyChordPart,
     .second = kMelodyChordPart,
     .third = kMelodyChordPart,
     .flags = kBassFlag | kMelodyChordFlag,
     .sequence = 0x31},
    {.pattern = 4,
     .bass = HeldBass::kKept,
     .lowest = kChordPart,
     .second = kChordPart,
     .third = kChordPart,
     .flags = kBassFlag | kChordFlag,
     .sequence = 0x2F},
    {.pattern = 5,
     .bass = HeldBass::kKept,
     .lowest = kMelodyChordPart,
     .second = kMelodyChordPart,
     .third = kMelodyPart,
     .flags = kBassFlag | kMelodyChordFlag | kMelodyFlag,
     .sequence = 0x31},
    {.pattern = 6,
     .bass = HeldBass::kKept,
     .lowest = kChordPart,
     .second = kChordPart,
     .third = kMelodyPart,
     .flags = kBassFlag | kChordFlag | kMelodyFlag,
     .sequence = 0x2F},
    {.pattern = 7,
     .bass = HeldBass::kKept,
     .lowest = kChordPart,
     .second = kMelodyChordPart,
     .third = kMelodyChordPart,
     .flags = kBassFlag | kChordFlag | kMelodyChordFlag,
     .sequence = 0x4F},
    {.pattern = 8,
     .bass = HeldBass::kKept,
     .second = kMelodyPart,
     .third = kMelodyPart,
     .chord = NoteBuffer::kBcnts,
     .flags = kBassFlag | kChordFlag | kMelodyFlag,
     .sequence = 0x2F},
    {.pattern = 9,
     .bass = HeldBass::kKept,
     .lowest = kChordPart,
     .second = kMelodyPart,
     .third = kMelodyPart,
     .flags = kBassFlag | kChordFlag | kMelodyFlag,
     .sequence = 0x2F},
    {.pattern = 10,
     .bass = HeldBass::kKept,
     .lowest = kChordPart,
     .second = kMelodyChordPart,
     .third = kMelodyPart,
     .flags = kAllParts,
     .sequence = 0x4F},
    {.pattern = 11,
     .lowest = kMelodyChordPart,
     .second = kMelodyChordPart,
     .third = kMelodyChordPart,
     .flags = kMelodyChordFlag,
     .sequence = 0x31},
    {.pattern = 12,
     .lowest = kMelodyChordPart,
     .second = kMelodyChordPart,
     .third = kMelodyPart,
     .flags = kMelodyChordFlag | kMelodyFlag,
     .sequence = 0x31},
    {.pattern = 13,
     .bass = HeldBass::kLowest,
     .reportsBass = false,
     .second = kChordPart,
     .third = kMelodyPart,
     .flags = kBassFlag | kChordFlag | kMelodyFlag,
     .sequence = 0x2F},
    {.pattern = 14,
     .lowest = kChordPart,
     .second = kMelodyChordPart,
     .third = kMelodyChordPart,
     .flags = kChordFlag | kMelodyChordFlag,
     .sequence = 0x4F},
    {.pattern = 15,
     .lowest = kChordPart,
     .second = kMelodyPart,
     .third = kMelodyPart,
     .flags = kChordFlag | kMelodyFlag,
     .sequence = 0x2F},
    {.pattern = 16,
     .bass = HeldBass::kLowest,
     .second = kMelodyChordPart,
     .third = kMelodyPart,
     .flags = kBassFlag | kMelodyChordFlag | kMelodyFlag,
     .sequence = 0x31},
    {.pattern = 18,
     .bass = HeldBass::kLowest,
     .second = kMelodyChordPart,
     .third = kMelodyChordPart,
     .flags = kBassFlag | kMelodyChordFlag,
     .sequence = 0x31},
    {.pattern = 28,
     .bass = HeldBass::kKept,
     .chord = NoteBuffer::kAllotted,
     .flags = kBassFlag | kChordFlag,
     .sequence = 0x2F},
    {.pattern = 53,
     .bass = HeldBass::kKept,
     .second = kMelodyPart,
     .flags = kBassFlag | kMelodyFlag,
     .sequence = 0x11},
    {.pattern = 54,
     .bass = HeldBass::kKept,
     .second = kChordPart,
     .flags = kBassFlag | kChordFlag,
     .sequence = 0x2F},
};

}  // namespace

void IAS_3VceSet(u8 pattern) {
  const ThreeNoteSet s{getBottomNote1(), getBottomNote2(), getBottomNote3(), ias.LastBassNoteNum};
  const u8 B = s.B;
  const KeyOnBuf& allot = ias.CbcntsAllot;
  // Patterns with a fixed layout are settled here. The switch handles those that need the allotted
  // buffers or the top note, or whose flags depend on which buffers are empty.
  if (const PlacementRow* row = findPlacement(kThreeNoteRows, pattern)) {
    return applyPlacement(*row, {.lowest = s.L,
                                 .second = s.L2,
                                 .third = s.L3,
                                 .firstTop = kNoNote,
                                 .secondTop = kNoNote,
                                 .keptBass = B});
  }
  const KeyOnBuf topNote = keyOnOf(ias.TopNt);
  switch (pattern) {
    case 29:
      s.add(kBassPart, B);
      s.put(kChordPart, allot);
      s.put(kMelodyPart, topNote);
      return s.finish(kBassFlag | kChordFlag | kMelodyFlag, B, 0x2F);
    case 30:
      s.add(kBassPart, B);
      s.put(kChordPart, allot);
      s.put(kMelodyChordPart, topNote);
      return s.finish(kBassFlag | kChordFlag | kMelodyChordFlag, B, 0x4F);
    case 31:
      s.add(kBassPart, B);
      s.put(kChordPart, allot);
      s.put(kMelodyChordPart, ias.Cmcnts);
      // An empty chord buffer must not raise the chord flag, so the result drops to bass plus
      // melody chord, and the sequence changes from 0x4F to 0x31. Pattern 32 follows the same rule
      // with the top note added as melody.
      if (!IAS_HasKeyOn(allot)) return s.finish(kBassFlag | kMelodyChordFlag, B, 0x31);
      return s.finish(kBassFlag | kChordFlag | kMelodyChordFlag, B, 0x4F);
    case 32:
      s.add(kBassPart, B);
      s.put(kChordPart, allot);
      s.put(kMelodyChordPart, ias.Cmcnts);
      s.put(kMelodyPart, topNote);
      if (!IAS_HasKeyOn(allot)) {
        return s.finish(kBassFlag | kMelodyChordFlag | kMelodyFlag, B, 0x31);
      }
      return s.finish(kAllParts, B, 0x4F);
    case 50:
      return placeAllottedUnits();
    case 51: {
      s.add(kBassPart, B);
      s.put(kChordPart, allot);
      s.put(kMelodyChordPart, ias.Cmcnts);
      // The bass flag is unconditional, the other two follow their buffers. With chord keys and an
      // empty Cmcnts, the flags are kBassFlag | kChordFlag.
      const u8 flags = static_cast<u8>(kBassFlag | flagIfHeld(allot, kChordFlag) |
                                       flagIfHeld(ias.Cmcnts, kMelodyChordFlag));
      // Deliberately kept: 0x31 when the chord part holds notes and 0x4F when it is
      // empty, the reverse of what pattern 50 would choose.
      return s.finish(flags, B, IAS_HasKeyOn(allot) ? 0x31 : 0x4F);
    }
    case 52:
      return placeAllottedChordAndMelody();
    // A number with neither a row nor a case, such as 17, fails the check, and this function then
    // writes no parts, flags, bass or sequence.
    default:
      iasCheck(false, "0");
      return;
  }
}

}  // namespace fw
