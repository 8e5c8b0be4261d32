// The Fill In search for named Mains, and the naming in label-relation order
// with its label tests.

#include <algorithm>
#include <set>

#include "core/analysis/estimateSectionCandidate.h"
#include "core/model/nameTables.h"
#include "core/project/CNoteAlncLabel.h"
#include "core/project/_tLabelRhythmGrp.h"
#include "core/project/_tSecCandi.h"
#include "core/project/tChExistLabel.h"
#include "core/project/vecSecCandiAccessor.h"

using Tavirel::_tLabelRelation;

namespace {

// Highest Main number, counted from 0, so there are four Mains.
constexpr s32 kLastMain = 3;

// The sign is tested before the cast, since a negative index would turn into a huge size_t.
bool validIndex(s32 i, const std::vector<_tSecCandi>& candidates) {
  return i >= 0 && static_cast<size_t>(i) < candidates.size();
}

// Times are half-open ranges, so two candidates that merely touch, such as 0 to 4 and 4 to 8, do
// not overlap.
bool overlaps(const _tSecCandi& a, const _tSecCandi& b) {
  return (b.timeS <= a.timeS && a.timeS < b.timeE) || (b.timeS < a.timeE && a.timeE <= b.timeE);
}

// Picks the super label where there is a non-zero one and the plain label otherwise. superLabels
// may be shorter than labels, but i must be a valid index into labels.
u64 effective(const _tLabelRelation& r, size_t i) {
  return i < r.superLabels.size() && r.superLabels[i] != 0 ? r.superLabels[i] : r.labels[i];
}

// Every label of a named relation equals the first of r's.
template <class Value>
bool completeSame(const _tLabelRelation& r, const std::vector<_tLabelRelation>& named,
                  Value value) {
  if (r.labels.empty()) return false;
  const u64 first = value(r, 0);
  return std::any_of(named.begin(), named.end(), [&](const _tLabelRelation& n) {
    for (size_t i = 0; i < n.labels.size(); ++i) {
      if (value(n, i) != first) return false;
    }
    return true;
  });
}

// A named relation agrees with r bar by bar over the shorter length.
template <class Value>
bool sequentialSame(const _tLabelRelation& r, const std::vector<_tLabelRelation>& named,
                    Value value) {
  return std::any_of(named.begin(), named.end(), [&](const _tLabelRelation& n) {
    const size_t len = std::min(n.labels.size(), r.labels.size());
    for (size_t i = 0; i < len; ++i) {
      if (value(n, i) != value(r, i)) return false;
    }
    return true;
  });
}

u64 plain(const _tLabelRelation& r, size_t i) {
  return r.labels[i];
}

}  // namespace

s32 estimateSectionCandidate::barOf(u64 tick) const {
  return static_cast<s32>(bars_.barAt(tick));
}

// A bar ends where the next one starts, so the last bar line opens no bar of its own. On failure
// start and end keep their old values.
bool estimateSectionCandidate::barArea(s32 bar, u64& start, u64& end) const {
  if (!hasBarLine(bar) || !hasBarLine(bar + 1)) return false;
  start = barLines_[static_cast<size_t>(bar)];
  end = barLines_[static_cast<size_t>(bar + 1)];
  return true;
}

// Looks for a touching Fill first and for one across a gap only if that fails. Each search adds
// one pair when it succeeds, so pairs holds a single entry whose second index is the Fill. Without
// a hit, fillStart and fillEnd stay as the caller set them.
bool estimateSectionCandidate::searchAdjacentFillForMainSamePriority(
    const Candidates& candidates, s32 main, const std::vector<u8>& marks, bool useRhythmFill,
    bool freeOfAssigned, u64& fillStart, u64& fillEnd, LogLines& logLines) const {
  IndexPairs pairs;
  const bool found = searchAdjacentFillForMain(candidates, main, marks, useRhythmFill,
                                               freeOfAssigned, pairs, logLines) ||
                     searchAdjacentFillForMainContinuingLabel(
                         candidates, main, marks, useRhythmFill, freeOfAssigned, pairs, logLines);
  if (found && pairs.size() == 1 && validIndex(pairs[0].second, candidates)) {
    const _tSecCandi& fill = candidates[static_cast<size_t>(pairs[0].second)];
    fillStart = fill.timeS;
    fillEnd = fill.timeE;
  }
  return found;
}

