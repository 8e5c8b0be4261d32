// The naming cascade: ranking passes that name the Mains, the Fill In search
// for each, and the re-lettering by rhythm-group label and used length.

#include <algorithm>

#include "core/analysis/estimateSectionCandidate.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/nameTables.h"
#include "core/project/_tLabelRhythmGrp.h"
#include "core/project/_tSecCandi.h"
#include "core/project/tChExistLabel.h"
#include "core/project/tChExistOfLabel.h"
#include "core/project/vecSecCandiAccessor.h"

using Tavirel::_tLabelRelation;
using Tavirel::_tPriority;

namespace {

// Index into secName, and the value of n that turns a ranking pass into the chorus pass when
// VariCount is 0. With four variations the same index is an ordinary Main.
constexpr s32 kMainC = 2;
constexpr size_t kFillOffset = 4;  // secName index of a Main's Fill In
// Start value of the Fill ticks. The searches leave their out ticks alone when they find nothing,
// so this value still standing means no Fill area was set.
constexpr u64 kNoTick = ~u64{0};
constexpr u64 kFirstLateStep = 32;  // relations of later search steps are offered last

// Step codes of a ranking pass, one per criterion.
enum : unsigned {
  // The code travels in the failing Result, wrapped around the criterion's own code. It belongs to
  // the criterion, not to its place in the cascade, so adding or skipping a criterion must not
  // renumber the others.
  kStepBadWinner = 1,
  kStepRhythmGrp = 2,
  kStepPriority = 3,
  kStep3BigPart = 4,
  kStepOverlap = 5,
  kStepParticular = 7,
  kStepBarSize = 8,
  kStepSimilar = 9,
  kStepTempo = 10,
  kStepChorus = 11,
};
// Step code of fabricateAssign: one Main's ranking pass failed.
enum : unsigned { kStepMainPass = 1 };

// Labels the Fill In search gives the Fill In it found.
constexpr u64 kFillBesideMain = 38;
constexpr u64 kFillBesideGroup = 37;

// Steps 1 to 8 and 10 to 19 pass; 0, 9 and everything from 20 up do not. Step 9 is thus offered
// after step 19 in the relation order.
bool preferredStep(u64 step) {
  return (step >= 1 && step <= 8) || (step >= 10 && step <= 19);
}

}  // namespace

// Works in two stable sorts: first by the order of labelChannels, with steps from 32 up moved
// behind the rest, then with the preferred steps pulled to the front. The result runs preferred
// steps, other steps below 32, then late steps. The relations are appended, so the caller's list
// is not cleared.
void estimateSectionCandidate::makeLabelInfoForEachCandidate(const LabelChannels& labelChannels,
                                                             const Candidates& candidates,
                                                             Relations& relations) const {
  Relations work;
  for (size_t i = 0; i < candidates.size(); ++i) {
    _tLabelRelation r;
    r.candiIndex = static_cast<s32>(i);
    s32 first = 0, end = 0;
    barsOf(candidates[i], first, end);
    // A candidate reaching past the label list gets only the labels that exist. One with no labels
    // at all can match no entry below and drops out of the result.
    for (s32 bar = first; bar < end && static_cast<size_t>(bar) < chExistLabels_.size(); ++bar) {
      const tChExistLabel& l = chExistLabels_[static_cast<size_t>(bar)];
      r.labels.push_back(l.label);
      // Falling back to the plain label keeps both lists the same length, so one position means
      // the same bar in each.
      r.superLabels.push_back(l.superLabel != 0 ? l.superLabel : l.label);
    }
    // Pushed for every candidate, even one without labels, because the loops below use the same
    // index for work, taken and candidates.
    work.push_back(std::move(r));
  }
  std::vector<bool> taken(work.size(), false);
  Relations early, late;
  for (const tChExistOfLabel& entry : labelChannels) {
    for (size_t i = 0; i < work.size(); ++i) {
      // A candidate holding several known labels is filed once, under the entry that comes first
      // in labelChannels. Without this test it would be repeated for each of its labels.
      if (taken[i]) continue;
      const std::vector<u64>& l = work[i].labels;
      if (std::find(l.begin(), l.end(), entry.label) == l.end()) continue;
      taken[i] = true;
      const u64 step = candidates[i].label;
      (step < kFirstLateStep ? early : late).push_back(work[i]);
    }
  }
  early.insert(early.end(), late.begin(), late.end());
  for (const _tLabelRelation& r : early) {
    if (preferredStep(candidates[static_cast<size_t>(r.candiIndex)].label)) relations.push_back(r);
  }
  for (const _tLabelRelation& r : early) {
    if (!preferredStep(candidates[static_cast<size_t>(r.candiIndex)].label)) {
      relations.push_back(r);
    }
  }
}

