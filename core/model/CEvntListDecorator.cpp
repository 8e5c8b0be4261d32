/*
 * Pairs note-ons with note-offs by linear walks over a borrowed event list and builds the quantise
 * on those pairs. A quantise query goes from one end of a note to its partner, snaps both ends
 * through getScheduledGrid and compares the two grid points to see whether the note would
 * collapse. The note-on query can hand its findings to the note-off query, which then skips the
 * second snapping. Range walks stop at the first event past their limit, so they rely on a list in
 * time order. Failures carry the step of the query that met them, and an inner failure is passed
 * along with it.
 */
#include "core/model/CEvntListDecorator.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <unordered_set>

#include "core/model/CEvntAccessor.h"
#include "core/model/midiBytes.h"
#include "core/model/saturatingAdd.h"

namespace {

// The value byte of this controller is a note number, which is why getCorrespondCC84 compares it
// with a note.
constexpr u8 kPortamentoControl = 84;
// Note-ons at or below this note are bass notes, each worth a chord detection.
constexpr u8 kBassRangeTop = 36;

// One flag per channel and note number: which notes of a slit have begun.
using NoteFlags = std::array<std::array<bool, midi::kNoteCount>, midi::kChannelCount>;

// Whether a note-on and a later note-off of the same channel and note lie in
// [start, limit], walking from it; events before start are passed over. The two
// slit queries number their codes from codeBase, adding the steps of the first.
using Slit = CEvntListDecorator::SlitStep;

// Sets found but never clears it, so callers reset it first. Events at exactly start or limit
// count as inside.
Result findPairInSlit(CTrk::EvntList::const_iterator it, CTrk::EvntList::const_iterator end,
                      u64 start, u64 limit, unsigned codeBase, bool& found) {
  NoteFlags begun{};
  for (; it != end; ++it) {
    if (*it == nullptr) return failStep(codeBase + Slit::kNullEntry);
    u64 t = 0;
    if (!CEvntListDecorator::readTime(*it, t)) return failStep(codeBase + Slit::kTime);
    if (t < start) continue;
    // Ends the walk for good, which is right only while times do not decrease along the list.
    if (t > limit) break;
    u8 status = 0;
    if (!CEvntListDecorator::readStatus(*it, status) || !CEvntListDecorator::isNoteStatus(status)) {
      continue;
    }
    u8 note = 0;
    u8 velocity = 0;
    u8 p2 = 0;
    u8 p3 = 0;
    u8 ch = 0;
    const bool postRead = !failed((*it)->getPost(note, velocity, p2, p3));
    const bool on = CEvntListDecorator::isNoteOn(status, velocity);
    if (failed((*it)->getCh(ch)) || ch >= midi::kChannelCount) {
      // The channel is tested before it indexes the flags, and velocity has already been read
      // because it decides between the note-on and the note-off codes.
      return failStep(codeBase + (on ? Slit::kNoteOnChannel : Slit::kNoteOffChannel));
    }
    if (!postRead || note >= midi::kNoteCount) {
      return failStep(codeBase + (on ? Slit::kNoteOnData : Slit::kNoteOffData));
    }
    if (on) {
      begun[ch][note] = true;
    } else if (begun[ch][note]) {
      // A note-off whose note-on lay before start finds no flag and is passed over, so a pair
      // counts only with both ends inside.
      found = true;
      break;
    }
  }
  return kOk;
}

// sum = a + b, or false past 64 bits.
bool addChecked(u64 a, u64 b, u64& sum) {
  // The builtin returns true on overflow, hence the negation; sum then holds the wrapped value.
  return !__builtin_add_overflow(a, b, &sum);
}

// The point w ticks before g, or g itself when the window reaches below tick 0.
u64 windowStart(u64 g, u64 w) {
  // With g = 100 and w = 30 the window starts at 70; with g = 20 and w = 30 it starts at 20,
  // because unsigned subtraction would wrap.
  return w < g ? g - w : g;
}

// window × part ÷ whole without overflow: part < whole, so the result fits.
u64 shrinkWindow(u64 window, u64 part, u64 whole) {
  // A window of 40 beside a last step of 360 out of 480 becomes 40 × 360 ÷ 480 = 30. The product
  // is formed in 128 bits; whole must not be zero.
  return static_cast<u64>(static_cast<unsigned __int128>(window) * part / whole);
}

// A note end and its partner on the quantise grid.
struct SnappedNote {
  u64 partnerTime = 0;
  // Snapped time of the end being asked about, with the offset already taken off again.
  u64 grid = 0;
  u64 partnerGrid = 0;
  u64 low = 0;  // start of the window before grid
  bool inWindow = false;
};

// Whether time lies in the snap window around note.grid.
void placeInWindow(u64 time, const tQntPrmForWrk& params, SnappedNote& note) {
  // Both bounds are inclusive: grid 480 with slits 30 before and 20 after accepts 450 to 500. The
  // slits are used at full size here, whereas getScheduledGrid scales them beside a short last
  // step.
  note.low = windowStart(note.grid, params.slitBefore);
  note.inWindow = time >= note.low && time <= addSaturated(note.grid, params.slitAfter);
}

// Snaps both ends with the same settings, so their grid points can be compared. A time that no
// grid point attracts comes back as its own grid value, passes the window test and so stays where
// it is.
Result snapNote(u64 time, const CEvnt* partner, const tQntPrmForWrk& params,
                const std::vector<u64>& barTicks, u64 step, u64 offset, SnappedNote& note) {
  if (!CEvntListDecorator::readTime(partner, note.partnerTime))
    return failStep(CEvntListDecorator::QuantiseStep::kPartnerTime);
  if (Result r =
          CEvntListDecorator::getScheduledGrid(time, params, barTicks, step, offset, note.grid);
      failed(r)) {
    return failStep(CEvntListDecorator::QuantiseStep::kGrid, r);
  }
  if (Result r = CEvntListDecorator::getScheduledGrid(note.partnerTime, params, barTicks, step,
                                                      offset, note.partnerGrid);
      failed(r)) {
    return failStep(CEvntListDecorator::QuantiseStep::kPartnerGrid, r);
  }
  // The window test is for the queried end alone; the partner contributes just its time and grid
  // point.
  placeInWindow(time, params, note);
  return kOk;
}

}  // namespace