// Takes the first candidate in list order that fits, so the order of candidates decides between
// several touching Fills.
bool estimateSectionCandidate::searchAdjacentFillForMain(const Candidates& candidates, s32 main,
                                                         const std::vector<u8>& marks,
                                                         bool useRhythmFill, bool freeOfAssigned,
                                                         IndexPairs& pairs,
                                                         LogLines& /*logLines*/) const {
  if (!validIndex(main, candidates)) return false;
  const _tSecCandi& m = candidates[static_cast<size_t>(main)];
  const vecSecCandiAccessor assigned(candidates);
  for (size_t k = 0; k < candidates.size(); ++k) {
    if (static_cast<s32>(k) == main) continue;
    const _tSecCandi& c = candidates[k];
    const s32 start = barOf(c.timeS);
    // marks may be shorter than the song, and a bar beyond its end counts as unmarked. A marked
    // bar lets a candidate of any kind pass when rhythm fills are not asked for.
    const bool onFillBar = start >= 0 && static_cast<size_t>(start) < marks.size() &&
                           marks[static_cast<size_t>(start)] == kMarkFill;
    const bool kindFits = useRhythmFill ? c.kind == _tSecCandi::kKindRhythmFill
                                        : c.kind == _tSecCandi::kKindSearchedFill || onFillBar;
    if (!kindFits) continue;
    u64 s = 0, e = 0;
    if (!barArea(start, s, e)) continue;
    // The test covers the bar in which the candidate starts, not its whole length. With
    // freeOfAssigned any assigned section blocks it, otherwise an assigned Main does.
    if (freeOfAssigned ? assigned.isAssignedOverlap(s, e) : assigned.isAssignedMainOverlap(s, e)) {
      continue;
    }
    // label holds a step number here: assignSectionAsPriority passes the same field on as the
    // step. A Main is thus paired with a Fill of its own step.
    if (c.label != m.label) continue;
    if (c.timeE == m.timeS || c.timeS == m.timeE) {
      pairs.emplace_back(main, static_cast<s32>(k));
      return true;
    }
  }
  return false;
}

bool estimateSectionCandidate::searchAdjacentFillForMainContinuingLabel(
    const Candidates& candidates, s32 main, const std::vector<u8>& /*marks*/, bool useRhythmFill,
    bool freeOfAssigned, IndexPairs& pairs, LogLines& /*logLines*/) const {
  // Rhythm fills are never searched Fills, so asking for them finds nothing here.
  if (useRhythmFill || !validIndex(main, candidates)) return false;
  const _tSecCandi& m = candidates[static_cast<size_t>(main)];
  const vecSecCandiAccessor assigned(candidates);
  // The bars between run on with the label (or the non-zero super label) of edge.
  auto keepsLabel = [this](s32 edge, s32 from, s32 to) {
    const tChExistLabel* e = edge >= 0 && static_cast<size_t>(edge) < chExistLabels_.size()
                                 ? &chExistLabels_[static_cast<size_t>(edge)]
                                 : nullptr;
    const u64 label = e != nullptr ? e->label : 0;
    const u64 super = e != nullptr ? e->superLabel : 0;
    bool sameLabel = true, sameSuper = super != 0;
    for (s32 bar = from; bar <= to; ++bar) {
      const bool inList = bar >= 0 && static_cast<size_t>(bar) < chExistLabels_.size();
      const tChExistLabel* l = inList ? &chExistLabels_[static_cast<size_t>(bar)] : nullptr;
      sameLabel = sameLabel && (l != nullptr ? l->label : 0) == label;
      sameSuper = sameSuper && (l != nullptr ? l->superLabel : 0) == super;
    }
    return sameLabel || sameSuper;
  };
  for (size_t k = 0; k < candidates.size(); ++k) {
    if (static_cast<s32>(k) == main) continue;
    const _tSecCandi& c = candidates[k];
    if (c.kind != _tSecCandi::kKindSearchedFill) continue;
    if (freeOfAssigned) {
      u64 s = 0, e = 0;
      if (!barArea(barOf(c.timeS), s, e) || assigned.isAssignedOverlap(s, e)) continue;
    }
    bool found = false;
    // A gap of up to one bar needs no label test. With e = 12 and s = 15, bars 13 and 14 must
    // carry on the label of bar 12. A Fill that touches the Main enters neither branch, as
    // searchAdjacentFillForMain deals with touching.
    if (c.timeS > m.timeE) {
      const s32 e = barOf(m.timeE), s = barOf(c.timeS);
      found = s <= e + 1 || keepsLabel(e, e + 1, s - 1);
    } else if (c.timeE < m.timeS) {
      const s32 f = barOf(c.timeE), s = barOf(m.timeS);
      found = f >= s - 1 || keepsLabel(s, f + 1, s - 1);
    }
    if (found) {
      pairs.emplace_back(main, static_cast<s32>(k));
      return true;
    }
  }
  return false;
}

