/*
 * Decides what the lowest sounding note of a step is: a new bass, a chord tone over the kept bass,
 * or melody. MFV_1Vce compares the held keys with the voicing of the last eighth and stores a
 * pattern number in ias.VcePat, often with a detection mode; IAS_1VceSet turns that number into
 * part buffers, flags, bass note and sequence code. The two halves meet only in the shared ias
 * record, so a choice must also leave Per4 and Cbcnts as its pattern needs them. VcePat has to be
 * kNoVoicePattern before a choice starts.
 */
#include "engine/chordrec/internal/ias1Vce.h"

#include <cstdlib>

#include "engine/chordrec/internal/iasChrd.h"
#include "engine/chordrec/internal/iasKeyInfo.h"
#include "engine/chordrec/internal/iasKeyUtil.h"
#include "engine/chordrec/internal/iasState.h"
#include "engine/chordrec/internal/iasWork.h"

namespace fw {

namespace {

// Turns an absent part into note 0 so that it can stand in distance sums; where 0 would mislead,
// the voicing flags have to be tested as well.
int zeroIfNone(u8 note) {
  return note == kNoNote ? 0 : note;
}

bool preTiming() {
  return ias.IsPreTiming != 0;
}

bool changeTiming() {
  return ias.IsChangeTiming != 0;
}

bool modeHas(u8 bit) {
  return (ias.CurrentMode & bit) != 0;
}

// Struck after the last pre timing.
bool freshNote(int note) {
  return isKeyHeld(ias.KeyOnBuf, note) && !isKeyHeld(ias.PreTmgKeyOnBuf, note);
}

u16 keyBit(int note) {
  return IAS_NoteToKeyBit(static_cast<u8>(note));
}

u16 lastChordExpanded() {
  return IAS_ExpandChordData(ias.LastChordData.pattern, ias.LastChordData.root);
}

// The lowest note is the fifth or the seventh of the last chord and was struck with a
// fresh fifth or third above it: it starts a chord of its own.
bool freshFifthOrSeventhRoot(int note) {
  // The root is a one-bit pitch-class mask, not a note number, which is why it is rotated and
  // compared with keyBit. The note passed in must be the lowest one, because freshProbe measures
  // from getBottomNote1, and callers test the freshness of that note themselves.
  const u16 root = ias.LastChordData.root;
  const u16 bit = keyBit(note);
  if (bit == IAS_RotateKeyBitToLeft(root, 7) && freshProbe(7)) return true;
  const bool seventh =
      bit == IAS_RotateKeyBitToLeft(root, 10) || bit == IAS_RotateKeyBitToLeft(root, 11);
  return seventh && (freshProbe(3) || freshProbe(4));
}

bool anyFreshTriadOrOctave() {
  return freshProbe(3) || freshProbe(4) || freshProbe(7) || freshProbe(12);
}

// The held notes from L upward while they stay within a fifth of each other all lie
// in the expanded last chord.
bool chordToneClusterTest(const VoiceView& v) {
  u16 bits = 0;
  int previous = v.L;
  for (int note = v.L; note <= v.L + 12 && note < 128; ++note) {
    if (!isKeyHeld(ias.KeyOnBuf, note)) continue;
    // The gap is measured from the last accepted note, not from L: 48, 52, 59 are all taken (gaps
    // 4 and 7), while in 48, 51, 60 the last note ends the cluster (gap 9).
    if (note - previous > 7) break;
    bits |= keyBit(note);
    previous = note;
  }
  return IAS_IsSubsetKeyBit(bits, lastChordExpanded()) != 0;
}

void chooseChordCandidate(const VoiceView& v, u8 pattern) {
  // Patterns 8 and 9 take their chord part from Cbcnts, so the last chord's keys plus L must be
  // stored here before IAS_1VceSet runs.
  ias.Cbcnts = v.V8C;
  IAS_KeyOn(ias.Cbcnts, static_cast<u8>(v.L));
  choosePattern(pattern, kMode2);
}

void noKeptBass(const VoiceView& v) {
  // Without a kept bass there is nothing to measure from, so only a thin texture above note 60 can
  // be melody alone; every other lowest note becomes the bass.
  if (v.L > 60 && v.n < 3 &&
      IAS_CheckBelongVoice_ExceptB(static_cast<u8>(v.L), static_cast<u8>(v.CT)) ==
          kBelongsToMelody) {
    choosePattern(0);
    return;
  }
  choosePattern(2, kMode1);
}

void barHead(const VoiceView& v) {
  setModeOutsidePre(kMode1);
  const u8 upper = v.F & (kMelodyChordFlag | kMelodyFlag);
  // A bar head accepts a new bass easily. With kept bass 36 a lowest note up to 48 qualifies by
  // the second test; with kept bass 58 a 64 still does by the third (64 < 65). The later tests
  // compare with the upper parts and check their flags first, since a missing part reads as 0. If
  // all fail, the note is melody and the bass is dropped.
  const bool newBass = v.L == v.B || (v.L <= 60 && v.L <= v.B + 12) ||
                       (v.L >= 61 && v.L < v.B + 7) ||
                       ((v.F & kMelodyChordFlag) != 0 && v.L + 12 < v.MCT) ||
                       (upper == kMelodyFlag && v.L + 12 < v.MB) || (upper == 0 && v.L <= 60) ||
                       ((v.F & kChordFlag) != 0 && v.n >= 2 && v.L <= v.CT + 7);
  choosePattern(newBass ? 2 : 0);
}

void chordToneStep(const VoiceView& v) {
  const ChordDataRec& last = ias.LastChordData;
  const u16 bassBit = keyBit(v.B);
  // When the last chord stands on the kept bass, its expanded set is the yardstick; otherwise the
  // plain key list is. A lowest note outside the chosen set starts a new bass.
  const u16 lastKeys = last.root == bassBit ? IAS_ExpandChordData(last.pattern, bassBit)
                                            : IAS_GetChordKeyList(last.pattern, last.root);
  if ((keyBit(v.L) & lastKeys) == 0) return choosePattern(2, kMode1);
  if (blockChordHolds() && !modeHas(kMode8)) return choosePattern(2, kMode1);
  if (!preTiming() && !modeHas(kMode8) && freshNote(v.L)) {
    if (freshProbe(7) || freshProbe(3) || freshProbe(4)) {
      ias.VcePat = 2;
      setDetectionMode(kMode4);
      return;
    }
  }
  if (isKeyHeld(v.V8C, v.L)) {
    const bool cluster = chordToneClusterTest(v);
    if (!cluster && modeHas(kMode8)) return choosePattern(2, kMode4);
    if (v.L2 - v.L < 8) return choosePattern(6);
    if (modeHas(kMode8)) return choosePattern(2, kMode1);
    return choosePattern(6);
  }
  const int lastDelayLow = IAS_GetBottomNote(ias.LastDlyTmgKeyOnBuf, kNoNote);
  if (v.L - v.B == 11 && isKeyHeld(v.V8C, lastDelayLow) && lastDelayLow > v.L) {
    return choosePattern(2, kMode1);
  }
  if (modeHas(kMode8)) {
    ias.VcePat = 2;
    setModeOutsidePre(v.L2 - v.L <= 7 ? kMode4 : kMode1);
    return;
  }
  chooseChordCandidate(v, 8);
}

void onChangeTiming(const VoiceView& v) {
  // This catches every note below the kept bass as well as those up to two semitones above it, so
  // the tests below can rely on L being at least B + 3.
  if (v.L <= v.B + 2) return choosePattern(2, kMode1);
  if (v.nib == 0) {
    if (v.L > v.B + 12) return choosePattern(0);
    if (v.n >= 3 && !isKeyHeld(ias.LastDlyTmgKeyOnBuf, v.B)) {
      if (v.n != 3) setModeOutsidePre(kMode4);
      if (!isSixthOrOctave(v.T1 - v.T2)) return choosePattern(2, kMode4);
    }
    // Pattern 1 makes the note a chord tone over the kept bass, pattern 3 makes it melody. With
    // kept bass 40, a note up to 47 is a chord tone whatever the last mode was.
    if ((ias.Last8thBeatMode & kMode4) == 0 || v.L <= v.B + 7) return choosePattern(1, kMode2);
    return choosePattern(3);
  }
  if (v.nib == 1) {
    if (v.L <= v.B + 7) return choosePattern(2, kMode1);
    if (IAS_CheckBelongVoice_ExceptB(static_cast<u8>(v.L), static_cast<u8>(v.CT)) ==
        kBelongsToChord) {
      return choosePattern(2, kMode1);
    }
    return choosePattern(3);
  }
  // MFV_1VceAboveChord checks that no pattern is set yet, so this hand-over has to come before any
  // choice.
  if (v.L > v.CT) return MFV_1VceAboveChord();
  chordToneStep(v);
}

// Chord part continuation for a lowest note between the kept bass and the last chord
// part's top.
void chordPartContinuation(const VoiceView& v, bool onBeat) {
  // Both callers have already dealt with notes up to B + 2 and above CT, so here B + 2 < L <= CT
  // holds.
  if (modeHas(kMode4)) {
    if (!preTiming() && isKeyHeld(ias.PreTmgKeyOnBuf, v.L)) return choosePattern(6);
    if (v.n < 2) {
      if (v.L == v.CT) return choosePattern(10);
      if ((v.F & kMelodyFlag) != 0 && v.L >= v.MB - 4) return choosePattern(10);
    }
    if (v.n >= 2 && v.L - v.B <= 7) return choosePattern(2, kMode4);
  }
  // With the last root on C and kept bass 48, a new 55 (G, the fifth) together with a new 62 (D, a
  // fifth above it) makes 55 the bass of a new chord instead of a tone of the old one.
  if (onBeat && !preTiming() && v.L < v.B + 12 && !modeHas(kMode8) && freshNote(v.L) &&
      freshFifthOrSeventhRoot(v.L)) {
    ias.VcePat = 2;
    setDetectionMode(kMode4);
    return;
  }
  // A fourth above the kept bass can be a new root. Kept bass 48, lowest note 53, 55 in the last
  // chord and a freshly struck 57 (53 + 4) lead to a new bass at 53.
  if (v.L - v.B == 5 && isKeyHeld(v.V8C, v.B + 7) && anyFreshTriadOrOctave()) {
    return choosePattern(2, kMode1);
  }
  const bool inLastChord = isKeyHeld(v.V8C, v.L);
  if (!onBeat) {
    if (inLastChord) return choosePattern(6);
    const bool melodyChordEmpty =
        !IAS_HasKeyOn(ias.Last8thBeatVoicingResult.parts[kMelodyChordPart].keys);
    const int x = melodyChordEmpty ? v.MB : v.MCB;
    if (v.n == 1 && (v.L == v.CT - 1 || v.L == v.CT - 2) &&
        ((v.F & (kMelodyChordFlag | kMelodyFlag)) == 0 || x - v.L < v.L - v.CT)) {
      return choosePattern(10);
    }
    if (v.BCF >= 0x10) return choosePattern(2, kMode4);
    return chooseChordCandidate(v, 8);
  }
  if (inLastChord) {
    const bool cluster = chordToneClusterTest(v);
    if (!cluster && modeHas(kMode8)) return choosePattern(2, kMode4);
    if (v.L2 - v.L < 8 || !modeHas(kMode8)) return choosePattern(6);
    return choosePattern(2, kMode1);
  }
  if ((ias.Last8thBeatMode & kMode8) != 0) {
    ias.VcePat = 2;
    setDetectionMode(v.L2 - v.L < 8 ? kMode4 : kMode1);
    return;
  }
  chooseChordCandidate(v, 8);
}

// Lowest note below the kept bass when a block chord holds, or a fourth below it.
bool belowBassCommon(const VoiceView& v) {
  // True means that a pattern has been chosen and the caller must return at once. The block chord
  // is tested first, so Per4 stays 0 in that case and L really becomes the bass.
  if (blockChordHolds()) {
    choosePattern(2, kMode4);
    return true;
  }
  if (v.B - v.L == 5 && (v.n < 3 || v.L2 >= v.B)) {
    // Per4 changes what pattern 2 does: IAS_1VceSet then keeps B as the bass. For example, 43
    // under a kept bass of 48 leaves the bass at 48, provided no other note lies between them.
    ias.Per4 = 1;
    choosePattern(2, kMode4);
    return true;
  }
  return false;
}

void onBeat(const VoiceView& v) {
  const bool nearBass = v.L >= v.B - 2 && v.L <= v.B + 2;
  if (v.nib == 0) {
    if (nearBass) return choosePattern(2, kMode1);
    if (v.L < v.B - 2) return MFV_1VceBelowBass();
    if (v.L > v.B + 12) return choosePattern(3);
    if (v.n == 3 && !isKeyHeld(ias.LastDlyTmgKeyOnBuf, v.B) && !isSixthOrOctave(v.T1 - v.T2)) {
      return choosePattern(2, kMode4);
    }
    if ((ias.Last8thBeatMode & kMode4) == 0 || v.L <= v.B + 7) return choosePattern(1, kMode2);
    return choosePattern(3);
  }
  if (v.nib == 1) {
    if (nearBass) return choosePattern(2, kMode1);
    if (v.L < v.B - 2) {
      if (blockChordHolds()) return choosePattern(2, kMode4);
      return MFV_1VceBelowBass();
    }
    // A note more than an octave above the bass, one reaching the upper voices, or one sounding
    // alone may be melody, so its nearness to the old parts decides. Other notes are taken as
    // chord tones without that test.
    if (v.L > v.B + 12 || v.L >= v.U || v.n == 1) {
      if (IAS_CheckBelongVoice_ExceptB(static_cast<u8>(v.L), static_cast<u8>(v.CT)) ==
          kBelongsToChord) {
        return choosePattern(1, kMode2);
      }
      return choosePattern(3);
    }
    choosePattern(1);
    if (!preTiming()) harmonyProbe();
    return;
  }
  if (v.L == v.B) return choosePattern(11);
  if (nearBass) return choosePattern(2, kMode1);
  if (v.L < v.B - 2) {
    if (blockChordHolds()) return choosePattern(2, kMode4);
    return MFV_1VceBelowBass();
  }
  if (v.L > v.CT) return MFV_1VceAboveChord();
  chordPartContinuation(v, true);
}

// Off the beat after a bass-only step.
void offBeatAfterBass(const VoiceView& v) {
  const bool nothingBetween = v.n < 3 || v.L2 >= v.B;
  if (v.L < v.B) {
    if (v.B - v.L == 5 && nothingBetween) {
      ias.Per4 = 1;
      return choosePattern(2, kMode4);
    }
    // A step of one or two semitones down counts as movement around the kept bass: with 48 kept, a
    // 46 sets Per4 and the bass stays 48. The mode is left as it was.
    if ((v.B - v.L == 1 || v.B - v.L == 2) && nothingBetween) {
      ias.Per4 = 1;
      return choosePattern(2);
    }
    return choosePattern(5, kMode4);
  }
  // Pattern 12 is carried out exactly like pattern 2, and with Per4 at 0 the bass simply stays on
  // the same note.
  if (v.L == v.B) return choosePattern(12, kMode1);
  if (v.L > v.B + 16) return choosePattern(3);
  if (!blockChordHolds()) return choosePattern(1, kMode2);
  if (!isKeyHeld(ias.LastDlyTmgKeyOnBuf, v.B)) return choosePattern(2, kMode4);
  choosePattern(1, kMode2);
}

// The kept bass was already the bass two eighths ago, without a chord part then or now.
bool bassHeldWithoutChord(const VoiceView& v) {
  return ias.OldDlyTmgBassNoteNum == v.B && (v.F & kChordFlag) == 0 &&
         (ias.OldDelayTmgVoiceDat & kChordFlag) == 0;
}

// Off the beat after a step with a melody and no chord part.
void offBeatAfterMelody(const VoiceView& v) {
  if (v.L == v.B) return choosePattern(12);
  if (v.L < v.B) {
    if (belowBassCommon(v)) return;
    return choosePattern(5, kMode4);
  }
  // So close above the bass, the note replaces it only if that bass has already lasted without a
  // chord part, or if the block chord flag is exactly 0x11. Otherwise it joins the old bass as a
  // chord tone.
  if (v.L <= v.B + 2) {
    if ((bassHeldWithoutChord(v) && (ias.OldDelayTmgVoiceDat & kAllParts) != 0) || v.BCF == 0x11) {
      return choosePattern(2, kMode4);
    }
    return choosePattern(1, kMode2);
  }
  if (v.L > v.B + 7 || v.L >= v.U || v.n == 1) {
    if (IAS_CheckBelongVoice_ExceptB(static_cast<u8>(v.L), static_cast<u8>(v.CT)) ==
        kBelongsToChord) {
      return choosePattern(1, kMode2);
    }
    return choosePattern(3);
  }
  // A third, fifth or octave struck since the last pre timing is a sign of new harmony. It counts
  // only outside pre timing and away from beat 0, whereas a holding block chord counts regardless.
  const bool found = anyFreshTriadOrOctave();
  if (blockChordHolds() || (found && !preTiming() && ias.BeatCount != 0)) {
    if (v.BCF >= 0x10 || bassHeldWithoutChord(v)) return choosePattern(2, kMode4);
    if (modeHas(kMode4)) return choosePattern(2, kMode4);
    ias.VcePat = 1;
    harmonyProbe();
    return;
  }
  choosePattern(1);
  if (!preTiming()) harmonyProbe();
}

void offBeatAfterChord(const VoiceView& v) {
  if (v.L == v.B) return choosePattern(11);
  if (v.L < v.B) {
    if (belowBassCommon(v)) return;
    const int below = v.B - v.L;
    if ((below == 1 || below == 2) && (v.n < 3 || v.L2 >= v.B)) {
      ias.Per4 = 1;
      return choosePattern(2);
    }
    // Pattern 7 moves the bass down to L but keeps the last chord and adds the old bass to it. A
    // distance of one or two gets here only when a third note lies below the old bass, as with 46
    // and 47 under 48.
    ias.VcePat = 7;
    if (!preTiming()) {
      const u8 lastMode = ias.Last8thBeatMode;
      setDetectionMode(below == 1 || below == 2              ? kMode1
                       : (lastMode & (kMode1 | kMode4)) != 0 ? kMode4
                                                             : kMode2);
    }
    return;
  }
  if (v.L <= v.B + 2) return choosePattern(2, kMode1);
  if (v.L > v.CT) return MFV_1VceAboveChord();
  chordPartContinuation(v, false);
}

}  // namespace

// Gathers the current notes and the last eighth's voicing into one snapshot. The values do not
// follow later changes to ias, so a function that needs fresh ones calls this again.
VoiceView voiceView() {
  const VoicingRec& last = ias.Last8thBeatVoicingResult;
  VoiceView v{};
  v.L = getBottomNote1();
  v.L2 = getBottomNote2();
  v.L3 = getBottomNote3();
  v.T1 = getTopNote1();
  v.T2 = getTopNote2();
  v.n = ias.VceCnt;
  // Unlike the part edges below, the bass keeps kNoNote when absent. MFV_1Vce tests for that
  // before any code does sums with B.
  v.B = ias.LastBassNoteNum;
  v.F = last.flags;
  v.CT = zeroIfNone(last.parts[kChordPart].top);
  v.MCT = zeroIfNone(last.parts[kMelodyChordPart].top);
  v.MCB = zeroIfNone(last.parts[kMelodyChordPart].bottom);
  v.MB = zeroIfNone(last.parts[kMelodyPart].bottom);
  v.MT = zeroIfNone(last.parts[kMelodyPart].top);
  v.MC8 = IAS_GetKeyOnCount(last.parts[kMelodyPart].keys);
  v.U = MFV_GetUpperVoicesBottom();
  // The low nibble tells what the step contained: IAS_1VceSet writes 0x10 for bass alone, 0x11 for
  // melody without a chord part and 0x2F whenever a chord part is present, giving 0, 1 and 15.
  v.nib = ias.LastSeq & 0x0F;
  v.BCF = ias.BlockChordFlg;
  v.V8C = last.parts[kChordPart].keys;
  return v;
}

bool blockChordHolds() {
  // Only the low nibble counts, so 0x10 does not hold here, although tests on BCF >= 0x10 accept
  // it.
  return (ias.BlockChordFlg & 0x0F) != 0;
}

bool isSixthOrOctave(int interval) {
  return interval == 8 || interval == 9 || interval == 12;
}

bool intervalProbe(int k) {
  // Every octave of the interval is tried: with lowest note 48 and k = 4 these are 52, 64, 76 and
  // so on up to 127.
  for (int note = getBottomNote1() + k; note < 128; note += 12) {
    if (isKeyHeld(ias.KeyOnBuf, note)) return true;
  }
  return false;
}

bool freshProbe(int k) {
  for (int note = getBottomNote1() + k; note < 128; note += 12) {
    if (freshNote(note)) return true;
  }
  return false;
}

void harmonyProbe() {
  // A third, fourth or fifth over the lowest note, in any octave, selects kMode8; without one the
  // mode is kMode2.
  const bool consonant =
      intervalProbe(3) || intervalProbe(4) || intervalProbe(5) || intervalProbe(7);
  setDetectionMode(consonant ? kMode8 : kMode2);
}

void setModeOutsidePre(u8 mode) {
  // At pre timing the pattern may still change but the mode must not, so choices that carry a mode
  // go through this guard.
  if (!preTiming()) setDetectionMode(mode);
}

void choosePattern(u8 pattern) {
  ias.VcePat = pattern;
}

void choosePattern(u8 pattern, u8 mode) {
  ias.VcePat = pattern;
  setModeOutsidePre(mode);
}

u8 IAS_CheckBelongVoice_ExceptB(u8 note, u8 reference) {
  const VoiceView v = voiceView();
  const int n = note;
  const int r = reference;
  const auto closerToReference = [&](int other) {
    // A tie goes to the chord: note 60 with reference 55 and other part at 65 is five away from
    // both and belongs to the chord.
    return std::abs(n - r) <= std::abs(n - other) ? kBelongsToChord : kBelongsToMelody;
  };
  switch (v.F & (kChordFlag | kMelodyChordFlag | kMelodyFlag)) {
    case kChordFlag:
      // With a chord part alone, a fifth above the reference is the limit: for reference 55, note
      // 61 can still be chord but 62 is melody.
      if (n >= r + 7 || changeTiming() || (v.n == 2 && modeHas(kMode2))) return kBelongsToMelody;
      return kBelongsToChord;
    case kMelodyChordFlag:
      // With only a melody chord to compare, a note must lie more than a fifth below it: under a
      // bottom of 67, note 59 is chord and 60 is melody.
      return n < v.MCB - 7 ? kBelongsToChord : kBelongsToMelody;
    case kChordFlag | kMelodyChordFlag:
      if (n >= v.MCB) return kBelongsToMelody;
      return closerToReference(v.MCB);
    case kMelodyFlag:
      return n < v.MB - 12 ? kBelongsToChord : kBelongsToMelody;
    case kChordFlag | kMelodyFlag:
      if (n >= v.MB) return kBelongsToMelody;
      if (n == v.L2 && v.L2 - v.L >= 8 && v.MB - r < 13) return kBelongsToMelody;
      return closerToReference(v.MB);
    case kMelodyChordFlag | kMelodyFlag:
      if (n >= v.MB) return kBelongsToMelody;
      return n < v.MCB - 7 ? kBelongsToChord : kBelongsToMelody;
    case kChordFlag | kMelodyChordFlag | kMelodyFlag:
      if (n >= v.MB || n >= v.MCB) return kBelongsToMelody;
      return closerToReference(v.MCB);
    default:
      return kBelongsToMelody;
  }
}

u8 MFV_GetUpperVoicesBottom() {
  const VoicingRec& last = ias.Last8thBeatVoicingResult;
  // The result is 0 when both upper parts are absent, and a test such as L >= U is then true for
  // every note.
  if ((last.flags & (kMelodyChordFlag | kMelodyFlag)) == 0) return 0;
  const KeyOnBuf upper =
      keyOnUnion(last.parts[kMelodyChordPart].keys, last.parts[kMelodyPart].keys);
  return IAS_GetBottomNote(upper, 0);
}

void MFV_1Vce() {
  iasCheck(ias.VcePat == kNoVoicePattern, "ias_VcePat == 0xff");
  // Cleared before each choice because IAS_1VceSet reads it for patterns 2 and 12; a value left
  // from an earlier step would hold on to the old bass.
  ias.Per4 = 0;
  const VoiceView v = voiceView();
  // The order of these exits matters: the missing bass comes first because all later branches
  // measure from it, and a bar head goes its own way before beat, change timing or last sequence
  // are looked at.
  if (v.B == kNoNote) return noKeptBass(v);
  if (IAS_isBarHead()) return barHead(v);
  if (!IAS_isWeekBeat()) {
    if (changeTiming()) return onChangeTiming(v);
    return onBeat(v);
  }
  if (v.nib == 0) return offBeatAfterBass(v);
  if (v.nib == 1) return offBeatAfterMelody(v);
  offBeatAfterChord(v);
}

void MFV_1VceAboveChord() {
  iasCheck(ias.VcePat == kNoVoicePattern, "ias_VcePat == 0xFF");
  const VoiceView v = voiceView();
  const u16 bit = keyBit(v.L);
  const u16 expanded = lastChordExpanded();
  if (!preTiming() && v.L < v.B + 12 && freshNote(v.L) && freshFifthOrSeventhRoot(v.L)) {
    if (blockChordHolds()) {
      ias.VcePat = 2;
      setDetectionMode(kMode4);
      return;
    }
    if (v.n == 2 && changeTiming()) {
      ias.VcePat = 2;
      setDetectionMode(kMode1);
      return;
    }
  }
  // At a change timing a note foreign to the last chord may open a new one: within a fifth of the
  // bass it does so at once, higher up only under a block chord spanning at least 13 semitones.
  if (changeTiming() && (bit & expanded) == 0) {
    if (v.L <= v.B + 7) return choosePattern(2, kMode4);
    if (blockChordHolds() && v.T1 - v.L >= 13) return choosePattern(2, kMode4);
  }
  if (isKeyHeld(ias.PreTmgKeyOnBuf, v.L)) return choosePattern(10);
  if (modeHas(kMode4)) {
    const int d = v.L2 - v.L;
    if ((v.F & (kBassFlag | kChordFlag | kMelodyChordFlag)) == (kBassFlag | kChordFlag) &&
        IAS_GetKeyOnCount(v.V8C) == 1) {
      if (v.n < 2 || d > 7) return choosePattern(10);
      if (v.L - v.B > 12) return choosePattern(10);
      return choosePattern(2, kMode1);
    }
    // Leaves the held pitch classes that the expanded last chord does not explain. At least one is
    // needed before a close pair of low notes is read as a new bass.
    const u16 outside = IAS_GetKeyBitPattern(ias.KeyOnBuf) & ~expanded & kKeyBitMask;
    if (v.n >= 2 && d <= 7 && v.L - v.B <= 12 && outside != 0) return choosePattern(2, kMode1);
  }
  const VoicingRec& last = ias.Last8thBeatVoicingResult;
  const bool melodyChordEmpty = !IAS_HasKeyOn(last.parts[kMelodyChordPart].keys);
  const bool melodyEmpty = !IAS_HasKeyOn(last.parts[kMelodyPart].keys);
  const bool upperParts = (v.F & (kMelodyChordFlag | kMelodyFlag)) != 0;
  if (upperParts) {
    const int x = melodyChordEmpty ? v.MB : v.MCB;
    // Compares the distance to the upper voices with that to the chord's top. For top 55, upper
    // bottom 67 and note 62 it is 5 against 7, so a single note becomes melody.
    if (x - v.L <= v.L - v.CT) {
      if (v.n == 1) return choosePattern(10);
      const KeyOnBuf upper =
          keyOnUnion(last.parts[kMelodyChordPart].keys, last.parts[kMelodyPart].keys);
      if (IAS_GetKeyOnCount(upper) == 1 && v.L - v.CT <= 7) return choosePattern(10);
    }
  }
  const int d = v.L - v.CT;
  if (d == 0 || d >= 10) {
    // More than 16 above the chord's top is melody outright; from 10 to 16 it is melody only if it
    // reaches to within a fifth of the upper voices' bottom, and otherwise joins the chord.
    if (d > 16) return choosePattern(10);
    const int y = melodyEmpty ? v.MCB : v.MB;
    if (upperParts && v.L >= y - 7) return choosePattern(10);
  } else if (d >= 1 && changeTiming() && v.L - v.B == 13) {
    // A diminished last chord absorbs the note instead of taking it as the new bass.
    const u16 lastPattern = ias.LastChordData.pattern;
    // Masking out bit 6 lets one comparison accept both 0x009 and 0x049, that is bits 0 and 3 with
    // or without bit 6; 0x249 has bit 9 too and needs its own test.
    const bool diminished = (lastPattern & ~0x040) == 0x009 || lastPattern == 0x249;
    if (!diminished) return choosePattern(2, kMode1);
  }
  chooseChordCandidate(v, 9);
}

void MFV_1VceBelowBass() {
  iasCheck(ias.VcePat == kNoVoicePattern, "ias_VcePat == 0xFF");
  const VoiceView v = voiceView();
  if (v.B - v.L == 5 && (v.n < 3 || v.L2 >= v.B)) {
    // A third or fifth over L shows that it carries harmony of its own: with 48 kept, 43 and 47
    // sounding make 43 the new bass. Without such a note Per4 keeps 48.
    if (intervalProbe(3) || intervalProbe(4) || intervalProbe(7)) return choosePattern(2, kMode1);
    ias.Per4 = 1;
    return choosePattern(2, kMode4);
  }
  if (modeHas(kMode4)) return choosePattern(2, kMode1);
  // Pattern 7 needs a last chord part to carry over, so it is used only after a step with one;
  // pattern 5 builds the chord part from the old bass alone.
  choosePattern(v.nib == 0x0F ? 7 : 5, kMode4);
}

namespace {

void placeNote(VoicePartIndex part, int note) {
  IAS_KeyOn(ias.Shrlis[part], static_cast<u8>(note));
}

void finishSet(u8 flags, u8 bass, u8 sequence) {
  // The flags must match the parts filled: 1 bass, 2 chord, 4 melody chord, 8 melody, so bass,
  // chord and melody together give 11. Later steps trust these bits when they read the voicing.
  ias.VoiceDat = flags;
  ias.CurrentBassNoteNum = bass;
  ias.Seq = sequence;
}

}  // namespace

void IAS_1VceSet() {
  const int L = getBottomNote1();
  // This is kNoNote when no bass was kept; noKeptBass then picks pattern 0 or 2 with Per4 at 0,
  // and neither of them places B.
  const u8 B = ias.LastBassNoteNum;
  const KeyOnBuf& lastChord = ias.Last8thBeatVoicingResult.parts[kChordPart].keys;
  switch (ias.VcePat) {
    case 0:
      placeNote(kMelodyPart, L);
      return finishSet(8, kNoNote, 0x11);
    case 1:
      placeNote(kBassPart, B);
      placeNote(kChordPart, L);
      return finishSet(3, B, 0x2F);
    case 2:
    case 12:
      if (ias.Per4 != 0) {
        // A fourth below the kept bass is heard as an upper note over that bass.
        placeNote(kBassPart, B);
        // The note list and the stored bottom note are changed together, so that later readers of
        // either see B as the lowest note.
        IAS_KeyOff(ias.Ntlis, static_cast<u8>(L));
        IAS_KeyOn(ias.Ntlis, B);
        setBottomNote1(B);
        return finishSet(1, B, 0x10);
      }
      placeNote(kBassPart, L);
      return finishSet(1, static_cast<u8>(L), 0x10);
    case 3:
      placeNote(kBassPart, B);
      placeNote(kMelodyPart, L);
      return finishSet(9, B, 0x11);
    case 5:
      placeNote(kBassPart, L);
      placeNote(kChordPart, B);
      return finishSet(3, static_cast<u8>(L), 0x2F);
    case 6:
    case 11:
      placeNote(kBassPart, B);
      // An empty last chord must not be reported as a chord part, so flags and sequence fall back
      // to bass alone.
      if (!IAS_HasKeyOn(lastChord)) return finishSet(1, B, 0x10);
      ias.Shrlis[kChordPart] = lastChord;
      return finishSet(3, B, 0x2F);
    case 7:
      placeNote(kBassPart, L);
      // The assignment replaces the whole part, so the old bass has to be added after it.
      ias.Shrlis[kChordPart] = lastChord;
      placeNote(kChordPart, B);
      return finishSet(3, static_cast<u8>(L), 0x2F);
    case 8:
    case 9:
      placeNote(kBassPart, B);
      if (!IAS_HasKeyOn(ias.Cbcnts)) return finishSet(1, B, 0x10);
      ias.Shrlis[kChordPart] = ias.Cbcnts;
      return finishSet(3, B, 0x2F);
    case 10:
      IAS_ClearKeyOnBuffer(ias.CbcntsAllot);
      // Splits the step at L: the last chord's lower keys stay as the chord part and L becomes
      // melody. If no key is left, the flags drop from 11 to 9.
      IAS_CopyLowerKeyOnBuf(ias.CbcntsAllot, lastChord, static_cast<u8>(L));
      placeNote(kBassPart, B);
      placeNote(kMelodyPart, L);
      if (!IAS_HasKeyOn(ias.CbcntsAllot)) return finishSet(9, B, 0x11);
      ias.Shrlis[kChordPart] = ias.CbcntsAllot;
      return finishSet(11, B, 0x2F);
    case 13:
      placeNote(kMelodyChordPart, L);
      return finishSet(4, kNoNote, 0x31);
    default:
      // An unhandled number is reset to "no pattern", and the flags, bass and sequence keep their
      // former values.
      ias.VcePat = kNoVoicePattern;
      return;
  }
}

}  // namespace fw
