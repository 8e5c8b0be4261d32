/*
 * Weighs the beat position, the last eighth's voicing and the last chord, all read from the shared
 * ias state, to choose between holding that chord and calling a routine of iasChrd.h. The answer
 * has two halves, the return value and info->result.code. Some paths return 0 yet still write a
 * code, so 0 alone does not mean that info was left untouched. Voicing, voice counts and key bits
 * must be filled in beforehand.
 */
#include "engine/chordrec/internal/iasDetect.h"

#include "engine/chordrec/internal/iasChordDetectInfo.h"
#include "engine/chordrec/internal/iasChrd.h"
#include "engine/chordrec/internal/iasKeyUtil.h"
#include "engine/chordrec/internal/iasState.h"
#include "engine/chordrec/internal/iasWork.h"

namespace fw {

namespace {

// The last eighth had a bass, chord or melody-chord part.
bool lastEighthHadLowerParts() {
  return (ias.Last8thBeatVoicingResult.flags & (kBassFlag | kChordFlag | kMelodyChordFlag)) != 0;
}

// The caller's flag has an effect only while a kMode2 or kMode8 bit is set in CurrentMode.
bool restricted(u8 restrictFlg) {
  return restrictFlg != 0 && (ias.CurrentMode & (kMode2 | kMode8)) != 0;
}

}  // namespace

u8 IAS_1NoteChordDetect(DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  if (ias.IsChangeTiming != 0 || IAS_isBarHead() ||
      (IAS_isStrongBeat() && ias.DlyTmgSingleChordFlg != 0) || !lastEighthHadLowerParts()) {
    return IAS_1Cod(info);
  }
  info->result.code = kKeepLastChord;
  return 0;
}

u8 IAS_2NotesChordDetect_NoneM(DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  // Unlike the one-note case, this exit leaves result.code as it was.
  if (IAS_isWeekBeat() && lastEighthHadLowerParts()) return 0;
  return IAS_2Cod_NoneM(info);
}

u8 IAS_2NotesChordDetect_NoneMIncB(DetectInfo* info, u8 restrictFlg) {
  if (!haveDetectInfo(info)) return 0;
  const u16 bass = ias.VoicingResult.parts[kBassPart].lowest;
  const ChordDataRec& last = ias.LastChordData;
  // A bass outside the last chord still fits if it was already that chord's bass. For pattern
  // 0x091 on root 0x001, G (0x080) fits, while D (0x004) starts a search even on a weak beat.
  const bool bassFitsLastChord =
      (bass & IAS_GetChordKeyList(last.pattern, last.root)) != 0 || bass == last.bass;
  if (IAS_isWeekBeat() && lastEighthHadLowerParts() && bassFitsLastChord &&
      !restricted(restrictFlg)) {
    return 0;
  }
  const u8 r = IAS_2Cod_NoneM_IncB(info);
  // A failed construction still counts as a result here: the last chord is reported with the bass
  // note, and 1 is returned.
  if (r == 0) {
    info->result.code = kLastChordBassNote;
    return 1;
  }
  return r;
}

u8 IAS_2NotesChordDetect_IncB(DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  const u8 r = IAS_2Cod_IncB(info);
  if (r == 0) info->result.code = kKeepLastChord;
  return r;
}

u8 IAS_3NotesChordDetect(DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  // A block chord struck at once is always named afresh.
  const bool struckAtOnce =
      (ias.BlockChordFlg & 0x0F) != 0 && ias.VceCnt >= 3 && ias.PreTmgVceCnt < 2;
  if (!struckAtOnce) {
    const u8 verdict = includeChordCheck_Strict2(info->keyBits);
    if (verdict != kNotIncluded) {
      info->result.code = kKeepLastChord;
      MFB_ChodeSet(verdict, info);
      return 1;
    }
  }
  return IAS_3Cod(info);
}

u8 IAS_BlockChordDetect(DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  if (ias.PreTmgVceCnt != 0 && (ias.PreTmgVoicingResult.flags & 0x0F) != kMelodyFlag &&
      ias.VceCnt >= 3 && includeChordCheckForBlockChord_Strict(info->keyBits) != kNotIncluded) {
    info->result.code = kKeepLastChord;
    return 1;
  }
  const int top = IAS_GetNthTopNote(ias.KeyOnBuf, 0);
  const int second = IAS_GetNthTopNote(ias.KeyOnBuf, 1);
  // Two highest notes 10 or more semitones apart give 0 with no code written: 72 over 63 goes on
  // to construction, 72 over 62 does not.
  if (top - second <= 9) return IAS_3Cod_BlockChord(info);
  return 0;
}

u8 IAS_FractionChordDetect(DetectInfo* info, u8 restrictFlg) {
  if (!haveDetectInfo(info)) return 0;
  if (IAS_GetKeyBitCount(info->keyBits) < 3 || restricted(restrictFlg)) return 0;
  // Set ahead of the include check, so it stays at kAllParts whichever way the routine returns
  // from here.
  ias.DetectTargetVoice = kAllParts;
  const u16 upper = ias.VoicingResult.parts[kMelodyChordPart].pattern;
  if (includeChordCheckForBlockChord(upper, info->keyBits) != kNotIncluded) {
    info->result.code = kLastChordNewBass;
    return 1;
  }
  const u8 r = IAS_3FractionCod(info);
  if (r != 0) return r;
  info->result.code = kKeepLastChord;
  return 0;
}

u8 IAS_CheckVoicingResult(const VoicingRec&, const char*) {
  return 1;
}

}  // namespace fw
