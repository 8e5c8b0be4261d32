#pragma once

#include <array>
#include <vector>

#include "core/model/types.h"

// Follows the note-ons and note-offs of one track in time order. Each note
// number keeps the ticks of its pending note-ons as a stack: a note struck twice
// without release has two instances, and a note-off ends the most recent one.
// The note-distribution map asks it which notes sound at a given moment.
class polyTracker {
 public:
  static constexpr int kNoteCount = 128;

  // A note-on of `note` at `tick`; note numbers above 127 are ignored.
  void setNoteNo(u8 note, u64 tick);
  // A note-off of `note`: ends its most recent instance. A note that does not
  // sound, or a note number above 127, changes nothing.
  void resetNoteNo(u8 note, u64 tick);

  // True while `note` has at least one pending note-on.
  bool isOn(u8 note) const;
  // Number of pending note-ons over all note numbers.
  int num() const;

 private:
  std::array<std::vector<u64>, kNoteCount> onTimes;
};
