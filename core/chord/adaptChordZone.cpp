// Zone and group adaptation: the candidates of every schedule under the
// section's chords, zone by zone.

#include <array>

#include "core/chord/adaptChord.h"
#include "core/chord/internal/scheduleWalk.h"
#include "core/model/CEvntListDecorator.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/noteConvSel.h"
#include "core/project/ctabCodes.h"

using scheduleWalk::inZone;
using scheduleWalk::pitchClass;

namespace {

constexpr u8 kProcessKeyTrns = 1;
// The order of the values counts: from this one up, the stable rules are converted a whole group
// at a time.
constexpr u8 kProcessAreaSimple = 2;
constexpr u8 kProcessAreaKeyTrns = 3;
constexpr u8 kProcessAreaCRTrns = 4;
constexpr u64 kSnapChordCategory = 0x10;

// Chords in force when the section names none: one for a struck group, one
// (without a type) for a stretch of time.
constexpr tChord kGroupDefaultChord{0, kChordRootC, 0, kChordRootNone, kChordTypeNone};
constexpr tChord kSegmentDefaultChord{0, kChordRootC, kChordTypeNone, kChordRootNone,
                                      kChordTypeNone};

bool isKeyTransposeMode(u8 mode) {
  return mode == kProcessKeyTrns || mode == kProcessAreaKeyTrns;
}

bool isIntroPreset(u8 ctab) {
  return ctab == ctabItem::kBassIntro || ctab == ctabItem::kMajMinIntro;
}

bool oneOf(u8 v, std::initializer_list<u8> set) {
  for (u8 x : set) {
    if (x == v) return true;
  }
  return false;
}

// The shift that puts the pitch class p on C by the shorter way, −5..+6.
int shiftToC(u8 p) {
  // Pitch class 5 gives −5, 7 gives +5, and the tie at 6 goes up.
  return p < 6 ? -static_cast<int>(p) : 12 - p;
}

// The main-zone rules of the chord-table presets that the reverse
// transposition reads, and which zones follow a slash chord's bass.
struct DefaultCtab {
  u8 ntr;
  u8 ntt;
  u8 highKey;
  bool followsBass;  // in every zone
};
// Indexed by the chord-table code, so the rows have to stay in the order of those codes.
constexpr std::array<DefaultCtab, 13> kDefaultCtab = {{
    {0, 1, 3, true},   // Bass
    {0, 7, 3, false},  // Bass(Intro)
    {1, 2, 7, false},  // Chord
    {0, 1, 7, false},  // Phrase melodic
    {0, 7, 7, false},  // Maj-min(Intro)
    {0, 0, 7, false},  // Chromatic
    {1, 0, 7, false},  // Drum with cymbal
    {1, 0, 7, false},  // Drum no cymbal
    {1, 0, 7, false},  // SFX
    {1, 2, 7, false},  // Chord Min11
    {0, 2, 7, false},  // Phrase chordal
    {2, 1, 7, false},  // Guitar Stroke
    {2, 2, 7, true},   // Guitar Arpeggio
}};
// Joined to the ntt value in the same byte: the Bass row, with ntt 1, is passed on as 0x81.
constexpr u8 kFollowBassBit = 0x80;

// The played chord type each active rule aims at.
u8 activeRuleChordType(u8 conv) {
  switch (conv) {
    case convRule::kActiveMain:
      return 2;  // Maj7
    case convRule::kConvMin:
      return 8;  // min
    case convRule::kActiveRootOnly:
      return 30;  // 1+8
    default:
      // Reached by the root-and-fifth rule, the one remaining rule in the range that the caller
      // lets through.
      return 31;  // 1+5
  }
}

// Null stands for rules converted by other means. The caller dereferences the result, so a rule
// sent down the plain table path needs a case here.
const convTbl::UpLw* upLwTable(u8 conv) {
  switch (conv) {
    case convRule::kNoChange:
      return &convTbl::UP_LW_NON;
    case convRule::kStableMain:
      return &convTbl::UP_LW_MAJ7;
    case convRule::kSnapMin:
      return &convTbl::UP_LW_MIN;
    case convRule::kRootOnly:
      return &convTbl::UP_LW_1_8;
    case convRule::kRoot5th:
      return &convTbl::UP_LW_1_5;
    case convRule::kStableMin11:
      return &convTbl::UP_LW_MIN11;
    case convRule::kSemiActiveBass:
      return &convTbl::UP_LW_MAJ;
    default:
      return nullptr;
  }
}

const convTbl::Uni& uniTable(u8 conv) {
  switch (conv) {
    case convRule::kStableMain:
      return convTbl::UNI_MAJ7;
    case convRule::kStableMin11:
      return convTbl::UNI_MIN11;
    default:  // snapMin and Major minor
      return convTbl::UNI_MIN;
  }
}

}  // namespace

