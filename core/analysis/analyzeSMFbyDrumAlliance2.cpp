/*
 * Works in two stages: first every drum note gets a label per bar, with near-equal cell masks
 * merged through a relation table, then whole bars are labelled from those. The bar stage is
 * greedy: it collects one label per note number from the bars still open, gives the fitting bars
 * the next number, and repeats while an open bar still sounds. Label 0 in result_ marks an open
 * bar throughout, which is why the list is cleared first. Variants come last because they compare
 * bars within finished labels.
 */
#include "core/analysis/analyzeSMFbyDrumAlliance2.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#include "core/project/CInfoSmf.h"

namespace {

// The selection never grows past this many pairs in one pass.
constexpr size_t kMaxSelection = 2032;

const _tRhyPatternNote* firstEntry(const _tRhyPattern& pattern, u8 trk, u8 noteNo) {
  for (const auto& e : pattern) {
    if (e.trk == trk && e.noteNo == noteNo) return &e;
  }
  return nullptr;
}

// Two drum tracks may share a note number; the merge and the mismatch count
// only ever look at the first entry of a number.
const _tRhyPatternNote* firstEntryOfNote(const _tRhyPattern& pattern, u8 noteNo) {
  for (const auto& e : pattern) {
    if (e.noteNo == noteNo) return &e;
  }
  return nullptr;
}

}  // namespace

analyzeSMFbyDrumAlliance2::analyzeSMFbyDrumAlliance2(const CInfoSmf& song,
                                                     std::vector<CNoteAlncLabel>& result)
    : analyzeSMFbyDrumAllianceSupper(song), result_(result) {
  doAnalyzeSmf();
}

void analyzeSMFbyDrumAlliance2::doAnalyzeSmf() {
  result_.clear();
  std::vector<_tCDistributeForRhythmAlnc> notes;
  makeCDistributeInfoOfNote(notes);
  _tRhyPattern pattern;
  investLabelPerNote(notes, pattern);
  investUniteLabel(pattern);
}

Result analyzeSMFbyDrumAlliance2::investLabelPerNote(
    const std::vector<_tCDistributeForRhythmAlnc>& notes, _tRhyPattern& pattern) const {
  _tRhyPattern dictionary;
  labelNotesByExactMask(notes, true, pattern, dictionary);
  _tLabelSimilarityRelation3 relation;
  makeLabelPerNoteSimilarityRelation(dictionary, relation);
  recountLabelPerNoteAsSimilarity(relation, pattern);
  return kOk;
}

// Only sounding patterns look for a partner, and the first one in label order within bitTolerance
// is taken, not the nearest; it may be the silent pattern. If labels 0 and 1 have masks 0x11 and
// 0x13, one bit apart, both directions are recorded as (simLabel, keepLabel): (1, 0) and then (0,
// 1).
void analyzeSMFbyDrumAlliance2::makeLabelPerNoteSimilarityRelation(
    const _tRhyPattern& dictionary, _tLabelSimilarityRelation3& relation) const {
  for (int noteNo = 0; noteNo < 128; ++noteNo) {
    const _tRhyPatternNote* entry = firstEntryOfNote(dictionary, static_cast<u8>(noteNo));
    if (entry == nullptr) continue;
    const std::vector<CNoteAlncLabel>& labels = entry->labels;
    for (size_t k = 0; k < labels.size(); ++k) {
      if (labels[k].patternBits == 0) continue;
      size_t l = 0;
      for (; l < labels.size(); ++l) {
        if (l == k) continue;
        const u64 differ = (labels[k].patternBits ^ labels[l].patternBits) & 0xFFFFFFFFu;
        if (std::popcount(differ) <= bitTolerance) break;
      }
      // A pattern with no near neighbour ends the merging of this note number.
      if (l == labels.size()) break;
      auto it = std::find_if(relation.begin(), relation.end(), [&](const auto& r) {
        return r.trk == entry->trk && r.noteNo == entry->noteNo;
      });
      const s64 keep = static_cast<s64>(labels[k].label);
      s64 mark = 1;
      if (it == relation.end()) {
        relation.push_back({entry->trk, entry->noteNo, {}});
        it = relation.end() - 1;
      } else if (!it->triples.empty() && it->triples.front().keepLabel == keep) {
        mark = 2;
      }
      it->triples.push_back({static_cast<s64>(labels[l].label), keep, mark});
    }
  }
}

