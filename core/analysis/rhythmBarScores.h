#pragma once

// Standard scores of how much the drums of two effective bars disagree. The
// disagreement of two bars depends only on their two patterns (the onset mask
// of every drum note in the bar), so everything is kept per distinct pattern
// and a pair of bars reads the pair of its patterns: memory follows the
// patterns and the bars, never the pairs of bars.

#include <cstddef>
#include <span>
#include <vector>

#include "core/analysis/analyzeSMFbyDrumAllianceSupper.h"
#include "core/analysis/standardDeviation.h"
#include "core/model/types.h"

class rhythmBarScores {
 public:
  using Matrix = std::vector<std::vector<double>>;

  // Up to this many pattern pairs the scores are worked out once and kept
  // (32 MB); beyond it every read works its score out from the two masks.
  static constexpr size_t kTablePairs = size_t{1} << 22;

  // Scores given bar by bar in a square matrix, each bar a pattern of its own.
  explicit rhythmBarScores(const Matrix& scores);
  // The effective bars scored over the given note entries: the rates of every
  // pair of bars pooled, each pattern pair weighted by the bars playing it.
  rhythmBarScores(std::span<const _tRhyPatternNote> notes, const std::vector<int>& effectiveBars,
                  size_t tablePairs = kTablePairs);

  size_t size() const { return patternOf_.size(); }
  double operator()(size_t i, size_t j) const { return patternScore(patternOf_[i], patternOf_[j]); }

  // Patterns are numbered in the order of their first bar.
  size_t patternCount() const { return barCount_.size(); }
  size_t patternOf(size_t bar) const { return patternOf_[bar]; }
  // Bars playing the pattern: a whole number, kept as the weight it serves as.
  double barCount(size_t pattern) const { return barCount_[pattern]; }
  double patternScore(size_t a, size_t b) const;

 private:
  double rate(size_t a, size_t b) const;

  std::vector<u32> patternOf_;
  std::vector<double> barCount_;
  // The non-zero masks of pattern p sit at first_[p] .. first_[p + 1] - 1 of
  // entry_ (note entries ascending) and mask_; onsets_ counts their set bits.
  std::vector<u32> first_;
  std::vector<u32> entry_;
  std::vector<u32> mask_;
  std::vector<int> onsets_;
  tDeviationPrm pooled_;
  std::vector<double> table_;  // patternCount x patternCount scores, when kept
};