// Covers the keyboard in up to three passes: split to upper, 0 to split − 1, and upper + 1 to 127.
// With split 49 and upper 127 the main zone takes 49 to 127, the low zone 0 to 48, and there is no
// high pass. The low-note placeholder rules must have been rewritten before the call.
Result adaptChord::adaptChordTrkZone(const Chords& chords, const tAsgnInfo& asgn, u64 timeS,
                                     u64 from, u64 to, u8 split, u8 upper, Groups& groups,
                                     int key) {
  const int k = pitchClass(key);
  // Distance up from the key's root to C. For pitch class 9 it is 3 and is used as it stands; for
  // 5 it is 7, which turns into −5 below.
  const int h = (12 - k) % 12;
  // The key's root moved onto C by the shorter way.
  const int nearShift = h < 7 ? h : h - 12;
  // Agrees with nearShift except at pitch class 6, where it goes down six semitones instead of up.
  const int introShift = k >= 1 && k <= 6 ? -k : h;
  const u8 mode = config_.convProcessMode();

  // Stays 0 for ordinary presets unless the mode transposes by key. The other modes leave any
  // shift to adaptChordTrkZoneGrpChord, which knows the chord.
  int mainShift = 0;
  if (isIntroPreset(asgn.prmMain.ctab)) {
    mainShift = introShift;
  } else if (isKeyTransposeMode(mode)) {
    const u8 conv = asgn.prmMain.conv;
    if (oneOf(conv, {1, 2, 3, 4, 9})) mainShift = nearShift;
    if (oneOf(conv, {convRule::kStableLowRoot, convRule::kStableMin11LowCut}))
      return failStep(kMainRuleNotRewritten);
  }
  Result r = adaptChordTrkZoneGrp(chords, asgn.prmMain, timeS, from, to, split, upper, kZoneMain,
                                  groups, mainShift);
  if (failed(r)) return failStep(kMainZone, r);

  if (split != 0) {
    // The low zone follows the main zone's shift unless its own preset or rule sets one.
    int lowShift = mainShift;
    if (isIntroPreset(asgn.prmLo.ctab)) {
      lowShift = introShift;
    } else if (isKeyTransposeMode(mode)) {
      const u8 conv = asgn.prmLo.conv;
      if (oneOf(conv, {1, 2, 3, 4, 9, 13})) lowShift = nearShift;
      if (oneOf(conv, {convRule::kStableLowRoot, convRule::kStableMin11LowCut})) {
        return failStep(kLowRuleNotRewritten);
      }
    }
    // The cast cannot wrap, because split is at least 1 here.
    r = adaptChordTrkZoneGrp(chords, asgn.prmLo, timeS, from, to, 0, static_cast<u8>(split - 1),
                             kZoneLow, groups, lowShift);
    if (failed(r)) return failStep(kLowZone, r);
  }

  // At 127 nothing lies above the main zone, and upper + 1 would leave the MIDI note range. The
  // high zone is run without a shift.
  if (upper <= 126) {
    r = adaptChordTrkZoneGrp(chords, asgn.prmHi, timeS, from, to, static_cast<u8>(upper + 1), 127,
                             kZoneHigh, groups, 0);
    if (failed(r)) return failStep(kHighZone, r);
  }
  return kOk;
}

// Searches backwards for the latest chord at or before the group's last note, so chords have to be
// in time order. With the section at 1920, chords at 1920 and 2400 and a last note at 480, the
// second chord wins, since 2400 − 1920 is not beyond 480.
Result adaptChord::getEffectiveChordforGrp(const Chords& chords, u64 timeS,
                                           const _tNoteGrpSchedule& group, tChord& out) const {
  out = kGroupDefaultChord;
  if (chords.empty() || group.schedules.empty()) return kOk;
  const adaptChordSchedule* last = group.schedules.back().get();
  if (last == nullptr || !last->noteOnPos) return failStep(kNoLastNoteOn);
  u64 t = 0;
  if (!CEvntListDecorator::readTime(**last->noteOnPos, t)) return failStep(kLastNoteOnTime);
  for (auto it = chords.rbegin(); it != chords.rend(); ++it) {
    // The first test keeps the unsigned subtraction from wrapping and leaves out chords before the
    // section. If none fits, the default chord stays.
    if (it->time >= timeS && it->time - timeS <= t) {
      out = *it;
      break;
    }
  }
  return kOk;
}

