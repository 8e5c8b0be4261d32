// Chord tones of the 59 chord types and the relations built on them.

#include <array>

#include "core/model/infoCommonDecorator.h"
#include "core/model/noteConvSel.h"

namespace {

constexpr int kIntervals = 12;

// Per chord type, per interval above the root: 1 chord tone, 2 tension, 3 neither.
constexpr std::array<std::array<u8, kIntervals>, kChordTypeCount> kToneTable = {{
    {1, 3, 2, 3, 1, 3, 3, 1, 3, 2, 3, 3},  // 0 Maj
    {1, 3, 2, 3, 1, 3, 3, 1, 3, 1, 3, 2},  // 1 Maj6
    {1, 3, 2, 3, 1, 3, 3, 1, 3, 2, 3, 1},  // 2 Maj7
    {1, 3, 2, 3, 1, 3, 1, 1, 3, 2, 3, 1},  // 3 Maj7#11
    {1, 3, 1, 3, 1, 3, 3, 1, 3, 2, 3, 3},  // 4 MajAdd9
    {1, 3, 1, 3, 1, 3, 3, 1, 3, 2, 3, 1},  // 5 Maj9
    {1, 3, 1, 3, 1, 3, 3, 1, 3, 1, 3, 2},  // 6 6_9
    {1, 3, 2, 3, 1, 3, 2, 3, 1, 3, 2, 3},  // 7 aug
    {1, 3, 2, 1, 3, 2, 3, 1, 3, 3, 3, 3},  // 8 min
    {1, 3, 2, 1, 3, 2, 3, 1, 3, 1, 3, 3},  // 9 min6
    {1, 3, 3, 1, 3, 2, 3, 1, 3, 3, 1, 3},  // 10 min7
    {1, 2, 3, 1, 3, 2, 1, 3, 3, 3, 1, 3},  // 11 min7b5
    {1, 3, 1, 1, 3, 2, 3, 1, 3, 3, 3, 3},  // 12 minAdd9
    {1, 3, 1, 1, 3, 2, 3, 1, 3, 3, 1, 3},  // 13 min9
    {1, 3, 2, 1, 3, 1, 3, 1, 3, 3, 1, 3},  // 14 min11
    {1, 3, 2, 1, 3, 2, 3, 1, 3, 3, 3, 1},  // 15 minMaj7
    {1, 3, 1, 1, 3, 2, 3, 1, 3, 3, 3, 1},  // 16 minMaj9
    {1, 3, 3, 1, 3, 2, 1, 3, 3, 3, 3, 3},  // 17 dim
    {1, 3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2},  // 18 dim7
    {1, 3, 3, 3, 1, 3, 3, 1, 3, 3, 1, 3},  // 19 7
    {1, 3, 3, 3, 3, 1, 3, 1, 3, 3, 1, 3},  // 20 7sus4
    {1, 3, 2, 3, 1, 3, 1, 3, 3, 3, 1, 3},  // 21 7b5
    {1, 3, 1, 3, 1, 3, 3, 1, 3, 3, 1, 3},  // 22 7_9
    {1, 3, 2, 3, 1, 3, 1, 1, 3, 3, 1, 3},  // 23 7#11
    {1, 3, 2, 3, 1, 3, 3, 1, 3, 1, 1, 3},  // 24 7_13
    {1, 1, 3, 3, 1, 3, 3, 1, 3, 3, 1, 3},  // 25 7b9
    {1, 2, 3, 3, 1, 2, 3, 1, 1, 3, 1, 3},  // 26 7b13
    {1, 3, 3, 1, 1, 3, 2, 1, 3, 3, 1, 3},  // 27 7#9
    {1, 3, 2, 3, 1, 2, 3, 3, 1, 2, 3, 1},  // 28 Maj7aug
    {1, 3, 2, 3, 1, 3, 2, 3, 1, 3, 1, 3},  // 29 7.Aug
    {1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3},  // 30 1+8
    {1, 3, 3, 3, 3, 3, 3, 1, 3, 3, 3, 3},  // 31 1+5
    {1, 3, 2, 3, 3, 1, 3, 1, 3, 3, 3, 3},  // 32 sus4
    {1, 3, 1, 3, 2, 3, 3, 1, 3, 2, 3, 3},  // 33 1+2+5
    {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3},  // 34 cc (no chord)
    {1, 3, 2, 3, 1, 3, 1, 2, 3, 2, 3, 1},  // 35 Maj7b5
    {1, 3, 2, 3, 1, 3, 1, 3, 3, 3, 3, 3},  // 36 Majb5
    {1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3, 1},  // 37 minMaj7b5
    {1, 1, 3, 1, 3, 3, 3, 3, 3, 3, 3, 3},  // 38 INHA2
    {1, 1, 3, 3, 3, 3, 1, 3, 3, 3, 3, 3},  // 39 INHA4
    {1, 1, 3, 3, 3, 3, 3, 1, 3, 3, 3, 3},  // 40 INHA5
    {1, 1, 3, 3, 3, 3, 3, 3, 3, 3, 1, 3},  // 41 INHA6
    {1, 3, 1, 3, 1, 3, 3, 3, 3, 3, 3, 3},  // 42 INHA7
    {1, 3, 3, 1, 3, 3, 3, 3, 3, 3, 3, 3},  // 43 1+b3
    {1, 3, 3, 3, 1, 3, 3, 3, 3, 3, 3, 3},  // 44 1+3
    {1, 3, 3, 3, 3, 1, 3, 3, 3, 3, 3, 3},  // 45 1+4
    {1, 3, 3, 3, 3, 3, 1, 3, 3, 3, 3, 3},  // 46 1+b5
    {1, 3, 3, 3, 3, 3, 3, 3, 1, 3, 3, 3},  // 47 1+b6
    {1, 3, 3, 3, 3, 3, 3, 3, 3, 1, 3, 3},  // 48 1+6
    {1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1, 3},  // 49 1+b7
    {1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1},  // 50 1+7
    {1, 3, 1, 3, 3, 3, 3, 1, 3, 3, 3, 3},  // 51 1+2+5
    {1, 3, 3, 1, 3, 3, 3, 3, 3, 3, 1, 3},  // 52 1+b3+b7
    {1, 3, 3, 1, 3, 3, 3, 3, 3, 3, 3, 1},  // 53 1+b3+7
    {1, 3, 3, 3, 1, 3, 3, 3, 3, 3, 1, 3},  // 54 1+3+b7
    {1, 3, 3, 3, 1, 3, 3, 3, 3, 3, 3, 1},  // 55 1+3+7
    {1, 3, 3, 3, 3, 3, 1, 3, 3, 3, 1, 3},  // 56 1+b5+b7
    {1, 3, 3, 3, 3, 3, 3, 1, 3, 3, 1, 3},  // 57 1+5+b7
    {1, 3, 3, 3, 3, 3, 3, 1, 3, 3, 3, 1},  // 58 1+5+7
}};

// Bit p set for each chord-tone pitch class p (C = 0) of the chord.
u16 chordToneMask(const tChord& chord) {
  // chord.type indexes the table unchecked below, so callers must reject types from
  // kChordTypeCount up beforehand.
  const u8 root = convRootFromPV(chord.root);
  u16 mask = 0;
  for (int pitch = 0; pitch < kIntervals; ++pitch) {
    // Adding 12 keeps the remainder from going negative when the pitch lies below the root. For
    // root 7 and pitch 2 the interval is (2 - 7 + 12) % 12 = 7, a chord tone in row 0, so bit 2 is
    // set.
    const int interval = (pitch - root + kIntervals) % kIntervals;
    if (kToneTable[chord.type][interval] == infoCommonDecorator::kChordTone) mask |= 1u << pitch;
  }
  return mask;
}

}  // namespace