bool CEvntListDecorator::readStatus(const CEvnt* evnt, u8& status) {
  return evnt != nullptr && !failed(evnt->getStatus(status));
}

// An event carries four data bytes and a note uses the first two. For a control change the same
// two bytes are controller and value, as getCorrespondCC84 reads them.
bool CEvntListDecorator::readNote(const CEvnt* evnt, u8& note, u8& velocity) {
  u8 p2 = 0;
  u8 p3 = 0;
  return evnt != nullptr && !failed(evnt->getPost(note, velocity, p2, p3));
}

bool CEvntListDecorator::readTime(const CEvnt* evnt, u64& time) {
  return evnt != nullptr && !failed(evnt->getTime(time));
}

// Precondition: on points to a note-on. Its velocity is tested but its status is not. Channels are
// not compared, so the list is expected to hold one channel's notes.
Result CEvntListDecorator::getNoteOff(const Iter& on, Iter& off) const {
  u8 note = 0;
  u8 velocity = 0;
  if (on == list_->end() || !readNote(*on, note, velocity)) return failStep(NoteOffStep::kNoNoteOn);
  if (velocity == 0) return failStep(NoteOffStep::kNotANoteOn);
  Iter it = std::next(on);
  for (; it != list_->end(); ++it) {
    // Null entries are passed over here and in getNoteOn, whereas the two length queries fail on
    // them.
    if (*it == nullptr) continue;
    u8 status = 0;
    if (!readStatus(*it, status)) return failStep(NoteOffStep::kStatus);
    if (!isNoteStatus(status)) continue;
    u8 n = 0;
    u8 v = 0;
    if (!readNote(*it, n, v)) return failStep(NoteOffStep::kNote);
    if (n == note && isNoteOff(status, v)) {
      off = it;
      return kOk;
    }
  }
  off = it;
  return failStep(NoteOffStep::kNoNoteOff);
}