Result adaptChord::adaptChordTrkZoneGrp(const Chords& chords, const tCTabPrm& prm, u64 timeS,
                                        u64 from, u64 to, u8 low, u8 high, u8 zone, Groups& groups,
                                        int shift) {
  if (groups.empty()) return failStep(kNoGroups);
  for (const _tNoteGrpSchedule& group : groups) {
    // Depends on the order of the kinds: chords and graces must be numbered up to kGrace,
    // everything judged by stretches above it.
    if (group.kind <= grpKind::kGrace) {
      // A struck chord or a flourish is judged whole, by the chord at its last note.
      tChord chord;
      Result r = getEffectiveChordforGrp(chords, timeS, group, chord);
      if (failed(r)) return failStep(kGroupChord, r);
      r = adaptChordTrkZoneGrpChord(chord, prm, timeS, from, to, low, high, zone, group, shift);
      if (failed(r)) return failStep(kWholeGroup, r);
      continue;
    }
    // Arpeggios and single notes: each stretch under its own chord.
    tChord inForce = kSegmentDefaultChord;
    u64 segmentStart = from;
    bool stopped = false;
    for (const tChord& chord : chords) {
      // A chord at or before the start of the stretch only replaces the one in force. Of several
      // chords at the same tick the last one wins, and no empty stretch is run. Testing against
      // timeS first prevents a wrap in the subtraction.
      if (chord.time < timeS || chord.time - timeS <= segmentStart) {
        inForce = chord;
        continue;
      }
      const u64 c = chord.time - timeS;
      // Runs the stretch that ends at this chord under the previous one. With an end of 1921 and
      // chords at 0 and 960, notes from 0 to 959 use the first chord and the rest use the second
      // in the final call.
      const Result r = adaptChordTrkZoneGrpChord(inForce, prm, timeS, segmentStart, c, low, high,
                                                 zone, group, shift);
      if (failed(r)) return failStep(kChordSegment, r);
      if (c >= to) {
        // Chords from here on lie outside the range, and the flag keeps the final call from
        // converting the last stretch again.
        stopped = true;
        break;
      }
      segmentStart = c;
      inForce = chord;
    }
    if (!stopped) {
      const Result r = adaptChordTrkZoneGrpChord(inForce, prm, timeS, segmentStart, to, low, high,
                                                 zone, group, shift);
      if (failed(r)) return failStep(kLastSegment, r);
    }
  }
  return kOk;
}

