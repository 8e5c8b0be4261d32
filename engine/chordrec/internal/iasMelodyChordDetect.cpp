/*
 * Fills a DetectResult from the voicing held in ias, on one of two paths chosen by whether a bass
 * part is present. Both load a DetectInfo for a set of voices, run a detector on it and copy
 * info.result to the caller. IAS_DetectChord acts on the result code and ignores the returned
 * value.
 */
#include "engine/chordrec/internal/iasMelodyChordDetect.h"

#include "engine/chordrec/internal/iasChordDetectInfo.h"
#include "engine/chordrec/internal/iasChrd.h"
#include "engine/chordrec/internal/iasDetect.h"
#include "engine/chordrec/internal/iasKeyUtil.h"
#include "engine/chordrec/internal/iasPatternMatching.h"
#include "engine/chordrec/internal/iasWork.h"

namespace fw {

namespace {

// The upper parts get the first try. Only when that returns 0 does the search narrow to bass and
// melody chord, whose number of distinct pitch classes picks the detector.
u8 detectWithBass(DetectResult& out) {
  DetectInfo info;
  ias.DetectTargetVoice = kUpperParts;
  IAS_GetChordDetectInfo(kUpperParts, &info);
  u8 r = IAS_FractionChordDetect(&info, 0);
  out = info.result;
  if (r != 0) return r;

  ias.DetectTargetVoice = kBassFlag | kMelodyChordFlag;
  IAS_GetChordDetectInfo(kBassFlag | kMelodyChordFlag, &info);
  switch (IAS_GetKeyBitCount(info.keyBits)) {
    case 2:
      r = IAS_2NotesChordDetect_NoneMIncB(&info, 0);
      break;
    case 1:
      r = IAS_1NoteChordDetect(&info);
      break;
    case 0:
      info.result.code = kKeepLastChord;
      r = 0;
      break;
    default:
      // Three or more pitch classes without a match keep the last chord and renew only its bass.
      info.result.code = IAS_3NotesChordDetect(&info) == 1 ? kNewChordBassNote : kLastChordBassNote;
      r = 1;
      break;
  }
  out = info.result;
  return r;
}

u8 detectMelodyChordWithoutBass(DetectResult& out) {
  const VoicingRec& voicing = ias.VoicingResult;
  const VoicePart& melodyChord = voicing.parts[kMelodyChordPart];
  const u16 upper = melodyChord.pattern | voicing.parts[kMelodyPart].pattern;
  DetectInfo info;
  ias.DetectTargetVoice = kMelodyChordFlag;
  IAS_GetChordDetectInfo(kMelodyChordFlag, &info);
  u8 r = 0;
  if (IAS_GetKeyBitCount(upper) >= 3) {
    const u8 verdict = includeChordCheckForBlockChord(melodyChord.pattern, upper);
    if (verdict != kNotIncluded) {
      MFB_ChodeSet(verdict, &info);
      info.result.code = kKeepLastChord;
      r = 1;
    } else {
      // Reloaded with the upper parts, since the melody chord alone can hold fewer than the three
      // pitch classes counted above.
      IAS_GetChordDetectInfo(kUpperParts, &info);
      if (MFB_3VcePat(&info) != 0) {
        info.result.code = kNewChordRootBass;
        r = 1;
      }
    }
  } else {
    switch (melodyChord.count) {
      case 2: {
        const u8 low = IAS_GetNthBottomNote(melodyChord.keys, 0);
        const u8 high = IAS_GetNthBottomNote(melodyChord.keys, 1);
        iasCheck(low != 0x00 && high != 0x00, "lowNoteNum != 0x00 && highNoteNum != 0x00");
        // A second in the upper voices is a passing note, not a new chord.
        if (high - low == 1 || high - low == 2) {
          info.result.code = kKeepLastChord;
          r = 1;
        } else {
          // The distance is in note numbers: 60 and 62 keep the last chord, while 60 and 74 come
          // here.
          r = IAS_2NotesChordDetect_NoneM(&info);
        }
        break;
      }
      case 1:
        r = IAS_1NoteChordDetect(&info);
        break;
      // Reached with no key, or with more than two keys on at most two pitch classes, such as 60,
      // 72 and 76.
      default:
        info.result.code = kKeepLastChord;
        break;
    }
  }
  out = info.result;
  return r;
}

}  // namespace

u8 IAS_MFB_MelodyChordDetect(DetectResult* out) {
  if (!iasCheck(out != nullptr, "outDetectResult != 0")) return 0;
  if ((ias.VoicingResult.flags & kBassFlag) != 0) return detectWithBass(*out);
  return detectMelodyChordWithoutBass(*out);
}

}  // namespace fw
