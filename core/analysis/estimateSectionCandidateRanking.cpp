// The ranking criteria of the Main naming passes and the two sorts they share.

#include <algorithm>
#include <map>

#include "core/analysis/estimateSectionCandidate.h"
#include "core/model/infoCommonDecorator.h"
#include "core/project/CBarProperty.h"
#include "core/project/_tLabelRhythmGrp.h"
#include "core/project/_tSecCandi.h"
#include "core/project/vecSecCandiAccessor.h"

namespace {

using Tavirel::_tPriority;
using Priorities = std::vector<_tPriority>;

constexpr Result kNoChorusList = failStep(estimateSectionCandidate::kRankChorusList);
// Demotions are added to a candidate's level, and a higher level ranks later, so 5 weighs as much
// as five of the one-level demotions given by other criteria.
constexpr s32 kTempoDemotion = 5;
constexpr s32 kOutOfChorusDemotion = 10;
constexpr double kSimilarDeviation = 55.0;
// Search steps that put a Main right before or after a fill bar.
constexpr u64 kStepPrevToFill = 34;
constexpr u64 kStepNextToFill = 35;

// The new list: old level ascending, then the criterion entries in the order
// given, then the old order among entries of one candidate. Old entries that
// the criterion does not list are dropped.
void regroup(const std::vector<s32>& criterionOrder, Priorities& priorities) {
  // The copy is needed because the list is cleared and refilled below, while byCandidate holds
  // positions in the old list.
  const Priorities old = priorities;
  std::vector<s32> levels;
  std::map<s32, std::vector<size_t>> byCandidate;
  for (size_t i = 0; i < old.size(); ++i) {
    levels.push_back(old[i].priority);
    byCandidate[old[i].candiIndex].push_back(i);
  }
  // Sorting must come before std::unique, which drops only neighbouring duplicates.
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  priorities.clear();
  // Level is the outer loop, so a criterion cannot lift an entry over one of a better level. Old
  // entries (candidate 2, level 0), (5, 1), (7, 0) with criterion order 7, 5, 2 become 7, 2, 5.
  // List a candidate once in criterionOrder, because each listing copies its entries out again.
  for (s32 level : levels) {
    for (s32 candidate : criterionOrder) {
      const auto found = byCandidate.find(candidate);
      if (found == byCandidate.end()) continue;
      for (size_t i : found->second) {
        if (old[i].priority == level) priorities.push_back(old[i]);
      }
    }
  }
}

}  // namespace

// The bar loops read the result as half-open: first 4 and end 8 mean bars 4 to 7, and first equal
// to end means no bars.
void estimateSectionCandidate::barsOf(const _tSecCandi& candidate, s32& first, s32& end) const {
  first = static_cast<s32>(bars_.barAt(candidate.timeS));
  end = static_cast<s32>(bars_.barAt(candidate.timeE));
}

// Sorts positions instead of the criterion itself, so the caller's list stays as it is. The stable
// sort leaves ties in their current ranking order, which lets earlier criteria decide between
// equals. The values only order candidates inside a level, as regroup puts the level first.
void estimateSectionCandidate::sortCandidate(bool ascending, const Priorities& criterion,
                                             Priorities& priorities) {
  std::vector<size_t> order(criterion.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return ascending ? criterion[a].priority < criterion[b].priority
                     : criterion[a].priority > criterion[b].priority;
  });
  std::vector<s32> candidates;
  for (size_t i : order) candidates.push_back(criterion[i].candiIndex);
  regroup(candidates, priorities);
}

// Compares six keys in turn, each with its own direction; a later key matters only when all
// earlier ones are equal. As in sortCandidate, the level still comes before the keys.
void estimateSectionCandidate::sortCandidate6(const std::array<bool, 6>& ascending,
                                              const Priorities6& criterion,
                                              Priorities& priorities) {
  std::vector<size_t> order(criterion.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    for (size_t k = 0; k < 6; ++k) {
      const s32 x = criterion[a].keys[k], y = criterion[b].keys[k];
      if (x != y) return ascending[k] ? x < y : x > y;
    }
    // Equal entries must compare as false in both directions; the stable sort then keeps their
    // order.
    return false;
  });
  std::vector<s32> candidates;
  for (size_t i : order) candidates.push_back(criterion[i].candiIndex);
  regroup(candidates, priorities);
}

