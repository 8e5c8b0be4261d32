/*
 * Supplies the steps for collecting Main and Fill section candidates over the labelled bars.
 * checkStart judges whether a bar may open a section and hands back the rhythm group that limits
 * it, runEnd follows an unchanged label from a bar, and appendMain and pairAndResume turn bar
 * ranges into candidates. Ranges exclude their end bar and are stored as bar line times, so a
 * section reaching the last bar needs the line after it.
 */
#include "core/analysis/estimateSectionCandidate.h"

#include <algorithm>

#include "core/model/infoCommonDecorator.h"
#include "core/project/CBarProperty.h"
#include "core/project/CInfoSmf.h"
#include "core/project/CalventoConfig.h"
#include "core/project/_tLabelRhythmGrp.h"
#include "core/project/_tSecCandi.h"
#include "core/project/tChExistLabel.h"
#include "core/project/tChExistOfLabel.h"

estimateSectionCandidate::estimateSectionCandidate(
    const tConfigSys& sysConfig, const CInfoSmf& infoSmf, const Labels& chExistLabels,
    const CBarProperty& barProperty, s32 halfQntBase, const styleEnvPrm& styleEnv,
    const std::vector<u8>& fillMarks, const Tavirel::ChromaPrm& chromaPrm)
    : sysConfig_(sysConfig),
      infoSmf_(infoSmf),
      barLines_(infoSmf.master.barLine),
      bars_(barLines_),
      chExistLabels_(chExistLabels),
      fillMarks_(fillMarks),
      barProperty_(barProperty),
      halfQntBase_(halfQntBase),
      styleEnv_(styleEnv),
      chromaPrm_(chromaPrm) {}

// A superLabel of 0 means none is set, and the plain label is used instead.
u64 estimateSectionCandidate::getLabel(s32 bar, bool useSuper, const Labels& labels) {
  if (bar < 0 || static_cast<size_t>(bar) >= labels.size()) return 0;
  const tChExistLabel& l = labels[static_cast<size_t>(bar)];
  return useSuper && l.superLabel != 0 ? l.superLabel : l.label;
}

// Out of range gives all bits set, which keeps it apart from the 0 that getLabel returns there.
u32 estimateSectionCandidate::getChExistLabel(s32 bar) const {
  if (bar < 0 || static_cast<size_t>(bar) >= chExistLabels_.size()) return 0xFFFFFFFFu;
  return static_cast<u32>(getLabel(bar, true, chExistLabels_));
}

s32 estimateSectionCandidate::barCount() const {
  return static_cast<s32>(chExistLabels_.size());
}

// The floor of 1 keeps a zero or negative setting from producing a length without bars.
s32 estimateSectionCandidate::mainLength() const {
  return std::max<s32>(1, sysConfig_[kSysMaxLenMain]);
}

bool estimateSectionCandidate::hasBarLine(s32 bar) const {
  return bar >= 0 && static_cast<size_t>(bar) < barLines_.size();
}

bool estimateSectionCandidate::isFillBar(s32 bar) const {
  return bar >= 0 && static_cast<size_t>(bar) < fillMarks_.size() &&
         fillMarks_[static_cast<size_t>(bar)] == kMarkFill;
}

// Goes by the plain label even where a superLabel exists. A label beyond the table's size counts
// as not empty.
bool estimateSectionCandidate::isEmptyLabel(s32 bar, const LabelChannels& labelChannels) const {
  if (bar < 0 || static_cast<size_t>(bar) >= chExistLabels_.size()) return false;
  const u64 l = chExistLabels_[static_cast<size_t>(bar)].label;
  if (l >= labelChannels.size()) return false;
  return std::any_of(labelChannels.begin(), labelChannels.end(),
                     [l](const tChExistOfLabel& c) { return c.label == l && c.chMask == 0; });
}

// The label is checked against the table size here as well, because isEmptyLabel answers false for
// a label beyond it and the negation would let that bar through.
bool estimateSectionCandidate::isLoneBarCandidate(s32 bar,
                                                  const LabelChannels& labelChannels) const {
  if (bar < 0 || static_cast<size_t>(bar) >= chExistLabels_.size()) return false;
  return !barProperty_.isCountBar(bar) && !isFillBar(bar) &&
         chExistLabels_[static_cast<size_t>(bar)].label < labelChannels.size() &&
         !isEmptyLabel(bar, labelChannels);
}

// The order of the tests matters: a count bar is skipped even at the last position, while any
// other last bar ends the scan before the remaining rules can turn it into a skip. limit stays
// null unless the rule asks for a rhythm group, and it points into groups, so that list must
// outlive its use.
estimateSectionCandidate::tStart estimateSectionCandidate::checkStart(
    s32 bar, const tStartRule& rule, const LabelChannels& labelChannels, const RhythmGroups& groups,
    const _tLabelRhythmGrp*& limit) const {
  limit = nullptr;
  if (barProperty_.isCountBar(bar)) return tStart::skip;
  if (rule.stopAtLastBar && bar + 1 >= barCount()) return tStart::end;
  if (isEmptyLabel(bar, labelChannels)) return tStart::skip;
  // Only the last bar of a run qualifies: with isDbcBar true for bars 4 to 6, bar 6 passes and
  // bars 4 and 5 are skipped.
  if (rule.dbcStart && (!barProperty_.isDbcBar(bar) || barProperty_.isDbcBar(bar + 1))) {
    return tStart::skip;
  }
  if (rule.irregularStart && (bar < 2 || !barProperty_.isIrregularMeterBar(bar - 1))) {
    return tStart::skip;
  }
  // Bar 0 has no predecessor and so counts as a label change, unless it is a fill.
  if (rule.labelChange &&
      (isFillBar(bar) || (bar > 0 && label(bar, rule.useSuper) == label(bar - 1, rule.useSuper)))) {
    return tStart::skip;
  }
  if (rule.needRhythmGrp) {
    limit = rhythmGroupOf(bar, groups);
    if (limit == nullptr) return tStart::skip;
  }
  return tStart::take;
}

