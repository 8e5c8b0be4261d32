/*
 * Keeps the previous chord for later detection, chooses sharp or flat names for roots and basses,
 * and shifts single-finger notes by octaves into their playing range. A black-key root is spelled
 * from the remembered spelling of the chord before it, so each stored chord influences the next
 * one. The display conversion spells the root first and then the bass in relation to it.
 * Everything works on chdState, and no function here calls the detector.
 */
#include "engine/chd/internal/chdMemory.h"

#include <algorithm>
#include <string_view>

#include "engine/chd/internal/chdIdentify.h"
#include "engine/chd/internal/chdState.h"
#include "engine/chd/internal/chdTables.h"

namespace fw {

namespace {

constexpr u8 kBlackKeyCount = 5;
constexpr u8 kTypeGroupCount = 4;
// Indexed by black key from C# upwards, the same index dis_btFromBassKeyToOnBassTbl produces.
constexpr u8 kSharpCodes[kBlackKeyCount] = {2, 5, 9, 12, 15};  // C# D# F# G# A#; flat is +1
constexpr u8 kNoBlackKey = 255;
constexpr u8 kNoBass = 255;
constexpr u8 kKindSplit = 3;
constexpr u8 kKindSeventh = 2;
constexpr u8 kSingleFingerTop = 68;
constexpr u8 kSplitTop = 55;
constexpr u8 kNoKeyOn = 255;

// One spelling row written as 's' (sharp) or 'f' (flat) for C#/Db, D#/Eb, F#/Gb,
// G#/Ab, A#/Bb.
constexpr std::array<u8, kBlackKeyCount> spellRow(std::string_view row) {
  // The row needs at least five characters, and anything but 'f' counts as sharp. "sfsff" becomes
  // {2, 6, 9, 13, 16}: C# Eb F# Ab Bb.
  std::array<u8, kBlackKeyCount> codes{};
  for (u8 i = 0; i < kBlackKeyCount; ++i) {
    codes[i] = static_cast<u8>(kSharpCodes[i] + (row[i] == 'f' ? 1 : 0));
  }
  return codes;
}

constexpr std::array<std::array<u8, kBlackKeyCount>, kTypeGroupCount> spellGroups(
    std::string_view g0, std::string_view g1, std::string_view g2, std::string_view g3) {
  return {spellRow(g0), spellRow(g1), spellRow(g2), spellRow(g3)};
}

constexpr std::array<u8, kChdTypeGroupLastType + 1> makeTypeGroups() {
  std::array<u8, kChdTypeGroupLastType + 1> groups{};
  for (u8 t = 0; t <= kChdTypeGroupLastType; ++t) {
    // The single types are tested next to the ranges because they lie outside them. Group 4 has no
    // row in dis_btBassKeyForLcd, so readers must test for it before indexing.
    if (t <= kChdAug || t == kChdM7aug || t == kChdSus4 || t == kChdM7b5 || t == kChdMb5) {
      groups[t] = 0;
    } else if ((t >= kChdMin && t <= kChdDim) || t == kChdMinM7b5) {
      groups[t] = 1;
    } else if ((t >= kChd7 && t <= kChd7s9) || t == kChd7aug) {
      groups[t] = 2;
    } else if (t == kChdDim7) {
      groups[t] = 3;
    } else {
      groups[t] = 4;  // 1+8, 1+5, 1+2+5, cc and every type from 38 on
    }
  }
  return groups;
}

u8 pvByte(u8 code) {
  // A code past the tables gives 0, while code 0 (none) gives 0x30. Code 6 (Eb) combines 0x20 for
  // flat with letter 3 into 0x23.
  if (code >= kChdSpelledRootCount) return 0;
  return static_cast<u8>(dis_cRootName2[code] | dis_cRootName1[code]);
}

bool isBlack(u8 pitch) {
  return CHD_T_KOKKEN[pitch] != 0;
}

// Moves by whole octaves rather than clamping, so the pitch class is preserved; notes already in
// range are unchanged.
int lowerIntoRange(int note, int top) {
  while (note > top) note -= 12;
  return note;
}

int raiseAboveZero(int note) {
  while (note < 0) note += 12;
  return note;
}

}  // namespace

const std::array<u8, kChdSpelledRootCount> dis_cRootName1 = {0, 1, 1, 2, 2, 2, 3, 3, 4,
                                                             4, 5, 5, 5, 6, 6, 6, 7, 7};
const std::array<u8, kChdSpelledRootCount> dis_cRootName2 = {0x30, 0x30, 0x40, 0x20, 0x30, 0x40,
                                                             0x20, 0x30, 0x30, 0x40, 0x20, 0x30,
                                                             0x40, 0x20, 0x30, 0x40, 0x20, 0x30};
// Default spelling by pitch class; its black keys are C# Eb F# Ab Bb.
const std::array<u8, 12> dis_bStandardChdRoot = {1, 2, 4, 6, 7, 8, 9, 11, 13, 14, 16, 17};
// White keys hold 255, which is no valid index into a five-entry row, so isBlack has to be checked
// before using an entry.
const std::array<u8, 12> dis_btFromBassKeyToOnBassTbl = {
    kNoBlackKey, 0,           kNoBlackKey, 1,           kNoBlackKey, kNoBlackKey,
    2,           kNoBlackKey, 3,           kNoBlackKey, 4,           kNoBlackKey};

// Rows by the previous chord's spelled root.
const std::array<std::array<u8, 5>, kChdSpelledRootCount> dis_btChgChdRoot = {
    spellRow("sfsff"),  // none
    spellRow("sfsff"),  // C
    spellRow("sssss"),  // C#
    spellRow("fffff"),  // Db
    spellRow("ffssf"),  // D
    spellRow("sssss"),  // D#
    spellRow("fffff"),  // Eb
    spellRow("sfssf"),  // E
    spellRow("ffsff"),  // F
    spellRow("sssss"),  // F#
    spellRow("fffff"),  // Gb
    spellRow("sffsf"),  // G
    spellRow("sssss"),  // G#
    spellRow("fffff"),  // Ab
    spellRow("sfsff"),  // A
    spellRow("sssss"),  // A#
    spellRow("fffff"),  // Bb
    spellRow("ssssf"),  // B
};

const std::array<u8, kChdTypeGroupLastType + 1> dis_btCngChdType = makeTypeGroups();

// Rows by the chord root's spelled code, then by the chord type's group.
const std::array<std::array<std::array<u8, 5>, 4>, kChdSpelledRootCount> dis_btBassKeyForLcd = {
    spellGroups("sfsff", "sfsff", "sfsff", "sfsff"),  // none
    spellGroups("sfssf", "fffff", "sffff", "fffff"),  // C
    spellGroups("sssss", "sssss", "sssss", "sssss"),  // C#
    spellGroups("fffff", "fffff", "fffff", "fffff"),  // Db
    spellGroups("sssss", "sfsff", "sssfs", "sfsff"),  // D
    spellGroups("sssss", "sssss", "sssss", "sssss"),  // D#
    spellGroups("fffff", "fffff", "fffff", "fffff"),  // Eb
    spellGroups("sssss", "ssssf", "ssssf", "ssssf"),  // E
    spellGroups("sfsff", "fffff", "sfsff", "fffff"),  // F
    spellGroups("sssss", "sssss", "sssss", "sssss"),  // F#
    spellGroups("fffff", "fffff", "fffff", "fffff"),  // Gb
    spellGroups("ssssf", "ffsff", "ffssf", "ffsff"),  // G
    spellGroups("sssss", "sssss", "sssss", "sssss"),  // G#
    spellGroups("fffff", "fffff", "fffff", "fffff"),  // Ab
    spellGroups("sssss", "sfssf", "sfsss", "sfssf"),  // A
    spellGroups("sssss", "sssss", "sssss", "sssss"),  // A#
    spellGroups("fffff", "fffff", "fffff", "fffff"),  // Bb
    spellGroups("sssss", "sssss", "sssss", "sssss"),  // B
};

u8 chd_BSpellRoot(u8 root) {
  if (root >= 12) return 0;
  if (!isBlack(root)) return dis_bStandardChdRoot[root];
  // Only black keys depend on the previous chord. Pitch class 1 becomes Db (3) after F, whose row
  // starts with 'f', and C# (2) after E. An invalid remembered code uses the "none" row.
  const u8 previous = chdState.chd_bChdRootOld;
  const u8 row = previous < kChdSpelledRootCount ? previous : 0;
  return dis_btChgChdRoot[row][dis_btFromBassKeyToOnBassTbl[root]];
}

void chd_VOldChordSet() {
  ChdState& s = chdState;
  // A 1+8 result is not remembered, so the last real chord keeps colouring the two-key rules.
  if (s.chd_bTypeChd == kChd1p8) return;
  s.chd_bRootChdOld1 = s.chd_bRootChd;
  s.chd_bTypeChdOld1 = s.chd_bTypeChd;
  // The call reads the old chd_bChdRootOld before the assignment replaces it, so the new root is
  // spelled after the chord that preceded it.
  s.chd_bChdRootOld = chd_BSpellRoot(s.chd_bRootChd);
}

void chd_VCopyChdOld(u8 root) {
  // Updates the spelling memory alone; the root and type used by the two-key rules stay as they
  // were.
  chdState.chd_bChdRootOld = chd_BSpellRoot(root);
}

void chd_VCnvQlfToPv() {
  ChdState& s = chdState;
  // An invalid root or bass leaves both display bytes as they were; 255 is the one bass value
  // above 11 that is accepted, meaning no separate bass.
  if (s.chd_bRootChd >= 12) return;
  if (s.chd_bRootBas >= 12 && s.chd_bRootBas != kNoBass) return;
  const u8 spelled = chd_BSpellRoot(s.chd_bRootChd);
  s.chd_bChordRootPv = pvByte(spelled);
  // The types must match too: a bass on the root with a different type goes through the spelling
  // below.
  const bool bassIsRoot = s.chd_bRootBas == s.chd_bRootChd && s.chd_bTypeBas == s.chd_bTypeChd;
  if (s.chd_bRootBas == kNoBass || bassIsRoot) {
    s.chd_bBassRootPv = s.chd_bChordRootPv;
    return;
  }
  // Higher types are clamped to the last entry, which belongs to group 4 and so takes the default
  // bass spelling.
  const u8 group = dis_btCngChdType[std::min(s.chd_bTypeChd, kChdTypeGroupLastType)];
  u8 bassCode = dis_bStandardChdRoot[s.chd_bRootBas];
  if (isBlack(s.chd_bRootBas) && group < kTypeGroupCount) {
    // The bass is spelled to suit the chord. Over a root spelled C, bass 8 in type group 0 becomes
    // G# (code 12, byte 0x45), but in group 1 it becomes Ab (code 13, byte 0x26).
    bassCode = dis_btBassKeyForLcd[spelled][group][dis_btFromBassKeyToOnBassTbl[s.chd_bRootBas]];
  }
  s.chd_bBassRootPv = pvByte(bassCode);
}

u8 chd_BNoteLimitCheck(u8 note) {
  return static_cast<u8>(lowerIntoRange(note, kChdNoteCount - 1));
}

u8 chd_BKeyNumCalc(u8 note, s8 octave, s8 transposition) {
  const int n = note + 12 * octave + transposition;
  // The sum is signed and may lie outside the range on either side. Lowering comes first, then
  // raising lifts a negative value to 0 to 11, so the cast can't wrap.
  return static_cast<u8>(raiseAboveZero(lowerIntoRange(n, kChdNoteCount - 1)));
}

u8 chd_VSFKeyNoteSetSub(u8 kind, u8 note) {
  const ChdState& s = chdState;
  int n = note + s.chd_bDctTranspose;
  if (kind == kKindSplit) {
    // The octave shift follows the folding, so the result may lie above the split point on
    // purpose: note 60 with no transpose, split point 48 and octave 1 folds to 48 and ends at 60.
    n = lowerIntoRange(lowerIntoRange(n, kSplitTop), s.chd_bAbcSplitPoint);
    n += 12 * s.chd_bSFKeyOct;
  } else {
    n = lowerIntoRange(n, kSingleFingerTop);
  }
  return static_cast<u8>(raiseAboveZero(n));
}

void chd_VSFKeyNoteSet(u8 kind) {
  ChdState& s = chdState;
  // Converts every slot, not just the collected ones, so chd_bChdKey needs at least as many
  // entries as chd_bKeyOnChd.
  for (u8 i = 0; i < s.chd_bKeyOnChd.size(); ++i) {
    s.chd_bKeyOnChd[i] = chd_VSFKeyNoteSetSub(kind, s.chd_bChdKey[i]);
  }
}

void chd_VSFMasterNoteSet(u8 kind) {
  ChdState& s = chdState;
  // Stores the same ceiling the notes were folded to for this kind; other kinds leave the master
  // note unchanged.
  if (kind == kKindSeventh) {
    s.chd_bSFMaster = kSingleFingerTop;
  } else if (kind == kKindSplit) {
    s.chd_bSFMaster = std::min(s.chd_bAbcSplitPoint, kSplitTop);
  }
}

void chd_VMultiSFKeyOff(u8 flag) {
  ChdState& s = chdState;
  const bool sounding = std::any_of(s.chd_bKeyOnChd.begin(), s.chd_bKeyOnChd.end(),
                                    [](u8 n) { return n != kNoKeyOn; });
  // With no chord note recorded this returns early, so the bass entry is kept even when flag is 1.
  if (!sounding) return;
  s.chd_bKeyOnChd.fill(kNoKeyOn);
  if (flag == 1) s.chd_bKeyOnBas = kNoKeyOn;
}

void chd_VMultiKeyOnCtrl() {
  ChdState& s = chdState;
  if (s.chd_bDctFrom != 0 || s.chd_bExChdFlag != 0) return;
  // Acts only when multi detection has just switched on, that is when the current value is 1 and
  // the old one is not.
  if (s.chd_bMultiDct != 1 || s.chd_bMultiDctOld == 1) return;
  // The first buffer entry is used as a count and capped, so a larger value can't run past the
  // slot arrays.
  const u8 held = std::min(s.chd_bDctNoteBufWp[0], kChdSlotCount);
  for (u8 i = 0; i < held; ++i) {
    // Sets the top bit and keeps the lower seven velocity bits; repeating it changes nothing.
    if (s.chd_bDctOnCh[i] != 0) s.chd_bDctOnVelo[i] |= 0x80;
  }
}

}  // namespace fw
