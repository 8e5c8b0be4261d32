#pragma once

// Standard scores (50 + 10 z) of measurement lists, so that the analysers can
// judge a value against the rest of its list on one scale. Stateless.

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
};