// Shared frame of the single-value criteria: judge each position, add its demotion to the level,
// then sort by value within the new levels. The index is checked before judge runs, so the judges
// may index candidates without a check of their own. A bad index returns at once, with earlier
// demotions already applied and the list not yet re-sorted.
Result estimateSectionCandidate::rankBy(const Candidates& candidates, Priorities& priorities,
                                        bool ascending, Result badIndex,
                                        const std::function<tJudgement(size_t)>& judge) const {
  Priorities criterion;
  for (size_t pos = 0; pos < priorities.size(); ++pos) {
    const s32 c = priorities[pos].candiIndex;
    if (c < 0 || static_cast<size_t>(c) >= candidates.size()) return badIndex;
    const tJudgement j = judge(pos);
    criterion.push_back({j.value, c});
    // The level must change before the sort, because regroup reads it: a candidate at level 0 with
    // demotion 1 lands among the level 1 entries in this same pass.
    priorities[pos].priority += j.demotion;
  }
  sortCandidate(ascending, criterion, priorities);
  return kOk;
}

// Orders each level by the candidate's label, lowest first, and demotes nothing, so it only
// settles the order inside existing levels.
Result estimateSectionCandidate::SortCandidateByPriority(const Candidates& candidates,
                                                         Priorities& priorities,
                                                         LogLines& /*logLines*/) const {
  return rankBy(candidates, priorities, true, estimateSectionCandidate::kBadIndex, [&](size_t pos) {
    const _tSecCandi& c = candidates[static_cast<size_t>(priorities[pos].candiIndex)];
    return tJudgement{static_cast<s32>(c.label), 0};
  });
}

// A candidate that overlaps an assigned one drops one level and, with value 1, stands behind the
// entries of that level that do not overlap.
Result estimateSectionCandidate::SortCandidateByOverlapAssigned(const Candidates& candidates,
                                                                Priorities& priorities,
                                                                LogLines& /*logLines*/) const {
  return rankBy(candidates, priorities, true, estimateSectionCandidate::kBadIndex, [&](size_t pos) {
    const s32 v = judgePriority_SortCandidateByOverlapAssigned(candidates, priorities, pos);
    return tJudgement{v, v == 1 ? 1 : 0};
  });
}

s32 estimateSectionCandidate::judgePriority_SortCandidateByOverlapAssigned(
    const Candidates& candidates, const Priorities& priorities, size_t pos) const {
  const _tSecCandi& c = candidates[static_cast<size_t>(priorities[pos].candiIndex)];
  return vecSecCandiAccessor(candidates).isAssignedOverlap(c.timeS, c.timeE) ? 1 : 0;
}

// Values 1 to 3 all cost one level; their size only decides the order among the entries that end
// up in the same level.
Result estimateSectionCandidate::SortCandidateByParticularLabel(const Candidates& candidates,
                                                                const std::vector<u8>& marks,
                                                                Priorities& priorities,
                                                                LogLines& /*logLines*/) const {
  return rankBy(candidates, priorities, true, estimateSectionCandidate::kBadIndex, [&](size_t pos) {
    const s32 v = judgePriority_SortCandidateByParticularLabel(candidates, priorities, pos, marks);
    return tJudgement{v, v >= 1 ? 1 : 0};
  });
}

// Grades the bars by their worst finding: 3 for a fill mark, 2 for an irregular meter, 1 for a bar
// that isDbcBar reports, 0 for none. An isDbcBar hit in bar 5 and an irregular meter in bar 6 give
// 2.
s32 estimateSectionCandidate::judgePriority_SortCandidateByParticularLabel(
    const Candidates& candidates, const Priorities& priorities, size_t pos,
    const std::vector<u8>& marks) const {
  s32 first = 0, end = 0;
  barsOf(candidates[static_cast<size_t>(priorities[pos].candiIndex)], first, end);
  bool dbc = false, irregular = false;
  // Bars past the mark list are not looked at, accents and meters included.
  for (s32 bar = first; bar < end && static_cast<size_t>(bar) < marks.size(); ++bar) {
    // A fill mark outranks the other findings, so the remaining bars need no look.
    if (marks[static_cast<size_t>(bar)] == kMarkFill) return 3;
    // The first bar is exempt: a hit there does not count against the candidate.
    dbc = dbc || (bar != first && barProperty_.isDbcBar(bar));
    irregular = irregular || barProperty_.isIrregularMeterBar(bar);
  }
  return irregular ? 2 : dbc ? 1 : 0;
}

// Sorts descending, so longer candidates lead, apart from the short lengths that the judge remaps.
Result estimateSectionCandidate::SortCandidateByBarSize(const Candidates& candidates,
                                                        Priorities& priorities,
                                                        LogLines& /*logLines*/) const {
  return rankBy(candidates, priorities, false, estimateSectionCandidate::kBadIndex,
                [&](size_t pos) {
                  const s32 v = judgePriority_SortCandidateByBarSize(candidates, priorities, pos);
                  // These are remapped values, not lengths: 1 stands for three bars, which fall
                  // three levels, and 2 stands for one bar, which falls one. Two bars give 3 and
                  // keep their level.
                  return tJudgement{v, v == 1 ? 3 : v == 2 ? 1 : 0};
                });
}

