// Whole-group and guitar conversion methods of chord adaptation.

#include <algorithm>

#include "core/chord/adaptChord.h"
#include "core/chord/groupingNoteGtrNTT.h"
#include "core/chord/internal/scheduleWalk.h"

using scheduleWalk::collect;
using scheduleWalk::pitchClass;

namespace {

constexpr u8 kNoNote = adaptChordSchedule::kNoNote;

// Folds t by one octave towards low..high.
int foldIntoZone(int t, u8 low, u8 high) {
  // A fold is made only when the octave lands inside the zone, so the result can still lie
  // outside. With low 60 and high 64, a t of 55 would become 67, above high, and stays 55.
  if (t < low && t + 12 >= low && t + 12 <= high) return t + 12;
  if (t > high && t - 12 >= low && t - 12 <= high) return t - 12;
  return t;
}

// The one candidate t for a note now at x. A target outside the MIDI range is
// no candidate: the schedule keeps what it had.
void setSingleCandidate(adaptChordSchedule& s, int x, int t) {
  if (t < 0 || t > 127) return;
  // The cost is the distance from the transposed note, not from the source number. With x at 60, t
  // 64 gives the up note at cost 4 and t 57 the down note at cost 3.
  const int d = t - x;
  if (d == 0) {
    s.upNote = s.downNote = static_cast<u8>(t);
    s.upCost = s.downCost = 0;
    // kKeep stores no note of its own: currentNote() rebuilds it as noteNo + shift, so x must be
    // that same sum.
    s.choice = adaptChordSchedule::kKeep;
  } else if (d > 0) {
    s.upNote = static_cast<u8>(t);
    // Clearing the opposite side leaves getSecondary() nothing to offer, so a later cost pass
    // cannot swap this note away.
    s.downNote = kNoNote;
    s.upCost = static_cast<u8>(d);
    s.downCost = 0;
    s.choice = adaptChordSchedule::kUp;
  } else {
    s.upNote = kNoNote;
    s.downNote = static_cast<u8>(t);
    s.upCost = 0;
    s.downCost = static_cast<u8>(-d);
    s.choice = adaptChordSchedule::kDown;
  }
}

// Gives 0 for an empty list.
int highestNote(const std::vector<adaptChordSchedule*>& schedules) {
  int top = 0;
  for (const adaptChordSchedule* s : schedules) top = std::max<int>(top, s->noteNo);
  return top;
}

// The string of a mask: the first of strings 0, 5, 1, 2, 3, 4 that is set.
int stringOfMask(u8 mask) {
  // The order matters when several bits are set: a mask with bits 1 and 5 gives 5, not 1. The
  // result is -1 when none of bits 0 to 5 is set.
  constexpr int kOrder[] = {0, 5, 1, 2, 3, 4};
  for (int k : kOrder) {
    if ((mask & (1u << k)) != 0) return k;
  }
  return -1;
}

}  // namespace

// Reads s.shift, so the caller must store the shift first. delta is added to the transposed note,
// and the zone fold comes before the candidate is set.
void adaptChord::coordinateAdaptChordUni(int note, int delta, u8 low, u8 high,
                                         adaptChordSchedule& s) const {
  const int x = note + s.shift;
  setSingleCandidate(s, x, foldIntoZone(x + delta, low, high));
}

Result adaptChord::adaptChordForceGrp(const convTbl::Uni& table, int shift, u64 from, u64 to,
                                      u8 low, u8 high, s8 convAdjust,
                                      const _tNoteGrpSchedule& group) const {
  // A zero entry moves its pitch class by nothing, which marks it as a chord tone. The count must
  // not be zero, because it divides convAdjust below.
  const int chordTones = static_cast<int>(std::count(table.begin(), table.end(), 0));
  const std::vector<adaptChordSchedule*> notes = collect(group, from, to, low, high);
  if (notes.empty() || chordTones == 0) return kOk;
  const int top = highestNote(notes);

  // Distinct intervals below the top note, the top note's own first.
  std::vector<std::pair<u8, s8>> intervals;
  for (const adaptChordSchedule* s : notes) {
    // Notes whole octaves apart share one entry: 72, 67 and 60 give the intervals 0 and 5 only.
    const u8 interval = static_cast<u8>(pitchClass(top - s->noteNo));
    const bool known = std::any_of(intervals.begin(), intervals.end(),
                                   [interval](const auto& p) { return p.first == interval; });
    if (!known) intervals.emplace_back(interval, 0);
  }
  // The top note itself yields interval 0, so ascending order puts its entry at the front, where
  // the code below expects it.
  sortForPiarSmaller(intervals);

  const auto isChordTone = [&table](int v) {
    return table[static_cast<size_t>(pitchClass(v))] == 0;
  };
  const auto stepUp = [&isChordTone](int c) {
    // The search starts at 1, so a note already on a chord tone still moves on to another one.
    for (int d = 1; d <= 12; ++d) {
      if (isChordTone(c + d)) return c + d;
    }
    return c + 12;
  };
  const auto stepDown = [&isChordTone](int c) {
    for (int d = 1; d <= 12; ++d) {
      if (isChordTone(c - d)) return c - d;
    }
    return c - 12;
  };

  // The top note goes to its nearest chord tone, moved by whole inversions
  // for convAdjust; each lower interval then takes the next chord tone below.
  const int b = top + shift;
  int c = b + table[static_cast<size_t>(pitchClass(b))];
  // The remainder keeps the sign of convAdjust and drops full turns. With three chord tones, 4
  // becomes one step up, -4 one step down and 3 no step, so at most one of the two loops runs.
  const int steps = convAdjust % chordTones;
  for (int i = 0; i < steps; ++i) c = stepUp(c);
  for (int i = 0; i > steps; --i) c = stepDown(c);
  intervals.front().second = static_cast<s8>(c - b);
  for (size_t i = 1; i < intervals.size(); ++i) {
    c = stepDown(c);
    // The source note is b minus the interval, so this difference carries it to c. With chord
    // tones at pitch classes 0, 4 and 7, b 72 and intervals 0, 5 and 9, c runs 72, 67, 64 and the
    // deltas are 0, 0 and 1: note 63 goes to 64.
    intervals[i].second = static_cast<s8>(intervals[i].first + c - b);
  }

  for (adaptChordSchedule* s : notes) {
    const u8 interval = static_cast<u8>(pitchClass(top - s->noteNo));
    // Each note entered its interval in the first loop, so the search finds an entry. Notes
    // sharing an interval take the same delta and keep their own octave.
    const auto pair = std::find_if(intervals.begin(), intervals.end(),
                                   [interval](const auto& p) { return p.first == interval; });
    s->shift = shift;
    coordinateAdaptChordUni(s->noteNo, pair->second, low, high, *s);
  }
  return kOk;
}