// Collects the unnamed Main candidates, lets each criterion reorder the one shared priorities list
// in turn, and names a copy of the entry that ends up in front. On failure the candidates are
// unchanged.
Result estimateSectionCandidate::doFabricateAssign(
    s32 n, const Labels& labels, const NoteLabels& noteLabels, const Similarities& similarities,
    const RhythmGroups& groups, const Shares& bigPartScores, Candidates& candidates,
    LogLines& logLines) const {
  Priorities priorities;
  const vecSecCandiAccessor accessor(candidates);
  for (size_t i = 0; i < candidates.size(); ++i) {
    const _tSecCandi& c = candidates[i];
    // A named Main is a copy, so its searched original is still in the list. The area test keeps
    // that original, and others with the same ticks, from being named again in a later pass.
    if (c.kind == _tSecCandi::kKindSearchedMain && !accessor.isAssignedSameArea(c.timeS, c.timeE)) {
      priorities.push_back({0, static_cast<s32>(i)});
    }
  }
  // The chorus pass leaves out the overlap and similarity criteria, so a chorus Main is not
  // demoted for overlapping or resembling Main A or B. The chorus criterion comes last, so its
  // value decides among entries of equal demotion.
  const bool chorusPass = styleEnv_.VariCount == 0 && n == kMainC;
  const struct {
    unsigned step;
    bool runs;
    std::function<Result()> criterion;
  } cascade[] = {
      {kStepRhythmGrp, true,
       [&] {
         return SortCandidateByRhythmGrp(candidates, groups, labels, noteLabels, priorities,
                                         logLines);
       }},
      {kStepPriority, true,
       [&] { return SortCandidateByPriority(candidates, priorities, logLines); }},
      {kStep3BigPart, true,
       [&] { return SortCandidateBy3BigPart(candidates, priorities, bigPartScores, logLines); }},
      {kStepOverlap, !chorusPass,
       [&] { return SortCandidateByOverlapAssigned(candidates, priorities, logLines); }},
      {kStepParticular, true,
       [&] {
         return SortCandidateByParticularLabel(candidates, fillMarks_, priorities, logLines);
       }},
      {kStepBarSize, true,
       [&] { return SortCandidateByBarSize(candidates, priorities, logLines); }},
      {kStepSimilar, !chorusPass,
       [&] {
         return SortCandidateByAssignedEvaAllianceSection(candidates, similarities, labels, groups,
                                                          noteLabels, priorities, logLines);
       }},
      {kStepTempo, true,
       [&] { return SortCandidateByTempoDiff(candidates, priorities, logLines); }},
      {kStepChorus, chorusPass,
       [&] { return SortCandidateByMelodyBackingSimilarity(candidates, priorities, logLines); }},
  };
  for (const auto& c : cascade) {
    if (!c.runs) continue;
    const Result r = c.criterion();
    if (failed(r)) return failStep(c.step, r);
  }
  // Having nothing left to name is not an error. The caller recognises it by the unchanged size of
  // candidates.
  if (priorities.empty()) return kOk;
  const s32 winner = priorities.front().candiIndex;
  if (winner < 0 || static_cast<size_t>(winner) >= candidates.size()) {
    return failStep(kStepBadWinner);
  }
  // The copy keeps the ticks and the search label, by which compareLength later finds the searched
  // original; only name and kind may differ.
  _tSecCandi named = candidates[static_cast<size_t>(winner)];
  named.name = secName[static_cast<size_t>(n)];
  named.kind = _tSecCandi::kKindAssignedMain;
  candidates.push_back(std::move(named));
  return kOk;
}

