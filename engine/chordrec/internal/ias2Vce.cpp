/*
 * Splits two held notes into bass, chord, melody-chord and melody parts in two stages. The first
 * runs the one-note decision, then turns its voice pattern, the interval between the notes and the
 * last eighth's parts into a placement type. The second writes the parts, voice flags, bass note
 * and sequence code of that type. The stages also share ias.Bcnts and ias.Cbcnts, chord candidates
 * that must be filled before a type that reads them is set. An append flag of 1 selects the form
 * of types 4, 12 and 16 that keeps the old bass.
 */
#include "engine/chordrec/internal/ias2Vce.h"

#include "engine/chordrec/internal/ias1Vce.h"
#include "engine/chordrec/internal/iasKeyInfo.h"
#include "engine/chordrec/internal/iasKeyUtil.h"
#include "engine/chordrec/internal/iasState.h"
#include "engine/chordrec/internal/iasUnit.h"
#include "engine/chordrec/internal/iasWork.h"

namespace fw {

namespace {

constexpr u8 kUnplacedType = 255;

// TwoNoteSet::candidate tests the same two patterns before it reads ias.Bcnts, so both places must
// change together.
bool addsLowestToChord(u8 pattern) {
  return pattern == 8 || pattern == 9;
}

// The kept bass replaced a lowest note a fourth (or a step) below it.
u8 typeAfterReplacedLowest(const VoiceView& v) {
  // v is a copy, so v.L still names the old lowest note after the swap. Types 20 to 22 use only B
  // and L2, so the removed note reaches no part.
  IAS_KeyOff(ias.Ntlis, static_cast<u8>(v.L));
  IAS_KeyOn(ias.Ntlis, static_cast<u8>(v.B));
  setBottomNote1(static_cast<u8>(v.B));
  if (v.L2 == v.B) {
    IAS_KeyOff(ias.Ntlis, static_cast<u8>(v.L2));
    setModeOutsidePre(kMode1);
    return 22;
  }
  if (IAS_CheckBelongVoice_ExceptB(static_cast<u8>(v.L2), static_cast<u8>(v.CT)) ==
      kBelongsToMelody) {
    setModeOutsidePre(kMode1);
    return 20;
  }
  setModeOutsidePre(kMode4);
  return 21;
}

// The lowest note becomes the bass, so append stays 0 and only the part of L2 is open. With nib 0,
// L 48 and L2 55 are 7 apart and give type 12, chord; L2 56 gives type 4, melody.
u8 typeForNewBass(const VoiceView& v, int d12) {
  if (d12 > 12) {
    setModeOutsidePre(kMode1);
    return 4;
  }
  const bool upperWithChord =
      v.nib != 0 ? IAS_CheckBelongVoice_ExceptB(static_cast<u8>(v.L2), static_cast<u8>(v.CT)) ==
                       kBelongsToChord
                 : d12 <= 7;
  if (upperWithChord) {
    MFV_ModeFlgSet();
    return 12;
  }
  setModeOutsidePre(kMode1);
  return 4;
}

u8 typeForUpperPair(const VoiceView& v, int d12) {
  if (d12 <= 7) {
    // The allotment result is the index, so it must stay within 0 to 2: both melody, melody chord
    // below melody, or both melody chord.
    static constexpr u8 kTypeByAllotment[3] = {3, 23, 2};
    return kTypeByAllotment[allotTwoNotesToMCMelVce(static_cast<u8>(v.L2), static_cast<u8>(v.L),
                                                    0)];
  }
  return isSixthOrOctave(d12) ? 3 : 1;
}

u8 typeForKeptChord(const VoiceView& v, u8& append) {
  const u8 pattern = ias.VcePat;
  if (isKeyHeld(v.V8C, v.L) && IAS_GetKeyOnCount(v.V8C) == 1) {
    const u8 type = MFV_2VceUpperNote(&append);
    // Has to follow the call, which overwrites ias.Bcnts when nib is set; the appended types read
    // that buffer for patterns 8 and 9.
    if (v.nib != 0 && addsLowestToChord(pattern)) IAS_KeyOn(ias.Bcnts, static_cast<u8>(v.L));
    return type;
  }
  ias.Bcnts = v.V8C;
  if (addsLowestToChord(pattern)) IAS_KeyOn(ias.Bcnts, static_cast<u8>(v.L));
  const int k = IAS_GetTopNote(ias.Bcnts, 0);
  // With the bass unchanged, a single candidate 5 or more semitones above it is dropped if L2 was
  // not held at the last pre timing: append is still 0, so type 4 places just bass L and melody
  // L2.
  if (v.L == v.B && v.L + 5 <= k && IAS_GetKeyOnCount(ias.Bcnts) == 1 &&
      !isKeyHeld(ias.PreTmgKeyOnBuf, v.L2)) {
    setModeOutsidePre(kMode1);
    return 4;
  }
  // The belonging test returns 12 or 4, which serve directly as placement types; its reference is
  // the top candidate rather than v.CT.
  if (v.L2 > k) {
    append = 1;
    const u8 type = IAS_CheckBelongVoice_ExceptB(static_cast<u8>(v.L2), static_cast<u8>(k));
    if (v.L != v.B && (ias.Last8thBeatMode & kMode4) == 0) setModeOutsidePre(kMode2);
    return type;
  }
  u8 type = 8;
  // L2 lies below the top candidate but is not one itself. Cbcnts is copied after IAS_HigherKeyOff
  // to take over its result, then gains L2; type 9 reads Cbcnts where type 8 reads Bcnts.
  if (!isKeyHeld(ias.Bcnts, v.L2)) {
    IAS_HigherKeyOff(ias.Bcnts, static_cast<u8>(v.L2));
    ias.Cbcnts = ias.Bcnts;
    IAS_KeyOn(ias.Cbcnts, static_cast<u8>(v.L2));
    type = 9;
  }
  if (v.L != v.B) setModeOutsidePre(kMode2);
  return type;
}

u8 typeForMelodyOverChord(const VoiceView& v, int d12) {
  if (d12 < 8) return 5;
  if (!isSixthOrOctave(d12)) return 7;
  if (v.MC8 == 2) return 6;
  return isKeyHeld(ias.PreTmgKeyOnBuf, v.L) || isKeyHeld(ias.PreTmgKeyOnBuf, v.L2) ? 7 : 6;
}

// The old bass moves up into the chord and L takes its place. With B 48 and V8C holding 52 and 55,
// the candidates are 48, 52 and 55: L2 48 gives type 10, L2 60 type 15 as melody, and L2 50 type
// 11 with 50 added.
u8 typeForNewBassUnderChord(const VoiceView& v) {
  ias.Bcnts = v.V8C;
  IAS_KeyOn(ias.Bcnts, static_cast<u8>(v.B));
  const int k = IAS_GetTopNote(ias.Bcnts, 0);
  setModeOutsidePre(kMode4);
  if (isKeyHeld(ias.Bcnts, v.L2)) return 10;
  if (v.L2 > k) return 15;
  ias.Cbcnts = ias.Bcnts;
  IAS_KeyOn(ias.Cbcnts, static_cast<u8>(v.L2));
  return 11;
}

// Type 4 makes the lower note a new bass. A pair 2 semitones apart does so only while NoChordFlg
// is 0; otherwise it becomes type 14, two melody-chord notes.
u8 typeWithoutBass(int d12) {
  if (d12 <= 2 && ias.NoChordFlg == 0) return 4;
  if (d12 < 8) return 14;
  if (isSixthOrOctave(d12) && ias.NoChordFlg != 0) return 13;
  return 4;
}

}  // namespace

void MFV_2Vce() {
  MFV_1Vce();
  // kNoVoicePattern is 255, so this also leaves when no pattern was chosen.
  if (ias.VcePat > 13) return;
  const VoiceView v = voiceView();
  const int d12 = static_cast<u8>(v.L2 - v.L);
  u8 append = 0;
  u8 type = kUnplacedType;
  // A nonzero Per4 overrides the voice pattern.
  if (ias.Per4 != 0) {
    type = typeAfterReplacedLowest(v);
  } else {
    switch (ias.VcePat) {
      case 2:
      case 12:
        type = typeForNewBass(v, d12);
        break;
      case 1:
        type = MFV_2VceUpperNote(&append);
        break;
      case 3:
      case 4:
        type = typeForUpperPair(v, d12);
        break;
      case 6:
      case 8:
      case 9:
      case 11:
        type = typeForKeptChord(v, append);
        break;
      case 10:
        type = typeForMelodyOverChord(v, d12);
        break;
      case 5:
      case 7:
        type = typeForNewBassUnderChord(v);
        break;
      default:  // 0 and 13: no bass
        type = typeWithoutBass(d12);
        break;
    }
  }
  IAS_2VceSet(type, append);
}

// Writes the flag only when nib is set, so callers must start it at 0. Without nib the interval
// decides: L 60 with L2 67 gives type 0, both chord, and L2 68 gives type 1, chord and melody.
u8 MFV_2VceUpperNote(u8* appendFlg) {
  if (!iasCheck(appendFlg != nullptr, "pAppendFlg != 0")) return 0;
  const VoiceView v = voiceView();
  if (v.nib != 0) {
    const u8 belong = IAS_CheckBelongVoice_ExceptB(static_cast<u8>(v.L2), static_cast<u8>(v.CT));
    setModeOutsidePre(belong == kBelongsToChord ? kMode8 : kMode2);
    ias.Bcnts = v.V8C;
    *appendFlg = 1;
    return belong;
  }
  if (v.L2 - v.L > 7) {
    setModeOutsidePre(kMode2);
    return 1;
  }
  setModeOutsidePre(kMode8);
  return 0;
}

namespace {

struct TwoNoteSet {
  int L, L2;
  u8 B;
  KeyOnBuf lastChord;