s32 estimateSectionCandidate::judgePriority_SortCandidateByBarSize(const Candidates& candidates,
                                                                   const Priorities& priorities,
                                                                   size_t pos) const {
  s32 first = 0, end = 0;
  barsOf(candidates[static_cast<size_t>(priorities[pos].candiIndex)], first, end);
  // Lengths 1, 2 and 3 become 2, 3 and 1, so the descending order runs 4 bars, 2 bars, 1 bar, 3
  // bars among equals in level. Other lengths stand for themselves, and an empty range gives 0 and
  // comes last.
  switch (end - first) {
    case 1:
      return 2;
    case 2:
      return 3;
    case 3:
      return 1;
    default:
      return end - first;
  }
}

// Fills several keys per candidate, so it runs its own loop with the same index check instead of
// using rankBy. All keys sort ascending: a candidate that resembles an already assigned Main, or
// shares a label with one, goes behind those that do not.
Result estimateSectionCandidate::SortCandidateByAssignedEvaAllianceSection(
    const Candidates& candidates, const Similarities& similarities, const Labels& labels,
    const RhythmGroups& groups, const NoteLabels& noteLabels, Priorities& priorities,
    LogLines& /*logLines*/) const {
  Priorities6 criterion;
  for (size_t pos = 0; pos < priorities.size(); ++pos) {
    const s32 c = priorities[pos].candiIndex;
    if (c < 0 || static_cast<size_t>(c) >= candidates.size()) {
      return estimateSectionCandidate::kBadIndex;
    }
    s32 first = 0, end = 0;
    barsOf(candidates[static_cast<size_t>(c)], first, end);
    Tavirel::_tPriority6 e;
    e.candiIndex = c;
    e.keys[0] = judgePriority_SortCandidateByAssignedEvaAllianceSection(candidates, priorities, pos,
                                                                        similarities);
    e.keys[1] = infoCommonDecorator::isAssignedChExistLabel(c, true, candidates, barLines_, labels);
    e.keys[2] = isAssignedRhyGrpLabel(first, candidates, groups);
    e.keys[5] =
        infoCommonDecorator::isAssignedRhythmLabel(c, true, candidates, barLines_, noteLabels);
    // Only the similarity key changes the level; the label keys merely order candidates within it.
    if (e.keys[0] == 1) priorities[pos].priority += 1;
    criterion.push_back(e);
  }
  sortCandidate6({true, true, true, true, true, true}, criterion, priorities);
  return kOk;
}

// Compares the candidate with each assigned Main in turn and returns 1 at the first similar one,
// or 0 if none is found. A pair with no similarity result counts as not similar.
s32 estimateSectionCandidate::judgePriority_SortCandidateByAssignedEvaAllianceSection(
    const Candidates& candidates, const Priorities& priorities, size_t pos,
    const Similarities& similarities) const {
  const s32 judged = priorities[pos].candiIndex;
  for (size_t m = 0; m < candidates.size(); ++m) {
    const _tSecCandi& main = candidates[m];
    if (main.kind != _tSecCandi::kKindAssignedMain) continue;
    // A named Main is a copy; the similarity was measured on the searched original.
    s32 source = static_cast<s32>(m);
    // Only entries before the Main are searched, and the first with the same span and label is
    // taken. Without a match the Main's own index is used.
    for (size_t k = 0; k < m; ++k) {
      const _tSecCandi& c = candidates[k];
      if (c.timeS == main.timeS && c.timeE == main.timeE && c.label == main.label) {
        source = static_cast<s32>(k);
        break;
      }
    }
    const nEvaAllianceSection::tResult* result =
        nEvaAllianceSection::findPair(similarities, source, judged);
    // One of the three signs is enough. The deviation test is strict, so 55.0 alone does not count
    // as similar.
    if (result != nullptr &&
        (result->isSameArea || result->isHighSimilar || result->deviation > kSimilarDeviation)) {
      return 1;
    }
  }
  return 0;
}

Result estimateSectionCandidate::SortCandidateByTempoDiff(const Candidates& candidates,
                                                          Priorities& priorities,
                                                          LogLines& /*logLines*/) const {
  return rankBy(candidates, priorities, true, estimateSectionCandidate::kBadIndex, [&](size_t pos) {
    const _tSecCandi& c = candidates[static_cast<size_t>(priorities[pos].candiIndex)];
    const bool diff = hasTempoDiffBar(c) || hasTempoDiffPrevOrNextFillBar(c);
    return tJudgement{diff ? 1 : 0, diff ? kTempoDemotion : 0};
  });
}

bool estimateSectionCandidate::hasTempoDiffBar(const _tSecCandi& candidate) const {
  s32 first = 0, end = 0;
  barsOf(candidate, first, end);
  for (s32 bar = first; bar < end; ++bar) {
    if (barProperty_.isTempoDiffBar(bar)) return true;
  }
  return false;
}