// The order of the stages matters: Mains first, then their Fills, then the re-lettering that moves
// both together, and last the chorus Main's move to the second letter.
Result estimateSectionCandidate::fabricateAssign(const LabelChannels& labelChannels,
                                                 const Labels& labels, const NoteLabels& noteLabels,
                                                 const std::vector<u8>& marks,
                                                 const RhythmGroups& groups,
                                                 const Similarities& similarities,
                                                 Candidates& candidates, LogLines& logLines) {
  Relations relations;
  makeLabelInfoForEachCandidate(labelChannels, candidates, relations);

  Shares shares, bigPartScores;
  makeBy3BigPartDistributeList(shares);
  calcBy3BigPartDistributeDeviation(shares, bigPartScores, logLines);

  const bool fourVariations = styleEnv_.VariCount != 0;
  const s32 mains = fourVariations ? 4 : 2;
  // Each pass sees the Mains appended by the ones before it, so the passes cannot be reordered or
  // run side by side. When one appends nothing, the list is unchanged and a further pass would
  // find no free Main either.
  for (s32 n = 0; n < mains; ++n) {
    const size_t before = candidates.size();
    const Result r = doFabricateAssign(n, labels, noteLabels, similarities, groups, bigPartScores,
                                       candidates, logLines);
    if (failed(r)) return failStep(kStepMainPass, r);
    if (candidates.size() == before) break;
  }
  bool chorusNamed = false;
  // The chorus criterion fails without a chorus list, and that would end the whole naming. The
  // pass therefore runs only when the list is there and not empty.
  if (!fourVariations && chromaPrm_.chorusRhythmGrp != nullptr &&
      !chromaPrm_.chorusRhythmGrp->empty()) {
    const size_t before = candidates.size();
    const Result r = doFabricateAssign(kMainC, labels, noteLabels, similarities, groups,
                                       bigPartScores, candidates, logLines);
    if (failed(r)) return failStep(kStepMainPass, r);
    chorusNamed = candidates.size() != before;
  }

  const s32 fillMains = fourVariations ? 4 : 3;  // Main C of the chorus pass included
  for (s32 n = 0; n < fillMains; ++n) {
    s32 main = estimateSectionCandidate::kNoIndex;
    for (size_t i = 0; i < candidates.size(); ++i) {
      if (candidates[i].kind == _tSecCandi::kKindAssignedMain &&
          candidates[i].name == secName[static_cast<size_t>(n)]) {
        main = static_cast<s32>(i);
      }
    }
    if (main == estimateSectionCandidate::kNoIndex) continue;
    u64 start = kNoTick, end = kNoTick, label = 0;
    bool found = false;
    // The first call allows rhythm fills, and the second, without them, runs only if the first
    // finds nothing.
    if (searchAdjacentFillForMainSamePriority(candidates, main, marks, true, false, start, end,
                                              logLines) ||
        searchAdjacentFillForMainSamePriority(candidates, main, marks, false, false, start, end,
                                              logLines)) {
      found = true;
      label = kFillBesideMain;
    }
    // The bar beside the Main's rhythm group wins over a Fill found beside the Main.
    if (searchFillForMainPreRhythmGrp(candidates, main, groups, start, end)) {
      found = true;
      label = kFillBesideGroup;
    }
    if (!found) {
      // The conditions loosen row by row: first a marked bar free of named sections, then any free
      // bar, and last a bar that named sections may already cover. Within each pair the plain
      // label is tried first. The row's number becomes the Fill's label and so records how far the
      // search had to go.
      const struct {
        bool needFillMark, usePlainLabel, freeOfAssigned;
        u64 label;
      } byLabel[] = {{true, true, true, 39},   {true, false, true, 40},  {false, true, true, 42},
                     {false, false, true, 43}, {false, true, false, 44}, {false, false, false, 45}};
      for (const auto& s : byLabel) {
        if (searchAdjacentFillForMainSameRhythmLabel(candidates, main, labels, noteLabels, marks,
                                                     s.needFillMark, s.usePlainLabel,
                                                     s.freeOfAssigned, start, end)) {
          found = true;
          label = s.label;
          break;
        }
      }
    }
    if (!found || start == kNoTick || end == kNoTick) continue;
    _tSecCandi fill;
    fill.timeS = start;
    fill.timeE = end;
    fill.name = secName[static_cast<size_t>(n) + kFillOffset];
    fill.kind = _tSecCandi::kKindAssignedFill;
    fill.label = label;
    candidates.push_back(std::move(fill));
  }

  // Needs the Fills in the list, since each is renamed with its Main. It must also precede the
  // chorus renaming: with two variations it handles only the first two letters, so the chorus Main
  // still carries the third and is not re-lettered.
  updateAssignByUsedLength(similarities, groups, candidates);

  // The chorus winner takes Main B's place; a chorus pass that named nothing
  // leaves the Main B of the ranking passes in place.
  if (chorusNamed) {
    auto renameFirst = [&candidates](const std::string& from, const std::string& to) {
      const auto it = std::find_if(candidates.begin(), candidates.end(),
                                   [&from](const _tSecCandi& c) { return c.name == from; });
      if (it != candidates.end()) it->name = to;
    };
    // The old second Main goes before the chorus Main takes its name; the other way round, both
    // would be erased.
    std::erase_if(candidates, [](const _tSecCandi& c) { return c.name == secName[1]; });
    renameFirst(secName[2], secName[1]);
    // Indices 5 and 6 are the Fills of Mains 1 and 2. If the chorus Main has no Fill, the second
    // letter ends up without one, as the old Fill belonged to the erased Main.
    std::erase_if(candidates, [](const _tSecCandi& c) { return c.name == secName[5]; });
    renameFirst(secName[6], secName[5]);
  }
  return kOk;
}

