// Fill bars of the rhythm analysis: bars whose drums break away from the
// running pattern and play more notes than usual.

#include <algorithm>
#include <span>

#include "core/analysis/analyzeRhythmAlliance3.h"
#include "core/analysis/internal/rhythmBars.h"
#include "core/analysis/standardDeviation.h"
#include "core/project/CInfoSmf.h"

using rhythmbars::markFill;
using rhythmbars::positionOf;

namespace {

using rhythmbars::kDifferent;
// A fill candidate disagrees clearly with more than this share of all bars.
constexpr double kFillDisagreeShare = 0.75;

}  // namespace

void analyzeRhythmAlliance3::makeNoteCountDeviation(const Bars& E,
                                                    std::vector<double>& scores) const {
  scores.clear();
  std::vector<double> counts;
  for (int bar : E) counts.push_back(song_.getDrumNoteOnCountInBar(bar));
  tDeviationPrm prm;
  standardDeviation().calcDeviation_1D(counts, scores, prm);
}

void analyzeRhythmAlliance3::makeNoteCountDeviationEachNote(int trk, int note, const Bars& E,
                                                            std::vector<double>& scores) const {
  scores.clear();
  std::vector<double> counts;
  for (int bar : E) counts.push_back(song_.getNoteOnCountInBar(trk, note, bar));
  tDeviationPrm prm;
  standardDeviation().calcDeviation_1D(counts, scores, prm);
}

bool analyzeRhythmAlliance3::isRefNoteForFill(unsigned char note) {
  // Toms, kicks, snares, crashes and percussion; hi-hats, rides and the like
  // keep time and never mark a fill.
  static constexpr unsigned char kRefNotes[] = {29, 30, 31, 33, 34, 35, 36, 37, 39,
                                                40, 41, 43, 45, 47, 48, 49, 56, 58,
                                                60, 61, 62, 63, 64, 65, 66, 67, 68};
  return std::find(std::begin(kRefNotes), std::end(kRefNotes), note) != std::end(kRefNotes);
}

void analyzeRhythmAlliance3::registerFillBarByDeviation(
    const Scores& D, const Bars& E, const std::vector<double>& noteCountScores,
    std::vector<unsigned char>& fillFlags) const {
  // Bars of one pattern share their row: clear differences are counted per
  // pattern, each column pattern weighted by its bars.
  std::vector<double> differentOfPattern(D.patternCount(), 0.0);
  for (size_t a = 0; a < D.patternCount(); ++a) {
    for (size_t b = 0; b < D.patternCount(); ++b) {
      if (D.patternScore(a, b) > kDifferent) differentOfPattern[a] += D.barCount(b);
    }
  }
  const size_t n = E.size();
  std::vector<double> differentShare;
  for (size_t i = 0; i < n && i < D.size(); ++i) {
    differentShare.push_back(differentOfPattern[D.patternOf(i)] / static_cast<double>(n));
  }
  markIsolatedFills(differentShare, E, noteCountScores, fillFlags);
}

void analyzeRhythmAlliance3::markIsolatedFills(const std::vector<double>& differentShare,
                                               const Bars& E,
                                               const std::vector<double>& noteCountScores,
                                               std::vector<unsigned char>& fillFlags) const {
  std::vector<int> candidates;
  for (size_t i = 0; i < differentShare.size() && i < E.size(); ++i) {
    if (differentShare[i] > kFillDisagreeShare && i < noteCountScores.size() &&
        noteCountScores[i] > kDifferent) {
      candidates.push_back(E[i]);
    }
  }
  // Only isolated candidates are fills; neighbouring ones are a new groove.
  for (size_t k = 0; k < candidates.size(); ++k) {
    const bool joinedBefore = k > 0 && candidates[k - 1] == candidates[k] - 1;
    const bool joinedAfter = k + 1 < candidates.size() && candidates[k + 1] == candidates[k] + 1;
    if (!joinedBefore && !joinedAfter) markFill(fillFlags, candidates[k]);
  }
}

