// Fill bars of the rhythm analysis: bars whose drums break away from the
// running pattern and play more notes than usual.

#include <algorithm>

#include "core/analysis/analyzeRhythmAlliance3.h"
#include "core/analysis/internal/rhythmBars.h"
#include "core/analysis/standardDeviation.h"
#include "core/project/CInfoSmf.h"

using rhythmbars::markFill;
using rhythmbars::positionOf;

namespace {

constexpr double kDifferent = 55.0;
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
    const Matrix& D, const Bars& E, const std::vector<double>& noteCountScores,
    std::vector<unsigned char>& fillFlags) const {
  const size_t n = E.size();
  std::vector<double> differentShare;
  for (size_t i = 0; i < n && i < D.size(); ++i) {
    int different = 0;
    for (size_t j = 0; j < n && j < D[i].size(); ++j) different += D[i][j] > kDifferent ? 1 : 0;
    differentShare.push_back(static_cast<double>(different) / n);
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
  const size_t n = E.size();
  // Only reference notes contribute; a clear difference counts per pattern of
  // the note, weighted by the bars that play it.
  for (const _tRhyPatternNote& entry : pattern) {
    if (!isRefNoteForFill(entry.noteNo)) continue;
    tDisagreeRates rates;
    makeDisagreeRateList(_tRhyPattern{entry}, E, rates);
    const Matrix scores = pooledScores(rates);
    std::vector<double> differentOfPattern(scores.size(), 0.0);
    for (size_t a = 0; a < scores.size(); ++a) {
      for (size_t b = 0; b < scores.size(); ++b) {
        if (scores[a][b] > kDifferent) differentOfPattern[a] += rates.barCount[b];
      }
    }
    std::vector<double> differentShare;
    for (size_t i = 0; i < n; ++i) {
      differentShare.push_back(differentOfPattern[rates.patternOf[i]] / n);
    }
    std::vector<double> counts;
    makeNoteCountDeviationEachNote(entry.trk, entry.noteNo, E, counts);
    std::vector<unsigned char> flags;
    markIsolatedFills(differentShare, E, counts, flags);
    for (size_t bar = 0; bar < flags.size(); ++bar) {
      if (flags[bar] == rhythmbars::kFillMark) perNoteFills.push_back(static_cast<int>(bar));
    }
  }
}

void analyzeRhythmAlliance3::evaFillBarInRhyGrp(const Matrix& D, const Bars& E,
                                                const std::vector<double>& noteCountScores,
                                                Groups& groups) const {
  const standardDeviation deviation;
  for (_tLabelRhythmGrp& group : groups) {
    const int s = group.startBar;
    const int e = group.endBar;
    const int c = positionOf(E, s);
    const int k = positionOf(E, e);
    if (c < 0 || k < 0) continue;
    Matrix block;
    tDeviationPrm prm;
    deviation.calcDeviation_2D_area(D, c, k, block, prm);
    std::vector<double> counts;
    tDeviationPrm countPrm;
    deviation.calcDeviation_1D_area(noteCountScores, c, k, counts, countPrm);
    if (e - s < 2) continue;
    for (int l = 0; l <= e - s && static_cast<size_t>(l) < block.size(); ++l) {
      const auto& row = block[l];
      const int different = static_cast<int>(
          std::count_if(row.begin(), row.end(), [](double v) { return v > kDifferent; }));
      if (different > (e - s) / 2 && static_cast<size_t>(l) < counts.size() &&
          counts[l] > kDifferent) {
        group.fillBars.push_back(s + l);
      }
    }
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
