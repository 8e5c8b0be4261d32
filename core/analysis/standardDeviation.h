#pragma once

// Standard scores (50 + 10 z) of measurement lists, so that the analysers can
// judge a value against the rest of its list on one scale. Stateless.

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "core/model/types.h"

// Summary of the values pooled by the last calculation.
struct tDeviationPrm {
  double sum = 0.0;
  s32 count = 0;
  double mean = 0.0;
  double deviation = 0.0;  // population standard deviation (divided by count)
};

class standardDeviation {
 public:
  using Values = std::vector<double>;
  using Matrix = std::vector<std::vector<double>>;

  virtual ~standardDeviation() = default;

  // Every operation appends to its output; callers rely on that to collect the
  // scores of several lists in one place, so nothing is cleared here.
  void calcDeviation_1D(const Values& values, Values& scores, tDeviationPrm& prm) const;
  // values[first..last]; does nothing at all unless both lie inside the list.
  void calcDeviation_1D_area(const Values& values, int first, int last, Values& scores,
                             tDeviationPrm& prm) const;
  // Pools every value of every row; the scores come back in the rows' shape.
  void calcDeviation_2D(const Matrix& matrix, Matrix& scores, tDeviationPrm& prm) const;
  // Pools the square block rows and columns first..last; does nothing unless both
  // lie inside the rows and every row of the block reaches column last.
  void calcDeviation_2D_area(const Matrix& matrix, int first, int last, Matrix& scores,
                             tDeviationPrm& prm) const;
  // Pools matrix[i][j] for every pair of the ascending index list and stores each
  // score at its own place of the output, which grows to hold it.
  void calcDeviation_2D_index(const Matrix& matrix, const std::vector<int>& indices, Matrix& scores,
                              tDeviationPrm& prm) const;
  // Pools the values that forEach hands, in its order, to the callable it is
  // given, the same as calcDeviation_1D on them but without listing them:
  // forEach is walked twice, for the sum and for the spread.
  template <class ForEach>
  void calcDeviation_walk(ForEach forEach, tDeviationPrm& prm) const;
  // Pools value(a, b) over every ordered pair of items, item a standing for
  // weights[a] equal values, without listing them. The sums run pair of items
  // by pair of items, so their last bits may differ from a list walked value
  // by value. A count past the 32-bit range is kept at its largest value.
  template <class PairValue>
  void calcDeviation_weightedPairs(const Values& weights, PairValue value,
                                   tDeviationPrm& prm) const;

  // 50 + 10 (value - mean) / deviation; 50 when the values did not spread.
  static double standardScore(double value, const tDeviationPrm& prm) {
    return prm.deviation > 0.0 ? 50.0 + 10.0 * (value - prm.mean) / prm.deviation : 50.0;
  }
};

template <class ForEach>
void standardDeviation::calcDeviation_walk(ForEach forEach, tDeviationPrm& prm) const {
  size_t count = 0;
  prm.sum = 0.0;
  forEach([&](double value) {
    prm.sum += value;
    ++count;
  });
  constexpr size_t kMaxCount = std::numeric_limits<s32>::max();
  prm.count = static_cast<s32>(count < kMaxCount ? count : kMaxCount);
  if (count == 0) {
    prm.mean = 0.0;
    prm.deviation = 0.0;
    return;
  }
  prm.mean = prm.sum / static_cast<double>(count);
  double variance = 0.0;
  forEach([&](double value) { variance += (prm.mean - value) * (prm.mean - value); });
  prm.deviation = std::sqrt(variance / static_cast<double>(count));
}

template <class PairValue>
void standardDeviation::calcDeviation_weightedPairs(const Values& weights, PairValue value,
                                                    tDeviationPrm& prm) const {
  double pairs = 0.0;
  prm.sum = 0.0;
  for (size_t a = 0; a < weights.size(); ++a) {
    for (size_t b = 0; b < weights.size(); ++b) {
      const double w = weights[a] * weights[b];
      pairs += w;
      prm.sum += w * value(a, b);
    }
  }
  constexpr double kMaxCount = std::numeric_limits<s32>::max();
  prm.count = static_cast<s32>(pairs < kMaxCount ? pairs : kMaxCount);
  prm.mean = pairs > 0.0 ? prm.sum / pairs : 0.0;
  double variance = 0.0;
  for (size_t a = 0; a < weights.size(); ++a) {
    for (size_t b = 0; b < weights.size(); ++b) {
      const double d = prm.mean - value(a, b);
      variance += weights[a] * weights[b] * d * d;
    }
  }
  prm.deviation = pairs > 0.0 ? std::sqrt(variance / pairs) : 0.0;
}
