/*
 * Finds notes that are merely held over from the previous timing while the player moves on, and
 * takes them out of ias.KeyOnBuf so that chord detection does not see them. IAS_LegatoJob drives
 * it: either the chord is kept because no key was added, or the top check and then the bottom
 * check run, each able to release one note. The bottom check works on what the top check left. The
 * note registers are rebuilt last, from the reduced buffer and count.
 */
#include "engine/chordrec/internal/iasLegato.h"

#include <algorithm>
#include <cstdlib>

#include "engine/chordrec/internal/iasKeyInfo.h"
#include "engine/chordrec/internal/iasKeyUtil.h"
#include "engine/chordrec/internal/iasState.h"
#include "engine/chordrec/internal/iasWork.h"

namespace fw {

namespace {

constexpr int kLegatoReach = 9;  // semitones around a melody note searched for overlaps

// Releases a held note for this detection only; the keys come back from the escape copy.
void releaseForDetection(u8 note) {
  // Buffer and count must drop together, because IAS_SetNoteLists stops after VceCnt notes. The
  // count falls even if the key is already off, so callers first make sure that it is held.
  IAS_KeyOff(ias.KeyOnBuf, note);
  --ias.VceCnt;
}

KeyOnBuf preTimingUpperKeys() {
  const VoicingRec& pre = ias.PreTmgVoicingResult;
  return keyOnUnion(pre.parts[kMelodyChordPart].keys, pre.parts[kMelodyPart].keys);
}

void addToLastMelody(u8 note) {
  VoicingRec& last = ias.Last8thBeatVoicingResult;
  VoicePart& melody = last.parts[kMelodyPart];
  last.flags |= kMelodyFlag;
  const u16 bit = IAS_NoteToKeyBit(note);
  if (!IAS_HasKeyOn(melody.keys)) {
    melody.top = melody.bottom = note;
    melody.pattern = bit;
    melody.lowest = bit;
    melody.count = 1;
  } else {
    if (note < melody.bottom) {
      melody.bottom = note;
      melody.lowest = bit;
    }
    if (note > melody.top) melody.top = note;
    melody.pattern |= bit;
    // There is no test for a note already present; the caller comes here only while the melody
    // flag is clear.
    ++melody.count;
  }
  IAS_KeyOn(melody.keys, note);
}

bool upperCandidateAccepted(u8 top, const KeyOnBuf& upper) {
  const VoicingRec& pre = ias.PreTmgVoicingResult;
  if ((pre.flags & kMelodyChordFlag) != 0) {
    ias.LegatoBuf =
        keyOnUnion(ias.LegatoBuf, keyOnRange(ias.KeyOnBuf, IAS_GetBottomNote(upper, kNoNote), 127));
    if (IAS_LegatoOverlapCount(top) == 0) return false;
    KeyOnBuf lastNotes{};
    for (const VoicePart& part : ias.Last8thBeatVoicingResult.parts) {
      lastNotes = keyOnUnion(lastNotes, part.keys);
    }
    // Refuses the note only if the last eighth held it with exactly one key above it.
    return IAS_IsKeyOff(lastNotes, top) || IAS_GetHigherKeyOnCount(lastNotes, top) != 1;
  }
  if (IAS_GetKeyOnCount(pre.parts[kMelodyPart].keys) != 1) return false;
  // Called for fresh TopNote1 and TopNote2. The lists it also fills are emptied again, since it
  // only switches bits on and a note released later would otherwise remain in them.
  IAS_SetNoteLists();
  IAS_ClearKeyOnBuffer(ias.Ntlis);
  IAS_ClearKeyOnBuffer(ias.Butllis);
  int lowLimit = 0;
  if ((pre.flags & (kBassFlag | kChordFlag)) != 0) {
    const KeyOnBuf lower = keyOnUnion(pre.parts[kBassPart].keys, pre.parts[kChordPart].keys);
    const int l = IAS_GetTopNote(lower, 0);
    const int t1 = getTopNote1();
    const int t2 = getTopNote2();
    // With a lower-part top of 55 and held tops 72 and 57, the limit is 58, which shuts out 57.
    // With tops 72 and 64 the limit is 64. The reach below the old melody note can only raise it
    // further.
    lowLimit = l + 3 > t2 && t1 - t2 >= 3 ? l + 3 : t2;
    if (top >= kLegatoReach) lowLimit = std::max(lowLimit, top - kLegatoReach);
  } else {
    lowLimit = top >= kLegatoReach ? top - kLegatoReach : 0;
  }
  // Note 0 never counts as a legato candidate.
  ias.LegatoBuf = keyOnUnion(ias.LegatoBuf, keyOnRange(ias.KeyOnBuf, std::max(lowLimit, 1), 127));
  // The cap at 127 matters: IAS_HigherKeyOff reads a signed byte, so 120 + 9 = 129 would turn
  // negative and clear the whole buffer.
  IAS_HigherKeyOff(ias.LegatoBuf, static_cast<u8>(std::min(top + kLegatoReach, 127)));
  return IAS_LegatoOverlapCount(top) == 1;
}

}  // namespace

void IAS_LegatoJob() {
  if (ias.KeepFlg != 0) {
    // Releases alone leave the keep state on; the first key not held at the last timing ends it.
    if (!IAS_IsSubsetKeyOn(ias.KeyOnBuf, ias.LastTmgKeyOnBuf)) {
      ias.KeepFlg = 0;
      if (ias.IsPreTiming == 0) {
        IAS_LegatoTopCheck();
        IAS_LegatoBottomCheck();
      }
    }
  } else if (ias.IsPreTiming == 0) {
    IAS_LegatoTopCheck();
    IAS_LegatoBottomCheck();
  } else if (IAS_IsSubsetKeyOn(ias.KeyOnBuf, ias.LastDlyTmgKeyOnBuf)) {
    // Only releases since the last delay timing: the chord of the last eighth goes on.
    ias.KeepFlg = 1;
    ias.JustFlg = 2;
    // 16 or more means that the high half of LegatoFlg is set; the top check writes only the low
    // half. A held-over note missing from the last voicing's melody is put back there.
    if (ias.LegatoFlg >= 16 && (ias.Last8thBeatVoicingResult.flags & kMelodyFlag) == 0 &&
        IAS_IsKeyOn(ias.KeyOnBuf, ias.LegNt)) {
      addToLastMelody(ias.LegNt);
    }
  }
  IAS_SetNoteLists();
}

void IAS_SetNoteLists() {
  u8* const bottoms[3] = {&ias.BottomNote1, &ias.BottomNote2, &ias.BottomNote3};
  unsigned walked = 0;
  for (unsigned k = 0; k < 128 && walked < ias.VceCnt; ++k) {
    const u8 note = static_cast<u8>(k);
    if (IAS_IsKeyOff(ias.KeyOnBuf, note)) continue;
    if (walked < 3) *bottoms[walked] = note;
    // Each step pushes the previous top down, so 48, 55, 64 end with TopNote1 at 64 and TopNote2
    // at 55. Butllis receives every walked note except the lowest. Bottom registers that are not
    // reached keep their old values.
    ias.TopNote2 = ias.TopNote1;
    ias.TopNote1 = note;
    IAS_KeyOn(ias.Ntlis, note);
    if (walked != 0) IAS_KeyOn(ias.Butllis, note);
    ++walked;
  }
}

void IAS_LegatoTopCheck() {
  const VoicingRec& pre = ias.PreTmgVoicingResult;
  if ((pre.flags & (kMelodyChordFlag | kMelodyFlag)) == 0) return;
  const KeyOnBuf upper = preTimingUpperKeys();
  if (!IAS_IsSubsetKeyOn(upper, ias.KeyOnBuf)) return;
  const u8 top = IAS_GetTopNote(upper, kNoNote);
  // Stored before the candidate is judged, so LegNt changes even when the note is then refused.
  ias.LegNt = top;
  if (!upperCandidateAccepted(top, upper)) return;
  if (IAS_IsKeyOn(ias.PreTmgKeyOnBuf, ias.LegNt)) {
    ias.LegatoFlg = static_cast<u8>((ias.LegatoFlg & 0xF0) | 0x01);
    releaseForDetection(ias.LegNt);
  }
}

u8 IAS_LegatoOverlapCount(u8 top) {
  const KeyOnBuf upper = preTimingUpperKeys();
  if (!IAS_IsSubsetKeyOn(upper, ias.LegatoBuf)) return 0;
  const int from = std::max(top - kLegatoReach, 0);
  const int to = std::min(top + kLegatoReach, 127);
  // Despite its name the result is yes or no, and LegatoBuf is changed on the way. With upper key
  // 72, LegatoBuf 72 and 74, and 48 and 72 held before, 74 remains as one new key and gives 1. No
  // new key, or three and more, gives 0.
  ias.LegatoBuf = keyOnMinus(ias.LegatoBuf, keyOnRange(upper, from, to));
  const u8 fresh = IAS_GetKeyOnCount(keyOnMinus(ias.LegatoBuf, ias.PreTmgKeyOnBuf));
  return fresh == 1 || fresh == 2 ? 1 : 0;
}

void IAS_LegatoBottomCheck() {
  ias.PreTmgBotNt = IAS_GetNthBottomNote(ias.PreTmgKeyOnBuf, 0);
  ias.PreTmgBotNt2 = IAS_GetNthBottomNote(ias.PreTmgKeyOnBuf, 1);
  const u8 oldBass = ias.PreTmgBotNt;
  // Also leaves when nothing was held at the previous timing, since kNoNote reads as released.
  if (IAS_IsKeyOff(ias.KeyOnBuf, oldBass)) return;
  int window = 0;
  if (IAS_isBarHead() || ias.IsChangeTiming != 0) {
    // The window is how many semitones may separate the old bass from its replacement; off the
    // strong beats the bass is left alone.
    window = 9;
  } else if (IAS_isStrongBeat()) {
    window = 2;
  } else {
    return;
  }
  const int p = oldBass;
  const int b1 = IAS_GetNthBottomNote(ias.KeyOnBuf, 0);
  // A missing note reads as kNoNote, far above any window, so the comparisons below fail without a
  // separate test.
  const int b2 = IAS_GetNthBottomNote(ias.KeyOnBuf, 1);
  const int b3 = IAS_GetNthBottomNote(ias.KeyOnBuf, 2);
  // A root-position shape whose third note was already the second lowest keeps its bass.
  const bool protectedShape = ias.PreTmgVceCnt >= 2 && ias.VceCnt >= 3 && b3 == ias.PreTmgBotNt2 &&
                              b3 - b2 >= 3 && b3 - b2 <= 5 && b2 - b1 >= 4 && b2 - b1 <= 6;
  bool remove = false;
  // The old bass is still lowest and a new key has come just above it: 48 gives way to a new 50,
  // unless the last chord part was a single key within 2 semitones of 50.
  if (p == b1 && b2 <= b1 + window && IAS_IsKeyOff(ias.PreTmgKeyOnBuf, static_cast<u8>(b2))) {
    const VoicePart& lastChord = ias.Last8thBeatVoicingResult.parts[kChordPart];
    const bool chordNoteNear =
        IAS_GetKeyOnCount(lastChord.keys) == 1 && std::abs(lastChord.bottom - b2) <= 2;
    remove = !chordNoteNear;
  } else if (p != b1 && p > b1 && p <= b1 + window && p == b2) {
    remove = !protectedShape;
  } else if (IAS_isBarHead() && p - b1 >= 10 && p - b1 <= 12) {
    remove = !protectedShape;
  }
  if (!remove) return;
  ias.LegatBot = static_cast<u8>((ias.LegatBot & 0xF0) | 0x01);
  ias.LegBotNt = oldBass;
  releaseForDetection(oldBass);
}

}  // namespace fw