bool estimateSectionCandidate::hasTempoDiffPrevOrNextFillBar(const _tSecCandi& candidate) const {
  // The search steps beside a fill append the Main and its fill bar with the same step, so the
  // label alone cannot tell them apart; the kind does.
  if (candidate.kind != _tSecCandi::kKindSearchedMain) return false;
  s32 first = 0, end = 0;
  barsOf(candidate, first, end);
  if (candidate.label == kStepNextToFill) return barProperty_.isTempoDiffBar(end + 1);
  if (candidate.label == kStepPrevToFill)
    return first > 0 && barProperty_.isTempoDiffBar(first - 1);
  return false;
}

// Ranks Mains that start on a chorus bar ahead of the rest and demotes them by 0 to 10 levels
// according to their group's score. Without a chorus list it fails before touching the priorities.
Result estimateSectionCandidate::SortCandidateByMelodyBackingSimilarity(
    const Candidates& candidates, Priorities& priorities, LogLines& /*logLines*/) const {
  if (chromaPrm_.chorusRhythmGrp == nullptr) return kNoChorusList;
  std::map<u64, s64> chorusStarts;  // bar start tick -> score of its first chorus group
  s64 largest = 0;
  // The starting values take part in the range: a single group scoring 12 leaves smallest at 10
  // and gives a spread of 2.
  s64 smallest = 10;
  for (const _tLabelRhythmGrp& g : *chromaPrm_.chorusRhythmGrp) {
    if (g.endBar < g.startBar) continue;
    const s64 score = static_cast<s64>(g.kind);
    largest = std::max(largest, score);
    smallest = std::min(smallest, score);
    for (s32 bar = g.startBar; bar <= g.endBar; ++bar) {
      // Group bars outside the bar-line list have no start tick to register.
      if (bar < 0 || static_cast<size_t>(bar) >= barLines_.size()) continue;
      chorusStarts.emplace(barLines_[static_cast<size_t>(bar)], score);
    }
  }
  // Equal scores give no spread; they then count as one step apart.
  const u64 spread = static_cast<u64>(largest - smallest);
  const double span = spread == 0 ? 1.0 : static_cast<double>(spread);
  return rankBy(candidates, priorities, true, estimateSectionCandidate::kBadIndex, [&](size_t pos) {
    const _tSecCandi& c = candidates[static_cast<size_t>(priorities[pos].candiIndex)];
    // The start tick must equal a chorus bar line exactly; a start inside a chorus bar counts as
    // outside.
    const auto found = chorusStarts.find(c.timeS);
    if (found == chorusStarts.end()) return tJudgement{1, kOutOfChorusDemotion};
    const double above = static_cast<double>(found->second - smallest);
    // With scores 3 to 7 the span is 4: score 7 costs 0 levels, 5 costs 5 and 3 costs 10. The
    // lowest score thus costs as much as being outside the chorus, but value 0 still puts it ahead
    // of those within a level. Fractions are cut off.
    return tJudgement{0, static_cast<s32>((span - above) * 10.0 / span)};
  });
}

// Appends, for each assigned Main, the label of the first group that covers it whole; a Main that
// no group covers adds nothing. The list is not cleared, and a label can occur more than once,
// which does not matter to the searches made in it.
void estimateSectionCandidate::registerAssignedRhythmGroupLabel(const Candidates& candidates,
                                                                const RhythmGroups& groups,
                                                                std::vector<u64>& labels) const {
  for (const _tSecCandi& c : candidates) {
    if (c.kind != _tSecCandi::kKindAssignedMain) continue;
    s32 first = 0, end = 0;
    barsOf(c, first, end);
    for (const _tLabelRhythmGrp& g : groups) {
      // A group's endBar is inclusive while end is exclusive, hence end - 1: a Main over bars 4 to
      // 7 has end 8 and needs a group that starts by bar 4 and reaches bar 7.
      if (g.startBar <= first && first <= g.endBar && g.startBar < end && g.endBar >= end - 1) {
        labels.push_back(g.label);
        break;
      }
    }
  }
}

// Matches by label, not by group: a bar also counts when its own group holds no assigned Main but
// shares its label with a group that does.
bool estimateSectionCandidate::isAssignedRhyGrpLabel(s32 bar, const Candidates& candidates,
                                                     const RhythmGroups& groups) const {
  std::vector<u64> labels;
  registerAssignedRhythmGroupLabel(candidates, groups, labels);
  if (labels.empty()) return false;
  return std::any_of(groups.begin(), groups.end(), [&](const _tLabelRhythmGrp& g) {
    return g.startBar <= bar && bar <= g.endBar &&
           std::find(labels.begin(), labels.end(), g.label) != labels.end();
  });
}
