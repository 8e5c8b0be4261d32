#include "core/chord/groupingNoteChord.h"

#include <algorithm>
#include <array>

#include "core/chord/internal/noteEvents.h"

using noteEvents::isNoteOn;

namespace {

constexpr unsigned kNoteCount = 128;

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
  return t <= noteEvents::addSaturated(g, window.slitAfter);
}

}  // namespace

Result groupingNoteChord::makeGroupList(EvntList& events, const tMasterInfo& /*master*/,
                                        const tQntPrmForWrk& window,
                                        std::vector<_tGrpEvntList>& groups) const {
  Pos it = events.begin();
  while (it != events.end()) {
    if (!isNoteOn(*it)) {
      ++it;
      continue;
    }
    Pos next;
    const Result r = makeGroupListInSlit(events, it, next, groups, window);
    if (failed(r)) return failStep(2, r);
    it = next;
  }
  return kOk;
}

Result groupingNoteChord::makeGroupListInSlit(EvntList& events, const Pos& first, Pos& next,
                                              std::vector<_tGrpEvntList>& groups,
                                              const tQntPrmForWrk& window) const {
  u64 t = 0;
  if (!CEvntListDecorator::readTime(*first, t)) return failStep(1);
  u64 onset = 0;
  u64 groupEnd = t;
  Pos last = first;
  // The note-ons up to next: first and those the window scan passes.
  _tGrpEvntList together;
  together.events.push_back(first);
  if (snapToGrid(t, window, onset)) {
    Pos off;
    Result r = noteEvents::noteOffOf(events, first, off, groupEnd);
    if (failed(r)) return failStep(2, r);
    // Notes begun in the window and still sounding, per number and in all; the
    // scan ends once every one of them has been released.
    std::array<unsigned, kNoteCount> sounding{};
    unsigned soundingTotal = 0;
    const u64 windowEnd = noteEvents::addSaturated(onset, window.slitAfter);
    for (Pos it = std::next(first); it != events.end(); ++it) {
      if (*it == nullptr) continue;
      u64 tick = 0;
      if (!CEvntListDecorator::readTime(*it, tick)) return failStep(1);
      if (tick > windowEnd) break;
      const u8 note = noteEvents::noteNumber(*it);
      if (isNoteOn(*it)) {
        ++sounding[note];
        ++soundingTotal;
        last = it;
        together.events.push_back(it);
        u64 offTick = 0;
        r = noteEvents::noteOffOf(events, it, off, offTick);
        if (failed(r)) return failStep(2, r);
        groupEnd = std::max(groupEnd, offTick);
        continue;
      }
      if (noteEvents::isNoteOff(*it) && note < kNoteCount && sounding[note] > 0) {
        --sounding[note];
        --soundingTotal;
      }
      if (soundingTotal == 0) break;
    }
  }

  next = std::find_if(std::next(last), events.end(), isNoteOn);
  u64 nextTick = groupEnd;
  if (next != events.end() && !CEvntListDecorator::readTime(*next, nextTick)) return failStep(1);

  if (groupEnd > nextTick) {
    // The notes ring into the next onset: none of them is a struck chord.
    for (const Pos& on : together.events) groups.push_back(_tGrpEvntList{grpKind::kSingle, {on}});
    return kOk;
  }
  together.kind = together.events.size() >= 2 ? grpKind::kChord : grpKind::kSingle;
  groups.push_back(std::move(together));
  return kOk;
}
