#include "core/model/polyTracker.h"

void polyTracker::setNoteNo(u8 note, u64 tick) {
  if (note >= kNoteCount) return;
  onTimes[note].push_back(tick);
}

void polyTracker::resetNoteNo(u8 note, u64 /*tick*/) {
  if (note >= kNoteCount || onTimes[note].empty()) return;
  onTimes[note].pop_back();
}

bool polyTracker::isOn(u8 note) const {
  return note < kNoteCount && !onTimes[note].empty();
}

int polyTracker::num() const {
  int sum = 0;
  for (const auto& instances : onTimes) sum += static_cast<int>(instances.size());
  return sum;
}