// Triples are applied in stored order, each seeing the label the previous one left. With (1, 0)
// and (0, 1), label 0 becomes 1, while label 1 becomes 0 and then 1 again, so both end as 1.
// Stopping at the first match would merely swap them. patternBits keeps the bar's own cells.
void analyzeSMFbyDrumAlliance2::recountLabelPerNoteAsSimilarity(
    const _tLabelSimilarityRelation3& relation, _tRhyPattern& pattern) const {
  for (auto& entry : pattern) {
    for (const auto& r : relation) {
      if (r.trk != entry.trk || r.noteNo != entry.noteNo) continue;
      for (CNoteAlncLabel& label : entry.labels) {
        for (const auto& t : r.triples) {
          if (static_cast<s64>(label.label) == t.simLabel) {
            label.label = static_cast<u64>(t.keepLabel);
            label.altLabel = t.mark;
          }
        }
      }
    }
  }
}

// Each pass builds a fresh selection and spends one bar label on it. The loop also ends when the
// counter stood still, because the same selection would otherwise come back forever. Silent bars
// that no selection reached keep label 0.
void analyzeSMFbyDrumAlliance2::investUniteLabel(const _tRhyPattern& pattern) {
  size_t barCount = 0;
  for (const auto& e : pattern) barCount = std::max(barCount, e.labels.size());
  u64 counter = 1;
  if (barCount > 0) {
    for (;;) {
      const u64 before = counter;
      std::vector<_tLabelInfo> selection;
      // Each successful call adds a note number the selection lacks, so this ends at the latest
      // when all numbers are taken.
      while (selection.size() <= kMaxSelection &&
             addMostLabelPerNote(pattern, barCount, selection)) {
      }
      assignUniteLabelForBar(pattern, barCount, selection, counter);
      bool soundingOpenBar = false;
      for (size_t d = 0; d < barCount && d < result_.size() && !soundingOpenBar; ++d) {
        if (result_[d].label != 0) continue;
        soundingOpenBar = std::any_of(pattern.begin(), pattern.end(), [d](const auto& e) {
          return d < e.labels.size() && e.labels[d].patternBits != 0;
        });
      }
      if (!soundingOpenBar || counter == before) break;
    }
  }
  classifyUniteLabel(pattern);
}

// Tallies (note, label) pairs over the open bars that agree with everything selected so far and
// appends the most frequent. If the first pair holds in six open bars, the next call counts only
// those six. False means nothing was left to count.
bool analyzeSMFbyDrumAlliance2::addMostLabelPerNote(const _tRhyPattern& pattern, size_t barCount,
                                                    std::vector<_tLabelInfo>& selection) const {
  // What the selection asks of a bar does not change during the call: the
  // labels its notes must keep, and which notes it has taken.
  std::vector<std::pair<const _tRhyPatternNote*, s64>> required;
  for (const auto& s : selection) {
    if (const _tRhyPatternNote* selected = firstEntry(pattern, s.trk, s.noteNo)) {
      required.emplace_back(selected, s.label);
    }
  }
  auto keepsSelection = [&required](size_t bar) {
    return !required.empty() && std::all_of(required.begin(), required.end(), [bar](const auto& r) {
      return bar < r.first->labels.size() &&
             static_cast<s64>(r.first->labels[bar].label) == r.second;
    });
  };
  std::vector<bool> taken(pattern.size());
  // The counts of a note, by their place in counts: each note walks only its own.
  std::vector<std::vector<size_t>> countsOfNote(pattern.size());
  std::vector<size_t> noteOf(pattern.size());
  for (size_t k = 0; k < pattern.size(); ++k) {
    const _tRhyPatternNote& entry = pattern[k];
    taken[k] = std::any_of(selection.begin(), selection.end(),
                           [&](const auto& s) { return s.noteNo == entry.noteNo; });
    noteOf[k] = static_cast<size_t>(firstEntry(pattern, entry.trk, entry.noteNo) - pattern.data());
  }
  std::vector<_tLabelInfo> counts;
  for (size_t f = 0; f < barCount; ++f) {
    if (f < result_.size() && result_[f].label != 0) continue;
    if (!selection.empty() && !keepsSelection(f)) continue;
    for (size_t k = 0; k < pattern.size(); ++k) {
      if (!selection.empty() && taken[k]) continue;
      const _tRhyPatternNote& entry = pattern[k];
      s64 label = 0;
      u64 bits = 0;
      if (f < entry.labels.size()) {
        label = static_cast<s64>(entry.labels[f].label);
        bits = entry.labels[f].patternBits;
      }
      std::vector<size_t>& own = countsOfNote[noteOf[k]];
      bool ended = false;
      // Silence tallies standing ahead of the matching one grow in passing. For a note that rests
      // one bar and then plays the same label twice, silence reaches 3 and the label 2.
      for (size_t at : own) {
        _tLabelInfo& c = counts[at];
        if (c.label == label) {
          ++c.count;
          // After merging, a silent bar can carry a sounding pattern's label; the first sounding
          // bar then supplies the bits, so the tally no longer passes for silence.
          if (c.bits == 0) c.bits = bits;
          ended = true;
          break;
        }
        // A silent pattern counts along with every pattern of its note.
        if (c.bits == 0) ++c.count;
      }
      if (!ended) {
        own.push_back(counts.size());
        counts.push_back({entry.trk, entry.noteNo, label, 0, 1, bits});
      }
    }
  }
  const _tLabelInfo* best = nullptr;
  for (const auto& c : counts) {
    // The first pair must sound, so no bar label is founded on a rest. Later pairs may be silent,
    // and ties go to the pair met first.
    if (selection.empty() && c.bits == 0) continue;
    if (best == nullptr || c.count > best->count) best = &c;
  }
  if (best == nullptr || best->count == 0) return false;
  selection.push_back(*best);
  return true;
}

