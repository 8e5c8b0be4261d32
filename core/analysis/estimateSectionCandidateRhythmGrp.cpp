// The first and third ranking criteria: how a Main candidate sits in the
// rhythm groups, and whether drums, bass and chords play in it in balance.

#include <algorithm>
#include <cmath>

#include "core/analysis/estimateSectionCandidate.h"
#include "core/analysis/standardDeviation.h"
#include "core/model/infoCommonDecorator.h"
#include "core/project/CInfoSmf.h"
#include "core/project/_tLabelRhythmGrp.h"
#include "core/project/_tSecCandi.h"
#include "core/project/ctabCodes.h"
#include "core/project/vecSecCandiAccessor.h"

namespace {

constexpr Result kRhythmGrpBadIndex =
    failStep(estimateSectionCandidate::kRankRhythmGrpCandidateIndex);
constexpr double kRareScore = 45.0;
constexpr double kFrequentScore = 55.0;
// The sort key holds the score cut to an integer, so 44.9 becomes 44 and is demoted while 45.0 is
// not; this matches the strict test against kRareScore.
constexpr s32 kRareScoreKey = 44;  // truncated scores up to this are demoted after the sort
constexpr s32 kStraddling = 3;
constexpr s32 kFirstBarTicks = 960;  // bar 0 has no earlier bar line to measure from

// The class each track attribute gives in the part balance.
constexpr s32 kClassDrum = 1;
constexpr s32 kClassBass = 2;
constexpr s32 kClassHarmony = 3;

// Class 0 means the track does not count as one of the three parts. Effect tracks count as drums
// only when the caller's flag says so.
s32 classOf(u8 atri, bool drumOrSfx) {
  switch (atri) {
    case trkAtri::kDrum:
      return kClassDrum;
    case trkAtri::kSfx:
      return drumOrSfx ? kClassDrum : 0;
    case trkAtri::kBass:
      return kClassBass;
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
      return kClassHarmony;
    default:
      return 0;
  }
}

}  // namespace

// Sums the bars per group label and scores those sums against each other. Labels 2 over bars 0 to
// 3 and 8 to 11, and 1 over bars 4 to 7, give the counts 8 and 4. The table must be empty on
// entry, as entries are added to it.
Result estimateSectionCandidate::calcRhyGrpDistributeDeviation(const RhythmGroups& groups,
                                                               LabelTable& table,
                                                               std::vector<double>& scores,
                                                               LogLines& /*logLines*/) const {
  for (const _tLabelRhythmGrp& g : groups) {
    const s32 label = static_cast<s32>(g.label);
    const double bars = g.endBar - g.startBar + 1;
    const auto entry = std::find_if(table.begin(), table.end(),
                                    [label](const auto& e) { return e.label == label; });
    if (entry != table.end()) {
      entry->barCount += bars;
    } else {
      table.push_back({label, bars});
    }
  }
  // The scores come from counts in table order, so scores[i] belongs to table[i]. The table must
  // not be reordered afterwards, and an entry's position is also used as the label's rank.
  std::stable_sort(table.begin(), table.end(),
                   [](const auto& a, const auto& b) { return a.label > b.label; });
  std::vector<double> counts;
  for (const auto& e : table) counts.push_back(e.barCount);
  tDeviationPrm prm;
  standardDeviation().calcDeviation_1D(counts, scores, prm);
  return kOk;
}

