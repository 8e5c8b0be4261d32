/*
 * Sorts struck notes into polyphonic and single ones and counts close melodic steps. Strikes and
 * releases are gathered in windows of legartoMergin ticks; a later event, or the release of the
 * last sounding note, closes the window. judgePoly then adds to the totals before
 * setNewMarginStart clears the lists it reads, so that order must hold. Ticks need to come in
 * rising order, and getCount leaves out a window still open.
 */
#include "core/model/polyTracker.h"

#include <algorithm>
#include <bit>

namespace {

void eraseFirst(std::vector<u8>& list, u8 note) {
  const auto it = std::find(list.begin(), list.end(), note);
  if (it != list.end()) list.erase(it);
}

// Removes the last `count` entries equal to note.
void eraseLast(std::vector<u8>& list, u8 note, long count) {
  for (auto it = list.end(); count > 0 && it != list.begin();) {
    --it;
    if (*it != note) continue;
    // erase gives the position after the gap, so the next step back lands on the entry before it.
    it = list.erase(it);
    --count;
  }
}

void addNote(polyTracker::NoteMask& mask, u8 note) {
  mask[note / 64] |= u64{1} << (note % 64);
}

// Calls f for each note of the mask, lowest first.
template <typename F>
void forEachNote(const polyTracker::NoteMask& mask, F f) {
  for (size_t word = 0; word < mask.size(); ++word) {
    for (u64 bits = mask[word]; bits != 0; bits &= bits - 1) {
      f(static_cast<u8>(word * 64 + static_cast<size_t>(std::countr_zero(bits))));
    }
  }
}

}  // namespace

void polyTracker::setNoteNo(u8 note, u64 tick) {
  if (note >= kNoteCount) return;
  onTimes[note].push_back(tick);
  addNote(pendingNotes, note);
  ++pendingCount;
  // The strike is already pending here, so a window opens at its tick instead of staying unset; it
  // joins onNotes only afterwards, because opening a window clears that list.
  windowTest(tick);
  ++noteCount;
  onNotes.push_back(note);
}

void polyTracker::resetNoteNo(u8 note, u64 tick) {
  if (note >= kNoteCount) return;
  if (!onTimes[note].empty()) {
    onTimes[note].pop_back();
    if (onTimes[note].empty()) pendingNotes[note / 64] &= ~(u64{1} << (note % 64));
    --pendingCount;
  }
  eraseFirst(heldNotes, note);
  // Silence closes the window at once. This release is entered below, after the clearing, and so
  // reaches preOffNotes when the next window starts.
  if (num() == 0) {
    judgePoly();
    setNewMarginStart(tick);
  }
  windowTest(tick);
  // A strike of the same window is withdrawn instead of recording its release.
  const auto it = std::find(onNotes.begin(), onNotes.end(), note);
  if (it != onNotes.end()) {
    onNotes.erase(it);
  } else {
    offNotes.push_back(note);
  }
}

bool polyTracker::isOn(u8 note) const {
  return note < kNoteCount && !onTimes[note].empty();
}

int polyTracker::num() const {
  return pendingCount;
}

void polyTracker::getCount(int& notes, int& poly, int& mono, int& meloSeq) const {
  notes = noteCount;
  poly = polyCount;
  mono = monoCount;
  meloSeq = meloSeqCount;
}

void polyTracker::windowTest(u64 tick) {
  if (marginStart == kNoWindow) {
    setNewMarginStart(tick);
  } else if (marginStart + legartoMergin < tick) {
    // A window starting at 100 with a margin of 30 still holds tick 130; 131 closes it.
    judgePoly();
    setNewMarginStart(tick);
  }
}

void polyTracker::setNewMarginStart(u64 tick) {
  marginStart = num() == 0 ? kNoWindow : tick;
  preOffNotes.swap(offNotes);
  heldNotes.clear();
  onNotes.clear();
  offNotes.clear();
  forEachNote(pendingNotes, [&](u8 note) {
    for (u64 on : onTimes[note]) {
      // A strike at the very start of the window is new, not held.
      if (on < marginStart) heldNotes.push_back(note);
    }
  });
}

void polyTracker::judgePoly() {
  // A note struck and released again inside the window cancels out, except that
  // one entry each stays when the counts are equal. Notes are independent, so
  // only those struck in the window are counted.
  NoteMask struck{};
  for (const u8 note : onNotes) addNote(struck, note);
  forEachNote(struck, [&](u8 k) {
    const long x = std::count(onNotes.begin(), onNotes.end(), k);
    const long y = std::count(offNotes.begin(), offNotes.end(), k);
    if (x == 0 || y == 0) return;
    // 3 strikes and 1 release leave 2 and 0; 2 and 2 leave 1 and 1.
    const long drop = x != y ? std::min(x, y) : x - 1;
    eraseLast(onNotes, k, drop);
    eraseLast(offNotes, k, drop);
  });
  const size_t n = onNotes.size();
  const size_t m = offNotes.size();
  if (!heldNotes.empty()) {
    polyCount += static_cast<int>(n);
  } else if (n == 1) {
    if (m <= 1) {
      ++monoCount;
    } else {
      ++polyCount;
    }
  } else if (n == 2) {
    // Two strikes with no release, or with exactly two, add to neither total.
    if (m == 1 || m >= 3) polyCount += 2;
  } else if (n >= 3) {
    polyCount += static_cast<int>(n);
  }
  // Both counts read the same onNotes, so one strike can score once against each window's
  // releases.
  countMeloSeqInThisMergin();
  countMeloSeqFromPreMergin();
}

void polyTracker::countMeloSeqInThisMergin() {
  countMeloSeq(offNotes);
}

void polyTracker::countMeloSeqFromPreMergin() {
  countMeloSeq(preOffNotes);
}

void polyTracker::countMeloSeq(const std::vector<u8>& released) {
  if (onNotes.empty() || released.empty()) return;
  std::vector<u8>& fresh = freshScratch;
  std::vector<u8>& gone = goneScratch;
  fresh.assign(onNotes.begin(), onNotes.end());
  gone.assign(released.begin(), released.end());
  std::sort(fresh.begin(), fresh.end());
  std::sort(gone.begin(), gone.end());
  for (u8 b : fresh) {
    for (auto it = gone.begin(); it != gone.end(); ++it) {
      const int c = *it;
      // Steps of up to two semitones count, a repeat included: release 60 matches strikes 58 to
      // 62. Each release is used once, so strikes 60 and 62 against a single release 61 count 1.
      if (c < 3 || c > 124 || b <= c - 3 || b >= c + 3) continue;
      ++meloSeqCount;
      gone.erase(it);
      break;
    }
  }
}
