#include "core/chord/groupingNoteChord.h"

#include <algorithm>
#include <array>

#include "core/chord/internal/noteEvents.h"
#include "core/model/midiBytes.h"
#include "core/model/saturatingAdd.h"

namespace {

// The grid point a note at t snaps to; false when it lies outside both windows.
bool snapToGrid(u64 t, const tQntPrmForWrk& window, u64& onset) {
  const u64 base = window.qntBase;
  if (base == 0 || t % base == 0) {
    onset = t;
    return true;
  }
  if (t % base > base / 2) {
    const u64 g = (t / base + 1) * base;
    onset = g;
    return g <= window.slitBefore || t >= g - window.slitBefore;
  }
  const u64 g = t / base * base;
  onset = g;
  return t <= addSaturated(g, window.slitAfter);
}

enum ScanStep : unsigned { kTickUnreadable = 1, kNoteOffOfWindowNote = 2 };

// Walks the note-ons from first up to the next group: calls onNoteOn for first
// and every note-on the window takes in, sets next and whether the group rings
// into the next onset. Both grouping and counting use it, so the rules live here
// once.
template <class OnNoteOn>
Result scanGroup(groupingNoteChord::EvntList& events, const groupingNoteChord::Pos& first,
                 groupingNoteChord::Pos& next, const tQntPrmForWrk& window, OnNoteOn&& onNoteOn,
                 bool& ringsIntoNext) {
  using Pos = groupingNoteChord::Pos;
  u64 t = 0;
  if (!CEvntListDecorator::readTime(*first, t)) return failStep(kTickUnreadable);
  u64 onset = 0;
  u64 groupEnd = t;
  Pos last = first;
  onNoteOn(first);
  if (snapToGrid(t, window, onset)) {
    Pos off;
    Result r = noteEvents::noteOffOf(events, first, off, groupEnd);
    if (failed(r)) return failStep(kNoteOffOfWindowNote, r);
    // Notes begun in the window and still sounding, per number and in all; the
    // scan ends once every one of them has been released.
    std::array<unsigned, midi::kNoteCount> sounding{};
    unsigned soundingTotal = 0;
    const u64 windowEnd = addSaturated(onset, window.slitAfter);
    for (Pos it = std::next(first); it != events.end(); ++it) {
      if (*it == nullptr) continue;
      u64 tick = 0;
      if (!CEvntListDecorator::readTime(*it, tick)) return failStep(kTickUnreadable);
      if (tick > windowEnd) break;
      const u8 note = noteEvents::noteNumber(*it);
      if (noteEvents::isNoteOn(*it)) {
        ++sounding[note];
        ++soundingTotal;
        last = it;
        onNoteOn(it);
        u64 offTick = 0;
        r = noteEvents::noteOffOf(events, it, off, offTick);
        if (failed(r)) return failStep(kNoteOffOfWindowNote, r);
        groupEnd = std::max(groupEnd, offTick);
        continue;
      }
      if (noteEvents::isNoteOff(*it) && note < midi::kNoteCount && sounding[note] > 0) {
        --sounding[note];
        --soundingTotal;
      }
      if (soundingTotal == 0) break;
    }
  }

  next = std::find_if(std::next(last), events.end(), noteEvents::isNoteOn);
  u64 nextTick = groupEnd;
  if (next != events.end() && !CEvntListDecorator::readTime(*next, nextTick))
    return failStep(kTickUnreadable);
  ringsIntoNext = groupEnd > nextTick;
  return kOk;
}

enum GroupStep : unsigned { kGroupAtNoteOn = 2 };

// Calls onGroup(first, next) for the group at every note-on in turn.
template <class OnGroup>
Result forEachGroup(groupingNoteChord::EvntList& events, OnGroup&& onGroup) {
  groupingNoteChord::Pos it = events.begin();
  while (it != events.end()) {
    if (!noteEvents::isNoteOn(*it)) {
      ++it;
      continue;
    }
    groupingNoteChord::Pos next;
    const Result r = onGroup(it, next);
    if (failed(r)) return failStep(kGroupAtNoteOn, r);
    it = next;
  }
  return kOk;
}

}  // namespace

Result groupingNoteChord::makeGroupList(EvntList& events, const tMasterInfo& /*master*/,
                                        const tQntPrmForWrk& window,
                                        std::vector<_tGrpEvntList>& groups) const {
  return forEachGroup(events, [&](const Pos& first, Pos& next) {
    return makeGroupListInSlit(events, first, next, groups, window);
  });
}

Result groupingNoteChord::countNotesInChordsOfThreeOrMore(EvntList& events,
                                                          const tQntPrmForWrk& window,
                                                          s64& notes) const {
  s64 total = 0;
  const Result r = forEachGroup(events, [&](const Pos& first, Pos& next) {
    size_t size = 0;
    bool ringsIntoNext = false;
    const Result scanned = scanGroup(
        events, first, next, window, [&size](const Pos&) { ++size; }, ringsIntoNext);
    // A ringing group splits into single notes, so only a struck one can count.
    if (!failed(scanned) && !ringsIntoNext && size >= 3) total += static_cast<s64>(size);
    return scanned;
  });
  if (failed(r)) return r;
  notes = total;
  return kOk;
}

Result groupingNoteChord::makeGroupListInSlit(EvntList& events, const Pos& first, Pos& next,
                                              std::vector<_tGrpEvntList>& groups,
                                              const tQntPrmForWrk& window) const {
  _tGrpEvntList together;
  bool ringsIntoNext = false;
  const Result r = scanGroup(
      events, first, next, window, [&together](const Pos& on) { together.events.push_back(on); },
      ringsIntoNext);
  if (failed(r)) return r;

  if (ringsIntoNext) {
    // The notes ring into the next onset: none of them is a struck chord.
    for (const Pos& on : together.events) groups.push_back(_tGrpEvntList{grpKind::kSingle, {on}});
    return kOk;
  }
  together.kind = together.events.size() >= 2 ? grpKind::kChord : grpKind::kSingle;
  groups.push_back(std::move(together));
  return kOk;
}
