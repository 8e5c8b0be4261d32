/*
 * Names the chord formed by the notes in a DetectInfo by searching tables of 12-bit interval sets.
 * Each MFB matcher runs lookUp over its tables, and a hit overwrites result.chord; the three-voice
 * matchers also set result.code, which the two-voice ones leave alone. Some then ask checkConfict
 * whether notes outside ias.DetectTargetVoice contradict the chord just written, so that test has
 * to follow the lookup. A rejected match still leaves its chord in the record, so callers must go
 * by the return value.
 */
#include "engine/chordrec/internal/iasPatternMatching.h"

#include "engine/chordrec/internal/iasChordDetectInfo.h"
#include "engine/chordrec/internal/iasKeyInfo.h"
#include "engine/chordrec/internal/iasKeyUtil.h"
#include "engine/chordrec/internal/iasVoicingInfo.h"
#include "engine/chordrec/internal/iasWork.h"

namespace fw {

namespace {

// Rows whose chord is the key itself. They suit the rotation tables, where keys count from the
// root; in the exact tables keys count from the lowest note.
constexpr PatternEntry same(u16 pattern) {
  return {pattern, pattern, 0, 0};
}

}  // namespace

// Notes 1, 2, 8 or 9 semitones up are dropped and leave the bare root 0x001; the other intervals
// stay in the pattern.
const std::array<PatternEntry, 11> IAS_2VCE_TBL = {{
    {0x003, 0x001},
    {0x005, 0x001},
    {0x009, 0x009},
    {0x011, 0x011},
    {0x021, 0x021},
    {0x041, 0x041},
    {0x081, 0x081},
    {0x101, 0x001},
    {0x201, 0x001},
    {0x401, 0x401},
    {0x801, 0x801},
}};

// Here key | mask equals pattern: the mask is the missing note that another part must supply, so
// 0x009 with 0x080 elsewhere becomes 0x089. If 0x040 is there as well, the earlier row still wins.
const std::array<PatternEntry, 9> IAS_2VCE_BUG_TBL = {{
    {0x009, 0x089, 0x080},
    {0x009, 0x049, 0x040},
    {0x011, 0x091, 0x080},
    {0x041, 0x049, 0x008},
    {0x081, 0x091, 0x010},
    {0x081, 0x089, 0x008},
    {0x401, 0x409, 0x008},
    {0x401, 0x411, 0x010},
    {0x401, 0x481, 0x080},
}};

// Repeats IAS_2VCE_BUG_TBL without the row for 0x041, so a bare tritone finds no chord here.
const std::array<PatternEntry, 8> IAS_2VCE_BUG_INV1_TBL = {{
    {0x009, 0x089, 0x080},
    {0x009, 0x049, 0x040},
    {0x011, 0x091, 0x080},
    {0x081, 0x091, 0x010},
    {0x081, 0x089, 0x008},
    {0x401, 0x409, 0x008},
    {0x401, 0x411, 0x010},
    {0x401, 0x481, 0x080},
}};

// Matched in any rotation: the first-inversion notes 0x109 (0, 3, 8) match 0x091 with the root 8
// semitones above the lowest note.
const std::array<PatternEntry, 8> IAS_3VCE_TBL = {{
    same(0x091),
    same(0x089),
    same(0x491),
    same(0x891),
    same(0x489),
    same(0x889),
    same(0x449),
    same(0x4A1),
}};

const std::array<PatternEntry, 12> IAS_3VCE_TBL2 = {{
    same(0x409),
    same(0x411),
    same(0x481),
    same(0x881),
    same(0x811),
    same(0x809),
    same(0x049),
    same(0x511),
    same(0x911),
    same(0x849),
    same(0x051),
    same(0x851),
}};

// The lowest note decides the name here: 0x291 is 0x489 counted from its second note, so a caller
// that tries IAS_3VCE_TBL first gets another root for the same notes. Other rows drop extra notes,
// as 0x095 gives 0x091 without the 2.
const std::array<PatternEntry, 36> IAS_3VCE_BASS_DEPEND_TBL = {{
    {0x0A1, 0x0A1}, {0x291, 0x291}, {0x289, 0x289}, {0x249, 0x249}, {0x451, 0x451}, {0x511, 0x511},
    {0x513, 0x511}, {0x111, 0x111}, {0x095, 0x091}, {0x093, 0x091}, {0x895, 0x091}, {0x893, 0x091},
    {0x215, 0x091}, {0x295, 0x091}, {0x495, 0x491}, {0x4A5, 0x491}, {0x615, 0x491}, {0x611, 0x491},
    {0x4D1, 0x491}, {0x493, 0x491}, {0x415, 0x411}, {0x413, 0x411}, {0x681, 0x481}, {0x455, 0x411},
    {0x445, 0x401}, {0x405, 0x401}, {0x841, 0x041}, {0x515, 0x411}, {0x08D, 0x089}, {0x28D, 0x089},
    {0x48D, 0x489}, {0x42D, 0x489}, {0x429, 0x489}, {0x88D, 0x889}, {0x8C5, 0x081}, {0x285, 0x081},
}};

// Some keys have another answer in IAS_3VCE_BASS_DEPEND_TBL: 0x405 is 0x401 there and 0x001 here,
// so the two tables can't be merged.
const std::array<PatternEntry, 14> IAS_3VCE_BASS_DEPEND_TBL2 = {{
    {0x281, 0x081},
    {0x211, 0x011},
    {0x209, 0x009},
    {0x083, 0x081},
    {0x085, 0x081},
    {0x885, 0x081},
    {0x883, 0x081},
    {0x485, 0x481},
    {0x483, 0x481},
    {0x415, 0x411},
    {0x413, 0x411},
    {0x40D, 0x409},
    {0x405, 0x001},
    {0x0A5, 0x081},
}};

const std::array<PatternEntry, 2> IAS_3VCE_BASS_DEPEND_TBL3 = {{
    {0x421, 0x4A1},
    {0x0A1, 0x0A1},
}};

// 0x451 (0, 4, 6, 10) turned by 6 semitones is itself, so two roots fit; the rotation that
// IAS_IsSameWithInvertedKeyList returns settles which one is taken.
const std::array<PatternEntry, 1> IAS_3VCE_BASS_DEPEND_INVERSION_TBL = {{same(0x451)}};

// Only the first seven rows apply when the two lowest notes are a step apart.
constexpr unsigned kBlockRowsForSteps = 7;
// Every row after the seventh has bit 1 or bit 2 set, a note one or two semitones over the lowest,
// and none of the first seven has. A new row must keep to that border, and kBlockRowsForSteps must
// follow it.
const std::array<PatternEntry, 31> IAS_3VCE_BASS_DEPEND_BLOCK_TBL = {{
    {0x0A1, 0x0A1}, {0x291, 0x291}, {0x289, 0x289}, {0x249, 0x249}, {0x451, 0x451}, {0x511, 0x511},
    {0x111, 0x111}, {0x513, 0x511}, {0x095, 0x091}, {0x093, 0x091}, {0x895, 0x091}, {0x893, 0x091},
    {0x215, 0x091}, {0x295, 0x091}, {0x495, 0x491}, {0x4A5, 0x491}, {0x615, 0x491}, {0x493, 0x491},
    {0x415, 0x411}, {0x413, 0x411}, {0x455, 0x411}, {0x445, 0x401}, {0x405, 0x401}, {0x515, 0x411},
    {0x08D, 0x089}, {0x28D, 0x089}, {0x48D, 0x489}, {0x42D, 0x489}, {0x88D, 0x889}, {0x8C5, 0x081},
    {0x285, 0x081},
}};

// Again key | mask is the pattern, but counted from the root. The last key has no bit 0: there the
// root itself is the note another part must hold.
const std::array<PatternEntry, 14> IAS_3VCE_BUG_TBL = {{
    {0x049, 0x449, 0x400},
    {0x409, 0x449, 0x040},
    {0x409, 0x489, 0x080},
    {0x809, 0x889, 0x080},
    {0x411, 0x491, 0x080},
    {0x811, 0x891, 0x080},
    {0x441, 0x449, 0x008},
    {0x0A1, 0x4A1, 0x400},
    {0x421, 0x4A1, 0x080},
    {0x481, 0x491, 0x010},
    {0x481, 0x489, 0x008},
    {0x881, 0x891, 0x010},
    {0x881, 0x889, 0x008},
    {0x490, 0x491, 0x001},
}};

// Keys repeat with different masks, so row order ranks the readings: 0x281 is tried as 0x291, then
// as 0x289, and last as 0x081.
const std::array<PatternEntry, 25> IAS_3VCE_BASS_DEPEND_BUG_TBL = {{
    {0x281, 0x291, 0x010}, {0x211, 0x291, 0x080}, {0x281, 0x289, 0x008}, {0x209, 0x289, 0x080},
    {0x051, 0x451, 0x400}, {0x441, 0x451, 0x010}, {0x209, 0x249, 0x040}, {0x241, 0x249, 0x008},
    {0x049, 0x249, 0x200}, {0x083, 0x091, 0x010}, {0x085, 0x091, 0x010}, {0x289, 0x089, 0x004},
    {0x885, 0x091, 0x010}, {0x883, 0x091, 0x010}, {0x211, 0x091, 0x004}, {0x291, 0x091, 0x004},
    {0x485, 0x491, 0x010}, {0x483, 0x491, 0x010}, {0x415, 0x491, 0x080}, {0x413, 0x491, 0x080},
    {0x485, 0x489, 0x008}, {0x40D, 0x489, 0x080}, {0x281, 0x081, 0x004}, {0x209, 0x249, 0x100},
    {0xA01, 0x811, 0x010},
}};

// The root lies rootOffset semitones above the lowest note, and the pattern counts from that root.
// For 0x425 (0, 2, 5, 10) with offset 10, 0x091 covers 10, 2 and 5 and leaves 0 as the bass: with
// C lowest, B flat major over C.
const std::array<PatternEntry, 9> IAS_3VCE_FRACTION_TBL = {{
    {0x425, 0x091, 0, 10},
    {0x443, 0x091, 0, 6},
    {0x625, 0x891, 0, 10},
    {0x525, 0x491, 0, 10},
    {0x485, 0x089, 0, 7},
    {0x481, 0x009, 0, 7},
    {0x4A5, 0x489, 0, 7},
    {0x4A1, 0x409, 0, 7},
    {0x0A5, 0x489, 0, 7},
}};

// Key and mask count from the lowest note, the pattern from the root. 0x091 (0, 4, 7) with 9 held
// elsewhere becomes 0x489 on 9, that is 9, 0, 4 and 7.
const std::array<PatternEntry, 14> IAS_3VCE_FRACTION_BUG_TBL = {{
    {0x521, 0x491, 0x004, 10},
    {0x505, 0x491, 0x020, 10},
    {0x125, 0x491, 0x400, 10},
    {0x025, 0x091, 0x400, 10},
    {0x421, 0x091, 0x004, 10},
    {0x405, 0x091, 0x020, 10},
    {0x405, 0x089, 0x080, 7},
    {0x481, 0x089, 0x004, 7},
    {0x085, 0x089, 0x400, 7},
    {0x425, 0x489, 0x080, 7},
    {0x4A1, 0x489, 0x004, 7},
    {0x0A5, 0x489, 0x400, 7},
    {0x049, 0x491, 0x100, 8},
    {0x091, 0x489, 0x200, 9},
}};

const std::array<u16, 6> IAS_EASILY_CHANGE_CHORD_TBL = {0x289, 0x889, 0x451, 0x249, 0x449, 0x4A1};

namespace {

enum class Lookup { kExactKey, kRotation };

// Turns info.others to the zero point of the key, which is the root for rotated matches, and needs
// every mask bit there.
bool maskPresent(const DetectInfo& info, const PatternEntry& entry, u8 rotation) {
  const u16 others = IAS_RotateKeyBitToRight(info.others, rotation);
  return (others & entry.mask) == entry.mask;
}

// With C lowest (0x001) and rootAbove 10, the root becomes 0x400 and the bass stays 0x001. The
// code and chord.added are not touched.
void setChord(DetectInfo& info, u16 pattern, u8 rootAbove) {
  info.result.chord.pattern = pattern;
  info.result.chord.root = IAS_RotateKeyBitToLeft(info.lowest, rootAbove);
  info.result.chord.bass = info.lowest;
}

// Writes the first row that matches; masks are checked when the table has them.
bool lookUp(DetectInfo& info, std::span<const PatternEntry> table, Lookup how, bool withMask) {
  for (const PatternEntry& entry : table) {
    s8 rotation = 0;
    if (how == Lookup::kExactKey) {
      if (info.intervals != entry.key) continue;
    } else {
      rotation = IAS_IsSameWithInvertedKeyList(entry.key, info.intervals);
      if (rotation < 0) continue;
    }
    // A failed mask only skips the row, so a later row with the same key can still match.
    if (withMask && !maskPresent(info, entry, static_cast<u8>(rotation))) continue;
    if (entry.pattern == 0) return false;
    // Rotation tables ignore rootOffset, since the turn that was found already is the root's
    // distance.
    const u8 rootAbove = how == Lookup::kExactKey ? entry.rootOffset : static_cast<u8>(rotation);
    setChord(info, entry.pattern, rootAbove);
    return true;
  }
  return false;
}

// 6 when the bass walked down one or two semitones from the last chord's bass (and
// not merely because a held legato bass was dropped), else 4.
u8 walkingBassCode() {
  const VoicePart& lastBass = ias.Last8thBeatVoicingResult.parts[kBassPart];
  const VoicePart& bass = ias.VoicingResult.parts[kBassPart];
  const int p = lastBass.bottom;
  const int c = bass.bottom;
  // Only a fall counts: 60 to 59 or 58 does, 60 to 57 or a rise does not.
  const bool walked =
      p != kNoNote && c != kNoNote &&
      IAS_NoteToKeyBit(static_cast<u8>(p)) == IAS_GetRootKeyBit(ias.LastChordData.bass) &&
      (p - c == 1 || p - c == 2);
  const bool notLegato = ias.LegatBot < 16 || IAS_IsKeyOff(bass.keys, ias.DlyTmgLegBotNt);
  return walked && notLegato ? kNewChordLowestBass : kNewChordRootBass;
}

// Flips the sense of checkConfict: 1 means that nothing contradicts the chord.
u8 passesConflictCheck(const DetectInfo& info) {
  return checkConfict(kConflictKind1, &info) == 0 ? 1 : 0;
}

}  // namespace

u8 MFB_2VcePat(DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  return lookUp(*info, IAS_2VCE_TBL, Lookup::kExactKey, false) ? 1 : 0;
}

u8 MFB_2VcePatBagNorm(DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  if (info->others == 0) return 0;
  return lookUp(*info, IAS_2VCE_BUG_TBL, Lookup::kExactKey, true) ? 1 : 0;
}

u8 MFB_2VcePatBagFirstInversion(DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  if (info->others == 0) return 0;
  return lookUp(*info, IAS_2VCE_BUG_INV1_TBL, Lookup::kExactKey, true) ? 1 : 0;
}

u8 MFB_3VcePat(DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  if (!lookUp(*info, IAS_3VCE_TBL, Lookup::kRotation, false)) return 0;
  const VoicePart& bass = ias.VoicingResult.parts[kBassPart];
  // A bass three octaves or more under the top is its own voice, not a chord tone.
  const bool wide = IAS_HasKeyOn(bass.keys) && IAS_GetTopNote(ias.KeyOnBuf, 0) - bass.bottom >= 36;
  // The top comes from all held notes, not just the selected ones: bass 40 under top 76 is exactly
  // 36 apart and counts as wide.
  info->result.code = wide ? kNewChordLowestBass : walkingBassCode();
  return 1;
}

// A nonzero check lets notes in the other parts veto the match; the code is written either way.
u8 MFB_3VcePat2(DetectInfo* info, u8 check) {
  if (!haveDetectInfo(info)) return 0;
  if (!lookUp(*info, IAS_3VCE_TBL2, Lookup::kRotation, false)) return 0;
  info->result.code = walkingBassCode();
  return check != 0 ? passesConflictCheck(*info) : 1;
}

u8 MFB_3VceBasPat(DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  if (!lookUp(*info, IAS_3VCE_BASS_DEPEND_TBL, Lookup::kExactKey, false)) return 0;
  if (passesConflictCheck(*info) == 0) return 0;
  info->result.code = kNewChordLowestBass;
  return 1;
}

u8 MFB_3VceBasPat2(DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  if (!lookUp(*info, IAS_3VCE_BASS_DEPEND_TBL2, Lookup::kExactKey, false)) return 0;
  info->result.code = kNewChordLowestBass;
  return 1;
}

u8 MFB_3VceBasPat3(DetectInfo* info, u8 check) {
  if (!haveDetectInfo(info)) return 0;
  if (info->intervals == 0) return 0;
  // lookUp writes only on a match, so a miss in the second search keeps the chord from this one.
  const bool listed = lookUp(*info, IAS_3VCE_BASS_DEPEND_TBL3, Lookup::kExactKey, false);
  // A seventh with a flattened fifth wins over the listed reading of the same notes.
  const bool inverted = lookUp(*info, IAS_3VCE_BASS_DEPEND_INVERSION_TBL, Lookup::kRotation, false);
  if (!listed && !inverted) return 0;
  info->result.code = walkingBassCode();
  return check != 0 ? passesConflictCheck(*info) : 1;
}

u8 MFB_3VceBasPat_Block(DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  const int gap = getBottomNote2() - getBottomNote1();
  const bool stepApart = gap == 1 || gap == 2;
  std::span<const PatternEntry> rows = IAS_3VCE_BASS_DEPEND_BLOCK_TBL;
  if (stepApart) rows = rows.first(kBlockRowsForSteps);
  if (!lookUp(*info, rows, Lookup::kExactKey, false)) return 0;
  if (passesConflictCheck(*info) == 0) return 0;
  info->result.code = kNewChordLowestBass;
  return 1;
}

u8 MFB_3VceBag(DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  if (IAS_GetKeyBitCount(info->intervals) != 3) return 0;
  if (!lookUp(*info, IAS_3VCE_BUG_TBL, Lookup::kRotation, true)) return 0;
  info->result.code = walkingBassCode();
  return 1;
}

u8 MFB_3VceBasBag(DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  if (!lookUp(*info, IAS_3VCE_BASS_DEPEND_BUG_TBL, Lookup::kExactKey, true)) return 0;
  info->result.code = kNewChordLowestBass;
  return 1;
}

u8 MFB_3FractionVcePat(DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  if (!lookUp(*info, IAS_3VCE_FRACTION_TBL, Lookup::kExactKey, false)) return 0;
  if (passesConflictCheck(*info) == 0) return 0;
  info->result.code = kNewChordLowestBass;
  return 1;
}

u8 MFB_3FractionVceBag(DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  if (!lookUp(*info, IAS_3VCE_FRACTION_BUG_TBL, Lookup::kExactKey, true)) return 0;
  info->result.code = kNewChordLowestBass;
  return 1;
}

namespace {

bool isRotationOf(u16 target, u16 pattern) {
  return IAS_IsSameWithInvertedKeyList(target, pattern) >= 0;
}

// Intervals over the root that contradict a chord, for the chords that have a rule.
u16 conflictMask(u8 kind, u16 pattern) {
  // The helper rewrites its argument, so it gets a copy and pattern stays whole for the tests
  // below.
  u16 fromSecond = pattern;
  IAS_GetRotateKeyBit(&fromSecond, 1);
  if (fromSecond == 0x291) return 0xB52;
  if (pattern == 0x289) return 0x572;
  if (pattern == 0x291) return 0x56A;
  if (pattern == 0x111) return 0x2EE;
  if (isRotationOf(0x049, pattern)) return 0x1B6;
  if (isRotationOf(0x051, pattern)) return 0x3AE;
  if (isRotationOf(0x891, pattern)) return 0x56A;
  if (isRotationOf(0x491, pattern)) return 0x968;
  if (isRotationOf(0x089, pattern)) return 0x152;
  if (isRotationOf(0x091, pattern)) {
    // Kind 1 forbids 1, 3, 5, 6 and 8 semitones over the root; kind 2 lets the 5 pass.
    if (kind == kConflictKind1) return 0x16A;
    if (kind == kConflictKind2) return 0x14A;
    iasCheck(false, "0");
  }
  switch (pattern) {
    case 0x801:
      return 0x762;
    case 0x401:
      return 0xB42;
    case 0x081:
      return 0x142;
    case 0x021:
      return 0x400;
    case 0x011:
      return 0x16A;
    case 0x009:
      return 0x152;
    case 0x001:
      return 0;
    default:
      // A chord without a rule tolerates no foreign note at all.
      return kKeyBitMask;
  }
}

}  // namespace

u8 checkConfict(u8 kind, const DetectInfo* info) {
  if (!haveDetectInfo(info)) return 0;
  const u8 root = IAS_KeyBitToIndex(info->result.chord.root);
  const u16 pattern = info->result.chord.pattern;
  // Only parts outside the detection target can object. Their notes are turned so that bit 0 is
  // the chord's root, which need not be the bass.
  const u8 outside = static_cast<u8>(~ias.DetectTargetVoice & kAllParts);
  const u16 others =
      IAS_RotateKeyBitToRight(IAS_GetVoiceKeyList(outside, &ias.VoicingResult), root);
  // Chord tones never conflict. A fourth held against a major triad leaves 0x020, which kind 1
  // rejects (0x16A has that bit) and kind 2 accepts (0x14A lacks it).
  const u16 foreign = others & ~pattern & kKeyBitMask;
  if (foreign == 0) return 0;
  return (foreign & conflictMask(kind, pattern)) != 0 ? 1 : 0;
}

u8 isEasilyChangeLastChord() {
  const u16 pattern = ias.LastChordData.pattern;
  if (IAS_GetKeyBitCount(pattern) != 4) return 0;
  for (u16 listed : IAS_EASILY_CHANGE_CHORD_TBL) {
    if (listed == pattern) return 1;
  }
  return 0;
}

}  // namespace fw