s32 estimateSectionCandidate::compareRhythmLbl(const Candidates& candidates,
                                               const RhythmGroups& groups, s32 a, s32 b) const {
  const s32 count = static_cast<s32>(candidates.size());
  if (a < 0 || b < 0 || a >= count || b >= count) return 0;
  s32 firstA = 0, endA = 0, firstB = 0, endB = 0;
  barsOf(candidates[static_cast<size_t>(a)], firstA, endA);
  barsOf(candidates[static_cast<size_t>(b)], firstB, endB);
  auto holds = [](const _tLabelRhythmGrp& g, s32 first, s32 end) {
    // endBar is inclusive while end is exclusive. A group of bars 4 to 11 holds a Main of bars 4
    // to 12 (11 >= 11), but not one of 4 to 13 (11 >= 12 fails).
    return g.startBar <= first && first <= g.endBar && g.startBar < end && g.endBar >= end - 1;
  };
  const _tLabelRhythmGrp* groupA = nullptr;
  const _tLabelRhythmGrp* groupB = nullptr;
  for (const _tLabelRhythmGrp& g : groups) {
    if (holds(g, firstA, endA)) groupA = &g;
    if (holds(g, firstB, endB)) groupB = &g;
    if (groupA != nullptr && groupB != nullptr) break;
  }
  if (groupA == nullptr || groupB == nullptr) return 0;
  const s32 labelA = static_cast<s32>(groupA->label), labelB = static_cast<s32>(groupB->label);
  // A label of -1 counts as no label, so the caller falls back to comparing lengths.
  if (labelA == -1 || labelB == -1) return 0;
  if (labelA != labelB) return labelA < labelB ? 1 : -1;
  // Two Mains with the same label and the same start give -1 whichever is passed first.
  return firstA < firstB ? 1 : -1;
}

bool estimateSectionCandidate::compareLength(const Candidates& candidates,
                                             const Similarities& similarities, s32 a, s32 b) const {
  const s32 count = static_cast<s32>(candidates.size());
  // True makes updateAssignByUsedLength keep its current choice, so whatever cannot be measured
  // changes nothing.
  if (a < 0 || b < 0 || a >= count || b >= count) return true;
  const _tSecCandi& ca = candidates[static_cast<size_t>(a)];
  const _tSecCandi& cb = candidates[static_cast<size_t>(b)];
  auto same = [](const _tSecCandi& x, const _tSecCandi& y) {
    return x.timeS == y.timeS && x.timeE == y.timeE && x.label == y.label;
  };
  // The similarity was measured on the searched originals of the named copies.
  s32 sourceA = estimateSectionCandidate::kNoIndex, sourceB = estimateSectionCandidate::kNoIndex;
  for (s32 i = 0; i < count; ++i) {
    const _tSecCandi& c = candidates[static_cast<size_t>(i)];
    // Without this skip a named copy would match itself, and its index is not the one the
    // similarities were measured on.
    if (c.isAssigned()) continue;
    // Read before the update, so a single candidate that matches both a and b does not end the
    // search.
    const bool hadA = sourceA != estimateSectionCandidate::kNoIndex,
               hadB = sourceB != estimateSectionCandidate::kNoIndex;
    const bool givesA = same(c, ca), givesB = same(c, cb);
    if (givesA) sourceA = i;
    if (givesB) sourceB = i;
    if ((givesA && hadB) || (givesB && hadA)) break;
  }
  const u64 lengthA = ca.timeE - ca.timeS, lengthB = cb.timeE - cb.timeS;
  if (sourceA == estimateSectionCandidate::kNoIndex ||
      sourceB == estimateSectionCandidate::kNoIndex || lengthA == 0 || lengthB == 0)
    return true;
  const nEvaAllianceSection::tResult* result =
      nEvaAllianceSection::findPair(similarities, sourceA, sourceB);
  if (result == nullptr) return true;
  // The pair may be stored in either order, so the sums are swapped when candiA is not a's
  // original.
  const bool inOrder = result->candiA == sourceA;
  const s64 usedA = inOrder ? result->lengthSumA : result->lengthSumB;
  const s64 usedB = inOrder ? result->lengthSumB : result->lengthSumA;
  // Shares are compared, not ticks: 1440 used of 1920 gives 0.75 and beats 1920 used of 3840,
  // which gives 0.5.
  const double ratioA = static_cast<double>(usedA) / static_cast<double>(lengthA);
  const double ratioB = static_cast<double>(usedB) / static_cast<double>(lengthB);
  return ratioA >= ratioB;
}

