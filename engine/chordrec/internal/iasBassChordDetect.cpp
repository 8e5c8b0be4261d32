/*
 * Names the chord of the current voicing by trying selections of its voice parts.
 * IAS_MFB_BassChordDetect starts with the upper parts alone or a block chord, goes on to bass with
 * chord and then the three lower parts, and ends with the one- and two-note cases. A stage whose
 * routine returns non-zero ends the search. Each selection refills the same info record and clears
 * its result, so the outcome is copied to out before the next one begins. Without a bass flag a
 * shorter two-stage path is used.
 */
#include "engine/chordrec/internal/iasBassChordDetect.h"

#include "engine/chordrec/internal/iasChordDetectInfo.h"
#include "engine/chordrec/internal/iasDetect.h"
#include "engine/chordrec/internal/iasKeyUtil.h"
#include "engine/chordrec/internal/iasMelodyDetect.h"
#include "engine/chordrec/internal/iasUnit.h"
#include "engine/chordrec/internal/iasVoicingInfo.h"
#include "engine/chordrec/internal/iasWork.h"

namespace fw {

namespace {

constexpr u8 kBassAndChord = kBassFlag | kChordFlag;
constexpr u8 kLowerThree = kBassFlag | kChordFlag | kMelodyChordFlag;

// Selects the parts the next stage names and returns their pitch-class count.
u8 selectParts(u8 selection, DetectInfo& info) {
  ias.DetectTargetVoice = selection;
  IAS_GetChordDetectInfo(selection, &info);
  return IAS_GetKeyBitCount(info.keyBits);
}

bool modeIs2Or8() {
  return (ias.CurrentMode & (kMode2 | kMode8)) != 0;
}

// The chord part is tried alone first, and only a return of 1 from the three-note routine ends
// there. Otherwise the melody-chord part joins in and its outcome replaces the first result,
// decided or not.
u8 detectWithoutBass(DetectResult& out) {
  DetectInfo info;
  u8 c = selectParts(kChordFlag, info);
  if (c > 2) {
    const u8 r = IAS_3NotesChordDetect(&info);
    info.result.code = r == 1 ? kNewChordRootBass : kKeepLastChord;
    out = info.result;
    if (r == 1) return 1;
  } else {
    out = info.result;
  }
  c = selectParts(kChordFlag | kMelodyChordFlag, info);
  u8 r = 0;
  if (c == 2) {
    r = IAS_2NotesChordDetect_NoneM(&info);
  } else if (c == 1) {
    r = IAS_1NoteChordDetect(&info);
  } else if (c == 0) {
    info.result.code = kKeepLastChord;
  } else if (IAS_3NotesChordDetect(&info) == 1) {
    info.result.code = kNewChordRootBass;
    r = 1;
  } else {
    info.result.code = kKeepLastChord;
  }
  out = info.result;
  return r;
}

// Every voice part's notes are still held now.
bool allPartsHeld() {
  for (const VoicePart& part : ias.VoicingResult.parts) {
    if (!IAS_IsSubsetKeyOn(part.keys, ias.KeyOnBuf)) return false;
  }
  return true;
}

}  // namespace

u8 IAS_MFB_BassChordDetect(DetectResult* out) {
  if (!iasCheck(out != nullptr, "outDetectResult != 0")) return 0;
  const VoicingRec& voicing = ias.VoicingResult;
  if ((voicing.flags & kBassFlag) == 0) return detectWithoutBass(*out);

  const VoicePart& bass = voicing.parts[kBassPart];
  const VoicePart& chord = voicing.parts[kChordPart];
  const bool chordDoublesBass = chord.count == 1 && chord.pattern == bass.lowest;
  DetectInfo info;
  u8 c = 0;

  // A chord part that only doubles the bass leaves the upper parts to name a slash chord.
  if (chordDoublesBass) {
    selectParts(kUpperParts, info);
    const u8 r = IAS_FractionChordDetect(&info, 0);
    *out = info.result;
    if (r != 0) return r;
  } else {
    IAS_ClearChordDetectResult(out);
    c = selectParts(kAllParts, info);
    const bool melodyWithoutMelodyChord = (voicing.flags & kUpperParts) == kMelodyFlag;
    const bool sameBassAsLastEighth =
        bass.bottom == ias.Last8thBeatVoicingResult.parts[kBassPart].bottom;
    // A block chord needs every part still held, a flag in the low four bits and three pitch
    // classes. A melody without a melody chord, over the bass of the last eighth, goes on to the
    // later stages.
    if (allPartsHeld() && (ias.BlockChordFlg & 0x0F) != 0 && c >= 3 &&
        !(melodyWithoutMelodyChord && sameBassAsLastEighth)) {
      const u8 r = IAS_BlockChordDetect(&info);
      *out = info.result;
      if (r != 0) return r;
    }
    *out = info.result;
  }

  c = selectParts(kBassAndChord, info);
  if (c > 2) {
    const u8 r = IAS_3NotesChordDetect(&info);
    if (r != 0) {
      if (modeIs2Or8()) info.result.code = kNewChordBassNote;
      *out = info.result;
      return r;
    }
    info.result.code = kKeepLastChord;
  }
  *out = info.result;

  c = selectParts(kLowerThree, info);
  if (c >= 3 && !modeIs2Or8()) {
    u8 r = IAS_3NotesChordDetect(&info);
    if (r != 0) {
      if (chord.pattern == bass.lowest) info.result.code = kNewChordBassNote;
      *out = info.result;
      return r;
    }
    const VoicePart& melodyChord = voicing.parts[kMelodyChordPart];
    if (chord.top != kNoNote && melodyChord.bottom != kNoNote &&
        melodyChord.bottom - chord.top <= 7) {
      // Close upper parts: name the three lowest pitch classes instead.
      info.keyBits = MFW_UnitVoice_Low3Notes();
      // Lowest and intervals must be rebuilt along with keyBits, because the intervals are counted
      // from the lowest note; others keeps its value from selectParts.
      info.lowest = IAS_LowestNoteKey(kLowerThree, &voicing);
      info.intervals = IAS_RotateKeyBitToRight(info.keyBits, IAS_KeyBitToIndex(info.lowest));
      info.selection = kLowerThree;
      r = IAS_3NotesChordDetect(&info);
      if (r != 0) {
        const int top = IAS_GetTopNote(ias.KeyOnBuf, 0);
        // Bass 36, chord bottom 44 and top 53 just meet both limits, 8 and 17; a chord bottom of
        // 43 would leave the code as the routine set it.
        if (chord.bottom - bass.bottom >= 8 && top - bass.bottom >= 17) {
          info.result.code = kNewChordBassNote;
        }
        *out = info.result;
        return r;
      }
    }
    info.result.code = kKeepLastChord;
  }
  *out = info.result;

  c = selectParts(kBassAndChord, info);
  // Three or more pitch classes have already failed in the first bass-and-chord stage, so one or
  // two are left to try here; otherwise out keeps what the stage above stored.
  if (c == 1) return IAS_MelodyDetect(out);
  if (c == 2) {
    const u8 r = IAS_2NotesChordDetect_NoneMIncB(&info, 1);
    *out = info.result;
    return r;
  }
  return 0;
}

}  // namespace fw
