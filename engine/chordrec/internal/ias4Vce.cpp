/*
 * Sorts four or more held notes into a bass, a left-hand cluster and a right-hand list, and turns
 * that split into a pattern number for IAS_4VceSet. MFV_4Vce first runs MFV_1Vce, stores the close
 * clusters in ias, then tries its rule sets in order: lowest note as bass, kept bass, no bass. A
 * rule set that returns false passes the decision on. The rules leave ias.RightHandList behind for
 * the placement, so the last list built must fit the chosen pattern.
 */
#include "engine/chordrec/internal/ias4Vce.h"

#include "engine/chordrec/internal/ias1Vce.h"
#include "engine/chordrec/internal/ias4VceSet.h"
#include "engine/chordrec/internal/iasKeyInfo.h"
#include "engine/chordrec/internal/iasKeyUtil.h"
#include "engine/chordrec/internal/iasState.h"
#include "engine/chordrec/internal/iasUnit.h"
#include "engine/chordrec/internal/iasWork.h"

namespace fw {

namespace {

// Voices 11 and 12 also appear in keptBassVoice, so when the lowest-bass rules fail for them the
// kept-bass rules still get a try; 2, 5 and 7 have no such second try.
bool lowestIsBassVoice(u8 voice) {
  return voice == 2 || voice == 5 || voice == 7 || voice == 11 || voice == 12;
}

bool keptBassVoice(u8 voice) {
  return voice == 1 || voice == 3 || voice == 4 || voice == 6 || voice == 8 || voice == 9 ||
         voice == 10 || voice == 11 || voice == 12;
}

// The right hand: the notes above the left-hand cluster, or all upper notes but one.
u8 rightHandBeyondCluster() {
  ias.RightHandList = keyOnMinus(ias.Butllis, ias.Bundint5);
  return MFV_4VceRightHandKind();
}

u8 rightHandBeyondWholeCluster() {
  ias.RightHandList = keyOnMinus(ias.Ntlis, ias.Undint5);
  return MFV_4VceRightHandKind();
}

u8 rightHandAboveSecond() {
  ias.RightHandList = ias.Butllis;
  IAS_CutBottomNote(ias.RightHandList);
  return MFV_4VceRightHandKind();
}

// A single right-hand note an octave over the cluster's top, far above the bass.
bool octaveMelody(const VoiceView& v) {
  // With 36, 43, 50 and 62 held, 62 - 50 is 12 and 50 - 36 is 14, so the test holds. Patterns 24
  // to 26 then take 50 out of the cluster and place it in the melody with 62.
  return v.T1 - v.T2 == 12 && v.T2 - v.L >= 13;
}

// Voice patterns 2, 5, 7, 11 and 12: the lowest note is the bass. False sends the
// decision on to the kept-bass rules.
bool patternOnLowestBass(const VoiceView& v, int d12, int d23, u8& pattern) {
  if (d12 >= 13) {
    switch (rightHandBeyondCluster()) {
      case 0:
        pattern = 40;
        break;
      case 1:
        pattern = 41;
        break;
      case 2:
        setModeOutsidePre(kMode4);
        pattern = 2;
        break;
      default:
        setModeOutsidePre(kMode4);
        pattern = 0;
        break;
    }
    return true;
  }
  if (d12 <= 7) {
    const u8 kind = rightHandBeyondCluster();
    if (kind == 0) {
      // The lowest note becomes the kept bass; the notes above it are split afresh.
      ias.LastBassNoteNum = static_cast<u8>(v.L);
      // LastBassNoteNum is already overwritten, whatever this call returns, and IAS_4VceSet reads
      // it afresh, so a kept-bass pattern chosen here places the lowest note as its bass.
      pattern = allotBufferToBCMCMelVce(ias.Butllis, static_cast<u8>(v.B));
      if (IAS_HasKeyOn(ias.CbcntsAllot)) MFV_ModeFlgSet();
      return pattern != kNoSeparationPattern;
    }
    MFV_ModeFlgSet();
    pattern = kind == 1 ? (octaveMelody(v) ? 24 : 5) : kind;
    return true;
  }
  if (d23 > 7 || v.T1 - v.L2 > 12) {
    if (rightHandAboveSecond() == 2) {
      setModeOutsidePre(kMode4);
      pattern = 6;
    } else {
      MFV_ModeFlgSet();
      pattern = 7;
    }
    return true;
  }
  switch (rightHandBeyondCluster()) {
    case 0:
      setModeOutsidePre(kMode1);
      pattern = 0;
      return true;
    case 1:
      setModeOutsidePre(kMode1);
      pattern = 1;
      return true;
    case 3:
      setModeOutsidePre(kMode4);
      pattern = 3;
      return true;
    default:
      // Kind 2 cannot arise here: its lower note would lie at least 8 semitones above the cluster
      // and its upper note at least 8 above that, yet the top is within 12 of the second note.
      iasCheck(false, "0");
      return false;
  }
}

// The kept bass stays under the held notes. False sends the decision on to the rules
// without a bass.
bool patternOverKeptBass(const VoiceView& v, int d12, int d23, u8& pattern) {
  const u8 voice = ias.VcePat;
  if (d12 >= 13) {
    pattern = static_cast<u8>(8 + rightHandBeyondCluster());
    return true;
  }
  if (d12 <= 7) {
    switch (rightHandBeyondWholeCluster()) {
      case 0:
        pattern = allotBufferToBCMCMelVce(ias.Ntlis, static_cast<u8>(v.B));
        return pattern != kNoSeparationPattern;
      case 1:
        pattern = octaveMelody(v) ? 25 : 13;
        return true;
      case 2:
        pattern = 14;
        return true;
      default:
        pattern = 15;
        return true;
    }
  }
  if (d23 > 7 || v.T1 - v.L2 > 12) {
    const u8 kind = rightHandAboveSecond();
    const bool extendsChord = voice == 6 || voice == 8 || voice == 9 || voice == 11;
    if (!extendsChord && voice == 3 && d23 < 13) {
      pattern = allotBufferToBCMCMelVce(ias.Ntlis, static_cast<u8>(v.B));
      return pattern != kNoSeparationPattern;
    }
    if (kind != 2 && kind != 3) {
      iasCheck(false, "0");
      return false;
    }
    // Voices 6, 8, 9 and 11 keep the old bass and put both low notes into the chord; the others
    // use patterns 6 and 7, which make the lowest note the new bass.
    if (extendsChord) {
      pattern = kind == 2 ? 16 : 17;
    } else {
      pattern = kind == 2 ? 6 : 7;
    }
    return true;
  }
  switch (rightHandBeyondCluster()) {
    case 0:
    case 3:
      pattern = 8;
      return true;
    case 1:
      pattern = 9;
      return true;
    default:
      iasCheck(false, "0");
      return false;
  }
}

u8 fourNotePatternWithoutBass(const VoiceView& v, int d12, int d23) {
  const u8 voice = ias.VcePat;
  if (voice != 0 && voice != 13) return kNoSeparationPattern;
  if (d12 >= 13) {
    switch (rightHandBeyondCluster()) {
      case 0:
        setModeOutsidePre(kMode1);
        return 0;
      case 1:
        setModeOutsidePre(kMode4);
        return 5;
      case 2:
        setModeOutsidePre(kMode4);
        return 2;
      default:
        setModeOutsidePre(kMode4);
        return 3;
    }
  }
  setModeOutsidePre(kMode4);
  if (d12 >= 8 && d23 >= 8) {
    const u8 kind = rightHandAboveSecond();
    if (kind == 2) return 22;
    if (kind == 3) return 23;
    iasCheck(false, "0");
    return kNoSeparationPattern;
  }
  switch (rightHandBeyondCluster()) {
    case 0:
      return 18;
    case 1:
      return octaveMelody(v) ? 26 : 19;
    case 2:
      return 20;
    default:
      return 21;
  }
}

}  // namespace

// Gaps are measured from note to note, not from the bottom: 48, 52, 55 and 64 have gaps of 4, 3
// and 9, so 64 ends the cluster. An empty buffer gives an empty cluster.
KeyOnBuf closeCluster(const KeyOnBuf& notes) {
  KeyOnBuf cluster{};
  int previous = -1;
  for (int note = 0; note < 128; ++note) {
    if (!isKeyHeld(notes, note)) continue;
    if (previous >= 0 && note - previous > 7) break;
    IAS_KeyOn(cluster, static_cast<u8>(note));
    previous = note;
  }
  return cluster;
}

// The result is the note count for an empty list or a single note, 2 for a pair that plays in
// parallel, and 3 for everything else. A pair a third apart, such as 64 and 67, gives 3.
u8 MFV_4VceRightHandKind() {
  const u8 count = IAS_GetKeyOnCount(ias.RightHandList);
  if (count < 2) return count;
  if (count >= 3) return 3;
  const int t1 = getTopNote1();
  const int t2 = getTopNote2();
  if (!isSixthOrOctave(t1 - t2)) return 3;
  const VoiceView v = voiceView();
  // A pair a sixth or an octave apart plays a melody in parallel, unless it was held.
  if (v.MC8 == 2 && isSixthOrOctave(v.MT - v.MB)) return 2;
  if (isKeyHeld(ias.LastDlyTmgKeyOnBuf, t1) || isKeyHeld(ias.LastDlyTmgKeyOnBuf, t2)) return 3;
  return 2;
}

void MFV_4Vce() {
  MFV_1Vce();
  if (ias.VcePat > 13) return;
  const VoiceView v = voiceView();
  const int d12 = static_cast<u8>(v.L2 - v.L);
  const int d23 = static_cast<u8>(v.L3 - v.L2);
  ias.Undint5 = closeCluster(ias.Ntlis);
  ias.Bundint5 = closeCluster(ias.Butllis);
  u8 pattern = kNoSeparationPattern;
  bool decided = false;
  if (ias.Per4 != 0) {
    // Bundint5 was built with the second note still in Butllis. The removal also lasts into the
    // kept-bass rules, which follow when the allotment finds no pattern.
    IAS_KeyOff(ias.Butllis, static_cast<u8>(v.L2));
    pattern = allotBufferToBCMCMelVce(ias.Butllis, static_cast<u8>(v.B));
    decided = pattern != kNoSeparationPattern;
  } else if (lowestIsBassVoice(ias.VcePat)) {
    decided = patternOnLowestBass(v, d12, d23, pattern);
  }
  if (!decided && (ias.Per4 != 0 || keptBassVoice(ias.VcePat))) {
    decided = patternOverKeptBass(v, d12, d23, pattern);
  }
  if (!decided) pattern = fourNotePatternWithoutBass(v, d12, d23);
  IAS_4VceSet(pattern);
}

}  // namespace fw