Result CEvntListDecorator::getNoteOn(const Iter& off, Iter& on) const {
  u8 note = 0;
  u8 velocity = 0;
  if (off == list_->end() || !readNote(*off, note, velocity))
    return failStep(NoteOnStep::kNoNoteOff);
  // Stepping back from the first position is undefined, so this must come before the loop, which
  // decrements before it looks.
  if (off == list_->begin()) return failStep(NoteOnStep::kFirstEvent);
  Iter it = off;
  do {
    --it;
    // In a do-while, continue jumps to the loop condition, so the test against the first position
    // is still made after a skipped entry.
    if (*it == nullptr) continue;
    u8 status = 0;
    if (!readStatus(*it, status)) return failStep(NoteOnStep::kStatus);
    u8 n = 0;
    u8 v = 0;
    if (!readNote(*it, n, v)) return failStep(NoteOnStep::kNote);
    if (n == note && isNoteOn(status, v)) {
      on = it;
      return kOk;
    }
  } while (it != list_->begin());
  on = it;
  return failStep(NoteOnStep::kNoNoteOn);
}

// Walks forward itself instead of calling getNoteOff, because it must also notice the same note
// starting again before it ends.
Result CEvntListDecorator::getNoteLengthByNoteOn(const Iter& on, u64& length) const {
  if (on == list_->end()) return failStep(LengthByNoteOnStep::kAtEnd);
  u8 status = 0;
  u8 note = 0;
  u8 velocity = 0;
  u64 onTime = 0;
  if (!readStatus(*on, status)) return failStep(LengthByNoteOnStep::kStatus);
  if (!readNote(*on, note, velocity)) return failStep(LengthByNoteOnStep::kNote);
  if (!isNoteOn(status, velocity)) return failStep(LengthByNoteOnStep::kNotANoteOn);
  if (!readTime(*on, onTime)) return failStep(LengthByNoteOnStep::kOnTime);
  for (Iter it = std::next(on);; ++it) {
    if (it == list_->end()) return failStep(LengthByNoteOnStep::kNoNoteOff);
    u8 s = 0;
    u8 n = 0;
    u8 v = 0;
    if (!readStatus(*it, s)) return failStep(LengthByNoteOnStep::kNextStatus);
    if (!readNote(*it, n, v)) return failStep(LengthByNoteOnStep::kNextNote);
    // Comparing numbers first lets other notes overlap freely. An event of another kind whose
    // first byte equals the note gets past this line but fails both status tests below.
    if (n != note) continue;
    if (isNoteOn(s, v)) return failStep(LengthByNoteOnStep::kRestruck);
    if (!isNoteOff(s, v)) continue;
    u64 offTime = 0;
    if (!readTime(*it, offTime)) return failStep(LengthByNoteOnStep::kOffTime);
    // Equal times are refused here, while getNoteLengthByNoteOff accepts them: a note from 480 to
    // 480 gives kEmptyNote from its start and length 0 from its end. The test also keeps the
    // unsigned subtraction from wrapping.
    if (offTime <= onTime) return failStep(LengthByNoteOnStep::kEmptyNote);
    length = offTime - onTime;
    return kOk;
  }
}

Result CEvntListDecorator::getNoteLengthByNoteOff(const Iter& off, u64& length) const {
  // Tested before the end position, so an empty list, where both are the same, is reported as
  // kAtBegin. It also allows the first decrement below.
  if (off == list_->begin()) return failStep(LengthByNoteOffStep::kAtBegin);
  u8 status = 0;
  u8 note = 0;
  u8 velocity = 0;
  u64 offTime = 0;
  if (off == list_->end() || !readStatus(*off, status))
    return failStep(LengthByNoteOffStep::kStatus);
  if (!readNote(*off, note, velocity)) return failStep(LengthByNoteOffStep::kNote);
  if (!isNoteOff(status, velocity)) return failStep(LengthByNoteOffStep::kNotANoteOff);
  if (!readTime(*off, offTime)) return failStep(LengthByNoteOffStep::kOffTime);
  Iter it = off;
  do {
    --it;
    u8 s = 0;
    u8 n = 0;
    u8 v = 0;
    if (!readStatus(*it, s)) return failStep(LengthByNoteOffStep::kPreviousStatus);
    if (!readNote(*it, n, v)) return failStep(LengthByNoteOffStep::kPreviousNote);
    if (n != note) continue;
    // Meeting another end of the same note first means this note-off has no start of its own, so
    // no length is given.
    if (isNoteOff(s, v)) return failStep(LengthByNoteOffStep::kDoubleNoteOff);
    if (!isNoteOn(s, v)) continue;
    u64 onTime = 0;
    if (!readTime(*it, onTime)) return failStep(LengthByNoteOffStep::kOnTime);
    if (offTime < onTime) return failStep(LengthByNoteOffStep::kNegativeLength);
    length = offTime - onTime;
    return kOk;
  } while (it != list_->begin());
  return failStep(LengthByNoteOffStep::kNoNoteOn);
}