// Grades how the candidate lies in the groups. A lower grpFit is better: 0 when one group holds
// both its ends, 2 when a group holds only one, 3 when a second group is needed. grpUse only ever
// rises, as each assignment is guarded by its present value. Label values come from the last group
// that touches an end.
void estimateSectionCandidate::judgePriority_SortCandidateByRhythmGrp(
    const Candidates& candidates, const _tSecCandi& candidate, const RhythmGroups& groups,
    const LabelTable& table, const std::vector<u64>& assignedLabels,
    const std::vector<double>& scores, Tavirel::_priorityByRhyGrp& judged) const {
  judged = Tavirel::_priorityByRhyGrp{};
  s32 f = 0, e = 0;
  barsOf(candidate, f, e);
  bool met = false;
  for (const _tLabelRhythmGrp& g : groups) {
    // Stopping here relies on groups being sorted by start bar; in an unsorted list later matches
    // would be missed.
    if (g.startBar > e) break;
    const bool holdsFirst = g.startBar <= f && f <= g.endBar;
    const bool holdsLast = g.startBar < e && g.endBar >= e - 1;
    if (!holdsFirst && !holdsLast) continue;
    // A candidate over bars 6 to 9 with groups 4 to 7 and 8 to 11 first gets 2 from the group
    // holding bar 6, then kStraddling from the one holding bar 9.
    judged.grpFit = holdsFirst && holdsLast ? 0 : met ? kStraddling : 2;
    met = true;
    judged.lblClass = 1;
    const s32 label = static_cast<s32>(g.label);
    const auto entry = std::find_if(table.begin(), table.end(),
                                    [label](const auto& t) { return t.label == label; });
    if (entry != table.end()) {
      const size_t rank = static_cast<size_t>(entry - table.begin());
      judged.lblRank = static_cast<s32>(rank);
      if (rank < scores.size()) {
        judged.lblDeviation = scores[rank];
        // Class 2 is a rare label, 1 an ordinary one and 0 a frequent one; scores of exactly 45
        // and 55 are ordinary.
        judged.lblClass = scores[rank] < kRareScore ? 2 : scores[rank] > kFrequentScore ? 0 : 1;
      }
    }
    if (std::find(assignedLabels.begin(), assignedLabels.end(), g.label) != assignedLabels.end() &&
        judged.grpUse <= 3) {
      judged.grpUse = 4;
    }
    if (holdsFirst && holdsLast) {
      if (g.startBar != f) {
        // Because endBar is inclusive and e exclusive, equality means the group runs one bar past
        // the candidate: group bars 4 to 10 around candidate bars 6 to 9 give 2. Other late starts
        // within a group give 1.
        if (g.endBar == e && judged.grpUse < 2) {
          judged.grpUse = 2;
        } else if (judged.grpUse == 0) {
          judged.grpUse = 1;
        }
      }
      break;
    }
  }
  // This lifts the use to 3 but leaves a 4, set for a label already assigned, in place.
  if (vecSecCandiAccessor(candidates).isSpecIncludeInst(candidate.timeS, candidate.timeE) &&
      judged.grpUse < 3) {
    judged.grpUse = 3;
  }
}

Result estimateSectionCandidate::SortCandidateByRhythmGrp(
    const Candidates& candidates, const RhythmGroups& groups, const Labels& labels,
    const NoteLabels& noteLabels, Priorities& priorities, LogLines& logLines) const {
  LabelTable table;
  std::vector<double> scores;
  calcRhyGrpDistributeDeviation(groups, table, scores, logLines);
  std::vector<u64> assigned;
  registerAssignedRhythmGroupLabel(candidates, groups, assigned);

  Priorities6 criterion;
  bool anyCommon = false;
  for (Tavirel::_tPriority& p : priorities) {
    const s32 c = p.candiIndex;
    if (c < 0 || static_cast<size_t>(c) >= candidates.size()) return kRhythmGrpBadIndex;
    Tavirel::_priorityByRhyGrp judged;
    judgePriority_SortCandidateByRhythmGrp(candidates, candidates[static_cast<size_t>(c)], groups,
                                           table, assigned, scores, judged);
    Tavirel::_tPriority6 e;
    e.candiIndex = c;
    e.keys = {
        judged.grpFit,
        judged.grpUse,
        static_cast<s32>(judged.lblDeviation),
        judged.lblRank,
        infoCommonDecorator::isAssignedChExistLabel(c, true, candidates, barLines_, labels),
        infoCommonDecorator::isAssignedRhythmLabel(c, true, candidates, barLines_, noteLabels)};
    if (judged.grpFit == kStraddling) p.priority += 1;
    anyCommon = anyCommon || judged.lblClass < 2;
    criterion.push_back(e);
  }
  // Without one ordinary or frequent label the groups say nothing worth sorting by.
  if (!anyCommon) return kOk;
  sortCandidate6({true, true, false, true, true, true}, criterion, priorities);
  // These demotions change levels without moving entries, so they take effect in the order at the
  // next sort that regroups the list.
  for (const Tavirel::_tPriority6& e : criterion) {
    if (e.keys[2] > kRareScoreKey) continue;
    for (Tavirel::_tPriority& p : priorities) {
      if (p.candiIndex == e.candiIndex) {
        p.priority += 1;
        break;
      }
    }
  }
  return kOk;
}

// Builds one row per track, empty rows included, so a row's index stays the track number that the
// judge later uses. Each value is the share of a bar's note-ons that fall in its first half.
void estimateSectionCandidate::makeBy3BigPartDistributeList(Shares& shares) const {
  for (s32 t = 0; t < infoSmf_.getTrkSize(); ++t) {
    std::vector<double> track;
    for (s32 i = 0; i < infoSmf_.getDistributeBarSize(t); ++i) {
      const size_t bar = static_cast<size_t>(i);
      s64 length = 0;
      if (i == 0) {
        length = kFirstBarTicks;
      } else if (bar < barLines_.size()) {
        length = static_cast<s64>(barLines_[bar] - barLines_[bar - 1]);
      }
      // Rounds up to whole steps: 960 ticks at a base of 250 are 3.84, so 4 steps and a half of 2.
      // A base of zero or less gives 0 steps instead of a division by zero.
      const double steps =
          halfQntBase_ > 0 ? std::ceil(static_cast<double>(length) / halfQntBase_) : 0.0;
      const int half = static_cast<int>(steps) / 2;
      const int b = infoSmf_.getNoteOnCountInBar1stHalf(t, i, half);
      const int c = infoSmf_.getNoteOnCountInBar2ndHalf(t, i, half);
      // Three note-ons in the first half and one in the second give 0.75. A bar without notes
      // gives 0.0, which avoids dividing by zero.
      track.push_back(b + c == 0 ? 0.0 : static_cast<double>(b) / (b + c));
    }
    shares.push_back(std::move(track));
  }
}