// Out-of-range arguments get the same answer as an interval outside the chord, so callers need no
// check of their own.
u8 infoCommonDecorator::getChordTbl(u8 type, u8 interval) {
  if (type >= kChordTypeCount || interval >= kIntervals) return kNoChordTone;
  return kToneTable[type][interval];
}

// Bit 0 of flags says that all tones of a occur in b, bit 1 the reverse, and 3 means equal tone
// sets. On a shared root, type 0 against type 2 gives 1, since type 2 only adds interval 11.
// Tensions do not count. Type 34 has no chord tones, so it is contained in any valid chord. An
// invalid type leaves flags at 0.
void infoCommonDecorator::checkSuperSub(tChord a, tChord b, u8& flags) {
  flags = 0;
  if (a.type >= kChordTypeCount || b.type >= kChordTypeCount) return;
  const u16 tonesA = chordToneMask(a);
  const u16 tonesB = chordToneMask(b);
  if ((tonesA & ~tonesB) == 0) flags |= 1;
  if ((tonesB & ~tonesA) == 0) flags |= 2;
}

// scale is indexed by the interval above the tonic, and an entry other than 1 excludes that note.
// With key 7, pitch 5 is looked up at (5 - 7 + 12) % 12 = 10. A chord without chord tones, type
// 34, fits any scale.
bool infoCommonDecorator::isSubOfScale(const std::array<u8, 12>& scale, u8 key,
                                       const tChord& chord) {
  if (chord.type >= kChordTypeCount) return false;
  const u16 tones = chordToneMask(chord);
  const int tonic = key % kIntervals;
  for (int pitch = 0; pitch < kIntervals; ++pitch) {
    if ((tones & (1u << pitch)) && scale[(pitch - tonic + kIntervals) % kIntervals] != 1) {
      return false;
    }
  }
  return true;
}

// Looks for a chord inside the window whose root code differs from that of the chord before it. A
// change of type or bass alone does not count, but a different spelling of the same pitch does, as
// the codes differ. The list must be in ascending time, because the first chord at or past the
// window's end stops the search.
bool infoCommonDecorator::isChdRootChang(const std::vector<tChord>& chords, u64 tick, u64 range) {
  // Both ends are clamped, as unsigned arithmetic would wrap: tick 100 with range 480 starts at 0.
  // The start is inclusive and the end exclusive, so tick 960 with range 120 covers 840 to 1079.
  const u64 windowStart = tick > range ? tick - range : 0;
  const u64 windowEnd = tick > UINT64_MAX - range ? UINT64_MAX : tick + range;
  // A chord at the head of the list has no predecessor and is compared with C.
  u8 previousRoot = kChordRootC;
  for (const tChord& chord : chords) {
    if (chord.time >= windowEnd) return false;
    if (chord.time >= windowStart && chord.root != previousRoot) return true;
    // Chords before the window update this too, so the first chord inside it is compared with the
    // one sounding before.
    previousRoot = chord.root;
  }
  return false;
}