Result adaptChord::adaptChordTrkZoneGrpChord(const tChord& chord, const tCTabPrm& prm,
                                             u64 /*unused*/, u64 from, u64 to, u8 low, u8 high,
                                             u8 zone, const _tNoteGrpSchedule& group, int shift) {
  const u8 conv = prm.conv;
  // A placeholder rule arriving here means that the rewriting of the low zone was left out, so it
  // is reported instead of guessed at.
  if (conv == convRule::kStableLowRoot || conv == convRule::kStableMin11LowCut)
    return failStep(kRuleNotRewritten);
  // Higher rule numbers are accepted and leave the schedules as they are.
  if (conv > convRule::kStableMin11LowCut) return kOk;
  const u8 mode = config_.convProcessMode();
  const bool stableRule = oneOf(conv, {1, 2, 9});
  const bool wholeGroup = conv == convRule::kGuitarArpeggio || conv == convRule::kMajorMinor ||
                          (stableRule && mode >= kProcessAreaSimple);

  // The shift handed in is the default. The bass rule replaces it by the chord's bass, or its root
  // when no bass is named, and the chord-root mode by the root. The snap-chord setting is tested
  // last, so its 0 overrides both.
  int s = shift;
  const u8 category = infoCommonDecorator::getConvCategory(conv);
  if (conv == convRule::kSemiActiveBass) {
    const u8 bass = chord.bassRoot == kChordRootNone ? chord.root : chord.bassRoot;
    s = shiftToC(convRootFromPV(bass));
  } else if (mode == kProcessAreaCRTrns && category != 0) {
    s = shiftToC(convRootFromPV(chord.root));
  }
  if (config_.notTransposeSnapChord() && category == 1 &&
      (infoCommonDecorator::getCtabCategory(prm.ctab) & kSnapChordCategory) != 0) {
    s = 0;
  }

  if (wholeGroup) {
    if (conv == convRule::kGuitarArpeggio) {
      // The whole group goes in together with the time and note limits, because the per-note tests
      // below are not reached on this path.
      const Result r = adaptChordForceGtrNTT_Arp(convTbl::UNI_GTRNTT_ARP, s, from, to, low, high,
                                                 prm.convAdjust, group);
      if (failed(r)) return failStep(kGuitarRule, r);
    } else {
      adaptChordForceGrp(uniTable(conv), s, from, to, low, high, prm.convAdjust, group);
    }
    return kOk;
  }

  for (const auto& owned : group.schedules) {
    adaptChordSchedule* sched = owned.get();
    if (sched == nullptr || sched->choice == adaptChordSchedule::kRemoved) continue;
    if (sched->onTime < from) continue;
    // Ends the search at the first late note, which relies on the schedules of a group being in
    // order of their start.
    if (sched->onTime >= to) break;
    if (sched->noteNo < low || sched->noteNo > high) continue;
    // A range test: the active rules have to keep consecutive numbers, as activeRuleChordType also
    // covers exactly this range.
    if (conv >= convRule::kActiveMain && conv <= convRule::kActiveRoot5th) {
      const Result r =
          adaptChordAreaInvNTT(conv, chord, sched->noteNo, low, high, prm.ctab, zone, sched);
      if (failed(r)) return failStep(kActiveRule, r);
    } else if (conv == convRule::kGuitarStroke) {
      const Result r =
          adaptChordForceGtrNTT_Strm(convTbl::UNI_GTRNTT_STRM, s, from, to, low, high, group);
      if (failed(r)) return failStep(kGuitarRule, r);
    } else {
      const convTbl::UpLw& table = *upLwTable(conv);
      sched->shift = s;
      // The tables are laid out for C, so the lookup uses the shifted note: 62 with a shift of 5
      // becomes 67, pitch class 7.
      const size_t i = static_cast<size_t>(pitchClass(s + sched->noteNo));
      coordinateAdaptChord(sched->noteNo, table[1][i], table[2][i], table[0][i] == 1, low, high,
                           *sched);
    }
  }
  return kOk;
}

// Works out both candidate notes and picks one. Note 60 without a shift under the maj7 table has
// up 4 and down −1, so the candidates are 64 and 59; in a full-range zone the costs are 4 and 1
// and the lower one is chosen.
void adaptChord::coordinateAdaptChord(int note, int up, int down, bool target, u8 low, u8 high,
                                      adaptChordSchedule& s) const {
  const int x = note + s.shift;
  int u = x + up;
  int d = x + down;
  bool kept = false;
  // A chord tone is kept as it is. If it lies outside the zone but fits an octave away, the octave
  // goes into the shift too, so that note plus shift still names the kept note: 40 in a zone from
  // 49 becomes 52. If neither octave fits, the candidates decide.
  if (target) {
    if (inZone(x, low, high)) {
      kept = true;
    } else if (x < low && inZone(x + 12, low, high)) {
      u += 12;
      d += 12;
      s.shift += 12;
      kept = true;
    } else if (x > high && inZone(x - 12, low, high)) {
      u -= 12;
      d -= 12;
      s.shift -= 12;
      kept = true;
    }
  } else {
    // Fold the nearer candidate into the zone; ties count as the upper one.
    const int nearer = -down < up ? d : u;
    // Both candidates move together, so their distance from each other is unchanged. Nothing moves
    // if the nearer one would still miss the zone.
    if (nearer < low && inZone(nearer + 12, low, high)) {
      u += 12;
      d += 12;
    } else if (nearer > high && inZone(nearer - 12, low, high)) {
      u -= 12;
      d -= 12;
    }
  }
  // A candidate outside the zone is marked as missing and gets cost 0, so the costs mean something
  // only together with the note fields.
  s.upNote = inZone(u, low, high) ? static_cast<u8>(u) : adaptChordSchedule::kNoNote;
  s.downNote = inZone(d, low, high) ? static_cast<u8>(d) : adaptChordSchedule::kNoNote;
  s.upCost = s.upNote != adaptChordSchedule::kNoNote ? static_cast<u8>(u - x) : 0;
  s.downCost = s.downNote != adaptChordSchedule::kNoNote ? static_cast<u8>(x - d) : 0;
  // Equal costs go up. If the note is not kept and both candidates are missing, the choice keeps
  // the value it had before the call.
  if (kept) {
    s.choice = adaptChordSchedule::kKeep;
  } else if (s.upNote != adaptChordSchedule::kNoNote &&
             (s.downNote == adaptChordSchedule::kNoNote || s.upCost <= s.downCost)) {
    s.choice = adaptChordSchedule::kUp;
  } else if (s.downNote != adaptChordSchedule::kNoNote) {
    s.choice = adaptChordSchedule::kDown;
  }
}

