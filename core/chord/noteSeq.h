#pragma once

#include "core/model/types.h"

// A window of up to three distinct pitches spanning at most four semitones,
// kept as low <= mid <= high, that the short-sequence weighting slides over a
// melody.
class noteSeq {
 public:
  // Widest span, in semitones, of a window.
  static constexpr int kMaxSpan = 4;

  noteSeq(int index, u8 note) { reset(index, note); }
  ~noteSeq() = default;

  void reset(int index, u8 note);
  // Offers a note. Without reseeding a note that does not fit restarts the
  // window on it (restarted is set unless the window held one pitch); while
  // reseeding a note that does not fit changes nothing.
  void newNote(int index, u8 note, bool reseeding, bool& restarted);
  // The number of distinct pitches held, 1 to 3.
  int distinct() const;
  bool holds(u8 note) const { return note == low || note == mid || note == high; }

  bool complete = false;
  int index = 0;
  u8 low = 0;
  u8 mid = 0;
  u8 high = 0;
};
