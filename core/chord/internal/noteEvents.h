#pragma once

// Reading notes out of a track's event list for the grouping and adaptation
// code; every reader is false for a null entry.

#include <unordered_set>

#include "core/model/CEvntAccessor.h"
#include "core/model/CEvntListDecorator.h"
#include "core/model/CTrk.h"
#include "core/model/result.h"

namespace noteEvents {

using Pos = CTrk::EvntList::iterator;

inline bool isNoteOn(const CEvnt* e) {
  return e != nullptr && CEvntAccessor(*e).isNoteOn();
}
inline bool isNoteOff(const CEvnt* e) {
  return e != nullptr && CEvntAccessor(*e).isNoteOff();
}

inline u8 noteNumber(const CEvnt* e) {
  u8 note = 0, velocity = 0;
  CEvntListDecorator::readNote(e, note, velocity);
  return note;
}

// The note-off that ends the note-on at on and its tick.
inline Result noteOffOf(const CTrk::EvntList& events, const Pos& on, Pos& off, u64& offTick) {
  enum Step : unsigned { kNoNoteOff = 1, kNoteOffTime = 2 };
  const Result r = CEvntListDecorator(events).getNoteOff(on, off);
  if (failed(r)) return failStep(kNoNoteOff, r);
  if (!CEvntListDecorator::readTime(*off, offTick)) return failStep(kNoteOffTime);
  return kOk;
}

// Moves off, the first note-off of a note, on to the next note-off of its
// number that no other note holds, if off is held: a note struck again while
// it sounds then keeps a note-off of its own when the two notes are given
// different numbers. Without a free one, off stays shared.
void takeFreeNoteOff(const CTrk::EvntList& events, const std::unordered_set<const CEvnt*>& held,
                     Pos& off, u64& offTick);

// Stable merge sort by tick in which, at one tick, a note-off goes before a
// note-on; other events keep their place among those of equal tick. Written
// out because the order is no strict weak ordering, which std::list::sort needs.
void sortNoteOffFirst(CTrk::EvntList& events);

}  // namespace noteEvents