// Reads cc and next as a pair: both are meaningful when found is true. cc may already be written
// when found stays false, if no note-on follows the control. The event at stop is not examined.
Result CEvntListDecorator::getCorrespondCC84(const Iter& on, const Iter& stop, Iter& cc, Iter& next,
                                             bool& found) const {
  found = false;
  u8 note = 0;
  u8 velocity = 0;
  if (on == list_->end() || !readNote(*on, note, velocity))
    return failStep(PortamentoStep::kNoNoteOn);
  if (velocity == 0) return failStep(PortamentoStep::kNotANoteOn);
  bool controlSeen = false;
  for (Iter it = std::next(on); it != list_->end() && it != stop; ++it) {
    if (*it == nullptr) continue;
    u64 time = 0;
    u8 ch = 0;
    u8 status = 0;
    u8 d1 = 0;
    u8 d2 = 0;
    // One event with a channel above 15 or a data byte of 80H or more fails the whole search,
    // whatever its kind.
    if (!CEvntAccessor(**it).getChMessageEvent(time, ch, status, d1, d2)) {
      return failStep(PortamentoStep::kChannelMessage);
    }
    if (status == midi::kControlChange) {
      u8 controller = 0;
      u8 value = 0;
      if (!readNote(*it, controller, value)) return failStep(PortamentoStep::kControlData);
      if (controller == kPortamentoControl && value == note) {
        // Overwriting keeps the latest match: with matching controls at ticks 10 and 20 and a
        // note-on at 30, cc ends at 20. Controls after that note-on are not reached.
        cc = it;
        controlSeen = true;
        continue;
      }
    }
    // The note-on may have any number, since the glide leads from on's note to another one.
    if (controlSeen && isNoteOn(status, d2)) {
      next = it;
      found = true;
      break;
    }
  }
  return kOk;
}

// Looks forward first and goes backward when nothing was found. An unreadable or null entry met on
// the way is a failure, not a skip.
Result CEvntListDecorator::existSameNoteInRange(const Iter& on, u64 start, u64 end,
                                                bool& found) const {
  found = false;
  u8 status = 0;
  u8 note = 0;
  u8 velocity = 0;
  u64 onTime = 0;
  if (on == list_->end() || !readStatus(*on, status)) return failStep(SameNoteStep::kStatus);
  if (!readNote(*on, note, velocity)) return failStep(SameNoteStep::kNote);
  if (!isNoteOn(status, velocity)) return failStep(SameNoteStep::kNotANoteOn);
  if (!readTime(*on, onTime)) return failStep(SameNoteStep::kOnTime);

  bool ownEndPassed = false;
  for (Iter it = std::next(on); it != list_->end(); ++it) {
    u8 s = 0;
    u8 n = 0;
    u8 v = 0;
    if (!readStatus(*it, s)) return failStep(SameNoteStep::kLaterStatus);
    if (!isNoteStatus(s)) continue;
    if (!readNote(*it, n, v)) return failStep(SameNoteStep::kLaterNote);
    // The first note-off of this number is taken as on's own end and exempted once. This precedes
    // the time test, so an own end beyond the range does not stop the walk.
    if (!ownEndPassed && n == note && isNoteOff(s, v)) {
      ownEndPassed = true;
      continue;
    }
    u64 t = 0;
    if (!readTime(*it, t)) return failStep(SameNoteStep::kLaterTime);
    if (t > end) break;
    // Either kind of note event counts, so a second note-off in range is a hit as much as a new
    // note-on.
    if (n == note) {
      found = true;
      return kOk;
    }
  }

  // The backward walk stops short of the list's first position: the analysis is
  // tuned to this reach.
  if (on == list_->begin()) return kOk;
  // With on at index 3 the walk looks at indexes 2 and 1; with on at index 1 it looks at nothing.
  for (Iter it = std::prev(on); it != list_->begin(); --it) {
    u8 s = 0;
    u8 n = 0;
    u8 v = 0;
    if (!readStatus(*it, s)) return failStep(SameNoteStep::kEarlierStatus);
    if (!isNoteStatus(s)) continue;
    if (!readNote(*it, n, v)) return failStep(SameNoteStep::kEarlierNote);
    u64 t = 0;
    if (!readTime(*it, t)) return failStep(SameNoteStep::kEarlierTime);
    // Ends the backward walk at the first note event before start, again relying on time order.
    if (t < start) break;
    if (n == note) {
      found = true;
      break;
    }
  }
  return kOk;
}