// Takes a bar lying between rhythm groups as the Fill. It expects groups in bar order, with endBar
// as the last bar inside a group.
bool estimateSectionCandidate::searchFillForMainPreRhythmGrp(const Candidates& candidates, s32 main,
                                                             const RhythmGroups& groups,
                                                             u64& fillStart, u64& fillEnd) const {
  if (!validIndex(main, candidates)) return false;
  const s32 b = barOf(candidates[static_cast<size_t>(main)].timeS);
  const auto g = std::find_if(groups.begin(), groups.end(), [b](const _tLabelRhythmGrp& x) {
    return x.startBar <= b && b <= x.endBar;
  });
  if (g == groups.end()) return false;
  u64 s = 0, e = 0;
  // A gap before the Main's group wins, and its last bar is used: groups 0 to 7 and 9 to 16 give
  // bar 8 for a Main in the second. If that bar has no area, the gap behind the group is not
  // tried.
  if (g != groups.begin() && std::prev(g)->endBar < g->startBar - 1) {
    if (g->startBar <= 0 || !barArea(g->startBar - 1, s, e)) return false;
  } else {
    // Without a gap in front, the first bar after the group serves, provided another group follows
    // and leaves room. A group starting at bar 0 gets no Fill from here.
    const auto next = std::next(g);
    if (next == groups.end() || g->endBar + 1 >= next->startBar || g->startBar <= 0 ||
        !barArea(g->endBar + 1, s, e)) {
      return false;
    }
  }
  fillStart = s;
  fillEnd = e;
  return true;
}

bool estimateSectionCandidate::searchAdjacentFillForMainSameRhythmLabel(
    const Candidates& candidates, s32 main, const Labels& labels, const NoteLabels& noteLabels,
    const std::vector<u8>& marks, bool needFillMark, bool usePlainLabel, bool freeOfAssigned,
    u64& fillStart, u64& fillEnd) const {
  // Set before any check, so a failed search leaves both at the largest value, unlike the other
  // Fill searches, which leave them untouched.
  fillStart = ~u64{0};
  fillEnd = ~u64{0};
  if (!validIndex(main, candidates)) return false;
  const _tSecCandi& m = candidates[static_cast<size_t>(main)];
  const s32 a = barOf(m.timeS), b = barOf(m.timeE);
  if (a >= b) return false;
  // Collects the labels on the Main's bars, with its end bar excluded. A bar elsewhere matches if
  // its label equals any of them, whatever the position.
  std::set<u64> plainSet, effectiveSet;
  for (s32 bar = a; bar < b && static_cast<size_t>(bar) < labels.size(); ++bar) {
    plainSet.insert(labels[static_cast<size_t>(bar)].label);
    effectiveSet.insert(getLabel(bar, true, labels));
  }
  const vecSecCandiAccessor assigned(candidates);
  // Latest first: a fill near the song's end is the likelier one.
  for (s32 i = static_cast<s32>(barLines_.size()) - 2; i >= 0; --i) {
    const size_t bar = static_cast<size_t>(i);
    if (bar >= noteLabels.size() || bar >= labels.size()) continue;
    const u64 s = barLines_[bar], e = barLines_[bar + 1];
    if (freeOfAssigned && assigned.isAssignedOverlap(s, e)) continue;
    // The marks end with the last fill bar: a bar after it is no fill. Taking it
    // for one named the song's last groove or ending bar as the Fill In.
    if (needFillMark && (bar >= marks.size() || marks[bar] != kMarkFill)) continue;
    const bool match = usePlainLabel ? plainSet.count(labels[bar].label) != 0
                                     : effectiveSet.count(getLabel(i, true, labels)) != 0;
    if (!match) continue;
    fillStart = s;
    fillEnd = e;
    return true;
  }
  return false;
}

// Returns the first rhythm fill in the list, wherever it lies: neither its distance from the Main
// nor its label is tested.
bool estimateSectionCandidate::searchAdjacentFillByRhythm(const Candidates& candidates, s32 main,
                                                          u64& start, u64& end,
                                                          LogLines& /*logLines*/) const {
  for (size_t k = 0; k < candidates.size(); ++k) {
    if (static_cast<s32>(k) == main || candidates[k].kind != _tSecCandi::kKindRhythmFill) continue;
    start = candidates[k].timeS;
    end = candidates[k].timeE;
    return true;
  }
  return false;
}

bool estimateSectionCandidate::checkAssignedCompleteSameLabel(const _tLabelRelation& relation,
                                                              const Relations& named) {
  return completeSame(relation, named, plain);
}

bool estimateSectionCandidate::checkAssignedCompleteSameSupperLabel(const _tLabelRelation& relation,
                                                                    const Relations& named) {
  return completeSame(relation, named, effective);
}

bool estimateSectionCandidate::checkAssignedSequencialSameLabel(const _tLabelRelation& relation,
                                                                const Relations& named) {
  return sequentialSame(relation, named, plain);
}

