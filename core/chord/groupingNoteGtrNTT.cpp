/*
 * Collects notes that ring together into groups of schedules, then works out which of six strings
 * each note can take. makeGroupList walks the note-ons, finds or creates the group of each and
 * pulls in the later notes it overlaps. The string methods work on the schedules' overlap lists,
 * which must be filled before they run; assignString comes first, and assignString_sub then tries
 * the notes it left without a string. Schedules keep iterators into the event list, so that list
 * must not change in a way that invalidates them.
 */
#include "core/chord/groupingNoteGtrNTT.h"

#include <algorithm>
#include <unordered_set>

#include "core/chord/internal/noteEvents.h"

namespace {

bool noteBetween(u8 note, u8 low, u8 high) {
  return note >= low && note <= high;
}

}  // namespace

Result groupingNoteGtrNTT::makeGroupList(EvntList& events,
                                         std::vector<_tNoteGrpSchedule>& groups) const {
  enum Step : unsigned { kNewGroup = 2, kOverlappingNotes = 3 };
  for (Pos it = events.begin(); it != events.end(); ++it) {
    if (!noteEvents::isNoteOn(*it)) continue;
    // A note pulled in by an earlier one extends the same group: with notes at 0-100, 50-200 and
    // 150-300, the second joins through the first and the third through the second, though first
    // and third never sound together.
    _tNoteGrpSchedule* group = getFindInSchedule(groups, it);
    if (group == nullptr) {
      const Result r = createNewGrp(events, groups, it);
      if (failed(r)) return failStep(kNewGroup, r);
      // Taken only after the push_back in createNewGrp, which may move the vector's elements; the
      // pointer is looked up afresh for each note-on.
      group = &groups.back();
    }
    const Result r = addOverlapNote(events, *group, it);
    if (failed(r)) return failStep(kOverlappingNotes, r);
  }
  return kOk;
}

namespace {

enum ScheduleStep : unsigned { kNoteOnTime = 1, kNoteOff = 2 };

// A schedule for the note-on at on, with a note-off that no schedule of the
// group holds yet where there is one.
Result makeSchedule(CTrk::EvntList& events, const CTrk::EvntList::iterator& on,
                    const _tNoteGrpSchedule* group, std::unique_ptr<adaptChordSchedule>& out) {
  u64 onTick = 0;
  if (!CEvntListDecorator::readTime(*on, onTick)) return failStep(kNoteOnTime);
  CTrk::EvntList::iterator off;
  u64 offTick = 0;
  const Result r = noteEvents::noteOffOf(events, on, off, offTick);
  if (failed(r)) return failStep(kNoteOff, r);
  // Two notes of the same number can lead to the same note-off. The events already held by the
  // group are collected by pointer, so that takeFreeNoteOff can choose another one and its tick
  // for this note.
  if (group != nullptr) {
    std::unordered_set<const CEvnt*> held;
    for (const auto& s : group->schedules) {
      if (s && s->noteOffPos) held.insert(**s->noteOffPos);
    }
    noteEvents::takeFreeNoteOff(events, held, off, offTick);
  }
  out = std::make_unique<adaptChordSchedule>(on, off, noteEvents::noteNumber(*on), onTick, offTick);
  return kOk;
}

}  // namespace

Result groupingNoteGtrNTT::createNewGrp(EvntList& events, std::vector<_tNoteGrpSchedule>& groups,
                                        const Pos& noteOn) const {
  std::unique_ptr<adaptChordSchedule> s;
  const Result r = makeSchedule(events, noteOn, nullptr, s);
  if (failed(r)) return r;
  _tNoteGrpSchedule group;
  group.kind = grpKind::kSingle;
  group.schedules.push_back(std::move(s));
  groups.push_back(std::move(group));
  return kOk;
}

Result groupingNoteGtrNTT::addOverlapNote(EvntList& events, _tNoteGrpSchedule& group,
                                          const Pos& noteOn) const {
  enum Step : unsigned { kNotInGroup = 1, kLaterNoteOnTime = 2, kLaterNote = 3 };
  const adaptChordSchedule* self = getFindInGrpSchedule(group.schedules, noteOn);
  if (self == nullptr) return failStep(kNotInGroup);
  const u64 onTick = self->onTime;
  const u64 offTick = self->offTime;
  for (Pos it = std::next(noteOn); it != events.end(); ++it) {
    if (!noteEvents::isNoteOn(*it)) continue;
    u64 tick = 0;
    if (!CEvntListDecorator::readTime(*it, tick)) return failStep(kLaterNoteOnTime);
    // Stopping here relies on events being in tick order. A note that starts exactly at the
    // release does not overlap: for a note from 0 to 480, one at 480 stays out.
    if (tick >= offTick) break;
    if (tick < onTick || getFindInGrpSchedule(group.schedules, it) != nullptr) continue;
    std::unique_ptr<adaptChordSchedule> s;
    const Result r = makeSchedule(events, it, &group, s);
    if (failed(r)) return failStep(kLaterNote, r);
    group.schedules.push_back(std::move(s));
  }
  return kOk;
}

