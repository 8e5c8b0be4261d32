/*
 * Reads a melody and a bass as a full triad, as one melody note over the bass or as the bass
 * alone, trying the richer reading first. Before that, a test against the last eighth can end the
 * search by keeping the last chord. The voicing and history come from ias, and the code left in
 * the result tells IAS_DetectChord how to build the chord and its bass.
 */
#include "engine/chordrec/internal/iasMelodyDetect.h"

#include "engine/acc/noteTranspose.h"
#include "engine/chordrec/internal/iasChordDetectInfo.h"
#include "engine/chordrec/internal/iasChrd.h"
#include "engine/chordrec/internal/iasDetect.h"
#include "engine/chordrec/internal/iasKeyUtil.h"
#include "engine/chordrec/internal/iasPatternMatching.h"
#include "engine/chordrec/internal/iasState.h"
#include "engine/chordrec/internal/iasVoicingInfo.h"
#include "engine/chordrec/internal/iasWork.h"

namespace fw {

namespace {

// The melody keeps the last chord while its bass stays and nothing new was struck on
// a strong beat.
bool keepsLastChord() {
  // A changed timing or a bar head forces a fresh detection, whatever the keys do.
  if (ias.IsChangeTiming != 0 || IAS_isBarHead()) return false;
  const VoicingRec& voicing = ias.VoicingResult;
  const VoicingRec& last = ias.Last8thBeatVoicingResult;
  const u8 lastBass = last.parts[kBassPart].bottom;
  if (lastBass == kNoNote || voicing.parts[kBassPart].bottom != lastBass) return false;
  if ((last.flags & (kBassFlag | kChordFlag | kMelodyChordFlag)) == 0) return false;
  if (IAS_isWeekBeat()) return true;
  const KeyOnBuf bassAndMelody =
      keyOnUnion(voicing.parts[kBassPart].keys, voicing.parts[kMelodyPart].keys);
  // On a strong beat the keys must equal those held at the pre step, so one new or released note
  // ends the hold. A last chord flagged as single is not held here either.
  return ias.DlyTmgSingleChordFlg == 0 && IAS_HasSameKeyOn(bassAndMelody, ias.PreTmgKeyOnBuf);
}

// A record of the given pitch classes over the bass part's lowest note.
DetectInfo overBass(u16 keyBits, u8 selection) {
  const VoicingRec& voicing = ias.VoicingResult;
  DetectInfo info;
  info.selection = selection;
  info.keyBits = keyBits;
  info.lowest = voicing.parts[kBassPart].lowest;
  // Rotating by the bass index puts the bass on bit 0: keys 0x090 over lowest 0x010 shift by 4 and
  // become 0x009. The voices left out of the selection get the same rotation, so both fields can
  // be compared bit by bit.
  const u8 shift = IAS_KeyBitToIndex(info.lowest);
  info.intervals = IAS_RotateKeyBitToRight(keyBits, shift);
  const u8 others = static_cast<u8>(~selection & kAllParts);
  info.others = IAS_RotateKeyBitToRight(IAS_GetVoiceKeyList(others, &voicing), shift);
  return info;
}

u8 detectOnBass(DetectResult& out) {
  ias.DetectTargetVoice = kBassFlag;
  DetectInfo info;
  IAS_GetChordDetectInfo(kBassFlag, &info);
  const u8 r = IAS_1Cod(&info);
  out = info.result;
  return r;
}

// Two notes over the bass: one melody note and the bass part.
u8 detectMelodyNoteOnBass(u8 note, DetectResult& out) {
  ias.DetectTargetVoice = kBassFlag | kMelodyFlag;
  const u16 keys = IAS_NoteToKeyBit(note) | ias.VoicingResult.parts[kBassPart].pattern;
  DetectInfo info = overBass(keys, kBassFlag | kMelodyFlag);
  const u8 r = IAS_2NotesChordDetect_IncB(&info);
  out = info.result;
  return r;
}

// Semitones above the bass that make it a root with a minor third, a major third or a fifth.
bool isTriadInterval(int interval) {
  return interval == 3 || interval == 4 || interval == 7;
}

}  // namespace

u8 IAS_MelodyDetect(DetectResult* out) {
  if (!iasCheck(out != nullptr, "outDetectResult != 0")) return 0;
  if (keepsLastChord()) {
    out->code = kKeepLastChord;
    return 1;
  }
  const VoicingRec& voicing = ias.VoicingResult;
  if ((voicing.flags & kMelodyFlag) == 0) return detectOnBass(*out);
  if ((voicing.flags & kBassFlag) == 0) {
    out->code = kKeepLastChord;
    return 1;
  }
  const VoicePart& melody = voicing.parts[kMelodyPart];
  const VoicePart& bass = voicing.parts[kBassPart];
  const int mt = melody.top;
  const int mb = melody.bottom;
  const int bb = bass.bottom;
  const int melodySpan = mod12(mt - mb);
  // A third between the melody's outer notes with a fifth on top of the bass completes a triad:
  // bass 48 with 64 and 67 gives span 3 and 19 mod 12 = 7. If the pattern is refused, the tests
  // below still run.
  if ((melodySpan == 3 || melodySpan == 4) && mod12(mt - bb) == 7) {
    DetectInfo info = overBass(melody.pattern | bass.pattern, kBassFlag | kMelodyFlag);
    if (MFB_3VcePat(&info) != 0) {
      *out = info.result;
      out->code = kNewChordBassNote;
      return 1;
    }
  }
  // With a single note or a sixth in the melody the top note decides: 67 and 76 over bass 48 give
  // span 9 and interval 4.
  if ((melody.count == 1 || melodySpan == 8 || melodySpan == 9) && mt >= bb &&
      isTriadInterval(mod12(mt - bb))) {
    return detectMelodyNoteOnBass(static_cast<u8>(mt), *out);
  }
  // A top note that doubles the bass adds nothing, so the bottom note decides: 55 and 60 over bass
  // 48 give interval 7.
  if (IAS_NoteToKeyBit(static_cast<u8>(mt)) == bass.lowest && mb >= bb &&
      isTriadInterval(mod12(mb - bb))) {
    return detectMelodyNoteOnBass(static_cast<u8>(mb), *out);
  }
  return detectOnBass(*out);
}

}  // namespace fw
