/*
 * Splits held notes among chord, melody-chord and melody, and keeps pitch-class counts over three
 * bars for guessing a missing third or fifth. allotBufferToBCMCMelVce compares the notes with the
 * last eighth's voicing and picks one UpperSplit outcome, which fills some of ias.CbcntsAllot,
 * ias.Cmcnts and ias.Cmnts. The placeAllotted functions copy these buffers into ias.Shrlis, so
 * they must run after the split. The numbers returned by the split tell which kind of outcome was
 * taken.
 */
#include "engine/chordrec/internal/iasUnit.h"

#include <algorithm>
#include <cstdlib>

#include "engine/chordrec/internal/iasKeyInfo.h"
#include "engine/chordrec/internal/iasKeyUtil.h"
#include "engine/chordrec/internal/iasVoicingInfo.h"
#include "engine/chordrec/internal/iasWork.h"

namespace fw {

namespace {

// Adds up all three bars. The sum wraps at the octave: root index 9 plus interval 4 reads pitch
// class 1.
u32 scaleCount(u16 rootBit, unsigned interval) {
  const unsigned pitchClass = (IAS_KeyBitToIndex(rootBit) + interval) % 12;
  u32 sum = 0;
  for (const auto& bar : ias.ScaleKey12) sum += bar[pitchClass];
  return sum;
}

// Top note of a voice part, with an empty part read as `empty`.
int topOr(const VoicePart& part, int empty) {
  return part.top == kNoNote ? empty : part.top;
}

}  // namespace

void IAS_ClearScaleKey12() {
  for (auto& bar : ias.ScaleKey12) bar.fill(0);
}

void IAS_AddNote2Scale(u8 note) {
  auto& counter = ias.ScaleKey12[ias.ScaleBarIndex % 3][note % 12];
  counter = static_cast<u16>(counter + 1);
}

// The three bars form a ring: stepping on and clearing the oldest leaves the new bar and the two
// before it. It must run before the new bar's notes are counted, or they land in the old bar.
void IAS_ScaleBarHead() {
  ias.ScaleBarIndex = static_cast<u8>((ias.ScaleBarIndex + 1) % 3);
  ias.ScaleKey12[ias.ScaleBarIndex].fill(0);
}

// Gives the interval bit of a third only when the other third never sounded in the three bars; a
// mixed or thin count gives 0.
u16 IAS_GetScale3rd(u16 rootBit) {
  const u32 minor = scaleCount(rootBit, 3);
  const u32 major = scaleCount(rootBit, 4);
  if (major == 0 && minor >= thirdThreshold) return 0x008;
  if (minor == 0 && major >= thirdThreshold) return 0x010;
  return 0;
}

u16 IAS_GetScale5th(u16 rootBit) {
  return scaleCount(rootBit, 6) == 0 && scaleCount(rootBit, 7) >= fifthThreshold ? 0x080 : 0;
}

// Returns a count, not an interval bit as the two functions above do.
u32 IAS_GetDim5thInScale(u16 rootBit) {
  return scaleCount(rootBit, 6);
}

void MFV_OutBase(u8 mode, ChordDataRec* chordData) {
  if (!iasCheck(chordData != nullptr, "ioChordData != 0")) return;
  const u16 lastBass = ias.LastChordData.bass;
  switch (mode) {
    case kBassOfLastChord:
      chordData->bass = lastBass;
      break;
    case kBassKeptWhenHeld:
      // The last bass stays while its pitch class is still in Ntlis, in any octave; otherwise the
      // last bass note decides.
      if ((IAS_GetKeyBitPattern(ias.Ntlis) & lastBass) != 0) {
        chordData->bass = lastBass;
        break;
      }
      [[fallthrough]];
    case kBassOfLastBassNote:
      chordData->bass =
          ias.LastBassNoteNum == kNoNote ? lastBass : IAS_NoteToKeyBit(ias.LastBassNoteNum);
      break;
    case kBassIsRoot:
      chordData->bass = chordData->root;
      break;
    case kBassIsLowestNote:
      chordData->bass = IAS_LowestNoteKey(kAllParts, &ias.VoicingResult);
      break;
    default:
      break;
  }
}

// Collects up to three different pitch classes from below, leaving out the melody. Notes 48, 60,
// 64 and 67 give 0x091 and a count of 3, as 60 repeats 48. Fewer are possible, so VceKeyCount
// tells how many were found.
u16 MFW_UnitVoice_Low3Notes() {
  KeyOnBuf lower{};
  IAS_GetVoiceKeyOnBuf(kBassFlag | kChordFlag | kMelodyChordFlag, &ias.VoicingResult, &lower);
  u16 bits = 0;
  u8 found = 0;
  for (unsigned note = 0; note < 128 && found < 3; ++note) {
    if (IAS_IsKeyOff(lower, static_cast<u8>(note))) continue;
    const u16 bit = IAS_NoteToKeyBit(static_cast<u8>(note));
    if ((bits & bit) != 0) continue;
    bits |= bit;
    ++found;
  }
  ias.VceKeyCount = found;
  return bits;
}

// Tests the notes against the last triad with a seventh added. 0x089 grows only to 0x489, 0x091 to
// 0x491 or 0x891; any other last chord gives 0.
u8 MFB_Expand7th(u16 bits) {
  const ChordDataRec& last = ias.LastChordData;
  if (last.pattern == 0x089) return IAS_IsSubsetKeyBit(bits, IAS_GetChordKeyList(0x489, last.root));
  if (last.pattern == 0x091) {
    return IAS_IsSubsetKeyBit(bits, IAS_GetChordKeyList(0x491, last.root)) ||
                   IAS_IsSubsetKeyBit(bits, IAS_GetChordKeyList(0x891, last.root))
               ? 1
               : 0;
  }
  return 0;
}

u8 MFB_Expand9th(u16 bits, u8 kind) {
  // The bits are added to the last pattern: 0x491 with kind 14 becomes 0x695.
  const u16 tensions = kind == 13 ? 0x202 : kind == 14 ? 0x204 : 0x200;
  const ChordDataRec& last = ias.LastChordData;
  return IAS_IsSubsetKeyBit(bits, IAS_GetChordKeyList(last.pattern | tensions, last.root));
}

// Returns 28 for no notes, 29 for one melody note, 30 for one note below the last melody chord's
// top, which is placed nowhere, 31 when the whole buffer becomes the melody chord and 32 when its
// top goes to the melody. Codes 28 to 30 leave Cmcnts as it was.
u8 allotBufferToMCMelVce(const KeyOnBuf& buf) {
  IAS_ClearKeyOnBuffer(ias.Cmnts);
  if (!IAS_HasKeyOn(buf)) return 28;
  const u8 top = IAS_GetTopNote(buf, kNoNote);
  ias.TopNt = top;
  if (IAS_GetKeyOnCount(buf) == 1) {
    const VoicePart& lastMc = ias.Last8thBeatVoicingResult.parts[kMelodyChordPart];
    if (IAS_HasKeyOn(lastMc.keys) && topOr(lastMc, 0) > top) return 30;
    IAS_KeyOn(ias.Cmnts, top);
    return 29;
  }
  const u8 second = IAS_GetNthTopNote(buf, 1);
  ias.Cmcnts = buf;
  // A top third stays together: 64 and 67 both go to the melody chord, while 64 and 72 are split.
  if (isThird(top - second)) return 31;
  IAS_KeyOff(ias.Cmcnts, top);
  IAS_KeyOn(ias.Cmnts, top);
  return 32;
}

// Returns 0 for both notes in the melody, 1 for the high one there and the low one in the melody
// chord, 2 for both in the melody chord. Both buffers are cleared even when apply is 0.
u8 allotTwoNotesToMCMelVce(u8 high, u8 low, u8 apply) {
  IAS_ClearKeyOnBuffer(ias.Cmnts);
  IAS_ClearKeyOnBuffer(ias.Cmcnts);
  const VoicingRec& last = ias.Last8thBeatVoicingResult;
  const KeyOnBuf& lastMelody = last.parts[kMelodyPart].keys;
  const KeyOnBuf upper = keyOnUnion(last.parts[kMelodyChordPart].keys, lastMelody);
  u8 result = 2;
  if ((IAS_IsKeyOff(upper, high) && IAS_IsKeyOff(upper, low) && isThird(high - low)) ||
      (IAS_IsKeyOn(lastMelody, high) && IAS_IsKeyOn(lastMelody, low))) {
    result = 0;
  } else {
    const u8 c = IAS_GetKeyOnCount(last.parts[kMelodyChordPart].keys);
    const u8 m = IAS_GetKeyOnCount(lastMelody);
    if ((c == 1 && m < 2) || (c == 0 && (m == 1 || m == 2))) result = 1;
  }
  if (apply != 0) {
    IAS_KeyOn(result == 2 ? ias.Cmcnts : ias.Cmnts, high);
    IAS_KeyOn(result == 0 ? ias.Cmnts : ias.Cmcnts, low);
  }
  return result;
}

namespace {

// The outcomes of allotBufferToBCMCMelVce; the chord part takes what is left of buf.
struct UpperSplit {
  // Held by reference, so it must not be one of the three output buffers: the members write those
  // and then read buf again. Each member writes only what its outcome uses; melodyAlone leaves
  // Cmcnts alone and melodyChordBlock leaves Cmnts.
  const KeyOnBuf& buf;
  int t0, t1, b;