_tNoteGrpSchedule* groupingNoteGtrNTT::getFindInSchedule(std::vector<_tNoteGrpSchedule>& groups,
                                                         const Pos& noteOn) {
  for (_tNoteGrpSchedule& g : groups) {
    if (getFindInGrpSchedule(g.schedules, noteOn) != nullptr) return &g;
  }
  return nullptr;
}

adaptChordSchedule* groupingNoteGtrNTT::getFindInGrpSchedule(
    const std::vector<std::unique_ptr<adaptChordSchedule>>& schedules, const Pos& noteOn) {
  for (const auto& s : schedules) {
    // Compares positions, not note numbers, so repeated notes of one pitch remain distinct.
    if (s && s->noteOnPos && *s->noteOnPos == noteOn) return s.get();
  }
  return nullptr;
}

void groupingNoteGtrNTT::searchCrossoverUpperLower(const adaptChordSchedule& s, u8 low, u8 high,
                                                   unsigned& upper, unsigned& lower) const {
  upper = 0;
  lower = 0;
  for (const adaptChordSchedule* m : s.overlaps) {
    if (m == nullptr) continue;
    // Judge at m's release, or earlier where a higher note lets go inside m.
    u64 at = m->offTime;
    // With s at 60, a 64 sounding 0-100 and a 67 sounding 50-200, the 67 is judged at 100 rather
    // than 200, where the 64 still counts, giving two notes above.
    for (const adaptChordSchedule* x : s.overlaps) {
      if (x != nullptr && noteBetween(x->noteNo, low, high) && x->noteNo > s.noteNo &&
          x->offTime > m->onTime && x->offTime <= m->offTime) {
        at = std::min(at, x->offTime);
      }
    }
    unsigned above = 0;
    unsigned below = 0;
    for (const adaptChordSchedule* x : s.overlaps) {
      if (x == nullptr || !noteBetween(x->noteNo, low, high)) continue;
      if (x->onTime >= at || x->offTime < at) continue;
      if (x->noteNo > s.noteNo) ++above;
      if (x->noteNo < s.noteNo) ++below;
    }
    // The two maxima are kept separately and may come from different moments, so their sum can
    // exceed the number of notes sounding at any one of them.
    upper = std::max(upper, above);
    lower = std::max(lower, below);
  }
}

Result groupingNoteGtrNTT::assignString(u8 low, u8 high,
                                        std::vector<_tNoteGrpSchedule>& groups) const {
  for (_tNoteGrpSchedule& g : groups) {
    for (auto& s : g.schedules) {
      if (!s || !noteBetween(s->noteNo, low, high)) continue;
      unsigned above = 0;
      unsigned below = 0;
      searchCrossoverUpperLower(*s, low, high, above, below);
      s->stringMask = 0;
      // Strings 0 (highest) to 5: leave room for the notes above and below.
      if (above + below < kStringCount) {
        // The test above keeps below at 5 or less, so the unsigned bound cannot wrap. Two notes
        // above and one below leave strings 2 to 4, mask 0x1C; a note without overlaps gets all
        // six, 0x3F. With six or more neighbours the mask stays 0.
        for (unsigned k = above; k <= kStringCount - 1 - below; ++k) {
          s->stringMask = static_cast<u8>(s->stringMask | (1u << k));
        }
      }
    }
  }
  return kOk;
}

Result groupingNoteGtrNTT::assignString_sub(
    u8 low, u8 high, const std::vector<adaptChordSchedule*>& schedules) const {
  for (adaptChordSchedule* s : schedules) {
    if (s == nullptr || !noteBetween(s->noteNo, low, high) || s->overlaps.empty() ||
        s->stringMask != 0) {
      continue;
    }
    unsigned above = 0;
    unsigned below = 0;
    searchCrossoverUpperLower(*s, low, high, above, below);
    if (above >= kStringCount) continue;
    // Only the highest string that leaves room for the notes above is tried. Masks set earlier in
    // this loop already count as taken, so the order of schedules affects the result.
    const u8 bit = static_cast<u8>(1u << above);
    if (isVacantString(*s, bit)) s->stringMask = bit;
  }
  return kOk;
}

bool groupingNoteGtrNTT::isVacantString(const adaptChordSchedule& s, u8 mask) {
  if (s.overlaps.empty()) return false;
  // One shared bit is enough to block: a neighbour whose mask still spans several strings occupies
  // all of them.
  return std::none_of(s.overlaps.begin(), s.overlaps.end(), [mask](const adaptChordSchedule* o) {
    return o != nullptr && (o->stringMask & mask) != 0;
  });
}
