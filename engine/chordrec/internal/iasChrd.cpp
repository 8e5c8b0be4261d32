/*
 * Decides whether the sounding pitch classes still belong to the last chord or name a new one. The
 * include checks give a verdict that depends on the position in the bar, on ias.IsChangeTiming and
 * on the mode. The two-note routines weigh that verdict against pattern matching, some in an order
 * set by the bass, while the three-note routines run matchers in turn. The outcome stays in
 * info->result, whose code tells how the bass is chosen, and a return of 0 means undecided.
 */
#include "engine/chordrec/internal/iasChrd.h"

#include "engine/chordrec/internal/iasChordDetectInfo.h"
#include "engine/chordrec/internal/iasKeyUtil.h"
#include "engine/chordrec/internal/iasPatternMatching.h"
#include "engine/chordrec/internal/iasState.h"
#include "engine/chordrec/internal/iasUnit.h"
#include "engine/chordrec/internal/iasWork.h"

namespace fw {

// Widens a chord pattern by further intervals, counted from the root, and then turns it to
// rootBit. Pattern 0x009 gains 0xC86 and becomes 0xC8F; 0x001 gains nothing, and a pattern without
// a case gets the default set.
u16 IAS_ExpandChordData(u16 pattern, u16 rootBit) {
  u16 added = 0;
  switch (pattern) {
    case 0x001:
      break;
    case 0x009:
    case 0x011:
      added = 0x080 | 0x400 | 0x800 | 0x002 | 0x004;
      break;
    case 0x081:
      added = 0x008 | 0x010 | 0x400 | 0x800 | 0x002 | 0x004;
      break;
    case 0x021:
      added = 0x008 | 0x010 | 0x100 | 0x200;
      break;
    case 0x401:
      added = 0x008 | 0x010 | 0x080;
      break;
    default:
      added = 0x400 | 0x800 | 0x002 | 0x004;
      break;
  }
  return IAS_GetChordKeyList(pattern | added, rootBit);
}

u8 ias_ConvertToChgTmgCnt(u8 count, u8 unit) {
  // Units below 3 leave here, so 0 never reaches the power-of-two test. After that, count 6 with
  // unit 4 gives 3, while count 6 with unit 6 or count 4 with unit 4 gives 2.
  if (unit < 3) return 2;
  const bool powerOfTwo = (unit & (unit - 1)) == 0;
  return powerOfTwo && count % 3 == 0 ? 3 : 2;
}

namespace {

u16 lastChordKeys() {
  return IAS_GetChordKeyList(ias.LastChordData.pattern, ias.LastChordData.root);
}

bool withinLastChord(u16 bits) {
  return IAS_IsSubsetKeyBit(bits, lastChordKeys()) != 0;
}

u8 melodyChordNoteCount() {
  return IAS_GetKeyOnCount(ias.VoicingResult.parts[kMelodyChordPart].keys);
}

bool modeAllowsTension() {
  return (ias.CurrentMode & kMode4) == 0;
}

}  // namespace

// Grows more lenient away from the strong points of the bar. At a bar head only notes of the last
// chord pass; on a change timing a seventh may join; elsewhere ninths count too. Every extension
// needs mode 4 to be off.
u8 includeChordCheck_Strict1(u16 bits) {
  if (IAS_isBarHead()) {
    if (isEasilyChangeLastChord()) return kNotIncluded;
    return withinLastChord(bits) ? kIncluded : kNotIncluded;
  }
  const bool change = ias.IsChangeTiming != 0;
  if (change && isEasilyChangeLastChord()) return kNotIncluded;
  if (bits == 0) return kNothingToCheck;
  if (withinLastChord(bits)) return kIncluded;
  const bool fewUpper = melodyChordNoteCount() < 2;
  if (MFB_Expand7th(bits) && modeAllowsTension() && fewUpper) return kIncluded;
  if (change) return kNotIncluded;
  if (MFB_Expand9th(bits, 14) && modeAllowsTension() && fewUpper) return kIncluded;
  if (MFB_Expand9th(bits, 13) && modeAllowsTension()) return kIncluded;
  return kNotIncluded;
}

u8 includeChordCheck_Strict2(u16 bits) {
  if (IAS_isBarHead()) {
    if (isEasilyChangeLastChord()) return kNotIncluded;
    return withinLastChord(bits) ? kIncluded : kNotIncluded;
  }
  if (ias.IsChangeTiming != 0) {
    if (isEasilyChangeLastChord()) return kNotIncluded;
    return includeChordCheck_Expand(bits, kExpandSeventh | kExpandMajorNinth);
  }
  return includeChordCheck_Expand(bits, kExpandSeventh | kExpandMajorNinth | kExpandMinorNinth);
}

u8 includeChordCheck_Expand(u16 bits, u8 options) {
  if (bits == 0) return kNothingToCheck;
  if (withinLastChord(bits)) return kIncluded;
  // One gate for all the extensions: mode 4 off now, mode 8 off at the last eighth and at most one
  // melody-chord note. Notes inside the last chord have already passed before it.
  const bool allowed =
      modeAllowsTension() && (ias.Last8thBeatMode & kMode8) == 0 && melodyChordNoteCount() < 2;
  if (!allowed) return kNotIncluded;
  if ((options & kExpandSeventh) != 0 && MFB_Expand7th(bits)) return kIncluded;
  if ((options & kExpandMajorNinth) != 0 && MFB_Expand9th(bits, 14)) return kIncluded;
  if ((options & kExpandMinorNinth) != 0 && MFB_Expand9th(bits, 13)) return kIncluded;
  return kNotIncluded;
}

u8 includeChordCheckForBlockChord(u16 bits, u16 all) {
  // A bar head never returns kIncluded here. The verdict is kNothingToCheck only when all is 0 and
  // the last chord is not easily changed.
  if (IAS_isBarHead())
    return !isEasilyChangeLastChord() && all == 0 ? kNothingToCheck : kNotIncluded;
  if (ias.IsChangeTiming != 0 && isEasilyChangeLastChord()) return kNotIncluded;
  if (bits == 0) return kNothingToCheck;
  return withinLastChord(bits) ? kIncluded : kNotIncluded;
}

u8 includeChordCheckForBlockChord_Strict(u16 bits) {
  // The last chord without its colouring note still counts as the same chord.
  u16 plain = 0;
  // 0x289 loses 0x200 and becomes 0x089, while 0x451 swaps 0x040 for 0x080. For other patterns
  // plain stays 0, so held notes are included only by matching the last chord exactly below.
  switch (ias.LastChordData.pattern) {
    case 0x289:
      plain = 0x089;
      break;
    case 0x291:
      plain = 0x091;
      break;
    case 0x451:
      plain = 0x491;
      break;
    case 0x4A1:
      plain = 0x481;
      break;
    default:
      break;
  }
  const u16 plainKeys = IAS_GetChordKeyList(plain, ias.LastChordData.root);
  if (IAS_isBarHead()) return kNotIncluded;
  if (ias.IsChangeTiming != 0 && isEasilyChangeLastChord()) return kNotIncluded;
  if (IAS_IsSubsetKeyBit(bits, plainKeys)) return kIncluded;
  if ((bits & kKeyBitMask) == lastChordKeys()) return kIncluded;
  return kNotIncluded;
}

namespace {

void setSingleNoteChord(DetectInfo& info) {
  info.result.chord.pattern = 0x001;
  info.result.chord.root = info.lowest;
  info.result.chord.bass = info.lowest;
}

// Applies an include verdict: 2 takes the last chord, 1 clears the result.
void applyInclude(u8 verdict, DetectInfo& info) {
  if (verdict == kIncluded) info.result.chord = ias.LastChordData;
  if (verdict == kNothingToCheck) IAS_ClearChordDetectResult(&info.result);
}

// The include check kept the last chord and no other part contradicts it.
bool keptWithoutConflict(u8 verdict, DetectInfo& info, u8 kind) {
  if (verdict == kNotIncluded) return false;
  // The verdict is written into the result before the conflict check and stays there if a conflict
  // is found, so a caller must not rely on the result after false. kNothingToCheck clears the code
  // as well, so the code has to be set after this call.
  applyInclude(verdict, info);
  return checkConfict(kind, &info) == 0;
}

u8 bassBottom() {
  return ias.VoicingResult.parts[kBassPart].bottom;
}

u8 lastBassBottom() {
  return ias.Last8thBeatVoicingResult.parts[kBassPart].bottom;
}

}  // namespace

u8 IAS_1Cod(DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  // The last chord can survive a single note only on its root and away from a change timing.
  // Otherwise the note becomes a chord of its own with pattern 0x001, so a valid info gives 1
  // either way.
  if (ias.IsChangeTiming == 0 && info->lowest == ias.LastChordData.root) {
    if (keptWithoutConflict(includeChordCheck_Strict1(info->keyBits), *info, kConflictKind2)) {
      info->result.code = kLastChordNewBass;
      return 1;
    }
  }
  setSingleNoteChord(*info);
  info->result.code = kTakeAsDetected;
  return 1;
}

u8 IAS_2Cod_NoneM(DetectInfo* info) {
  if (!iasCheck(info != nullptr, "ioChordDetectInfo")) return 0;
  if (keptWithoutConflict(includeChordCheck_Strict1(info->keyBits), *info, kConflictKind1)) {
    info->result.code = kKeepLastChord;
    return 1;
  }
  if (IAS_2CodPatternMatch(info) != 0) {
    info->result.code = kNewChordLowestBass;
    return 1;
  }
  info->result.code = kLastChordBassNote;
  return 0;
}

u8 IAS_2CodPatternMatch(DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  const u8 direct = MFB_2VcePatBagNorm(info);
  if (direct != 0) return direct;
  // Read the two notes the other way up: the upper note becomes the lowest.
  const DetectInfo saved = *info;
  // Intervals 0x009 turned by 3 become 0x201, lowest moves 3 semitones up and others turn along. A
  // match leaves this inverted record in info, with keyBits cleared; a miss restores the saved one
  // before the last try.
  u16 inverted = saved.intervals;
  const u8 shift = IAS_GetRotateKeyBit(&inverted, 1);
  IAS_ClearChordDetectInfo(info);
  info->intervals = inverted;
  info->lowest = IAS_RotateKeyBitToLeft(saved.lowest, shift);
  info->others = IAS_RotateKeyBitToRight(saved.others, shift);
  const u8 viaInversion = MFB_2VcePatBagFirstInversion(info);
  if (viaInversion != 0) return viaInversion;
  *info = saved;
  return MFB_2VcePat(info);
}

u8 IAS_2Cod_NoneM_IncB(DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  const bool barHead = IAS_isBarHead() != 0;
  const u8 bb = bassBottom();
  const u8 b8 = lastBassBottom();
  const bool blockHolds = (ias.BlockChordFlg & 0x0F) != 0;
  // Matching goes first when the bass hints at a new chord: a bar head on another bass, a moved
  // bass on a timing point with a block flag, or a bass lower than at the last eighth, say 40
  // after 43. A bar head with KeepFlg set overrules all three.
  const bool patternFirst =
      !(barHead && ias.KeepFlg != 0) &&
      ((barHead && info->lowest != ias.LastChordData.bass) ||
       (bb != b8 && (ias.IsChangeTiming != 0 || barHead) && blockHolds) || bb < b8);
  const bool onLastBass = info->lowest == ias.LastChordData.bass;
  if (patternFirst) {
    if (IAS_2CodPatternMatch(info) != 0) {
      info->result.code = kNewChordRecomputedBass;
      return 1;
    }
    if (keptWithoutConflict(includeChordCheck_Strict1(info->keyBits), *info, kConflictKind1)) {
      info->result.code = kKeepLastChord;
      return 1;
    }
    if (onLastBass && includeChordCheck_Strict1(info->lowest) != kNotIncluded) {
      info->result.code = kKeepLastChord;
      return 1;
    }
    return 0;
  }
  if (keptWithoutConflict(includeChordCheck_Strict1(info->keyBits), *info, kConflictKind1)) {
    info->result.code = kKeepLastChord;
    return 1;
  }
  if (IAS_2CodPatternMatch(info) != 0) {
    info->result.code = kNewChordRecomputedBass;
    return 1;
  }
  if (!onLastBass) return 0;
  const u8 verdict = includeChordCheck_Strict1(info->lowest);
  if (verdict == kNotIncluded) return 0;
  applyInclude(verdict, *info);
  info->result.code = kKeepLastChord;
  return 1;
}

u8 IAS_2Cod_IncB(DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  // Keeping the chord recomputes its bass unless the bass is the one of the last eighth.
  const auto keep = [info] {
    info->result.code =
        bassBottom() == ias.LastDlyTmgBassNoteNum ? kKeepLastChord : kLastChordNewBass;
    return u8{1};
  };
  // A new bass at a bar head or on a change timing lets a fresh pattern win over the last chord;
  // otherwise the last chord is asked first. If both fail, the lowest note is judged alone and at
  // last becomes a single-note chord, so a valid info always gets an answer.
  const bool newBassOnChange =
      (IAS_isBarHead() != 0 || ias.IsChangeTiming != 0) && info->lowest != ias.LastChordData.bass;
  if (newBassOnChange) {
    if (IAS_2CodPatternMatch(info) != 0) {
      info->result.code = kNewChordRecomputedBass;
      return 1;
    }
    if (keptWithoutConflict(includeChordCheck_Strict1(info->keyBits), *info, kConflictKind1)) {
      return keep();
    }
  } else {
    if (keptWithoutConflict(includeChordCheck_Strict1(info->keyBits), *info, kConflictKind1)) {
      return keep();
    }
    if (IAS_2CodPatternMatch(info) != 0) {
      info->result.code = kNewChordRecomputedBass;
      return 1;
    }
  }
  if (keptWithoutConflict(includeChordCheck_Strict1(info->lowest), *info, kConflictKind1)) {
    return keep();
  }
  setSingleNoteChord(*info);
  info->result.code = kNewChordRecomputedBass;
  return 1;
}

u8 IAS_3Cod(DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  // The order is the priority: a matcher runs only when all before it returned 0. The last two
  // matchers run with 1 first and then again with 0.
  u8 r = MFB_3VceBasPat(info);
  if (r == 0) r = MFB_3VceBasBag(info);
  if (r == 0) r = MFB_3VcePat(info);
  if (r == 0) r = MFB_3VceBag(info);
  if (r == 0) r = MFB_3FractionVcePat(info);
  if (r == 0) r = MFB_3FractionVceBag(info);
  if (r == 0) r = MFB_3VceBasPat2(info);
  if (r == 0) r = MFB_3VcePat2(info, 1);
  if (r == 0) r = MFB_3VceBasPat3(info, 1);
  if (r == 0) r = MFB_3VcePat2(info, 0);
  if (r == 0) r = MFB_3VceBasPat3(info, 0);
  return r;
}

u8 IAS_3Cod_BlockChord(DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  u8 r = MFB_3VceBasPat_Block(info);
  if (r == 0) r = MFB_3VcePat(info);
  if (r == 0) r = MFB_3VcePat2(info, 0);
  if (r == 0) r = MFB_3VceBasPat3(info, 0);
  if (r == 0) return 0;
  const int bb = bassBottom();
  const int cb = ias.VoicingResult.parts[kChordPart].bottom;
  const int top = IAS_GetTopNote(ias.KeyOnBuf, 0);
  // A wide voicing: the chord part stands well clear of the bass, which is recomputed.
  if (cb - bb >= 8 && top - bb >= 17) info->result.code = kNewChordRecomputedBass;
  return r;
}

u8 IAS_3FractionCod(DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  u8 r = MFB_3VcePat(info);
  if (r != 0) {
    info->result.code = kNewChordLowestBass;
    return r;
  }
  // The second try adds the bass to the notes: keyBits 0x091 over bass 0x004 become 0x095, or
  // 0x425 counted from the bass. The record is cleared for it, so others and selection carry
  // nothing over; a failure puts the saved record back.
  const DetectInfo saved = *info;
  const u16 bass = ias.VoicingResult.parts[kBassPart].lowest;
  IAS_ClearChordDetectInfo(info);
  info->keyBits = saved.keyBits | bass;
  info->intervals = IAS_RotateKeyBitToRight(info->keyBits, IAS_KeyBitToIndex(bass));
  info->lowest = bass;
  r = MFB_3FractionVcePat(info);
  if (r != 0) {
    info->result.code = kNewChordLowestBass;
    return r;
  }
  *info = saved;
  return 0;
}

}  // namespace fw
