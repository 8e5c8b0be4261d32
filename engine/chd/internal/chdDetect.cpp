/*
 * Turns key events into a chord held in chdState. chd_VDctKeyPut fills a ring; chd_VDetect drains
 * it into the held-key sets, and after a press chd_VSetDctInfo copies the pressing source's keys
 * to the work arrays and the mode picks a detection. That detection writes the root, type and bass
 * bytes or raises chd_bDctErrFlag. The sets are sorted from the highest key down, and later steps
 * depend on it: single finger takes the first key as root, and the key collection takes the last
 * one as bass.
 */
#include "engine/chd/internal/chdDetect.h"

#include <algorithm>
#include <array>
#include <bit>

#include "engine/chd/internal/chdFull.h"
#include "engine/chd/internal/chdIdentify.h"
#include "engine/chd/internal/chdState.h"
#include "engine/chd/internal/chdTables.h"

namespace fw {

namespace {

constexpr u8 kModeOff = 0;
constexpr u8 kModeSingle = 1;
constexpr u8 kModeMulti = 2;
constexpr u8 kModeFull = 7;
constexpr u8 kModeStopped = 12;
constexpr u8 kSource0VeloFlag = 0x80;
constexpr u8 kReleased = 1;
constexpr u8 kShapeSingle = 1;
constexpr u8 kShapeFingered = 3;

// The stored count is capped so that loops over it stay inside the source's own block of slots.
u8 heldCount(u8 source) {
  return std::min(chdState.chd_bDctNoteBufWp[source], kChdSlotCount);
}

// Slot of `note` in the source's set, or -1.
int heldSlot(u8 note, u8 source) {
  const ChdState& s = chdState;
  const int base = source * kChdSlotCount;
  for (int i = 0; i < heldCount(source); ++i) {
    if (s.chd_bDctNoteBuf[base + i] == note) return i;
  }
  return -1;
}

// One key is spread over five parallel arrays, so they must move together or a note would end up
// with another key's transposition or velocity.
void copyKeySlot(int to, int from) {
  ChdState& s = chdState;
  s.chd_bDctNoteBuf[to] = s.chd_bDctNoteBuf[from];
  s.chd_bDctChBuf[to] = s.chd_bDctChBuf[from];
  s.chd_bDctVeloBuf[to] = s.chd_bDctVeloBuf[from];
  s.chd_bDctOctaveBuf[to] = s.chd_bDctOctaveBuf[from];
  s.chd_bDctTransBuf[to] = s.chd_bDctTransBuf[from];
}

void clearKeySlot(int slot) {
  ChdState& s = chdState;
  s.chd_bDctNoteBuf[slot] = kChdNoNote;
  s.chd_bDctChBuf[slot] = 0;
  s.chd_bDctVeloBuf[slot] = 0;
  s.chd_bDctOctaveBuf[slot] = 0;
  s.chd_bDctTransBuf[slot] = 0;
}

// Records a key of source 0 in the first free release slot. With every slot taken the
// record is skipped: searching on would never end.
void recordRelease(int keySlot) {
  ChdState& s = chdState;
  for (u8 i = 0; i < kChdOffSlotCount; ++i) {
    if (s.chd_bDctOffNote[i] != kChdNoNote) continue;
    s.chd_bDctOffNote[i] = s.chd_bDctNoteBuf[keySlot];
    s.chd_bDctOffCh[i] = s.chd_bDctChBuf[keySlot];
    s.chd_bDctOffOctave[i] = s.chd_bDctOctaveBuf[keySlot];
    s.chd_bDctOffTrans[i] = s.chd_bDctTransBuf[keySlot];
    s.chd_bDctOffStat[i] = kReleased;
    return;
  }
}

// Keys held in the working copy.
u8 workCount() {
  // The scan ends at the source's held count or at the first empty slot, whichever comes first.
  const ChdState& s = chdState;
  if (s.chd_bDctFrom >= kChdSourceCount) return 0;
  const u8 limit = heldCount(s.chd_bDctFrom);
  u8 n = 0;
  while (n < limit && s.chd_bDctOnNote[n] != kChdNoNote) ++n;
  return n;
}

// Single-finger kind from the keys after the highest: white keys add 2, black keys 1.
u8 singleFingerKind() {
  const ChdState& s = chdState;
  const u8 count = std::min<u8>(workCount(), 5);
  u8 kind = 0;
  // C with the A# below gives 1 (minor), with the B below 2 (seventh), with both 3 (minor
  // seventh). The OR keeps a second key of the same colour from changing the kind, which indexes
  // the tables in chd_VSFChk.
  for (u8 i = 1; i < count; ++i) kind |= CHD_T_KOKKEN[pitchOf(s.chd_bDctOnNote[i])] ? 1 : 2;
  return kind;
}

// The keyboard's own left-hand voice with accompaniment off reads source 0 as fingered.
bool leftVoiceOnly() {
  const ChdState& s = chdState;
  return s.chd_bDctFrom == 0 && s.chd_bLeftOnOff == kOn && s.chd_bAbcOnOff == 0;
}

// Collects the keys, then chooses by the number of pitch classes. No keys means the previous
// result stands and no error is raised. With forLeft set, sets of one or two pitch classes must
// pass an extra test.
void fingered(bool forLeft) {
  ChdState& s = chdState;
  chd_VFCKeyGet();
  const u8 category = chd_BDctCategory();
  switch (category) {
    case 0:
      return;
    case 1:
      // For the left hand a single pitch class needs exactly two keys: C with the C an octave
      // above passes, a lone C is an error.
      if (forLeft && s.chd_bChdLow != 2) {
        s.chd_bDctErrFlag = kChdError;
        return;
      }
      chd_VFC1Chk();
      return;
    case 2:
      // The two-key result stays in the result bytes even when refused.
      chd_VFC2Chk();
      if (forLeft && s.chd_bTypeChdWk != kChd1p5) s.chd_bDctErrFlag = kChdError;
      return;
    default:
      chd_VFCDctByCategory(category);
      return;
  }
}

void dispatchByMode() {
  ChdState& s = chdState;
  switch (s.chd_bDctMd) {
    case kModeSingle:
      if (leftVoiceOnly()) {
        chd_VFCDctForLeft();
      } else {
        chd_VSFDct();
      }
      return;
    case kModeMulti:
      if (leftVoiceOnly()) {
        chd_VFCDctForLeft();
      } else {
        chd_VMFDct();
      }
      return;
    case 3:
    case 5:
    case 8:
    case 10:
      chd_VFCDct();
      return;
    case 4:
    case 6:
    case 9:
    case 11:
      chd_VFCDctForLeft();
      return;
    case kModeFull:
      chd_VFullDct();
      return;
    default:
      // Mode 0 ends here: chd_VDetect stores no keys for it but still dispatches after a press.
      s.chd_bDctErrFlag = kChdError;
      return;
  }
}

}  // namespace

void chd_VDctKeyPut(u8 source, u8 note, u8 velocity) {
  ChdState& s = chdState;
  // The modulo brings a stray write position back into range; chd_VDetect does nothing while
  // either position is out of range.
  const u8 wp = s.chd_bDctKeyWp % kChdRingSize;
  s.chd_bDctKeyBuf1[wp] = source;
  s.chd_bDctKeyBuf2[wp] = note;
  s.chd_bDctKeyBuf3[wp] = velocity;
  // Equal read and write positions stand for an empty ring, which is why it must be drained before
  // the write position comes round to the read position.
  s.chd_bDctKeyWp = static_cast<u8>((wp + 1) % kChdRingSize);
}

// Applies the pending events first and detects once afterwards, so keys struck together are judged
// as one set. A press followed by its own release in the same batch still starts a detection.
void chd_VDetect() {
  ChdState& s = chdState;
  if (s.chd_bDctKeyWp >= kChdRingSize || s.chd_bDctKeyRp >= kChdRingSize) return;
  // In mode 12 the events stay in the ring until the mode changes.
  if (s.chd_bDctMd == kModeStopped || s.chd_bDctKeyRp == s.chd_bDctKeyWp) return;
  bool pressed = false;
  u8 pressSource = 0;
  while (s.chd_bDctKeyRp != s.chd_bDctKeyWp) {
    const u8 rp = s.chd_bDctKeyRp;
    // The read position moves on before the range check, so skipping a bad event cannot stall the
    // loop.
    s.chd_bDctKeyRp = static_cast<u8>((rp + 1) % kChdRingSize);
    const u8 source = s.chd_bDctKeyBuf1[rp];
    const u8 note = s.chd_bDctKeyBuf2[rp];
    const u8 velocity = s.chd_bDctKeyBuf3[rp];
    if (source >= kChdSourceCount || note >= kChdNoteCount) continue;
    if (s.chd_bDctMd == kModeFull) {
      chd_VFullKeyOnOff(note, velocity != 0, source);
    } else if (s.chd_bDctMd != kModeOff) {
      if (velocity != 0) {
        chd_VDctOnSet(note, velocity, 0, s.chd_bTransposeBuf[source], source);
      } else {
        chd_VDctOffSet(note, source);
      }
    }
    if (velocity != 0) {
      pressed = true;
      // With presses from several sources in one batch, the last press decides whose keys are
      // judged.
      pressSource = source;
    }
  }
  if (!pressed) return;
  s.chd_bReDetectFlag = 0;
  // Must come before the dispatch: it fills the work copy that the detections read and clears the
  // error flag.
  chd_VSetDctInfo(pressSource);
  dispatchByMode();
}

void chd_VDctNoteBufInit() {
  for (int slot = 0; slot < kChdSourceCount * kChdSlotCount; ++slot) clearKeySlot(slot);
}

// Inserts a key at its place in the source's set, highest first. With 67 and 60 held, 64 goes to
// slot 1 and 60 moves to slot 2.
void chd_VDctOnSet(u8 note, u8 velocity, s8 octave, s8 transposition, u8 source) {
  ChdState& s = chdState;
  if (source >= kChdSourceCount || note >= kChdNoteCount) return;
  const int base = source * kChdSlotCount;
  const int held = heldCount(source);
  if (heldSlot(note, source) >= 0) {
    // A repeated press adds no second entry; source 0 just takes back a waiting release record of
    // that note.
    if (source == 0) chd_VDctOffDel(note, source);
    return;
  }
  int at = held;
  for (int i = 0; i < held; ++i) {
    if (s.chd_bDctNoteBuf[base + i] < note) {
      at = i;
      break;
    }
  }
  if (held == kChdSlotCount) {
    if (at == kChdSlotCount) return;  // lower than every held key
    // The shift below pushes the lowest key out of a full set, so source 0 records it as released
    // first.
    if (source == 0) recordRelease(base + kChdSlotCount - 1);
  }
  // Runs from the low end so that each slot is copied before it is overwritten. The cap on the
  // start keeps the last key of a full set from moving into the next source's block.
  for (int j = std::min(held, kChdSlotCount - 1); j > at; --j) copyKeySlot(base + j, base + j - 1);
  s.chd_bDctNoteBuf[base + at] = note;
  s.chd_bDctChBuf[base + at] = 0;
  s.chd_bDctVeloBuf[base + at] = source == 0 ? (velocity | kSource0VeloFlag) : velocity;
  s.chd_bDctOctaveBuf[base + at] = octave;
  s.chd_bDctTransBuf[base + at] = transposition;
  if (held < kChdSlotCount) s.chd_bDctNoteBufWp[source] = static_cast<u8>(held + 1);
}

void chd_VDctOffSet(u8 note, u8 source) {
  if (source >= kChdSourceCount || note >= kChdNoteCount) return;
  const int slot = heldSlot(note, source);
  if (slot < 0) return;
  // Recorded first, because chd_VDctOffJob overwrites the slot when it closes the gap.
  if (source == 0) recordRelease(slot);
  chd_VDctOffJob(note, source);
}

// Removes a key without a release record; chd_VDctOffSet is the variant that writes one. Moving
// the lower keys up keeps the set sorted and free of gaps.
void chd_VDctOffJob(u8 note, u8 source) {
  ChdState& s = chdState;
  if (source >= kChdSourceCount) return;
  const int slot = heldSlot(note, source);
  if (slot < 0) return;
  const int base = source * kChdSlotCount;
  for (int i = slot; i + 1 < kChdSlotCount; ++i) copyKeySlot(base + i, base + i + 1);
  clearKeySlot(base + kChdSlotCount - 1);
  // A slot was found, so the count is at least 1 and cannot wrap below zero.
  s.chd_bDctNoteBufWp[source] = static_cast<u8>(heldCount(source) - 1);
}

void chd_VDctOffDel(u8 note, u8 source) {
  ChdState& s = chdState;
  if (source != 0) return;
  u8 slot = 0;
  while (slot < kChdOffSlotCount && s.chd_bDctOffNote[slot] != note) ++slot;
  if (slot == kChdOffSlotCount) return;
  constexpr u8 last = kChdOffSlotCount - 1;
  // Closing the gap keeps the used records at the front, in the order they were made.
  for (u8 i = slot; i < last; ++i) {
    s.chd_bDctOffNote[i] = s.chd_bDctOffNote[i + 1];
    s.chd_bDctOffCh[i] = s.chd_bDctOffCh[i + 1];
    s.chd_bDctOffStat[i] = s.chd_bDctOffStat[i + 1];
    s.chd_bDctOffOctave[i] = s.chd_bDctOffOctave[i + 1];
    s.chd_bDctOffTrans[i] = s.chd_bDctOffTrans[i + 1];
  }
  s.chd_bDctOffNote[last] = kChdNoNote;
  s.chd_bDctOffCh[last] = 0;
  s.chd_bDctOffStat[last] = 0;
  s.chd_bDctOffOctave[last] = 0;
  s.chd_bDctOffTrans[last] = 0;
}

// Answers from the held set and not from the release list, so it must be asked before
// chd_VDctOffSet removes the key.
u8 chd_BDctOffKeyCheck(u8 note, u8 source) {
  if (source >= kChdSourceCount) return 0;
  return heldSlot(note, source) >= 0 ? 1 : 0;
}

// Like the two getters below, gives 0 both for a key that is not held and for a stored 0;
// chd_BDctOffKeyCheck tells these apart.
u8 chd_BDctOffChGet(u8 note, u8 source) {
  if (source >= kChdSourceCount) return 0;
  const int slot = heldSlot(note, source);
  return slot < 0 ? 0 : chdState.chd_bDctChBuf[source * kChdSlotCount + slot];
}

s8 chd_BDctOffTransGet(u8 note, u8 source) {
  if (source >= kChdSourceCount) return 0;
  const int slot = heldSlot(note, source);
  return slot < 0 ? 0 : chdState.chd_bDctTransBuf[source * kChdSlotCount + slot];
}

s8 chd_BDctOffOctGet(u8 note, u8 source) {
  if (source >= kChdSourceCount) return 0;
  const int slot = heldSlot(note, source);
  return slot < 0 ? 0 : chdState.chd_bDctOctaveBuf[source * kChdSlotCount + slot];
}

void chd_VSetDctInfo(u8 source) {
  ChdState& s = chdState;
  if (source >= kChdSourceCount) return;
  s.chd_bDctFrom = source;
  s.chd_bDctTranspose = s.chd_bTransposeBuf[source];
  s.chd_bBassDctTranspose = s.chd_bTransposeBuf[source];
  if (s.chd_bDctMd == kModeFull) {
    s.chd_hFullNoteBuf = s.chd_hFullDctNoteBuf[source];
  } else {
    const auto base = source * kChdSlotCount;
    const auto copy = [base](const auto& from, auto& to) {
      // The whole block is copied, empty slots too, so no key of an earlier detection lingers in
      // the work copy.
      std::copy_n(from.begin() + base, kChdSlotCount, to.begin());
    };
    copy(s.chd_bDctNoteBuf, s.chd_bDctOnNote);
    copy(s.chd_bDctChBuf, s.chd_bDctOnCh);
    copy(s.chd_bDctVeloBuf, s.chd_bDctOnVelo);
    copy(s.chd_bDctOctaveBuf, s.chd_bDctOnOctave);
    copy(s.chd_bDctTransBuf, s.chd_bDctOnTrans);
  }
  s.chd_bInhaFlag = 0;
  s.chd_bDctErrFlag = 0;
}

// Builds a three-key chord from root and kind alone, whatever keys were pressed. An invalid root
// or kind leaves the previous chord in place.
void chd_VSFChk(u8 root, u8 kind) {
  static constexpr std::array<u8, 4> kTypes = {kChdMaj, kChdMin, kChd7, kChdMin7};
  static constexpr std::array<const std::array<u8, 3>*, 4> kVoicings = {&CHD_T_SFMJ, &CHD_T_SFMN,
                                                                        &CHD_T_SF7TH, &CHD_T_SFMN7};
  constexpr u8 kVoicingTop = 68;
  ChdState& s = chdState;
  if (root >= 12 || kind >= kTypes.size()) return;
  for (u8 i = 0; i < 3; ++i) {
    const u8 note = static_cast<u8>(root + (*kVoicings[kind])[i]);
    // Keys above 68 drop an octave, so 71 becomes 59.
    s.chd_bChdKey[i] = note > kVoicingTop ? static_cast<u8>(note - 12) : note;
  }
  s.chd_bRootChdWk = root;
  s.chd_bTypeChdWk = kTypes[kind];
  s.chd_bTypeBasWk = kTypes[kind];
  // A held bass keeps its root. With the bass held on 0 and a new chord root of 7, the bass stays
  // 0 and its type becomes kChd1p8; when the two agree, it takes the chord's type.
  if (chd_BChkBassHold() == 0) {
    s.chd_bRootBasWk = root;
  } else if (s.chd_bRootBasWk != root) {
    s.chd_bTypeBasWk = kChd1p8;
  }
  s.chd_bChdLow = 3;
  s.chd_bChdLowWk = 3;
}

void chd_VSFDct() {
  if (workCount() == 0) return;
  chd_VSFChk(pitchOf(chdState.chd_bDctOnNote[0]), singleFingerKind());
}

// Tells a single-finger shape from a fingered chord by how close the keys lie to the highest one.
u8 chd_BMFCheck() {
  const ChdState& s = chdState;
  const u8 count = workCount();
  if (count == 0 || count > 3) return kShapeFingered;
  if (count == 1) return kShapeSingle;
  const int top = s.chd_bDctOnNote[0];
  const int second = s.chd_bDctOnNote[1];
  // On C# and F# the shape reaches a minor third down instead of a whole tone.
  const u8 topPitch = pitchOf(s.chd_bDctOnNote[0]);
  // C (60) reaches its nearest lower black key A# (58) in two semitones, but C# (61) needs three
  // to get to 58. So 60 with 58 is a single-finger shape, while 61 with 59 is fingered.
  const int reach = topPitch == 1 || topPitch == 6 ? 3 : 2;
  if (count == 2) {
    return second == top - 1 || second == top - reach ? kShapeSingle : kShapeFingered;
  }
  const int third = s.chd_bDctOnNote[2];
  const bool thirdFits = third == top - 2 || (reach == 3 && third == top - 3);
  return second == top - 1 && thirdFits ? kShapeSingle : kShapeFingered;
}

void chd_VMFDct() {
  ChdState& s = chdState;
  if (workCount() == 0) return;
  if (chd_BMFCheck() == kShapeSingle) {
    s.chd_bMultiDct = kShapeSingle;
    s.chd_bChdLowWk = 0;
    chd_VMFSingleDct();
  } else {
    s.chd_bMultiDct = kShapeFingered;
    chd_VMFFingerdDct();
  }
  if (s.chd_bDctFrom == 0) s.chd_bMultiDctOld = s.chd_bMultiDct;
}

void chd_VChdKeySet(const u8* notesHighFirst, u8 count) {
  ChdState& s = chdState;
  s.chd_bChdKey.fill(0);
  // With 72 67 64 60 55 52 48 held, the first five and 48 are taken and 52 is left out.
  const u8 taken = std::min<u8>(count, kChdCollectMax - 1);
  for (u8 i = 0; i < taken; ++i) s.chd_bChdKey[i] = notesHighFirst[i];
  // Past five keys only the lowest joins: it carries the bass.
  if (count >= kChdCollectMax) s.chd_bChdKey[kChdCollectMax - 1] = notesHighFirst[count - 1];
  const u8 collected = std::min<u8>(count, kChdCollectMax);
  s.chd_bChdLow = collected;
  s.chd_bChdLowWk = collected;
  // The set is built from the collected keys, so the pitch class of a key left out counts only if
  // another collected key shares it.
  u16 set = 0;
  for (u8 i = 0; i < collected; ++i) set |= CHD_T_IBITT[pitchOf(s.chd_bChdKey[i])];
  s.chd_wChdBitWk = set;
}

u8 chd_BDctCategory() {
  const ChdState& s = chdState;
  const u8 entry = CHD_T_DCTROOT[s.chd_wChdBitWk & 0xFFF];
  // The high four bits of a table entry carry the category, so an entry in the range 0x30 to 0x3F
  // gives 3.
  return entry == kChdUnknown ? s.chd_bChdLow : static_cast<u8>(entry >> 4);
}

void chd_VFCKeyGet() {
  chd_VChdKeySet(chdState.chd_bDctOnNote.data(), workCount());
}

void chd_VFCDct() {
  fingered(false);
}

void chd_VFCDctForLeft() {
  fingered(true);
}

u8 chd_BReDetectCheck(u8 source) {
  const ChdState& s = chdState;
  if (source >= kChdSourceCount) return 0;
  const u8 mode = s.chd_bDctMd;
  if (mode == kModeSingle || mode == kModeFull || mode == kModeStopped) return 0;
  unsigned set = 0;
  for (u8 i = 0; i < heldCount(source); ++i) {
    set |= CHD_T_IBITT[pitchOf(s.chd_bDctNoteBuf[source * kChdSlotCount + i])];
  }
  // Three different pitch classes are needed: 60 64 67 passes, 60 64 72 has only two and is
  // refused.
  return std::popcount(set) >= 3 ? kOn : 0;
}

// Judges the keys already held, without a new key event. A refusal raises the error flag but
// leaves the last chord bytes as they were.
void chd_VReDetect(u8 source) {
  ChdState& s = chdState;
  if (source >= kChdSourceCount) return;
  s.chd_bReDetectFlag = kOn;
  chd_VSetDctInfo(source);
  // The check refuses the modes whose dispatch would differ from a key press.
  if (chd_BReDetectCheck(source) == 0) {
    s.chd_bDctErrFlag = kChdError;
  } else {
    dispatchByMode();
  }
  s.chd_bReDetectFlag = 0;
}

}  // namespace fw