// Returns a bare count, so it has no way to report failure: unreadable and null entries are left
// out of the count. The comparison is strict, so for note 60 another 60 is not counted and 61 is.
u64 CEvntListDecorator::countHigherNoteOnInArea(u8 note, u64 start, u64 end) const {
  u64 count = 0;
  for (const CEvnt* evnt : *list_) {
    u8 status = 0;
    u8 n = 0;
    u8 v = 0;
    u64 t = 0;
    if (!readStatus(evnt, status) || !readNote(evnt, n, v) || !isNoteOn(status, v)) continue;
    if (!readTime(evnt, t)) continue;
    if (t > end) break;
    if (t >= start && n > note) ++count;
  }
  return count;
}

Result CEvntListDecorator::isInRange(u64 value, u64 low, u64 high, bool& inside) {
  // Both ends belong to the range; with low above high nothing is inside.
  inside = low <= value && value <= high;
  return kOk;
}

// Appends without clearing out, so repeated calls collect several regions. Events without a
// readable time are left out.
Result CEvntListDecorator::extractRegion(u64 start, u64 end, EvntList& out) const {
  for (CEvnt* evnt : *list_) {
    u64 t = 0;
    if (!readTime(evnt, t) || t < start) continue;
    if (t > end) break;
    out.push_back(evnt);
  }
  return kOk;
}

Result CEvntListDecorator::checkNoteOnOffPairInSlit(const Iter& from, u64 limit,
                                                    bool& found) const {
  found = false;
  // A start of 0 passes no event over, and a code base of 0 makes the failures plain SlitStep
  // codes.
  return findPairInSlit(from, list_->end(), 0, limit, 0, found);
}

Result CEvntListDecorator::checkNoteOnOffPairInSlitFwd(const Iter& near, u64 start, u64 end,
                                                       bool& found) const {
  found = false;
  if (list_->empty()) return kOk;
  // Back from near to the nearest event before start, so a note begun just before
  // near is seen.
  Iter it = near;
  while (it != list_->begin()) {
    // near may be the end position, which must not be dereferenced; it is stepped back from first.
    if (it != list_->end()) {
      u64 t = 0;
      if (!readTime(*it, t)) return failStep(SlitFwdStep::kNearTime);
      // Stops on an event strictly before start, so all those sharing the start tick are included.
      // The search below passes over the one it stopped on.
      if (t < start) break;
    }
    --it;
  }
  // The base of 1 shifts the helper's codes past kNearTime: SlitStep::kNoteOnData is 4 and arrives
  // as 5, SlitFwdStep::kNoteOnData.
  return findPairInSlit(it, list_->end(), start, end, SlitFwdStep::kNearTime, found);
}