bool estimateSectionCandidate::checkAssignedSequencialSameSupperLabel(
    const _tLabelRelation& relation, const Relations& named) {
  return sequentialSame(relation, named, effective);
}

// Maps the search step to the strictness of the comparison. Step 5, for example, compares plain
// labels bar by bar, and step 6 does so with super labels. Steps 1 to 29 not listed use the
// complete plain test, and numbers outside that range count as not the same. A step that needs
// another test has to be listed here.
bool estimateSectionCandidate::checkAssignedSameLabelBySearched(u64 step,
                                                                const _tLabelRelation& relation,
                                                                const Relations& named) {
  switch (step) {
    case 2:
    case 4:
    case 11:
    case 13:
    case 15:
    case 21:
    case 23:
    case 25:
    case 29:
      return checkAssignedCompleteSameSupperLabel(relation, named);
    case 6:
    case 8:
    case 17:
    case 19:
    case 27:
      return checkAssignedSequencialSameSupperLabel(relation, named);
    case 5:
    case 7:
    case 16:
    case 18:
    case 26:
      return checkAssignedSequencialSameLabel(relation, named);
    // Candidates of this step are not dropped for their labels; the overlap tests still apply to
    // them.
    case 9:
      return false;
    default:
      return step >= 1 && step <= 29 && checkAssignedCompleteSameLabel(relation, named);
  }
}

bool estimateSectionCandidate::checkAssignedOverlap(const _tSecCandi& candidate,
                                                    const Relations& named,
                                                    const Candidates& candidates) {
  return std::any_of(named.begin(), named.end(), [&](const _tLabelRelation& n) {
    return validIndex(n.candiIndex, candidates) &&
           overlaps(candidate, candidates[static_cast<size_t>(n.candiIndex)]);
  });
}

// Goes through relations in their given order and gives the next free Main name to each candidate
// that passes the tests, together with a Fill. Named copies are appended and the searched
// originals stay in place, so the indexes in relations, pairs and named remain valid.
void estimateSectionCandidate::assignSectionAsPriority(const Relations& relations,
                                                       const IndexPairs& pairs,
                                                       Candidates& candidates, s32& counter) const {
  // Starts empty on each call, whereas counter belongs to the caller and carries on from one call
  // to the next.
  Relations named;
  for (const _tLabelRelation& r : relations) {
    if (!validIndex(r.candiIndex, candidates)) continue;
    // Held by value because the push_back calls below may move the vector's storage.
    const _tSecCandi candidate = candidates[static_cast<size_t>(r.candiIndex)];
    if (candidate.kind != _tSecCandi::kKindSearchedMain) continue;
    // Any one of the three tests drops the candidate without using up a name. The accessor is
    // built anew on each pass, after the sections added by earlier passes.
    if (checkAssignedSameLabelBySearched(candidate.label, r, named) ||
        checkAssignedOverlap(candidate, named, candidates) ||
        vecSecCandiAccessor(candidates).isSpecOverlapInst(candidate.timeS, candidate.timeE)) {
      continue;
    }
    // Also guards the secName indexes below, which reach counter + 4.
    if (counter < 0 || counter > kLastMain) return;
    _tSecCandi mainCopy = candidate;
    mainCopy.name = secName[static_cast<size_t>(counter)];
    mainCopy.kind = _tSecCandi::kKindAssignedMain;
    candidates.push_back(std::move(mainCopy));

    // The first pair's Fill is the fallback for a Main without a pair of its own. With pairs (2,
    // 7) and (5, 9), Main 5 gets Fill 9 and Main 3 gets Fill 7.
    s32 fill = pairs.empty() ? estimateSectionCandidate::kNoIndex : pairs.front().second;
    const auto own = std::find_if(pairs.begin(), pairs.end(),
                                  [&r](const auto& p) { return p.first == r.candiIndex; });
    if (own != pairs.end() && own->second != estimateSectionCandidate::kNoIndex) fill = own->second;
    if (validIndex(fill, candidates)) {
      _tSecCandi fillCopy = candidates[static_cast<size_t>(fill)];
      // Fill names stand four places after the Main names, so counter 1 uses entries 1 and 5.
      fillCopy.name = secName[static_cast<size_t>(counter + 4)];
      fillCopy.kind = _tSecCandi::kKindAssignedFill;
      candidates.push_back(std::move(fillCopy));
      named.push_back({r.candiIndex, {}, {}});
      // The Fill's entry carries the Main's labels for the label tests of later candidates, and
      // both indexes serve checkAssignedOverlap.
      named.push_back({fill, r.labels, r.superLabels});
    }
    // The counter moves on even without a Fill. After the last Main it stands at 4, so a further
    // call stops at the range check before naming anything.
    const s32 used = counter++;
    if (used >= kLastMain) return;
  }
}