  u8 melodyPair() const {
    IAS_ClearKeyOnBuffer(ias.Cmnts);
    IAS_KeyOn(ias.Cmnts, static_cast<u8>(t0));
    IAS_KeyOn(ias.Cmnts, static_cast<u8>(t1));
    ias.CbcntsAllot = keyOnMinus(buf, ias.Cmnts);
    return 50;
  }
  u8 melodyAndMelodyChord() const {
    ias.Cmnts = keyOnOf(static_cast<u8>(t0));
    ias.Cmcnts = keyOnOf(static_cast<u8>(t1));
    ias.CbcntsAllot = keyOnMinus(keyOnMinus(buf, ias.Cmnts), ias.Cmcnts);
    return 50;
  }
  u8 melodyOverOctave() const {
    ias.Cmcnts = keyOnRange(buf, t0 - 11, t0 - 1);
    ias.Cmnts = keyOnOf(static_cast<u8>(t0));
    ias.CbcntsAllot = keyOnMinus(keyOnMinus(buf, ias.Cmnts), ias.Cmcnts);
    return 50;
  }
  u8 melodyAlone() const {
    ias.Cmnts = keyOnOf(static_cast<u8>(t0));
    ias.CbcntsAllot = keyOnMinus(buf, ias.Cmnts);
    return 52;
  }
  u8 melodyChordBlock() const {
    // The top two are moved as a pair even if one lies within the bottom octave. With b 48, t1 57
    // and t0 61, the chord takes 48 to 59 without 57, and the melody chord gets 57 and 61.
    KeyOnBuf pair = keyOnOf(static_cast<u8>(t0));
    IAS_KeyOn(pair, static_cast<u8>(t1));
    ias.CbcntsAllot = keyOnMinus(keyOnRange(buf, 0, b + 11), pair);
    ias.Cmcnts = keyOnUnion(keyOnRange(buf, b + 12, 127), pair);
    return 51;
  }
  u8 upperOctaveSplit() const {
    const KeyOnBuf upper = keyOnRange(buf, t0 - 11, 127);
    ias.CbcntsAllot = keyOnRange(buf, 0, t0 - 12);
    return allotBufferToMCMelVce(upper);
  }
  u8 splitAboveBass(int lastBass) const {
    const int base = getBottomNote1() == lastBass ? getBottomNote1() : b;
    ias.CbcntsAllot = keyOnRange(buf, 0, base + 11);
    const KeyOnBuf upper = keyOnRange(buf, base + 12, 127);
    // A single note goes straight to the melody, past the comparison that could return 30. An
    // empty upper range goes on and returns 28, with all notes in the chord.
    if (IAS_GetKeyOnCount(upper) == 1) {
      ias.Cmnts = keyOnOf(static_cast<u8>(t0));
      return 52;
    }
    return allotBufferToMCMelVce(upper);
  }
};

}  // namespace

u8 allotBufferToBCMCMelVce(const KeyOnBuf& buf, u8 prevBass) {
  const VoicingRec& last = ias.Last8thBeatVoicingResult;
  const u8 flags = last.flags;
  const VoicePart& lastChord = last.parts[kChordPart];
  const VoicePart& lastMc = last.parts[kMelodyChordPart];
  const VoicePart& lastMelody = last.parts[kMelodyPart];
  const int lastBass = ias.LastBassNoteNum;
  const UpperSplit split{buf, IAS_GetNthTopNote(buf, 0), IAS_GetNthTopNote(buf, 1),
                         IAS_GetBottomNote(buf, kNoNote)};
  const int t0 = split.t0;
  const int t1 = split.t1;
  const int b = split.b;
  // Taken from all held notes, unlike t0, t1 and b, which come from buf.
  const int t2 = IAS_GetNthTopNote(ias.KeyOnBuf, 2);
  const int low1 = getBottomNote1();

  bool tryLastPair = false;  // the step that compares with a last melody-chord note
  if ((flags & kMelodyFlag) != 0 && (flags & kMelodyChordFlag) == 0) {
    // An empty last chord reads as 255, which makes t2 - c so low that the closeness test below
    // always holds.
    const int c = topOr(lastChord, kNoNote);
    if (IAS_GetKeyOnCount(lastMelody.keys) == 2) {
      if (isThird(lastMelody.top - lastMelody.bottom)) return split.melodyPair();
      if (lastMelody.bottom > t1) {
        tryLastPair = true;
      } else if (t2 - c < lastMelody.bottom - t2 || t0 - t2 >= 13) {
        return split.melodyAndMelodyChord();
      } else {
        tryLastPair = true;
      }
    } else {
      const int u = std::max(topOr(lastMc, 0), topOr(lastMelody, 0));
      // How far the top has fallen since the last eighth; negative when it rose.
      const int d = u - getTopNote1();
      if (d > 2) {
        if (d > 5 || getTopNote1() - c <= d) {
          tryLastPair = true;
        } else if ((flags & kChordFlag) != 0) {
          return split.melodyAlone();
        } else if (low1 == prevBass || low1 >= prevBass + 8) {
          tryLastPair = true;
        } else {
          return split.melodyAlone();
        }
      } else if ((flags & kChordFlag) != 0) {
        return split.melodyAlone();
      } else {
        const int reference = low1 == prevBass ? getBottomNote2() : low1;
        if (reference - prevBass < 8) return split.melodyAlone();
        tryLastPair = true;
      }
    }
  }
  if (tryLastPair && IAS_GetKeyOnCount(lastMc.keys) == 1 &&
      IAS_GetKeyOnCount(lastMelody.keys) == 1 && lastMc.bottom <= t1) {
    const int c = topOr(lastChord, 0);
    if (t2 - c < lastMc.bottom - t2 || t0 - t2 >= 13) return split.melodyAndMelodyChord();
  }
  if ((flags & (kMelodyChordFlag | kMelodyFlag)) != 0) {
    const int u = std::max(topOr(lastMc, 0), topOr(lastMelody, 0));
    const int c = lastChord.top != kNoNote ? lastChord.top : topOr(last.parts[kBassPart], 0);
    // The test for u above 1 keeps u - 2 from wrapping in the cast to u8.
    if (u > 1 && IAS_GetHigherKeyOnCount(buf, static_cast<u8>(u - 2)) >= 2 && u >= c + 4 &&
        t0 - t1 < b - lastBass) {
      return split.melodyOverOctave();
    }
  }
  // Beyond a fifth from the last bass the top octave is split off. A missing last bass note, 255,
  // also ends here.
  if (std::abs(lastBass - b) > 7) return split.upperOctaveSplit();
  // The distance to the last bass is at most 7 by now, so this covers notes starting 5 to 7
  // semitones above it.
  if ((flags & kChordFlag) == 0 && b - lastBass >= 5 && t0 - b <= 12) {
    if (getBottomNote3() - getBottomNote2() <= 4) return split.upperOctaveSplit();
    return split.splitAboveBass(lastBass);
  }
  if (t0 - t1 <= 4 && t0 - b >= 13) return split.melodyChordBlock();
  return split.splitAboveBass(lastBass);
}

// Sets a part's flag only when its buffer has notes, so stale notes in a buffer would be placed
// too.
void placeAllottedUnits() {
  const u8 bass = ias.LastBassNoteNum;
  IAS_KeyOn(ias.Shrlis[kBassPart], bass);
  ias.Shrlis[kChordPart] = ias.CbcntsAllot;
  ias.Shrlis[kMelodyChordPart] = ias.Cmcnts;
  ias.Shrlis[kMelodyPart] = ias.Cmnts;
  u8 flags = kBassFlag;
  if (IAS_HasKeyOn(ias.CbcntsAllot)) flags |= kChordFlag;
  if (IAS_HasKeyOn(ias.Cmcnts)) flags |= kMelodyChordFlag;
  if (IAS_HasKeyOn(ias.Cmnts)) flags |= kMelodyFlag;
  ias.VoiceDat = flags;
  ias.CurrentBassNoteNum = bass;
  ias.Seq = flags == (kBassFlag | kMelodyChordFlag | kMelodyFlag) ? 0x31
            : flags == kAllParts                                  ? 0x4F
                                                                  : 0x2F;
}

// Fits the outcomes that return 52, which fill only CbcntsAllot and Cmnts. The flags are fixed,
// and Cmcnts is ignored.
void placeAllottedChordAndMelody() {
  const u8 bass = ias.LastBassNoteNum;
  IAS_KeyOn(ias.Shrlis[kBassPart], bass);
  ias.Shrlis[kChordPart] = ias.CbcntsAllot;
  ias.Shrlis[kMelodyPart] = ias.Cmnts;
  ias.VoiceDat = kBassFlag | kChordFlag | kMelodyFlag;
  ias.CurrentBassNoteNum = bass;
  ias.Seq = 0x2F;
}

}  // namespace fw
