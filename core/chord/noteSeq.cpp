#include "core/chord/noteSeq.h"

#include <algorithm>

void noteSeq::reset(int startIndex, u8 note) {
  complete = false;
  index = startIndex;
  low = mid = high = note;
}

int noteSeq::distinct() const {
  if (low == high) return 1;
  return (mid == low || mid == high) ? 2 : 3;
}

void noteSeq::newNote(int noteIndex, u8 note, bool reseeding, bool& restarted) {
  restarted = false;
  if (holds(note)) return;
  if (complete) {
    if (!reseeding) {
      reset(noteIndex, note);
      restarted = true;
    }
    return;
  }
  if (distinct() == 1) {
    if (note > high && note - high <= kMaxSpan) {
      high = note;
    } else if (note < low && low - note <= kMaxSpan) {
      low = note;
    } else {
      // A lone pitch too far away starts a window of its own, not a restart.
      if (!reseeding) reset(noteIndex, note);
      return;
    }
    if (reseeding) index = noteIndex;
    return;
  }
  const u8 lowest = std::min(low, note);
  const u8 highest = std::max(high, note);
  if (highest - lowest > kMaxSpan) {
    if (!reseeding) {
      reset(noteIndex, note);
      restarted = true;
    }
    return;
  }
  // Two distinct pitches sit at low and high; the third goes in order.
  const u8 a = low;
  const u8 b = high;
  low = std::min({a, b, note});
  high = std::max({a, b, note});
  mid = static_cast<u8>(a + b + note - low - high);
  complete = true;
  if (reseeding) index = noteIndex;
}
