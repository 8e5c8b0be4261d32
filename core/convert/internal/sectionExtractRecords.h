#pragma once

// Working records of one channel track while one section is cut out of it.
// They live for that walk only; fixed 128-entry tables keep the walk linear.

#include <algorithm>
#include <array>
#include <vector>

#include "core/model/CEvnt.h"
#include "core/model/types.h"
#include "core/project/CSecInfo.h"

// What sounds of each note number, and whether it came in across the section start
// without being struck again there (its later note-offs are then dropped).
struct CNoteDuration128 {
  struct Note {
    u8 count = 0;
    u8 velocity = 0;
    u64 tick = 0;
    bool heldFromBefore = false;
  };

  void reset(u64 sectionStart) {
    notes.fill(Note{});
    start = sectionStart;
  }
  bool isHeldFromBefore(u8 n) const { return notes[n].heldFromBefore && notes[n].tick < start; }
  bool isSounding(u8 n) const { return notes[n].count > 0; }
  void clear(u8 n) { notes[n] = Note{}; }
  void dropOne(u8 n) {
    if (notes[n].count > 0) --notes[n].count;
    if (notes[n].count == 0) clear(n);
  }
  // A note-on that is in the chase or in the section. Strokes on one channel do
  // not stack: the next note-off silences the note however often it was struck,
  // so a re-strike only renews what a chase at a later start plays.
  void strike(u8 n, u8 velocity, u64 tick) {
    if (isHeldFromBefore(n)) clear(n);
    notes[n].velocity = velocity;
    notes[n].tick = tick;
    notes[n].count = 1;
  }

  std::array<Note, 128> notes{};
  u64 start = 0;
};

// Note-offs held back by the sustain pedal; they point into the source track.
struct _tPendingOffBySustain {
  void reset() {
    pedalDown = false;
    for (auto& list : held) list.clear();
  }

  bool pedalDown = false;
  std::array<std::vector<const CEvnt*>, 128> held;
};

// Bar-line cymbals around the section edges, indexed by the cymbal's index 0-2.
struct _tDbc {
  void reset() {
    lastOn.fill(-1);
    lastOff.fill(-1);
    crashNearEnd = false;
    startCrash.clear();
  }
  bool isStartCrash(u8 note) const {
    return std::find(startCrash.begin(), startCrash.end(), note) != startCrash.end();
  }
  void forgetStartCrash(u8 note) { std::erase(startCrash, note); }

  std::array<s64, 3> lastOn{-1, -1, -1};
  std::array<s64, 3> lastOff{-1, -1, -1};
  bool crashNearEnd = false;
  std::vector<u8> startCrash;
};

// Beat and quarter-bar lengths of a section at the song's division.
class SectionLengthCalculator {
 public:
  SectionLengthCalculator(u16 division, const CSecInfo& section)
      : division_(division), numerator_(section.tsN), denominator_(section.tsD) {}

  // A meter that measures nothing counts as 4/4, as the time helpers do.
  u64 beat() const {
    const u64 d = denominator_ == 0 || numerator_ == 0 ? 4 : denominator_;
    return u64{division_} * 4 / d;
  }
  u64 quarterBar() const { return beat() * (numerator_ == 0 ? 4 : numerator_) / 4; }

 private:
  u16 division_;
  u8 numerator_;
  u8 denominator_;
};