Result CEvntListDecorator::getScheduledGrid(u64 time, const tQntPrmForWrk& params,
                                            const std::vector<u64>& barTicks, u64 step, u64 offset,
                                            u64& result) {
  // One bar needs two lines, and the search below takes the last line as its fallback.
  if (barTicks.size() < 2) return failStep(GridStep::kNoBars);
  u64 x = 0;
  if (!addChecked(time, offset, x)) return failStep(GridStep::kOutsideBars);
  // A refusal after this point leaves the shifted time in result, not a grid time.
  result = x;
  if (step == 0) return failStep(GridStep::kNoStep);

  // The bar holding x: the first line after it, the last line for a time past them all.
  // A binary search, run for every note of a song; it takes the lines to be in order, as
  // readers and the analysis lay them out (out of order, some bar of the list is found).
  const auto last = std::prev(barTicks.end());
  const size_t i =
      static_cast<size_t>(std::upper_bound(barTicks.begin() + 1, last, x) - barTicks.begin());
  const u64 s = barTicks[i - 1];
  const u64 e = barTicks[i];
  // Must precede the unsigned subtractions below, which would wrap.
  if (x < s || e < s) return failStep(GridStep::kOutsideBars);

  const u64 length = e - s;
  // Number of steps, counting a short last one. A bar from 0 to 1800 with step 480 has r = 360 and
  // n = 4; x = 1700 gives k = 3 and g = 1440, the short last step. Past the last line the grid
  // simply runs on from the last bar's start.
  const u64 n = length / step + (length % step != 0 ? 1 : 0);
  const u64 k = (x - s) / step;
  const u64 g = s + k * step;
  const u64 r = length % step;
  const bool inShortLastStep = r != 0 && k + 1 == n;

  u64 before = params.slitBefore;
  u64 after = params.slitAfter;
  if (inShortLastStep) {
    after = shrinkWindow(after, r, step);
  } else if (r != 0 && k == 0) {
    before = shrinkWindow(before, r, step);
  }

  u64 chosen = x;
  // The point at or before x is tried first, so it wins where its window overlaps that of the next
  // point.
  if (x >= windowStart(g, before) && x <= addSaturated(g, after)) {
    chosen = g;
  } else {
    // In a short last step the next point is the closing bar line, 1440 + 360 = 1800 in the
    // example. With slitBefore 40 its window shrinks to 30, so x = 1770 snaps to 1800 and x = 1769
    // does not.
    const u64 nextPoint = addSaturated(g, inShortLastStep ? r : step);
    const u64 nextWindow =
        inShortLastStep ? shrinkWindow(params.slitBefore, r, step) : params.slitBefore;
    if (x >= windowStart(nextPoint, nextWindow)) chosen = nextPoint;
  }
  // A grid point can lie before the offset: time 5 with offset 100 may snap to 0, and 0 - 100
  // would wrap.
  if (chosen < offset) return failStep(GridStep::kBeforeOffset);
  result = chosen - offset;
  return kOk;
}

Result CEvntListDecorator::getQuantizedNoteOnTime(const Iter& on, const tQntPrmForWrk& params,
                                                  const std::vector<u64>& barTicks, u64 step,
                                                  u64 offset, u64& result,
                                                  SnappedEnds* ends) const {
  u64 onTime = 0;
  if (on == list_->end() || !readTime(*on, onTime)) return failStep(QuantiseStep::kNoteTime);
  Iter off;
  if (Result r = getNoteOff(on, off); failed(r)) return failStep(QuantiseStep::kPartner, r);
  SnappedNote note;
  if (Result r = snapNote(onTime, *off, params, barTicks, step, offset, note); failed(r)) return r;
  // Three outcomes: outside the window the start stays, with distinct grid points it snaps, and
  // with equal ones the neighbours decide.
  if (!note.inWindow) {
    result = onTime;
  } else if (note.grid != note.partnerGrid) {
    result = note.grid;
  } else {
    // The note would shrink to nothing on the grid: it keeps its start when the
    // same note sounds next to it, so that the two do not merge.
    bool found = false;
    // The neighbour search runs from the window's start to the larger of the two slits past the
    // grid point.
    const u64 reach = addSaturated(note.grid, std::max(params.slitBefore, params.slitAfter));
    if (Result r = existSameNoteInRange(on, note.low, reach, found); failed(r)) {
      return failStep(QuantiseStep::kSameNote, r);
    }
    result = found ? onTime : note.grid;
  }
  // Reached on success alone, so a failed call leaves the caller's record as it was. The stored
  // iterators tie it to the present list.
  if (ends != nullptr) *ends = {on, off, onTime, note.grid, note.partnerGrid, result};
  return kOk;
}

