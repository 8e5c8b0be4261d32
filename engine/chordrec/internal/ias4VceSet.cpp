#include "engine/chordrec/internal/ias4VceSet.h"

#include "engine/chordrec/internal/iasKeyInfo.h"
#include "engine/chordrec/internal/iasKeyUtil.h"
#include "engine/chordrec/internal/iasUnit.h"
#include "engine/chordrec/internal/iasWork.h"

namespace fw {

namespace {

bool isThird(int interval) {
  return interval == 3 || interval == 4;
}

u8 flagOf(u8 part) {
  return static_cast<u8>(1u << part);
}

void moveToMelody(u8 part, u8 note) {
  IAS_KeyOff(ias.Shrlis[part], note);
  IAS_KeyOn(ias.Shrlis[kMelodyPart], note);
}

}  // namespace

u8 allotBufferToVcePart(const KeyOnBuf& notes, u8 part) {
  if (part >= ias.Shrlis.size()) return 0;
  ias.Shrlis[part] = notes;
  u8 result = flagOf(part);
  const u8 top = IAS_GetNthTopNote(notes, 0);
  const u8 second = IAS_GetNthTopNote(notes, 1);
  // A top note a third above the next stays in the part; anything else is the melody.
  if (top != kNoNote && second != kNoNote && !isThird(top - second)) {
    moveToMelody(part, top);
    result |= kMelodyFlag;
  }
  return result;
}

u8 allotBufferToVcePart2(const KeyOnBuf& a, const KeyOnBuf& b, u8 partA, u8 partB) {
  if (partA >= ias.Shrlis.size() || partB >= ias.Shrlis.size()) return 0;
  const KeyOnBuf both = keyOnUnion(a, b);
  const u8 top = IAS_GetNthTopNote(both, 0);
  const bool topInBoth = top != kNoNote && IAS_IsKeyOn(a, top) && IAS_IsKeyOn(b, top);
  const u8 second = topInBoth ? top : IAS_GetNthTopNote(both, 1);
  ias.Shrlis[partA] = a;
  ias.Shrlis[partB] = b;
  u8 result = 0;
  if (top != kNoNote && second != kNoNote && !isThird(top - second)) {
    const bool onlyInB = IAS_IsKeyOff(a, top) != 0;
    moveToMelody(onlyInB ? partB : partA, top);
    result = kMelodyFlag;
  }
  if (IAS_HasKeyOn(ias.Shrlis[partA])) result |= flagOf(partA);
  if (IAS_HasKeyOn(ias.Shrlis[partB])) result |= flagOf(partB);
  return result;
}

namespace {

struct FourNoteSet {
  int L, L2, T1, T2;
  u8 B;