// The table step of adaptChordTrkZoneGrpChord for one note and a table given by the caller.
Result adaptChord::adaptChordForceUni(const convTbl::UpLw& table, int shift, int note, u8 low,
                                      u8 high, adaptChordSchedule* s) const {
  if (s == nullptr) return failStep(kNoSchedule);
  s->shift = shift;
  const size_t i = static_cast<size_t>(pitchClass(shift + note));
  coordinateAdaptChord(note, table[1][i], table[2][i], table[0][i] == 1, low, high, *s);
  return kOk;
}

Result adaptChord::adaptChordAreaInvNTT(u8 conv, const tChord& chord, int note, u8 low, u8 high,
                                        u8 ctab, u8 zone, adaptChordSchedule* s) const {
  u8 root = chord.root;
  // The size test protects the table access in the same condition; an unknown code gets its own
  // failure further down.
  if (ctab < kDefaultCtab.size() && kDefaultCtab[ctab].followsBass && zone <= kZoneHigh &&
      chord.bassRoot != kChordRootNone) {
    root = chord.bassRoot;
  }
  // The root byte holds a letter and an accidental. Both are checked before convRootFromPV turns
  // the byte into a number.
  const u8 letter = chordRootLetter(root);
  if (letter < 1 || letter > 7) return failStep(kRootLetter);
  if (chordRootAccidental(root) > 6) return failStep(kRootAccidental);
  // Must precede the lookup below. Style-made tables get their own step code, because they have no
  // default row to read.
  if (ctab >= kDefaultCtab.size()) {
    return failStep(ctab == ctabItem::kStyOriginated ? kStyleMadeTable : kNoDefaultTable);
  }
  if (s == nullptr) return failStep(kReverseTranspose, failStep(kNoSchedule));

  const DefaultCtab& table = kDefaultCtab[ctab];
  ACC_NTT_PRM prm;
  // The usual direction is reversed: the played chord is the source, and root 0 with the type the
  // rule aims at is the target. A chord without a type is read as type 0.
  prm.srcRoot = static_cast<s8>(convRootFromPV(root));
  prm.srcType = static_cast<s8>(chord.type == kChordTypeNone ? 0 : chord.type);
  prm.chordRoot = 0;
  prm.chordType = activeRuleChordType(conv);
  prm.bassRoot = kChordRootNone;
  prm.bassType = static_cast<s8>(kChordTypeNone);
  prm.ntr = static_cast<s8>(table.ntr);
  prm.ntt = static_cast<s8>(table.ntt | (table.followsBass ? kFollowBassBit : 0));
  prm.highKey = static_cast<s8>(table.highKey);
  prm.lowLimit = low;
  prm.highLimit = high;
  prm.retrigger = 0;
  return doAdaptChordByNTT(prm, note, low, high, s);
}

Result adaptChord::doAdaptChordByNTT(const ACC_NTT_PRM& prm, int note, u8 low, u8 high,
                                     adaptChordSchedule* s) const {
  if (s == nullptr) return failStep(kNoSchedule);
  // A note outside the MIDI range is no failure; the schedule stays untouched.
  if (note < 0 || note > 127) return kOk;
  // Preset so that a transposition that yields no note can be recognised, in which case the
  // schedule is left alone as well.
  u8 v = adaptChordSchedule::kNoNote;
  CNttConv().acc_BTrkObjNoteTranspose(prm, static_cast<u8>(note), v);
  if (v == adaptChordSchedule::kNoNote) return kOk;
  // The transposed note is already absolute, so a shift left from an earlier step would move it
  // twice.
  s->shift = 0;
  // Turns the one result into a candidate on either side. For note 60 and result 64 the offsets
  // are +4 and −8, for 57 they are +9 and −3. A result equal to the note gives ±12 and counts as a
  // target, so the note is kept.
  const int up = v > note ? v - note : v + 12 - note;
  const int down = v < note ? v - note : v - 12 - note;
  coordinateAdaptChord(note, up, down, v == note, low, high, *s);
  return kOk;
}
