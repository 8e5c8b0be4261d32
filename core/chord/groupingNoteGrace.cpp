/*
 * Folds quick single notes into grace groups, measured against a time limit set by the first note.
 * For a run, makeGroupListArea reads onsets and releases through noteSpan, extends while both stay
 * inside the limit, and gathers the accepted stretch. makeGroupList then tries again with the next
 * group as the first note.
 */
#include "core/chord/groupingNoteGrace.h"

#include "core/chord/internal/noteEvents.h"
#include "core/chord/internal/singleNoteRuns.h"
#include "core/model/saturatingAdd.h"

namespace {

enum SpanStep : unsigned { kOnsetTime = 1, kRelease = 2 };

// The first note's onset and release of a group.
Result noteSpan(CTrk::EvntList& events, const _tGrpEvntList& g, u64& on, u64& off) {
  if (!CEvntListDecorator::readTime(*g.events.front(), on)) return failStep(kOnsetTime);
  CTrk::EvntList::iterator offPos;
  const Result r = noteEvents::noteOffOf(events, g.events.front(), offPos, off);
  return failed(r) ? failStep(kRelease, r) : kOk;
}

}  // namespace

Result groupingNoteGrace::makeGroupList(EvntList& events, u64 threshold,
                                        std::vector<_tGrpEvntList>& groups) const {
  return singleNoteRuns::forEachRun(groups, [&](size_t first, size_t last, size_t& resume) {
    resume = first + 1;  // the rest of the run may still form a run of its own
    return makeGroupListArea(events, threshold, first, last, groups);
  });
}

Result groupingNoteGrace::makeGroupListArea(EvntList& events, u64 threshold, size_t first,
                                            size_t& last,
                                            std::vector<_tGrpEvntList>& groups) const {
  u64 on = 0;
  u64 off = 0;
  Result r = noteSpan(events, groups[first], on, off);
  if (failed(r)) return r;
  // Fixed before the loop reuses on and off, so it stays tied to the first note: onset 1000 and
  // threshold 60 give 1060, which admits a note from 1020 to 1050 but stops at one from 1040 to
  // 1070.
  const u64 limit = addSaturated(on, threshold);
  size_t accepted = first;
  if (off <= limit) {
    for (size_t g = first + 1; g <= last && g < groups.size(); ++g) {
      r = noteSpan(events, groups[g], on, off);
      if (failed(r)) return r;
      if (on > limit || off > limit) break;
      accepted = g;
    }
  }
  gatherGroupListArea(first, accepted, groups);
  // This index counts the groups as they stood before the merge, so makeGroupList resumes from
  // first + 1 instead.
  last = accepted;
  return kOk;
}

void groupingNoteGrace::gatherGroupListArea(size_t first, size_t last,
                                            std::vector<_tGrpEvntList>& groups) {
  singleNoteRuns::gather(first, last, grpKind::kGrace, groups);
}