  void add(VoicePartIndex part, int note) const {
    IAS_KeyOn(ias.Shrlis[part], static_cast<u8>(note));
  }
  void put(VoicePartIndex part, const KeyOnBuf& keys) const { ias.Shrlis[part] = keys; }
  void topPair() const {
    add(kMelodyPart, T1);
    add(kMelodyPart, T2);
  }
  KeyOnBuf withoutSecondTop(const KeyOnBuf& keys) const {
    KeyOnBuf out = keys;
    IAS_KeyOff(out, static_cast<u8>(T2));
    return out;
  }
  static u8 part(const KeyOnBuf& keys, VoicePartIndex index) {
    return allotBufferToVcePart(keys, index);
  }
  static u8 pair(const KeyOnBuf& chord, const KeyOnBuf& melodyChord) {
    return allotBufferToVcePart2(chord, melodyChord, kChordPart, kMelodyChordPart);
  }
  void finish(u8 flags, u8 bass, u8 sequence) const {
    ias.VoiceDat = flags;
    ias.CurrentBassNoteNum = bass;
    ias.Seq = sequence;
  }
  void finishByTable(u8 flags, u8 bass) const {
    ias.VoiceDat = flags;
    ias.CurrentBassNoteNum = bass;
    if ((flags & kBassFlag) != 0) ias.Seq = IAS_4VCESET_SEQ_TBL[flags - 1];
  }
};

u8 heldFlag(const KeyOnBuf& keys, u8 flag) {
  return IAS_HasKeyOn(keys) ? flag : 0;
}

// Pattern 51: the chord and melody-chord allotments of the voice units.
void placeAllottedBlock(const FourNoteSet& s) {
  const KeyOnBuf& allot = ias.CbcntsAllot;
  const u8 held = static_cast<u8>(kBassFlag | heldFlag(allot, kChordFlag) |
                                  heldFlag(ias.Cmcnts, kMelodyChordFlag));
  s.add(kBassPart, s.B);
  if (held == (kBassFlag | kMelodyChordFlag)) {
    return s.finish(kBassFlag | s.part(ias.Cmcnts, kMelodyChordPart), s.B, 0x31);
  }
  if (held == (kBassFlag | kChordFlag)) {
    return s.finish(kBassFlag | s.part(allot, kChordPart), s.B, 0x2F);
  }
  const u8 flags = kBassFlag | s.pair(allot, ias.Cmcnts);
  ias.VoiceDat = flags;
  ias.CurrentBassNoteNum = s.B;
  switch (flags) {
    case 7:
    case 15:
      ias.Seq = 0x4F;
      break;
    case 11:
      ias.Seq = 0x2F;
      break;
    case 13:
      ias.Seq = 0x3F;
      break;
    case 9:
      iasCheck(false, "0");
      ias.Seq = 0x1F;
      break;
    default:
      break;
  }
}

}  // namespace

void IAS_4VceSet(u8 pattern) {
  ias.VoiceDat = 0;
  const FourNoteSet s{getBottomNote1(), getBottomNote2(), getTopNote1(), getTopNote2(),
                      ias.LastBassNoteNum};
  const u8 L = static_cast<u8>(s.L);
  const u8 B = s.B;
  const KeyOnBuf& allot = ias.CbcntsAllot;
  // Patterns 40 and 41 add the kept bass to the chord part unless it is the new bass.
  const bool keptBassJoinsChord = ias.VcePat != 2 && B != L;
  switch (pattern) {
    case 0:
      s.add(kBassPart, L);
      return s.finish(kBassFlag | s.part(ias.Butllis, kMelodyChordPart), L, 0x31);
    case 1:
      s.add(kBassPart, L);
      s.put(kMelodyChordPart, ias.Bundint5);
      s.add(kMelodyPart, s.T1);
      return s.finish(13, L, 0x31);
    case 2:
      s.add(kBassPart, L);
      s.put(kChordPart, ias.Bundint5);
      s.topPair();
      return s.finish(11, L, 0x2F);
    case 3:
      s.add(kBassPart, L);
      return s.finish(kBassFlag | s.pair(ias.Bundint5, ias.RightHandList), L, 0x4F);
    case 5:
      s.add(kBassPart, L);
      s.put(kChordPart, ias.Bundint5);
      s.add(kMelodyPart, s.T1);
      return s.finish(11, L, 0x2F);
    case 6:
      s.add(kBassPart, L);
      s.add(kChordPart, s.L2);
      s.topPair();
      return s.finish(11, L, 0x2F);
    case 7:
      s.add(kBassPart, L);
      s.add(kChordPart, s.L2);
      return s.finish(3 | s.part(ias.RightHandList, kMelodyChordPart), L, 0x4F);
    case 8:
      s.add(kBassPart, B);
      s.add(kChordPart, L);
      return s.finish(3 | s.part(ias.Butllis, kMelodyChordPart), B, 0x4F);
    case 9:
      s.add(kBassPart, B);
      s.add(kChordPart, L);
      s.put(kMelodyChordPart, ias.Bundint5);
      s.add(kMelodyPart, s.T1);
      return s.finish(15, B, 0x4F);
    case 10:
      s.add(kBassPart, B);
      s.add(kChordPart, L);
      s.put(kMelodyChordPart, ias.Bundint5);
      s.topPair();
      return s.finish(15, B, 0x4F);
    case 11:
      s.add(kBassPart, B);
      s.add(kChordPart, L);
      s.put(kMelodyChordPart, ias.Bundint5);
      s.put(kMelodyPart, ias.RightHandList);
      return s.finish(15, B, 0x4F);
    case 13:
      s.add(kBassPart, B);
      s.put(kChordPart, ias.Undint5);
      s.add(kMelodyPart, s.T1);
      return s.finish(11, B, 0x2F);
    case 14:
      s.add(kBassPart, B);
      s.put(kChordPart, ias.Undint5);
      s.topPair();
      return s.finish(11, B, 0x2F);
    case 15:
      s.add(kBassPart, B);
      return s.finish(kBassFlag | s.pair(ias.Undint5, ias.RightHandList), B, 0x4F);
    case 16:
      s.add(kBassPart, B);
      s.add(kChordPart, L);
      s.add(kChordPart, s.L2);
      s.topPair();
      return s.finish(11, B, 0x2F);
    case 17:
      s.add(kBassPart, B);
      s.add(kChordPart, L);
      s.add(kChordPart, s.L2);
      return s.finish(3 | s.part(ias.RightHandList, kMelodyChordPart), B, 0x4F);
    case 18:
      return s.finish(s.part(ias.Ntlis, kChordPart), kNoNote, 0x2F);
    case 19:
      s.put(kChordPart, ias.Undint5);
      s.add(kMelodyPart, s.T1);
      return s.finish(10, kNoNote, 0x2F);
    case 20:
      s.put(kChordPart, ias.Undint5);
      s.topPair();
      return s.finish(10, kNoNote, 0x2F);
    case 21:
      return s.finish(s.pair(ias.Undint5, ias.RightHandList), kNoNote, 0x4F);
    case 22:
      s.add(kChordPart, L);
      s.add(kChordPart, s.L2);
      s.topPair();
      return s.finish(10, kNoNote, 0x2F);
    case 23:
      s.add(kChordPart, L);
      s.add(kChordPart, s.L2);
      return s.finish(2 | s.part(ias.RightHandList, kMelodyChordPart), kNoNote, 0x4F);
    case 24:
      s.add(kBassPart, L);
      s.put(kChordPart, s.withoutSecondTop(ias.Bundint5));
      s.topPair();
      return s.finish(11, L, 0x2F);
    case 25:
      s.add(kBassPart, B);
      s.put(kChordPart, s.withoutSecondTop(ias.Undint5));
      s.topPair();
      return s.finish(11, B, 0x2F);
    case 26:
      s.put(kChordPart, s.withoutSecondTop(ias.Undint5));
      s.topPair();
      return s.finish(10, kNoNote, 0x2F);
    case 28:
      s.add(kBassPart, B);
      return s.finish(kBassFlag | s.part(allot, kChordPart), B, 0x2F);
    case 29:
      s.add(kBassPart, B);
      s.put(kChordPart, allot);
      s.add(kMelodyPart, ias.TopNt);
      return s.finish(11, B, 0x2F);
    case 30:
      s.add(kBassPart, B);
      ias.RightHandList = keyOnOf(ias.TopNt);
      return s.finishByTable(kBassFlag | s.pair(allot, ias.RightHandList), B);
    case 31:
      s.add(kBassPart, B);
      return s.finishByTable(kBassFlag | s.pair(allot, ias.Cmcnts), B);
    case 32:
      s.add(kBassPart, B);
      s.put(kChordPart, allot);
      s.put(kMelodyChordPart, ias.Cmcnts);
      s.add(kMelodyPart, ias.TopNt);
      if (!IAS_HasKeyOn(allot)) return s.finish(13, B, 0x31);
      return s.finish(15, B, 0x4F);
    case 40: {
      s.add(kBassPart, L);
      u8 flags = kBassFlag | s.part(ias.Butllis, kMelodyChordPart);
      if (keptBassJoinsChord) {
        s.add(kChordPart, B);
        flags |= kChordFlag;
      }
      return s.finish(flags, L, keptBassJoinsChord ? 0x4F : 0x31);
    }
    case 41:
      s.add(kBassPart, L);
      if (keptBassJoinsChord) s.add(kChordPart, B);
      s.put(kMelodyChordPart, ias.Bundint5);
      s.add(kMelodyPart, s.T1);
      return s.finish(keptBassJoinsChord ? 15 : 13, L, keptBassJoinsChord ? 0x4F : 0x31);
    case 50:
      return placeAllottedUnits();
    case 51:
      return placeAllottedBlock(s);
    case 52:
      return placeAllottedChordAndMelody();
    default:
      return;
  }
}

}  // namespace fw