Result adaptChord::adaptChordForceGtrNTT_Strm(const convTbl::Gtr& table, int shift, u64 from,
                                              u64 to, u8 low, u8 high,
                                              const _tNoteGrpSchedule& group) const {
  if (group.schedules.empty()) return failStep(kEmptyGuitarGroup);
  const std::vector<adaptChordSchedule*> notes = collect(group, from, to, low, high);
  // Must run before the loop below, which picks each note's table row from its stringMask.
  const Result r = groupingNoteGtrNTT().assignString_sub(low, high, notes);
  if (failed(r)) return failStep(kStringAssignment, r);
  const int top = highestNote(notes);
  for (adaptChordSchedule* s : notes) {
    s->shift = shift;
    const int k = stringOfMask(s->stringMask);
    if (k < 0) {
      // A note no string can take is dropped from the strum.
      s->choice = adaptChordSchedule::kRemoved;
      continue;
    }
    const int offset =
        table[static_cast<size_t>(k)][static_cast<size_t>(pitchClass(s->noteNo + shift))];
    // The note's own octave is dropped: its converted pitch class is placed in the octave of the
    // top note, then shifted. With top 67, shift 0, note 52 and offset 0, that is 60 + 4 = 64.
    const int t = top + shift - top % 12 + (s->noteNo + offset) % 12;
    const int x = s->noteNo + shift;
    setSingleCandidate(*s, x, foldIntoZone(t, low, high));
  }
  return kOk;
}

Result adaptChord::adaptChordForceGtrNTT_Arp(const convTbl::Gtr& table, int shift, u64 from, u64 to,
                                             u8 low, u8 high, s8 convAdjust,
                                             const _tNoteGrpSchedule& group) const {
  if (group.schedules.empty()) return failStep(kEmptyGuitarGroup);
  const std::vector<adaptChordSchedule*> notes = collect(group, from, to, low, high);

  std::vector<std::pair<u8, u8>> distinct;
  for (const adaptChordSchedule* s : notes) {
    // Compared by full note number, not pitch class, so 60 and 72 each get a target of their own.
    const bool known = std::any_of(distinct.begin(), distinct.end(),
                                   [s](const auto& p) { return p.first == s->noteNo; });
    if (!known) distinct.emplace_back(s->noteNo, kNoNote);
  }
  // Descending order turns the index into the string row, and targets uses the same index.
  sortForPiarLarger(distinct);
  const size_t n = distinct.size();
  if (n == 0) return kOk;

  // The highest note takes string 0; the others follow the strings downwards,
  // long runs cycling over the middle strings and ending on the two lowest.
  std::vector<int> targets(n);
  const auto rowValue = [&table](size_t row, int v) {
    return table[row][static_cast<size_t>(pitchClass(v))];
  };
  const int h0 = distinct[0].first + shift;
  targets[0] = h0 + rowValue(0, h0);
  for (size_t j = 1; j < n; ++j) {
    size_t row = j;
    // Up to six notes, the row is simply j. With eight, j 5 takes row 1, j 6 row 4 and j 7 row 5,
    // which keeps the row inside 0 to 5.
    if (n >= 7 && j >= 5) row = j == n - 2 ? 4 : j == n - 1 ? 5 : j % 4;
    const int h = distinct[j].first + shift;
    // The octave comes from the converted top target, and the shift is already inside h, unlike in
    // the strum. With targets[0] at 67, h at 52 and a table value of 0, the result is 64.
    targets[j] = targets[0] / 12 * 12 + (h + rowValue(row, h)) % 12;
  }
  // Here convAdjust counts octaves, not chord-tone steps as in adaptChordForceGrp(). The zone fold
  // runs later and can take one octave back.
  for (int& t : targets) t += 12 * convAdjust;

  for (adaptChordSchedule* s : notes) {
    const auto it = std::find_if(distinct.begin(), distinct.end(),
                                 [s](const auto& p) { return p.first == s->noteNo; });
    s->shift = shift;
    const int x = s->noteNo + shift;
    const int t = targets[static_cast<size_t>(it - distinct.begin())];
    setSingleCandidate(*s, x, foldIntoZone(t, low, high));
  }
  return kOk;
}

void adaptChord::sortForPiarSmaller(std::vector<std::pair<u8, s8>>& pairs) {
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

void adaptChord::sortForPiarLarger(std::vector<std::pair<u8, u8>>& pairs) {
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
}