void estimateSectionCandidate::updateAssignByUsedLength(const Similarities& similarities,
                                                        const RhythmGroups& groups,
                                                        Candidates& candidates) const {
  const size_t mains = styleEnv_.VariCount != 0 ? 4 : 2;
  // Slots 0 to 3 hold the Mains and 4 to 7 their Fills, as indices into candidates. With two
  // variations slots 2, 3, 6 and 7 stay empty.
  std::array<s32, 8> slots;
  slots.fill(estimateSectionCandidate::kNoIndex);
  for (size_t i = 0; i < candidates.size(); ++i) {
    const _tSecCandi& c = candidates[i];
    for (size_t k = 0; k < mains; ++k) {
      if (c.kind == _tSecCandi::kKindAssignedMain && c.name == secName[k]) {
        slots[k] = static_cast<s32>(i);
      }
      if (c.kind == _tSecCandi::kKindAssignedFill && c.name == secName[k + kFillOffset]) {
        slots[k + kFillOffset] = static_cast<s32>(i);
      }
    }
  }
  IndexPairs pairs;
  for (size_t k = 0; k < 4; ++k) {
    if (slots[k] != estimateSectionCandidate::kNoIndex) {
      // The Fill index may be kNoIndex. A Fill whose Main is missing is not paired and keeps its
      // name.
      pairs.emplace_back(slots[k], slots[k + kFillOffset]);
    }
  }
  // Repeated selection of the largest: not a total order, kept so that the
  // letters match what earlier analyses gave the same song.
  IndexPairs ranked;
  while (pairs.size() >= 2) {
    size_t best = 0;
    for (size_t i = 1; i < pairs.size(); ++i) {
      const s32 c = compareRhythmLbl(candidates, groups, pairs[best].first, pairs[i].first);
      const bool l = compareLength(candidates, similarities, pairs[best].first, pairs[i].first);
      // Moves on when the current choice has the smaller group label or, with equal labels, starts
      // first. Only when the labels cannot decide does the length count, and then the Main with
      // the larger used share is taken earlier and gets a later letter.
      if (c > 0 || (c == 0 && !l)) best = i;
    }
    ranked.push_back(pairs[best]);
    // Erasing keeps the rest in order, which matters because the comparison is no total order and
    // the outcome can depend on the sequence.
    pairs.erase(pairs.begin() + static_cast<long>(best));
  }
  ranked.insert(ranked.end(), pairs.begin(), pairs.end());
  for (size_t letter = 0; letter < ranked.size(); ++letter) {
    // ranked runs from largest to smallest, so letters are dealt from the back. Group labels 3, 1,
    // 2 for Mains A, B, C are ranked 3, 2, 1: the old B becomes A, the old C becomes B and the old
    // A becomes C. Names are written through indices gathered beforehand, so two Mains can trade
    // letters without being confused.
    const auto& [main, fill] = ranked[ranked.size() - 1 - letter];
    candidates[static_cast<size_t>(main)].name = secName[letter];
    if (fill != estimateSectionCandidate::kNoIndex) {
      candidates[static_cast<size_t>(fill)].name = secName[letter + kFillOffset];
    }
  }
}
