/*
 * Turns the collected keys and their pitch-class set into a chord root, chord type and bass,
 * written to the work fields of chdState. One and two pitch classes follow fixed rules, the latter
 * coloured by the previous chord; larger sets go through a table lookup, then a reinterpretation
 * by the lowest key, then bass assignment. The bass steps compare against the chord root or copy
 * its type, so root and type have to be final before them. Sets of four or more that the table
 * doesn't know fall back to their three highest keys.
 */
#include "engine/chd/internal/chdIdentify.h"

#include <array>
#include <bit>
#include <initializer_list>

#include "engine/chd/internal/chdState.h"
#include "engine/chd/internal/chdTables.h"

namespace fw {

namespace {

constexpr u16 kPitchSetMask = 0xFFF;

// Pitch class of collected key `count` - 1 (0 when there is none).
u8 pitchOfSlotBelow(u8 count) {
  // Keys are stored highest first, so slot count - 1 is the lowest of the first `count` keys. A
  // count of 0 would wrap the index, hence the early 0, which can't be told apart from pitch class
  // C.
  if (count == 0 || count > kChdCollectMax) return 0;
  return pitchOf(chdState.chd_bChdKey[count - 1]);
}

// L: the lowest key taken into the chord.
u8 lowPitch() {
  return pitchOfSlotBelow(chdState.chd_bChdLowWk);
}

// The lowest collected key, which also stays the bass after the three-key fallback.
u8 bassPitch() {
  return pitchOfSlotBelow(chdState.chd_bChdLow);
}

u8 addPitch(u8 pitch, u8 steps) {
  return static_cast<u8>((pitch + steps) % 12);
}

bool bassHeld() {
  return chd_BChkBassHold() != 0;
}

bool modeIn(u16 modeSet) {
  const u8 mode = chdState.chd_bDctMd;
  return mode < 16 && (modeSet >> mode & 1) != 0;
}

// ---------------------------------------------------------------------------
// Two-key rules. "Same root" lets the previous chord colour the type.

bool prevRootIs(u8 root) {
  return chdState.chd_bRootChdOld1 == root;
}

bool prevTypeIn(std::initializer_list<u8> types) {
  for (const u8 t : types) {
    if (chdState.chd_bTypeChdOld1 == t) return true;
  }
  return false;
}

bool sameRoot(u8 root) {
  // The range test also protects prevTableType, which subtracts kChdPrevFirst and indexes without
  // a check of its own.
  const u8 prev = chdState.chd_bTypeChdOld1;
  return prevRootIs(root) && prev >= kChdPrevFirst && prev <= kChdPrevLast;
}

u8 prevTableType(ChdPrevColumn column) {
  return chd_btPrevChdType[chdState.chd_bTypeChdOld1 - kChdPrevFirst][column];
}

// Root L + steps with the default type or, on the previous chord's root, its table type.
u8 typeByPrevious(u8 root, ChdPrevColumn column, u8 fallback) {
  return sameRoot(root) ? prevTableType(column) : fallback;
}

// A chord whose root is the upper key: it stands over L.
void setOverLow(u8 steps, ChdPrevColumn column, u8 fallback) {
  ChdState& s = chdState;
  // On entry the root is still L. With B and C held, L = 11 and steps = 1 give (11 + 1) % 12 = 0,
  // so the chord is on C with B kept as its bass.
  s.chd_bRootChdWk = addPitch(s.chd_bRootChdWk, steps);
  s.chd_bTypeChdWk = typeByPrevious(s.chd_bRootChdWk, column, fallback);
  chd_VBasCpySub3();
}

// A chord on L itself.
void setOnLow(u8 type) {
  chdState.chd_bTypeChdWk = type;
  chd_VBasCpySub1();
}

// Indexed by the interval in semitones above L. Slot 0 is null because two different pitch classes
// are never 0 apart, so the caller must keep the index within 1 to 11.
const std::array<void (*)(), 12> kTwoKeyRules = {
    nullptr,      chd_VChk2003, chd_VChk2005, chd_VChk2009, chd_VChk2011, chd_VChk2021,
    chd_VChk2041, chd_VChk2081, chd_VChk2101, chd_VChk2201, chd_VChk2401, chd_VChk2801,
};

// ---------------------------------------------------------------------------
// Reinterpretations: which chord a set is read as, given where R lies above L.

enum class RootFrom : u8 { kLow, kTable };
constexpr u8 kAlways = 255;

struct Reading {
  u8 found;
  // Computed modulo 12, so it compares pitch classes and ignores octaves.
  u8 rootAboveLow;  // R - L, or kAlways
  u8 type;
  RootFrom from;
  // Semitones added to L for kLow, or to the root the table gave for kTable.
  u8 steps;
  bool sus4ModesOnly = false;
};

// The first matching row wins. Example: Gsus4 (G C D) with C lowest has R - L = 7, so it is read
// as 1+2+5 on C. An augmented chord divides the octave evenly, so whichever key is lowest becomes
// the root.
constexpr std::array<Reading, 7> kThreeKeyReadings = {{
    {kChdM6, 3, kChdMin7, RootFrom::kLow, 0},
    {kChdM6, 5, kChdMin7, RootFrom::kLow, 2},
    {kChdAug, kAlways, kChdAug, RootFrom::kLow, 0},
    {kChdSus4, 5, kChdM6n9, RootFrom::kLow, 8, true},
    {kChdSus4, 7, kChd1p2p5, RootFrom::kLow, 0},
    {kChdMb5, 6, kChd7n9, RootFrom::kLow, 8},
    {kChdInha5, kAlways, kChd7n13, RootFrom::kTable, 3},
}};

// C E G A is found as M6 on C. With A lowest R - L is 3 and the root is L + 0 = A; with G lowest
// it is 5 and the root is L + 2 = A; with E lowest it is 8 and L + 5 = A. With C lowest no row
// matches and it stays M6.
constexpr std::array<Reading, 10> kFourKeyReadings = {{
    {kChdM6, 3, kChdMin7, RootFrom::kLow, 0},
    {kChdM6, 5, kChdMin7, RootFrom::kLow, 2},
    {kChdM6, 8, kChdMin7, RootFrom::kLow, 5},
    {kChdM6n9, 10, kChdMin7n11, RootFrom::kLow, 7},
    {kChdM6n9, 8, kChdMin7n11, RootFrom::kLow, 5},
    {kChdM6n9, 3, kChdMin7n11, RootFrom::kLow, 0},
    {kChdMin7b5, 9, kChdMin6, RootFrom::kLow, 0},
    {kChdDim7, kAlways, kChdDim7, RootFrom::kLow, 0},
    {kChd7b5, 6, kChd7b5, RootFrom::kLow, 0},
    {kChd7b5, 8, kChd7b5, RootFrom::kLow, 2},
}};

// Unlike the four-key table, this one also rereads M6n9 when L is the fifth of R: with C as R and
// G lowest, the root becomes G + 2 = A.
constexpr std::array<Reading, 4> kFiveKeyReadings = {{
    {kChdM6n9, 10, kChdMin7n11, RootFrom::kLow, 7},
    {kChdM6n9, 8, kChdMin7n11, RootFrom::kLow, 5},
    {kChdM6n9, 5, kChdMin7n11, RootFrom::kLow, 2},
    {kChdM6n9, 3, kChdMin7n11, RootFrom::kLow, 0},
}};

template <std::size_t N>
void reinterpret(const std::array<Reading, N>& readings) {
  ChdState& s = chdState;
  const u8 low = lowPitch();
  // Adding 12 first keeps the difference from going negative when the root's pitch class is below
  // L.
  const u8 rootAboveLow = static_cast<u8>((s.chd_bRootChdWk + 12 - low) % 12);
  for (const Reading& r : readings) {
    if (r.found != s.chd_bTypeChdWk) continue;
    if (r.rootAboveLow != kAlways && r.rootAboveLow != rootAboveLow) continue;
    if (r.sus4ModesOnly && !modeIn(kChdSus4Modes)) continue;
    // The root has to be moved to L before the steps are added; kTable rows skip this and count
    // from the looked-up root.
    if (r.from == RootFrom::kLow) chd_VChdCpySub3();
    chd_VRootInc(r.steps);
    s.chd_bTypeChdWk = r.type;
    return;
  }
}

void assignBass(u8 pitchCount) {
  if (modeIn(kChdOnBassModes)) {
    chd_VBasCpySub4();
  } else {
    chd_VFC1BasCpySub(pitchCount);
  }
}

// A set no pattern knows: read its three highest keys over the lowest one, except
// where a caller wants a clean refusal.
void identifyUnknown() {
  ChdState& s = chdState;
  const bool fullSixKeys = s.chd_bChdLow == kChdCollectMax && s.chd_bDctMd == 7;
  // In these two cases the result is an error flag only: no keys are dropped and no bass is
  // assigned.
  if (s.chd_bReDetectFlag != 0 || fullSixKeys) {
    s.chd_bDctErrFlag = kChdError;
    return;
  }
  // Only chd_bChdLowWk shrinks to 3; chd_bChdLow keeps the full count, so the bass can still come
  // from the real lowest key. The fallback can't loop, because chd_VFC3Get replaces an unknown
  // type with a major chord on C.
  chd_VDctErase(3);
  chd_VFC3Dct();
}

void identifyLookedUp(u8 pitchCount) {
  if (chdState.chd_bTypeChdWk == kChdUnknown) {
    identifyUnknown();
  } else {
    assignBass(pitchCount);
  }
}

}  // namespace

u8 chd_BChkBassHold() {
  return chdState.chd_bBassHold != 0 || chdState.chd_bMidiBassOnOff != 0 ? kOn : 0;
}

void chd_VDctClr() {
  ChdState& s = chdState;
  s.chd_bRootChdWk = 0;
  // A held bass survives clearing, which is why the bass root is conditional here and in the
  // assignment variants below.
  if (!bassHeld()) s.chd_bRootBasWk = 0;
  s.chd_bTypeBasWk = kChd1p8;
}

void chd_VDctErase(u8 count) {
  ChdState& s = chdState;
  if (count > kChdCollectMax) return;
  // Keeps the `count` highest keys and rebuilds the set from them, so L and the set stay in step.
  // A count above the limit changes nothing.
  s.chd_bChdLowWk = count;
  u16 set = 0;
  for (u8 i = 0; i < count; ++i) set |= CHD_T_IBITT[pitchOf(s.chd_bChdKey[i])];
  s.chd_wChdBitWk = set;
}

void chd_VRootInc(u8 steps) {
  chdState.chd_bRootChdWk = addPitch(chdState.chd_bRootChdWk % 12, steps % 12);
}

void chd_VDctBitRotation() {
  ChdState& s = chdState;
  // Root and set move together: each turn lowers the pitches by one and raises the root by one, so
  // root plus bit position still names the same pitch class.
  chd_VRootInc(1);
  const u16 set = s.chd_wChdBitWk & kPitchSetMask;
  s.chd_wChdBitWk = static_cast<u16>(set >> 1 | (set & 1) << 11);
}

void chd_VChdCpySub3() {
  chdState.chd_bRootChdWk = lowPitch();
}

void chd_VBasCpySub1() {
  ChdState& s = chdState;
  if (!bassHeld()) s.chd_bRootBasWk = s.chd_bRootChdWk;
  // A held bass can differ from the root; it then gets the plain 1+8 type instead of the chord's
  // type.
  s.chd_bTypeBasWk = s.chd_bRootBasWk == s.chd_bRootChdWk ? s.chd_bTypeChdWk : kChd1p8;
}

void chd_VBasCpySub2() {
  ChdState& s = chdState;
  s.chd_bTypeBasWk = kChd1p8;
  if (!bassHeld()) s.chd_bRootBasWk = s.chd_bRootChdWk;
}

void chd_VBasCpySub3() {
  ChdState& s = chdState;
  if (!bassHeld()) s.chd_bRootBasWk = bassPitch();
  // The type is 1+8 even if the lowest key happens to equal the root, unlike chd_VBasCpySub4,
  // which then copies the chord type.
  s.chd_bTypeBasWk = kChd1p8;
}

void chd_VBasCpySub4() {
  ChdState& s = chdState;
  if (!bassHeld()) s.chd_bRootBasWk = bassPitch();
  s.chd_bTypeBasWk = s.chd_bRootBasWk == s.chd_bRootChdWk ? s.chd_bTypeChdWk : kChd1p8;
}

void chd_VFC1BasCpySub(u8 pitchCount) {
  ChdState& s = chdState;
  // The flag comes from chd_VTypeChg3 and is used up here; it forces the lowest key into the bass
  // whatever the key count.
  if (s.chd_bInhaFlag == 1) {
    s.chd_bInhaFlag = 0;
    chd_VBasCpySub3();
  } else if (s.chd_bChdLow <= pitchCount) {
    chd_VBasCpySub1();
  } else {
    chd_VBasCpySub3();
  }
}

void chd_VFC1Chk() {
  ChdState& s = chdState;
  // Needs at least one collected key, since slot 0 is read without a count check.
  s.chd_bRootChdWk = pitchOf(s.chd_bChdKey[0]);
  s.chd_bTypeChdWk = kChd1p8;
  chd_VBasCpySub2();
}

void chd_VFC2Chk() {
  ChdState& s = chdState;
  // Any other number of pitch classes leaves the previous result untouched.
  if (std::popcount(static_cast<unsigned>(s.chd_wChdBitWk & kPitchSetMask)) != 2) return;
  chd_VDctClr();
  // Turning the set down to L leaves the root on L and the other key d steps up.
  const u8 low = lowPitch();
  for (u8 i = 0; i < low; ++i) chd_VDctBitRotation();
  // Bit 0 is now L, so it is masked off to find the other key. For E below C, four turns move C
  // from bit 0 to bit 8, which selects chd_VChk2101 and its root E + 8 = C.
  const int interval = std::countr_zero(static_cast<unsigned>(s.chd_wChdBitWk & ~1u));
  if (interval < 1 || interval > 11) return;
  kTwoKeyRules[interval]();
}

void chd_VChk2003() {
  setOverLow(1, kPrevInt1And11, kChdM7);
}

void chd_VChk2005() {
  setOverLow(2, kPrevInt2, kChdMaj);
}

void chd_VChk2009() {
  // Naming the types explicitly makes the range check in sameRoot unnecessary.
  const bool dim = prevRootIs(chdState.chd_bRootChdWk) &&
                   prevTypeIn({kChdMin7b5, kChdDim, kChdDim7, kChdM7b5, kChdMb5, kChdMinM7b5});
  setOnLow(dim ? kChdDim : kChdMin);
}

void chd_VChk2011() {
  u8 type = kChdMaj;
  if (prevRootIs(chdState.chd_bRootChdWk)) {
    if (prevTypeIn({kChdMin7b5, kChdDim, kChdDim7, kChdM7b5, kChdMb5, kChdMinM7b5})) {
      type = kChdMb5;
    } else if (prevTypeIn({kChdAug, kChdM7aug, kChd7aug})) {
      type = kChdAug;
    }
  }
  setOnLow(type);
}

void chd_VChk2021() {
  setOverLow(5, kPrevInt5, kChdMaj);
}

void chd_VChk2041() {
  setOnLow(typeByPrevious(chdState.chd_bRootChdWk, kPrevInt6, kChdMb5));
}

void chd_VChk2081() {
  setOnLow(kChd1p5);
}

void chd_VChk2101() {
  ChdState& s = chdState;
  s.chd_bRootChdWk = addPitch(s.chd_bRootChdWk, 8);
  s.chd_bTypeChdWk = kChdMaj;
  chd_VBasCpySub3();
}

void chd_VChk2201() {
  ChdState& s = chdState;
  // L is the minor third of the upper key: C below A gives 0 + 9 = 9, A minor over C.
  s.chd_bRootChdWk = addPitch(s.chd_bRootChdWk, 9);
  const bool dim =
      prevRootIs(s.chd_bRootChdWk) && prevTypeIn({kChdMin7b5, kChdDim, kChdDim7, kChdMinM7b5});
  s.chd_bTypeChdWk = dim ? kChdDim : kChdMin;
  chd_VBasCpySub3();
}

void chd_VChk2401() {
  const u8 low = chdState.chd_bRootChdWk;
  u8 type = kChd7;
  // C and Bb belong to both Eb min6 and C min7b5, so a previous Eb min6 is carried on as C min7b5.
  // Likewise Gb 7b5 and C 7b5 share their notes, which explains the test at 6 steps.
  if (prevRootIs(addPitch(low, 3))) {
    type = prevTypeIn({kChdMin6}) ? kChdMin7b5 : kChd7;
  } else if (prevRootIs(addPitch(low, 6))) {
    type = prevTypeIn({kChd7b5}) ? kChd7b5 : kChd7;
  } else {
    type = typeByPrevious(low, kPrevInt10, kChd7);
  }
  setOnLow(type);
}

void chd_VChk2801() {
  setOnLow(typeByPrevious(chdState.chd_bRootChdWk, kPrevInt1And11, kChdM7));
}

void chd_VFCGetSub() {
  ChdState& s = chdState;
  chd_VDctClr();
  // The mask limits the index to 0 to 4095, one entry for each possible set of twelve pitch
  // classes.
  const u16 set = s.chd_wChdBitWk & kPitchSetMask;
  s.chd_bRootChdWk = CHD_T_DCTROOT[set] & 0x0F;
  s.chd_bTypeChdWk = CHD_T_DCTTYPE[set];
}

void chd_VFC3Get() {
  chd_VFCGetSub();
  if (chdState.chd_bTypeChdWk == kChdUnknown) {
    chdState.chd_bRootChdWk = 0;
    chdState.chd_bTypeChdWk = kChdMaj;
  }
  chd_VTypeChg3();
}

void chd_VFC4Get() {
  chd_VFCGetSub();
  chd_VTypeChg4();
}

void chd_VFC5Get() {
  chd_VFCGetSub();
  chd_VTypeChg5();
}

void chd_VTypeChg3() {
  ChdState& s = chdState;
  const u8 type = s.chd_bTypeChdWk;
  const bool wantsRootInBass =
      type == kChdInha2 || type == kChdInha4 || type == kChdInha6 || type == kChdInha7;
  if (wantsRootInBass) {
    // These types keep the looked-up root; the flag only asks for the lowest key as bass when that
    // key is not the root.
    if (s.chd_bRootChdWk != lowPitch()) s.chd_bInhaFlag = 1;
    return;
  }
  reinterpret(kThreeKeyReadings);
}

void chd_VTypeChg4() {
  reinterpret(kFourKeyReadings);
}

void chd_VTypeChg5() {
  reinterpret(kFiveKeyReadings);
}

void chd_VFC3Dct() {
  chd_VFC3Get();
  assignBass(3);
}

void chd_VFC4Dct() {
  chd_VFC4Get();
  identifyLookedUp(4);
}

void chd_VFC5Dct() {
  chd_VFC5Get();
  identifyLookedUp(5);
}

void chd_VFC6Dct() {
  chd_VFC6Get();
  identifyLookedUp(6);
}

void chd_VFCDctByCategory(u8 category) {
  switch (category) {
    // Fewer than three pitch classes are ignored here; callers use chd_VFC1Chk and chd_VFC2Chk for
    // them.
    case 0:
    case 1:
    case 2:
      return;
    case 3:
      chd_VFC3Chk();
      return;
    case 4:
      chd_VFC4Chk();
      return;
    case 5:
      chd_VFC5Chk();
      return;
    default:
      chd_VFC6Chk();
      return;
  }
}

}  // namespace fw