// Mirrors the note-on query, then makes the end follow whatever was decided for the start, so that
// both ends agree.
Result CEvntListDecorator::getQuantizedNoteOffTime(const Iter& off, const tQntPrmForWrk& params,
                                                   const std::vector<u64>& barTicks, u64 step,
                                                   u64 offset, u64& result,
                                                   const SnappedEnds* known) const {
  u64 offTime = 0;
  if (off == list_->end() || !readTime(*off, offTime)) return failStep(QuantiseStep::kNoteTime);
  Iter on;
  if (Result r = getNoteOn(off, on); failed(r)) return failStep(QuantiseStep::kPartner, r);
  // The pairing must be checked: with the same note overlapping itself, the
  // note-on's first note-off and the note-off's last note-on need not match.
  const bool reuse = known != nullptr && known->on == on && known->off == off;
  SnappedNote note;
  if (reuse) {
    note.partnerTime = known->onTime;
    // The roles swap: seen from the note-off, the partner is the note-on, so onGrid becomes
    // partnerGrid. The window must be worked out anew, as the record does not hold it.
    note.grid = known->offGrid;
    note.partnerGrid = known->onGrid;
    placeInWindow(offTime, params, note);
  } else if (Result r = snapNote(offTime, *on, params, barTicks, step, offset, note); failed(r)) {
    return r;
  }
  const u64 onTime = note.partnerTime;
  if (!note.inWindow) {
    result = offTime;
    return kOk;
  }
  if (note.grid != note.partnerGrid) {
    result = note.grid;
    return kOk;
  }
  // Both ends share a grid point, so the note would have no length. The start's decision is needed
  // before the end can be placed.
  u64 onQuantized = 0;
  if (reuse) {
    onQuantized = known->onQuantized;
  } else if (Result r = getQuantizedNoteOnTime(on, params, barTicks, step, offset, onQuantized);
             failed(r)) {
    return failStep(QuantiseStep::kNoteOnTime, r);
  }
  if (onQuantized != onTime) {
    // The note moves whole, keeping its length.
    if (offTime >= onTime) {
      // A note from 470 to 485 whose start moves to 480 ends at 495.
      result = addSaturated(onQuantized, offTime - onTime);
    } else {
      // Ticks are unsigned, so an end earlier than its start needs its own branch; the result is
      // held at 0.
      const u64 back = onTime - offTime;
      result = onQuantized > back ? onQuantized - back : 0;
    }
  } else {
    // The start stayed, so the end snaps only to a point strictly between start and old end. With
    // start 470 and grid 480, an end at 485 becomes 480 and an end at 475 stays; the note is never
    // emptied or lengthened.
    result = onQuantized < note.grid && note.grid < offTime ? note.grid : offTime;
  }
  return kOk;
}

Result CEvntListDecorator::doResearchImportantTimingForChordDetect(u64 window, u16,
                                                                   const std::vector<tTS>&,
                                                                   std::vector<u64>& times) const {
  enum Step : unsigned { kStatus = 1, kNote = 2, kTime = 3 };
  // Seeded from times, so ticks the caller already has are not added twice. New ticks are appended
  // as found, not sorted: a bass note inside a group goes in before the group's start, which is
  // added when the group closes.
  std::unordered_set<u64> added(times.begin(), times.end());
  const auto add = [&](u64 tick) {
    if (added.insert(tick).second) times.push_back(tick);
  };
  bool groupOpen = false;
  u64 groupStart = 0;
  s64 notesInGroup = 0;
  // Note-ons minus note-offs so far; a stray note-off can make it negative.
  s32 sounding = 0;
  for (const CEvnt* evnt : *list_) {
    if (evnt == nullptr) continue;
    u8 status = 0;
    if (!readStatus(evnt, status)) return failStep(kStatus);
    if (!isNoteStatus(status)) continue;
    u8 note = 0;
    u8 velocity = 0;
    if (!readNote(evnt, note, velocity)) return failStep(kNote);
    u64 t = 0;
    if (!readTime(evnt, t)) return failStep(kTime);
    const bool on = isNoteOn(status, velocity);

    // Runs before the current event is counted, so the group is weighed against what sounded until
    // then. With a start of 100 and a window of 10, note-ons up to 109 join and a note event at
    // 110 closes the group.
    if (groupOpen && t >= addSaturated(groupStart, window)) {
      // Over half of what sounds (all of it when nothing is counted as sounding).
      const bool dominant = sounding == 0 || (sounding > 0 && 2 * notesInGroup > sounding);
      // Three note-ons among five sounding notes pass, since 6 > 5; among six they do not. A lone
      // note-on is never a group.
      if (notesInGroup >= 2 && dominant) add(groupStart);
      groupOpen = false;
      notesInGroup = 0;
    }
    if (!on) {
      --sounding;
      continue;
    }
    // A note-on that has just closed a group finds none open and starts the next one.
    if (groupOpen) {
      ++notesInGroup;
    } else {
      groupOpen = true;
      groupStart = t;
      notesInGroup = 1;
    }
    // Added whether or not its group later passes the test above.
    if (note <= kBassRangeTop) add(t);
    ++sounding;
  }
  return kOk;
}
