#include "core/chord/internal/noteEvents.h"

namespace noteEvents {

namespace {

// Whether a must come before b.
bool before(const CEvnt* a, const CEvnt* b) {
  u64 ta = 0, tb = 0;
  CEvntListDecorator::readTime(a, ta);
  CEvntListDecorator::readTime(b, tb);
  if (ta != tb) return ta < tb;
  return isNoteOff(a) && isNoteOn(b);
}

// Merges the sorted run `right` into the sorted run `left`, taking from the
// right only when its head must come before the left head.
void merge(CTrk::EvntList& left, CTrk::EvntList& right) {
  auto l = left.begin();
  while (l != left.end() && !right.empty()) {
    if (before(right.front(), *l)) {
      left.splice(l, right, right.begin());
    } else {
      ++l;
    }
  }
  left.splice(left.end(), right);
}

}  // namespace

void takeFreeNoteOff(const CTrk::EvntList& events, const std::unordered_set<const CEvnt*>& held,
                     Pos& off, u64& offTick) {
  if (off == events.end() || !held.contains(*off)) return;
  const u8 note = noteNumber(*off);
  for (Pos it = std::next(off); it != events.end(); ++it) {
    u64 tick = 0;
    if (!isNoteOff(*it) || noteNumber(*it) != note || held.contains(*it) ||
        !CEvntListDecorator::readTime(*it, tick)) {
      continue;
    }
    off = it;
    offTick = tick;
    return;
  }
}

void sortNoteOffFirst(CTrk::EvntList& events) {
  if (events.size() < 2) return;
  CTrk::EvntList right;
  auto middle = events.begin();
  std::advance(middle, static_cast<long>(events.size() / 2));
  right.splice(right.begin(), events, middle, events.end());
  sortNoteOffFirst(events);
  sortNoteOffFirst(right);
  merge(events, right);
}

}  // namespace noteEvents