void analyzeRhythmAlliance3::calcDisagreeDeviationEachNote(const _tRhyPattern& pattern,
                                                           const Bars& E,
                                                           Bars& perNoteFills) const {
  for (const _tRhyPatternNote& entry : pattern) {
    if (!isRefNoteForFill(entry.noteNo)) continue;
    const Scores scores(std::span(&entry, 1), E);
    std::vector<double> counts;
    makeNoteCountDeviationEachNote(entry.trk, entry.noteNo, E, counts);
    std::vector<unsigned char> flags;
    registerFillBarByDeviation(scores, E, counts, flags);
    for (size_t bar = 0; bar < flags.size(); ++bar) {
      if (flags[bar] == rhythmbars::kFillMark) perNoteFills.push_back(static_cast<int>(bar));
    }
  }
}

void analyzeRhythmAlliance3::evaFillBarInRhyGrp(const Scores& D, const Bars& E,
                                                const std::vector<double>& noteCountScores,
                                                Groups& groups) const {
  const standardDeviation deviation;
  constexpr size_t kNoSlot = ~size_t{0};
  // A group's patterns in the order of their first bar, with their bars.
  std::vector<size_t> slotOf(D.patternCount(), kNoSlot);
  std::vector<size_t> patterns;
  std::vector<int> bars;
  for (_tLabelRhythmGrp& group : groups) {
    const int s = group.startBar;
    const int e = group.endBar;
    const int c = positionOf(E, s);
    const int k = positionOf(E, e);
    if (c < 0 || k < 0 || e - s < 2 || c > k) continue;
    patterns.clear();
    bars.clear();
    // The group's block of scores is pooled again by itself, bar by bar as
    // the block would be listed, so its sums round as they always did. Bars
    // of one pattern share their block row: its clear differences are
    // counted per pattern, each weighted by its bars in the block.
    tDeviationPrm prm;
    deviation.calcDeviation_walk(
        [&](auto visit) {
          for (int row = c; row <= k; ++row) {
            for (int column = c; column <= k; ++column) visit(D(row, column));
          }
        },
        prm);
    for (int at = c; at <= k; ++at) {
      size_t& slot = slotOf[D.patternOf(static_cast<size_t>(at))];
      if (slot == kNoSlot) {
        slot = patterns.size();
        patterns.push_back(D.patternOf(static_cast<size_t>(at)));
        bars.push_back(0);
      }
      ++bars[slot];
    }
    std::vector<int> differentOfSlot(patterns.size(), 0);
    for (size_t a = 0; a < patterns.size(); ++a) {
      for (size_t b = 0; b < patterns.size(); ++b) {
        const double score = D.patternScore(patterns[a], patterns[b]);
        if (standardDeviation::standardScore(score, prm) > kDifferent)
          differentOfSlot[a] += bars[b];
      }
    }
    std::vector<double> counts;
    tDeviationPrm countPrm;
    deviation.calcDeviation_1D_area(noteCountScores, c, k, counts, countPrm);
    for (int l = 0; l <= e - s && l <= k - c; ++l) {
      const size_t slot = slotOf[D.patternOf(static_cast<size_t>(c + l))];
      if (differentOfSlot[slot] > (e - s) / 2 && static_cast<size_t>(l) < counts.size() &&
          counts[l] > kDifferent) {
        group.fillBars.push_back(s + l);
      }
    }
    for (size_t p : patterns) slotOf[p] = kNoSlot;
  }
}

void analyzeRhythmAlliance3::registerFillBarInGrp(const Groups& groups,
                                                  std::vector<unsigned char>& fillFlags) const {
  for (const _tLabelRhythmGrp& group : groups) {
    for (int bar : group.fillBars) markFill(fillFlags, bar);
  }
}

void analyzeRhythmAlliance3::registerFillByEachNoteInArea(
    const Bars& perNoteFills, int first, int last, std::vector<unsigned char>& fillFlags) const {
  if (first >= last) return;
  for (int bar : perNoteFills) {
    if (bar >= first && bar <= last) markFill(fillFlags, bar);
  }
}