Result estimateSectionCandidate::calcBy3BigPartDistributeDeviation(const Shares& shares,
                                                                   Shares& scores,
                                                                   LogLines& /*logLines*/) const {
  tDeviationPrm prm;
  standardDeviation().calcDeviation_2D(shares, scores, prm);
  return kOk;
}

// Orders the judgements 0, 1, 2 within a level; only 2, an unbalanced mean score, also costs a
// level.
Result estimateSectionCandidate::SortCandidateBy3BigPart(const Candidates& candidates,
                                                         Priorities& priorities,
                                                         const Shares& scores,
                                                         LogLines& /*logLines*/) const {
  return rankBy(candidates, priorities, true, estimateSectionCandidate::kBadIndex, [&](size_t pos) {
    const s32 v = judgePriorityPortal_SortCandidateBy3BigPart(candidates, priorities, pos, scores);
    return tJudgement{v, v == 2 ? 1 : 0};
  });
}

// Gives each non-melody track that sounds in the candidate its part class and leaves the others at
// 0, then passes the classes on for judging. An index out of range yields the middle judgement 1.
s32 estimateSectionCandidate::judgePriorityPortal_SortCandidateBy3BigPart(
    const Candidates& candidates, const Priorities& priorities, size_t pos,
    const Shares& scores) const {
  const s32 c = priorities[pos].candiIndex;
  if (c < 0 || static_cast<size_t>(c) >= candidates.size()) return 1;
  s32 f = 0, e = 0;
  barsOf(candidates[static_cast<size_t>(c)], f, e);
  TrackClasses classes{};
  // The class array has a fixed size, so tracks beyond it get no class.
  const s32 tracks = std::min<s32>(infoSmf_.getTrkSize(), static_cast<s32>(classes.size()));
  for (s32 t = 0; t < tracks; ++t) {
    const CTrkInfo& track = infoSmf_.trkInfo[static_cast<size_t>(t)];
    if (track.isMelodyPart() || f < 0) continue;
    const s32 bars = std::min(e, infoSmf_.getDistributeBarSize(t));
    for (s32 bar = f; bar < bars; ++bar) {
      if (track.isNoteOnInBar(bar)) {
        classes[static_cast<size_t>(t)] = classOf(track.getAtri(), infoSmf_.isDrumOrSfx(t));
        // One sounding bar is enough; the class does not depend on how many notes there are.
        break;
      }
    }
  }
  return judgePriority_SortCandidateBy3BigPart(classes, scores, f, e);
}

// Returns 2 when the mean score is out of balance, 0 when drums, bass and chords all sound, and 1
// when one of them is missing. The balance is tested first, so a full set of parts does not make
// up for a bad mean.
s32 estimateSectionCandidate::judgePriority_SortCandidateBy3BigPart(const TrackClasses& classes,
                                                                    const Shares& scores, s32 first,
                                                                    s32 end) {
  bool seen[4] = {false, false, false, false};
  double sum = 0;
  int count = 0;
  for (size_t t = 0; t < scores.size(); ++t) {
    const s32 cls = t < classes.size() ? classes[t] : 0;
    if (cls > 0 && cls < 4) seen[cls] = true;
    // Once one part has been met, every later track adds its scores.
    if (first >= end || !(seen[1] || seen[2] || seen[3])) continue;
    // A negative first bar is raised to 0, and a track's row may be shorter than the candidate, so
    // both ends are bounded.
    for (s32 bar = std::max(first, 0); bar < end && static_cast<size_t>(bar) < scores[t].size();
         ++bar) {
      sum += scores[t][static_cast<size_t>(bar)];
      ++count;
    }
  }
  // With no scores to average, 50 stands for balance, and the parts heard decide alone.
  const double mean = first < end && count > 0 ? sum / count : 50.0;
  // Here the limits themselves fail: a mean of 45.0 gives 2, although the same score counts as
  // ordinary for a group label. Scores of 48 and 52 average 50 and pass.
  if (mean <= kRareScore || mean >= kFrequentScore) return 2;
  return seen[kClassDrum] && seen[kClassBass] && seen[kClassHarmony] ? 0 : 1;
}