  void bass(int note) const { IAS_KeyOn(ias.Shrlis[kBassPart], static_cast<u8>(note)); }
  void add(VoicePartIndex part, int note) const {
    IAS_KeyOn(ias.Shrlis[part], static_cast<u8>(note));
  }
  void chord(const KeyOnBuf& keys) const {
    // Joins the keys to the part, as bass and add do; nothing here empties ias.Shrlis, so keys
    // already in a part stay there.
    ias.Shrlis[kChordPart] = keyOnUnion(ias.Shrlis[kChordPart], keys);
  }
  bool lastChordHeld() const { return IAS_HasKeyOn(lastChord) != 0; }
  void finish(u8 flags, u8 bassNote, u8 sequence) const {
    ias.VoiceDat = flags;
    ias.CurrentBassNoteNum = bassNote;
    ias.Seq = sequence;
  }
  // The chord candidate of the appended forms: the chord buffer for patterns that
  // extended the last chord, else the lowest note.
  KeyOnBuf candidate() const {
    return ias.VcePat == 8 || ias.VcePat == 9 ? ias.Bcnts : keyOnOf(static_cast<u8>(L));
  }
  bool keepsLastChordPart() const { return ias.VcePat == 6 || ias.VcePat == 11; }
};

}  // namespace

void IAS_2VceSet(u8 type, u8 appendFlg) {
  const TwoNoteSet s{getBottomNote1(), getBottomNote2(), ias.LastBassNoteNum,
                     ias.Last8thBeatVoicingResult.parts[kChordPart].keys};
  const u8 B = s.B;
  const u8 L = static_cast<u8>(s.L);
  switch (type) {
    case 0:
      s.bass(B);
      s.add(kChordPart, s.L);
      s.add(kChordPart, s.L2);
      return s.finish(kBassFlag | kChordFlag, B, 0x2F);
    case 1:
      s.bass(B);
      s.add(kChordPart, s.L);
      s.add(kMelodyPart, s.L2);
      return s.finish(kBassFlag | kChordFlag | kMelodyFlag, B, 0x2F);
    case 2:
      s.bass(B);
      s.add(kMelodyChordPart, s.L);
      s.add(kMelodyChordPart, s.L2);
      return s.finish(kBassFlag | kMelodyChordFlag, B, 0x31);
    case 3:
      s.bass(B);
      s.add(kMelodyPart, s.L);
      s.add(kMelodyPart, s.L2);
      return s.finish(kBassFlag | kMelodyFlag, B, 0x11);
    case 4:
      if (appendFlg == 0) {
        s.bass(L);
        s.add(kMelodyPart, s.L2);
        return s.finish(kBassFlag | kMelodyFlag, L, 0x11);
      }
      s.bass(B);
      s.add(kMelodyPart, s.L2);
      if (s.keepsLastChordPart()) {
        // The chord flag is set only when the chord part receives keys, so an empty last chord
        // needs its own flags and sequence code.
        if (!s.lastChordHeld()) return s.finish(kBassFlag | kMelodyFlag, B, 0x11);
        s.chord(s.lastChord);
        return s.finish(kBassFlag | kChordFlag | kMelodyFlag, B, 0x2F);
      }
      s.chord(s.candidate());
      return s.finish(kBassFlag | kChordFlag | kMelodyFlag, B, 0x2F);
    case 5:
      s.bass(B);
      s.add(kMelodyChordPart, s.L);
      s.add(kMelodyChordPart, s.L2);
      if (!s.lastChordHeld()) return s.finish(kBassFlag | kMelodyChordFlag, B, 0x31);
      s.chord(s.lastChord);
      return s.finish(kBassFlag | kChordFlag | kMelodyChordFlag, B, 0x4F);
    case 6:
      s.bass(B);
      s.add(kMelodyPart, s.L);
      s.add(kMelodyPart, s.L2);
      if (!s.lastChordHeld()) return s.finish(kBassFlag | kMelodyFlag, B, 0x11);
      s.chord(s.lastChord);
      return s.finish(kBassFlag | kChordFlag | kMelodyFlag, B, 0x2F);
    case 7:
      s.bass(B);
      s.add(kMelodyChordPart, s.L);
      s.add(kMelodyPart, s.L2);
      if (!s.lastChordHeld()) return s.finish(kBassFlag | kMelodyChordFlag | kMelodyFlag, B, 0x31);
      s.chord(s.lastChord);
      return s.finish(kAllParts, B, 0x4F);
    case 8:
      s.bass(B);
      s.chord(ias.Bcnts);
      return s.finish(kBassFlag | kChordFlag, B, 0x2F);
    case 9:
      s.bass(B);
      s.chord(ias.Cbcnts);
      return s.finish(kBassFlag | kChordFlag, B, 0x2F);
    case 10:
      s.bass(L);
      s.chord(ias.Bcnts);
      s.add(kChordPart, B);
      return s.finish(kBassFlag | kChordFlag, L, 0x2F);
    case 11:
      s.bass(L);
      s.chord(ias.Cbcnts);
      return s.finish(kBassFlag | kChordFlag, L, 0x2F);
    case 12:
      if (appendFlg == 0) {
        s.bass(L);
        s.add(kChordPart, s.L2);
        return s.finish(kBassFlag | kChordFlag, L, 0x2F);
      }
      s.bass(B);
      // No test for an empty last chord is needed, since L2 joins the chord part in either case.
      s.chord(s.keepsLastChordPart() ? s.lastChord : s.candidate());
      s.add(kChordPart, s.L2);
      return s.finish(kBassFlag | kChordFlag, B, 0x2F);
    case 13:
      s.add(kMelodyPart, s.L);
      s.add(kMelodyPart, s.L2);
      return s.finish(kMelodyFlag, kNoNote, 0x11);
    case 14:
      s.add(kMelodyChordPart, s.L);
      s.add(kMelodyChordPart, s.L2);
      return s.finish(kMelodyChordFlag, kNoNote, 0x31);
    case 15:
      s.bass(L);
      s.chord(s.lastChord);
      s.add(kChordPart, B);
      s.add(kMelodyPart, s.L2);
      return s.finish(kBassFlag | kChordFlag | kMelodyFlag, L, 0x2F);
    case 16:
      if (appendFlg == 0) {
        s.bass(L);
        s.add(kMelodyChordPart, s.L2);
        return s.finish(kBassFlag | kMelodyChordFlag, L, 0x31);
      }
      s.bass(B);
      s.add(kMelodyChordPart, s.L2);
      if (s.keepsLastChordPart()) {
        if (!s.lastChordHeld()) return s.finish(kBassFlag | kMelodyChordFlag, B, 0x31);
        s.chord(s.lastChord);
        return s.finish(kBassFlag | kChordFlag | kMelodyChordFlag, B, 0x4F);
      }
      s.chord(s.candidate());
      return s.finish(kBassFlag | kChordFlag | kMelodyChordFlag, B, 0x4F);
    case 20:
      s.bass(B);
      s.add(kMelodyPart, s.L2);
      return s.finish(kBassFlag | kMelodyFlag, B, 0x11);
    case 21:
      s.bass(B);
      s.add(kChordPart, s.L2);
      return s.finish(kBassFlag | kChordFlag, B, 0x2F);
    case 22:
      s.bass(B);
      return s.finish(kBassFlag, B, 0x10);
    case 23:
      s.bass(B);
      s.add(kMelodyChordPart, s.L);
      s.add(kMelodyPart, s.L2);
      return s.finish(kBassFlag | kMelodyChordFlag | kMelodyFlag, B, 0x31);
    // An unlisted type, kUnplacedType included, leaves parts, flags, bass note and sequence code
    // as they were.
    default:
      return;
  }
}

}  // namespace fw