// Returns the first bar that no longer belongs to the run. With labels 3, 3, 3, 5 and a start at
// bar 0 the result is 3, which is also the length. If the start bar itself fails a test, it is
// returned unchanged and the run is empty.
s32 estimateSectionCandidate::runEnd(s32 from, u64 runLabel, const tStartRule& rule,
                                     const _tLabelRhythmGrp* limit, bool stopAtDbc) const {
  s32 n = from;
  while (n < barCount() && label(n, rule.useSuper) == runLabel && inGroup(n, limit) &&
         !isFillBar(n) && !(stopAtDbc && barProperty_.isDbcBar(n))) {
    ++n;
  }
  return n;
}

// Both ends of a group are inclusive, and the first match wins where groups overlap.
const _tLabelRhythmGrp* estimateSectionCandidate::rhythmGroupOf(s32 bar,
                                                                const RhythmGroups& groups) {
  for (const _tLabelRhythmGrp& g : groups) {
    if (g.startBar <= bar && bar <= g.endBar) return &g;
  }
  return nullptr;
}

bool estimateSectionCandidate::inGroup(s32 bar, const _tLabelRhythmGrp* group) {
  return group == nullptr || (group->startBar <= bar && bar <= group->endBar);
}

// Both bars index the bar lines unchecked, so callers test them with hasBarLine first.
bool estimateSectionCandidate::isRegistered(s32 first, s32 end, u8 kind,
                                            const Candidates& candidates) const {
  return registered_.contains(candidates, barLines_[static_cast<size_t>(first)],
                              barLines_[static_cast<size_t>(end)], kind);
}

void estimateSectionCandidate::append(s32 first, s32 end, u8 kind, s32 step,
                                      Candidates& candidates) const {
  _tSecCandi c;
  c.timeS = barLines_[static_cast<size_t>(first)];
  c.timeE = barLines_[static_cast<size_t>(end)];
  c.kind = kind;
  c.label = static_cast<u64>(static_cast<s64>(step));
  candidates.push_back(std::move(c));
}

// Only end is tested against the bar lines, so first must not lie beyond it. False covers both a
// missing line and a Main already in the list.
bool estimateSectionCandidate::appendMain(s32 step, s32 first, s32 end,
                                          Candidates& candidates) const {
  if (first < 0 || !hasBarLine(end)) return false;
  if (isRegistered(first, end, _tSecCandi::kKindSearchedMain, candidates)) return false;
  append(first, end, _tSecCandi::kKindSearchedMain, step, candidates);
  return true;
}

// Gives the bar at which to go on. For a Main over bars 4 to 7 runEnd is 8; if bar 8 is taken as
// its Fill the result is 9, otherwise 8.
s32 estimateSectionCandidate::pairAndResume(s32 step, s32 first, s32 runEnd, Candidates& candidates,
                                            LogLines& logLines) {
  const u8 fill = searchCandidateOfComibiFill(step, first, runEnd, candidates, logLines);
  return fill == kFillAtEnd ? runEnd + 1 : runEnd;
}

// Looks at the bar just before the Main and the bar at its end. For a Main from 4 to 8 these are
// the ranges 3 to 4 and 8 to 9. A Fill already registered counts as absent, so the other side can
// still be chosen, or kNoFill comes back. The line tests stand ahead of isRegistered because it
// reads those lines.
u8 estimateSectionCandidate::searchCandidateOfComibiFill(s32 step, s32 first, s32 end,
                                                         Candidates& candidates,
                                                         LogLines& /*logLines*/) {
  constexpr u8 kFill = _tSecCandi::kKindSearchedFill;
  const bool before = first >= 1 && hasBarLine(first) && isFillBar(first - 1) &&
                      !isRegistered(first - 1, first, kFill, candidates);
  bool after = end >= 0 && isFillBar(end) && hasBarLine(end + 1) &&
               !isRegistered(end, end + 1, kFill, candidates);
  // Only one Fill per Main: the busier of the Main's first bar and its end bar
  // keeps its side.
  if (before && after && infoCommonDecorator::moreRhythmCompareBars(first, end, infoSmf_.trkInfo)) {
    after = false;
  }
  if (before && !after) {
    append(first - 1, first, kFill, step, candidates);
    return kFillBefore;
  }
  if (after) {
    append(end, end + 1, kFill, step, candidates);
    return kFillAtEnd;
  }
  return kNoFill;
}
