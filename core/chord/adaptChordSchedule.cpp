/*
 * Ranks the candidate notes of one schedule and switches its choice between them. Results are
 * worked out afresh from the choice, the candidates and the shift, so a swap shows in the very
 * next call. A swap takes two steps: a canSwap method tests the candidate against the current
 * notes of the overlapping schedules, then the matching adapt method commits it without testing
 * again. The choice is compared as a whole value, so once kRemoved or kMoved is set, the schedule
 * offers neither a current note nor an alternative.
 */
#include "core/chord/adaptChordSchedule.h"

namespace {

// The copy gets a holder of its own on the same list element, so dropping one holder leaves the
// other set.
std::unique_ptr<adaptChordSchedule::Pos> copyHolder(
    const std::unique_ptr<adaptChordSchedule::Pos>& holder) {
  return holder ? std::make_unique<adaptChordSchedule::Pos>(*holder) : nullptr;
}

}  // namespace

// newOffTime starts equal to the real end, so overlap tests work before anything is shortened. The
// choice starts at 0, which stands for no note yet.
adaptChordSchedule::adaptChordSchedule(Pos noteOn, Pos noteOff, u8 note, u64 on, u64 off)
    : noteOnPos(std::make_unique<Pos>(noteOn)),
      noteOffPos(std::make_unique<Pos>(noteOff)),
      noteNo(note),
      onTime(on),
      offTime(off),
      newOffTime(off) {}

// Written out because the holders cannot be copied by default. A new field must be added here too,
// or copies silently get its default. The partner lists still point at the same schedules as the
// source's lists.
adaptChordSchedule::adaptChordSchedule(const adaptChordSchedule& other)
    : noteOnPos(copyHolder(other.noteOnPos)),
      noteOffPos(copyHolder(other.noteOffPos)),
      portCtrlPos(copyHolder(other.portCtrlPos)),
      overlaps(other.overlaps),
      sameNotes(other.sameNotes),
      noteNo(other.noteNo),
      shift(other.shift),
      upNote(other.upNote),
      downNote(other.downNote),
      upCost(other.upCost),
      downCost(other.downCost),
      choice(other.choice),
      onTime(other.onTime),
      offTime(other.offTime),
      newOffTime(other.newOffTime),
      stringMask(other.stringMask) {}

bool adaptChordSchedule::currentNote(u8& note) const {
  switch (choice) {
    case kKeep:
      // The cast wraps outside 0 to 255: note 5 with shift -10 reads as 251.
      note = static_cast<u8>(noteNo + shift);
      return true;
    case kUp:
      note = upNote;
      return true;
    case kDown:
      note = downNote;
      return true;
    default:
      return false;
  }
}

// Returns the choice unchanged, even without a note: a removed schedule gives kRemoved with note
// 255 and cost 0.
u8 adaptChordSchedule::getPrimary(u8& note, u8& cost) const {
  switch (choice) {
    case kDown:
      note = downNote;
      cost = downCost;
      break;
    case kUp:
      note = upNote;
      cost = upCost;
      break;
    case kKeep:
      note = static_cast<u8>(noteNo + shift);
      cost = 0;
      break;
    default:
      note = kNoNote;
      cost = 0;
      break;
  }
  return choice;
}

u8 adaptChordSchedule::getSecondary(u8& note, u8& cost) const {
  bool takeUp = false;
  bool takeDown = false;
  if (choice == kDown) {
    takeUp = upNote != kNoNote;
  } else if (choice == kUp) {
    takeDown = downNote != kNoNote;
  } else if (choice == kKeep) {
    // The cheaper neighbour first; ties go up.
    if (downNote != kNoNote && downCost < upCost) {
      takeDown = true;
    } else {
      takeUp = upNote != kNoNote;
    }
  }
  if (takeUp) {
    note = upNote;
    cost = upCost;
    return kUp;
  }
  if (takeDown) {
    note = downNote;
    cost = downCost;
    return kDown;
  }
  note = kNoNote;
  cost = 0;
  return 0;
}

// Only a kept note has a third candidate, the side getSecondary() did not favour. With up cost 2
// and down cost 1, down is second and up third. With only a down note at cost 3, getSecondary()
// finds none and down is offered here.
u8 adaptChordSchedule::getThirdary(u8& note, u8& cost) const {
  if (choice == kKeep) {
    if (downCost < upCost && upNote != kNoNote) {
      note = upNote;
      cost = upCost;
      return kUp;
    }
    if (downNote != kNoNote) {
      note = downNote;
      cost = downCost;
      return kDown;
    }
  }
  note = kNoNote;
  cost = 0;
  return 0;
}

void adaptChordSchedule::adaptSecondary() {
  u8 note = 0;
  u8 cost = 0;
  const u8 kind = getSecondary(note, cost);
  if (kind != 0) choice = kind;
}

void adaptChordSchedule::adaptThirdary() {
  // Goes by cost alone and does not look whether that note exists, so canSwapThirdary() has to
  // hold first.
  if (choice == kKeep) choice = downCost >= upCost ? kDown : kUp;
}

bool adaptChordSchedule::hasSameCandidate(const adaptChordSchedule& other) const {
  // A kept note compares by its full sum, so a shift past 127 never aliases.
  const auto fullNote = [](const adaptChordSchedule& s, int& note) {
    switch (s.choice) {
      case kKeep:
        note = s.noteNo + s.shift;
        return true;
      case kUp:
        note = s.upNote;
        return true;
      case kDown:
        note = s.downNote;
        return true;
      default:
        return false;
    }
  };
  int mine = 0;
  int theirs = 0;
  // If either side has no current note the answer is false, so two removed schedules do not match.
  return fullNote(*this, mine) && fullNote(other, theirs) && mine == theirs;
}

// Judges by what the overlapping schedules have chosen at this moment, so each swap can change
// later answers and the processing order matters. Null or removed ones block nothing.
bool adaptChordSchedule::isFreeOfOverlaps(u8 note) const {
  for (const adaptChordSchedule* other : overlaps) {
    u8 current = 0;
    if (other != nullptr && other->currentNote(current) && current == note) return false;
  }
  return true;
}

bool adaptChordSchedule::canSwapSecondary() const {
  u8 note = 0;
  u8 cost = 0;
  if (getSecondary(note, cost) == 0) return false;
  return isFreeOfOverlaps(note);
}

bool adaptChordSchedule::canSwapThirdary() const {
  u8 note = 0;
  u8 cost = 0;
  if (getThirdary(note, cost) == 0) return false;
  return isFreeOfOverlaps(note);
}