// Labels each open bar that differs from the selection in at most mismatchTolerance notes: at 4,
// four differing notes pass and five do not. A selection of four notes or fewer therefore takes in
// every open bar. The counter moves only if a bar was labelled, which leaves no gaps and tells the
// caller whether the pass achieved anything.
void analyzeSMFbyDrumAlliance2::assignUniteLabelForBar(const _tRhyPattern& pattern, size_t barCount,
                                                       const std::vector<_tLabelInfo>& selection,
                                                       u64& counter) {
  if (result_.size() < barCount) result_.resize(barCount);
  bool labelled = false;
  for (size_t i = 0; i < barCount; ++i) {
    if (result_[i].label != 0) continue;
    int mismatches = 0;
    for (const auto& s : selection) {
      const _tRhyPatternNote* entry = firstEntryOfNote(pattern, s.noteNo);
      if (entry != nullptr && i < entry->labels.size() &&
          static_cast<s64>(entry->labels[i].label) != s.label) {
        ++mismatches;
      }
    }
    if (mismatches > mismatchTolerance) continue;
    result_[i].label = counter;
    for (const auto& e : pattern) result_[i].members.push_back({e.trk, e.noteNo, 0, 0});
    labelled = true;
  }
  if (labelled) ++counter;
}

// Numbers variants from 0 in order of first appearance, label 0 included. If bars 0, 1 and 2 share
// a label and only bar 1 differs, they get 0, 1 and 0. The variants point into pattern, so it must
// not change meanwhile.
void analyzeSMFbyDrumAlliance2::classifyUniteLabel(const _tRhyPattern& pattern) {
  u64 largest = 0;
  for (const auto& bar : result_) largest = std::max(largest, bar.label);
  if (result_.empty()) return;
  // A variant is the list of every note's label in the bar that opened it.
  using Variant = std::vector<const CNoteAlncLabel*>;
  auto labelOf = [&](size_t e, size_t d) -> const CNoteAlncLabel* {
    return d < pattern[e].labels.size() ? &pattern[e].labels[d] : nullptr;
  };
  for (u64 u = 0; u <= largest; ++u) {
    std::vector<Variant> variants;
    for (size_t d = 0; d < result_.size(); ++d) {
      if (result_[d].label != u) continue;
      size_t v = 0;
      for (; v < variants.size(); ++v) {
        bool matches = true;
        for (size_t e = 0; e < pattern.size() && matches; ++e) {
          const CNoteAlncLabel* held = variants[v][e];
          const CNoteAlncLabel* mine = labelOf(e, d);
          // A note that had no label in the opening bar matches anything; one that had a label
          // must be present and equal here.
          if (held == nullptr) continue;
          matches =
              mine != nullptr && held->label == mine->label && held->altLabel == mine->altLabel;
        }
        if (matches) break;
      }
      if (v == variants.size()) {
        Variant fresh(pattern.size());
        for (size_t e = 0; e < pattern.size(); ++e) fresh[e] = labelOf(e, d);
        variants.push_back(std::move(fresh));
      }
      result_[d].altLabel = static_cast<s64>(v);
    }
  }
}
