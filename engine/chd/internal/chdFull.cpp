/*
 * Finds a chord across the whole keyboard for mode 7. Held keys are bits in one map per source;
 * chd_VSetDctInfo copies a map to chd_hFullNoteBuf, and the scans walk it upwards, gathering a
 * list of chosen notes and their pitch classes. The list then goes through chd_VChdKeySet into the
 * identification that the fingered modes also use. chd_VFullDct tries the main scan first and the
 * lowest octave second. A low note set apart on the way waits in chd_bFullBassRoot until
 * chd_VFullBasCpySub makes it the bass.
 */
#include "engine/chd/internal/chdFull.h"

#include <algorithm>

#include "engine/chd/internal/chdDetect.h"
#include "engine/chd/internal/chdIdentify.h"
#include "engine/chd/internal/chdState.h"
#include "engine/chd/internal/chdTables.h"

namespace fw {

namespace {

constexpr u16 kFoundLow = 1;
constexpr u16 kFoundSecond = 2;
constexpr u8 kSpanAboveLow = 18;  // a group limit: notes up to the lowest + 17 belong
constexpr u8 kScanStart = 127;
constexpr u8 kScanMarkedLast = 255;
constexpr u8 kGroupSize = 4;
constexpr u8 kLastGroupNote = kChdNoteCount - kGroupSize;

bool isHeld(u8 note) {
  // Each word covers 16 notes: note 60 is in word 3, which starts at 48, at place 12.
  return (chdState.chd_hFullNoteBuf[note / 16] & ht_Bit_forChordDetect[note % 16]) != 0;
}

u8 groupBits() {
  return static_cast<u8>(chdState.chd_hFullNotePtnTmp & 0xF);
}

void clearChosen() {
  ChdState& s = chdState;
  s.chd_bFullDctOnNote.fill(kChdNoNote);
  s.chd_bFullDctNoteWp = 0;
  s.chd_bFullDctCnt = 0;
  s.chd_hFullDctPtn = 0;
}

void appendChosen(u8 note) {
  ChdState& s = chdState;
  s.chd_bFullDctOnNote[s.chd_bFullDctNoteWp % kChdFullListSize] = note;
  s.chd_bFullDctNoteWp = static_cast<u8>((s.chd_bFullDctNoteWp + 1) % kChdFullListSize);
  // The count goes on rising while the write position wraps, so it can exceed the list size;
  // chd_VFullKeyGet cuts it back.
  s.chd_bFullDctCnt = static_cast<u8>(std::min(s.chd_bFullDctCnt + 1, 255));
}

// The scans past the main one take single notes.
void choose(u8 note) {
  appendChosen(note);
  chdState.chd_hFullDctPtn |= CHD_T_IBITT[pitchOf(note)];
}

// Chord starts again at `note`: the old lowest note becomes a bass set apart.
void restartFrom(u8 note, bool keepCount) {
  ChdState& s = chdState;
  const u8 count = s.chd_bFullDctCnt;
  s.chd_bFullBassRoot = s.chd_bFull1st2ndMaxNote[0];
  clearChosen();
  if (keepCount) s.chd_bFullDctCnt = count;
  s.chd_hFullMinPtn = CHD_T_IBITT[pitchOf(note)];
  s.chd_bFull1st2ndMaxNote[0] = note;
  // The limit is relative to the current group. For note 62 in the group at 60 it is 20, which
  // ends the span after 79, the note plus 17.
  s.chd_bFullOfsMinKey = static_cast<u8>(note - s.chd_bFullNoteNum + kSpanAboveLow);
  s.chd_bFullScanLimit = s.chd_bFullOfsMinKey;
  s.chd_hFullFlag |= kFoundSecond;
}

// Identification of the chosen notes; false when they give no chord.
bool identifyChosen() {
  ChdState& s = chdState;
  if (s.chd_hFullDctPtn == 0) return false;
  chd_VFullKeyGet();
  const u8 category = chd_BDctCategory();
  if (category < 3) return false;
  chd_VFCDctByCategory(category);
  // Relies on the error flag being clear on entry, since an older error would look like a failure
  // here.
  return s.chd_bDctErrFlag == 0;
}

bool weakType(u8 type) {
  return type == kChd1p2p5 || type == kChdCc || (type >= kChdInha2 && type <= kChdInha7);
}

}  // namespace

void chd_VFullKeyOnOff(u8 note, bool on, u8 source) {
  if (note >= kChdNoteCount || source >= kChdSourceCount) return;
  u16& word = chdState.chd_hFullDctNoteBuf[source][note / 16];
  const u16 bit = ht_Bit_forChordDetect[note % 16];
  word = static_cast<u16>(on ? word | bit : word & ~bit);
}

void chd_VFullInitialize() {
  for (auto& map : chdState.chd_hFullDctNoteBuf) map.fill(0);
}

// Walks the map in groups of four notes, from the lowest up, until the span limit or the top of
// the keyboard is reached.
void chd_VFullGetUseKeyScan() {
  ChdState& s = chdState;
  clearChosen();
  s.chd_hFullMinPtn = 0;
  s.chd_hFullFlag = 0;
  s.chd_bFullNoteNum = 0;
  s.chd_bFullDctPtnBitPos = 0;
  s.chd_bFullScanLimit = kScanStart;
  s.chd_bFullOfsMinKey = 0;
  s.chd_bFullBassRoot = kChdNoNote;
  for (;;) {
    const u8 num = s.chd_bFullNoteNum;
    s.chd_hFullNotePtnTmp = static_cast<u16>(s.chd_hFullNoteBuf[num / 16] >> (num % 16));
    // With 60 and 63 as the first notes, the limit is 18 at group 60 and 2 at group 76, so 76 and
    // 77 still count and 78 does not.
    const bool last = s.chd_bFullScanLimit <= 3 || num >= kLastGroupNote;
    if (s.chd_bFullScanLimit <= 3) {
      s.chd_hFullNotePtnTmp &= T_CD_SPLIT_MSK[s.chd_bFullScanLimit];
      s.chd_bFullScanLimit = kScanMarkedLast;
    }
    if (groupBits() != 0) chd_VFullGetPtn();
    if (last) break;
    s.chd_bFullScanLimit = static_cast<u8>(s.chd_bFullScanLimit - kGroupSize);
    // Counts down from the lowest note beside the scan limit, ready to replace it when the second
    // note turns up in a later group.
    s.chd_bFullOfsMinKey = static_cast<u8>(s.chd_bFullOfsMinKey - kGroupSize);
    s.chd_bFullNoteNum = static_cast<u8>(num + kGroupSize);
    // Three groups of four make an octave, so the position repeats every twelve notes.
    s.chd_bFullDctPtnBitPos = static_cast<u8>((s.chd_bFullDctPtnBitPos + 1) % 3);
  }
  s.chd_hFullDctPtn |= s.chd_hFullMinPtn;
  // One note or none clears the pattern, which makes identifyChosen refuse; with two, the held
  // keys are tried again without a span limit.
  if (s.chd_bFullDctCnt < 2) {
    s.chd_hFullDctPtn = 0;
  } else if (s.chd_bFullDctCnt == 2) {
    chd_VFullGetUseAllKeyScan();
  }
}

// Until a second note is found the scan runs on without a span limit, so a low note
// far below the chord can still be set apart as its bass.
void chd_VFullGetPtn() {
  ChdState& s = chdState;
  if ((s.chd_hFullFlag & kFoundLow) == 0) {
    chd_VFullGetMinNote();
  } else if ((s.chd_hFullFlag & kFoundSecond) == 0) {
    while (groupBits() != 0 && chd_BFullGet2ndNote() == 1) {
      // Drops the doubled octave note and looks at the next note of the same group.
      s.chd_hFullNotePtnTmp &= static_cast<u16>(~T_CD_NOTE_PAT_LOW[groupBits()]);
    }
  }
  // Comes after the search for the second note, because a restart there empties the list that this
  // group's notes must join.
  if (groupBits() != 0) chd_VFullGetDctNote();
}

void chd_VFullGetMinNote() {
  ChdState& s = chdState;
  const u8 bits = groupBits();
  if (bits == 0) return;
  const u8 offset = T_CD_NOTE_NUM_LOW[bits];
  const u8 low = static_cast<u8>(s.chd_bFullNoteNum + offset);
  s.chd_hFullFlag |= kFoundLow;
  s.chd_hFullMinPtn = CHD_T_IBITT[pitchOf(low)];
  s.chd_bFull1st2ndMaxNote[0] = low;
  s.chd_bFullOfsMinKey = static_cast<u8>(offset + kSpanAboveLow);
  // Two notes in one group lie at most three semitones apart, so neither is set apart as a bass
  // and the span limit applies at once.
  if (T_CD_KON_COUNT[bits] > 1) {
    s.chd_hFullFlag |= kFoundSecond;
    s.chd_bFull1st2ndMaxNote[1] = static_cast<u8>(s.chd_bFullNoteNum + T_CD_NOTE_NUM_SND[bits]);
    s.chd_bFullScanLimit = s.chd_bFullOfsMinKey;
  }
}

u8 chd_BFullGet2ndNote() {
  ChdState& s = chdState;
  const u8 bits = groupBits();
  if (bits == 0) return 0;
  const int low = s.chd_bFull1st2ndMaxNote[0];
  const u8 second = static_cast<u8>(s.chd_bFullNoteNum + T_CD_NOTE_NUM_LOW[bits]);
  // Stored before the call below, which measures the top note against it.
  s.chd_bFull1st2ndMaxNote[1] = second;
  const bool topFar = chd_BFullGetTopNote() == 1;
  if (second == low + 12) {
    // An octave doubling of a chord far above is dropped rather than taken as the chord.
    if (topFar) return 1;
    restartFrom(second, second == s.chd_bFull1st2ndMaxNote[2]);
  } else if (second > low + 12) {
    // More than an octave up, as with 48 then 64, the chord starts at 64 and 48 becomes its bass.
    restartFrom(second, false);
  } else {
    // Within the octave, as with 48 then 55, both notes belong to one chord and the span runs from
    // the lower one up to 65.
    s.chd_hFullFlag |= kFoundSecond;
    s.chd_bFullScanLimit = s.chd_bFullOfsMinKey;
  }
  return 0;
}

u8 chd_BFullGetTopNote() {
  ChdState& s = chdState;
  u8 top = 0;
  for (int w = kChdFullMapWords - 1; w >= 0; --w) {
    const u16 word = s.chd_hFullNoteBuf[w];
    if (word == 0) continue;
    // Word 4 with bit 8 as its highest gives 64 + 9 - 1 = 72.
    top = static_cast<u8>(w * 16 + std::bit_width(word) - 1);
    break;
  }
  s.chd_bFull1st2ndMaxNote[2] = top;
  return top > s.chd_bFull1st2ndMaxNote[1] + 17 ? 1 : 0;
}

void chd_VFullGetDctNote() {
  ChdState& s = chdState;
  const u8 bits = groupBits();
  for (u8 i = 0; i < kGroupSize; ++i) {
    if ((bits >> i & 1) != 0) appendChosen(static_cast<u8>(s.chd_bFullNoteNum + i));
  }
  // Groups start on C, E or G#, so shifting by 0, 4 or 8 puts notes on their pitch-class bits: 67
  // is bit 3 of group 64 and moves to bit 7.
  s.chd_hFullDctPtn |= static_cast<u16>(bits << (kGroupSize * s.chd_bFullDctPtnBitPos));
}

void chd_VFullGetUseAllKeyScan() {
  ChdState& s = chdState;
  clearChosen();
  s.chd_bFullBassRoot = kChdNoNote;
  for (u8 note = 0; note < kChdNoteCount; ++note) {
    if (isHeld(note)) choose(note);
  }
  const u8 lowest = s.chd_bFullDctOnNote[0];
  // With 48 60 64 67 held, 48 becomes the bass but also stays in the list of chosen notes.
  if (s.chd_bFullDctCnt >= 2 && s.chd_bFullDctOnNote[1] == lowest + 12) {
    s.chd_bFullBassRoot = lowest;
  }
  if (s.chd_bFullDctCnt < 3) s.chd_hFullDctPtn = 0;
}

void chd_VFullGetUseKey1OctaveScan() {
  ChdState& s = chdState;
  clearChosen();
  s.chd_bFullBassRoot = kChdNoNote;
  u8 note = 0;
  while (note < kChdNoteCount && !isHeld(note)) ++note;
  // From 60 the octave ends at 71. With no key held the note is already past the keyboard, so the
  // loop does not run.
  const int top = std::min(note + 11, kChdNoteCount - 1);
  for (int n = note; n <= top; ++n) {
    if (isHeld(static_cast<u8>(n))) choose(static_cast<u8>(n));
  }
  if (s.chd_bFullDctCnt < 3) s.chd_hFullDctPtn = 0;
}

void chd_VFullKeyGet() {
  const ChdState& s = chdState;
  // The list is a ring: past 32 notes only the last 32 written survive.
  const u8 kept = std::min<u8>(s.chd_bFullDctCnt, kChdFullListSize);
  std::array<u8, kChdFullListSize> highFirst{};
  for (u8 i = 0; i < kept; ++i) {
    // The scans append from low to high, so reading back from the last entry gives the
    // highest-first order chd_VChdKeySet needs. Adding the list size keeps the index from going
    // negative.
    const auto pos = (s.chd_bFullDctNoteWp + kChdFullListSize - 1 - i) % kChdFullListSize;
    highFirst[i] = s.chd_bFullDctOnNote[pos];
  }
  chd_VChdKeySet(highFirst.data(), kept);
}

void chd_VFullDct() {
  ChdState& s = chdState;
  chd_VFullGetUseKeyScan();
  if (!identifyChosen()) s.chd_bDctErrFlag = kChdError;
  if (s.chd_bDctErrFlag == 0 && !weakType(s.chd_bTypeChdWk)) return;
  // A weak or missing answer gets one more try from the lowest octave alone.
  s.chd_bDctErrFlag = 0;
  chd_VFullGetUseKey1OctaveScan();
  // The second answer stands even when it is a weak one, apart from kChdCc.
  if (!identifyChosen() || s.chd_bTypeChdWk == kChdCc) s.chd_bDctErrFlag = kChdError;
}

void chd_VFullBasCpySub(u8 pitchCount) {
  ChdState& s = chdState;
  // Without a note set apart, the bass follows the common rule.
  if (s.chd_bFullBassRoot >= kChdNoteCount) {
    chd_VFC1BasCpySub(pitchCount);
    return;
  }
  // A bass note of 48 under a chord with root 7 gives bass root 0 and type kChd1p8. A held bass
  // keeps its old root, and the type is then chosen by that root.
  if (chd_BChkBassHold() == 0) s.chd_bRootBasWk = pitchOf(s.chd_bFullBassRoot);
  s.chd_bTypeBasWk = s.chd_bRootBasWk == s.chd_bRootChdWk ? s.chd_bTypeChdWk : kChd1p8;
}

}  // namespace fw
