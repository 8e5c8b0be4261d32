/*
 * Turns stretches of single-note groups into arpeggio groups. Each run that singleNoteRuns hands
 * over goes to makeGroupListArea, which extends from the first note while the note number changes
 * and the pace holds, then merges the stretch or leaves it as it is. The last index it hands back
 * decides where the search goes on.
 */
#include "core/chord/groupingNoteArp.h"

#include "core/chord/internal/noteEvents.h"
#include "core/chord/internal/singleNoteRuns.h"

Result groupingNoteArp::makeGroupList(EvntList& events, u64 gridStep,
                                      std::vector<_tGrpEvntList>& groups) const {
  return singleNoteRuns::forEachRun(groups, [&](size_t first, size_t last, size_t& resume) {
    const Result r = makeGroupListArea(events, gridStep, first, last, groups);
    // After a merge last equals first, so the search resumes right behind the merged group;
    // otherwise it skips the accepted notes.
    resume = last + 1;
    return r;
  });
}

Result groupingNoteArp::makeGroupListArea(EvntList& /*events*/, u64 gridStep, size_t first,
                                          size_t& last, std::vector<_tGrpEvntList>& groups) const {
  enum Step : unsigned { kTickUnreadable = 1, kNoGridStep = 2 };
  if (gridStep == 0) return failStep(kNoGridStep);
  const size_t runLast = last;
  u64 prevTick = 0;
  if (!CEvntListDecorator::readTime(*groups[first].events.front(), prevTick))
    return failStep(kTickUnreadable);
  u8 prevNote = noteEvents::noteNumber(*groups[first].events.front());
  u64 prevStep = 0;
  size_t accepted = first;
  for (size_t g = first + 1; g <= runLast && g < groups.size(); ++g) {
    const CEvnt* on = *groups[g].events.front();
    u64 tick = 0;
    if (!CEvntListDecorator::readTime(on, tick)) return failStep(kTickUnreadable);
    const u8 note = noteEvents::noteNumber(on);
    // Whole steps absorb small timing differences: with a gridStep of 120, ticks 0, 125 and 250
    // give steps 1 and 1, while a next note at 490 gives 2 and ends the stretch.
    const u64 step = tick >= prevTick ? (tick - prevTick) / gridStep : 0;
    // The second note has no step before it to compare with: its number alone decides.
    const bool evenPace = accepted == first || step == prevStep;
    if (note == prevNote || !evenPace) break;
    accepted = g;
    prevTick = tick;
    prevNote = note;
    prevStep = step;
  }
  if (accepted == runLast || accepted - first + 1 >= singleNoteRuns::kMinRun) {
    gatherGroupListArea(first, accepted, groups);
    last = first;
  } else {
    last = accepted;
  }
  return kOk;
}

void groupingNoteArp::gatherGroupListArea(size_t first, size_t last,
                                          std::vector<_tGrpEvntList>& groups) {
  singleNoteRuns::gather(first, last, grpKind::kArpeggio, groups);
}
