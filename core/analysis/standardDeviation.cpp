/*
 * Turns lists, blocks and picked cells of measurements into standard scores by pooling the chosen
 * values into one flat list. The one-dimensional calculation scores every shape: it fills prm
 * first, then appends one score per value in the same order. The matrix forms cut that flat result
 * back into rows, so they must cut in the order in which they pooled.
 */
#include "core/analysis/standardDeviation.h"

#include <cstddef>

void standardDeviation::calcDeviation_1D(const Values& values, Values& scores,
                                         tDeviationPrm& prm) const {
  calcDeviation_walk(
      [&values](auto visit) {
        for (double value : values) visit(value);
      },
      prm);
  if (values.empty()) return;
  // Only a fresh list is sized ahead: callers that collect several lists keep
  // the vector's own growth.
  if (scores.empty()) scores.reserve(values.size());
  // Values 1 and 3 have mean 2 and deviation 1, so they score 40 and 60.
  for (double value : values) scores.push_back(standardScore(value, prm));
}

void standardDeviation::calcDeviation_1D_area(const Values& values, int first, int last,
                                              Values& scores, tDeviationPrm& prm) const {
  const int n = static_cast<int>(values.size());
  // A refused range leaves prm untouched too, so it still describes the calculation before.
  if (first < 0 || first >= n || last < 0 || last >= n) return;
  Values pooled;
  // With last below first nothing is pooled: prm is zeroed and scores keeps its content.
  for (int i = first; i <= last; ++i) pooled.push_back(values[static_cast<size_t>(i)]);
  calcDeviation_1D(pooled, scores, prm);
}

void standardDeviation::calcDeviation_2D(const Matrix& matrix, Matrix& scores,
                                         tDeviationPrm& prm) const {
  Values pooled;
  for (const Values& row : matrix) pooled.insert(pooled.end(), row.begin(), row.end());
  Values flat;
  calcDeviation_1D(pooled, flat, prm);
  if (flat.size() != pooled.size()) return;
  size_t next = 0;
  for (const Values& row : matrix) {
    // Rows may differ in length: rows of 2 and 3 values take flat scores 0 to 1 and 2 to 4, and an
    // empty row stays an empty row.
    scores.emplace_back(flat.begin() + static_cast<std::ptrdiff_t>(next),
                        flat.begin() + static_cast<std::ptrdiff_t>(next + row.size()));
    next += row.size();
  }
}

void standardDeviation::calcDeviation_2D_area(const Matrix& matrix, int first, int last,
                                              Matrix& scores, tDeviationPrm& prm) const {
  const int n = static_cast<int>(matrix.size());
  if (first < 0 || first >= n || last < 0 || last >= n) return;
  // A row too short for the block would be read past its end: such a block is
  // refused like an index outside the rows.
  for (int r = first; r <= last; ++r) {
    if (static_cast<int>(matrix[static_cast<size_t>(r)].size()) <= last) return;
  }
  Values pooled;
  for (int r = first; r <= last; ++r) {
    const Values& row = matrix[static_cast<size_t>(r)];
    for (int c = first; c <= last; ++c) pooled.push_back(row[static_cast<size_t>(c)]);
  }
  Values flat;
  calcDeviation_1D(pooled, flat, prm);
  const size_t width = last >= first ? static_cast<size_t>(last - first + 1) : 0;
  // The block 2..4 is 3 wide, so its nine scores are cut at 0, 3 and 6; the rows are appended from
  // column 0, not at their matrix positions.
  for (size_t at = 0; width > 0 && at < flat.size(); at += width) {
    scores.emplace_back(flat.begin() + static_cast<std::ptrdiff_t>(at),
                        flat.begin() + static_cast<std::ptrdiff_t>(at + width));
  }
}

void standardDeviation::calcDeviation_2D_index(const Matrix& matrix,
                                               const std::vector<int>& indices, Matrix& scores,
                                               tDeviationPrm& prm) const {
  // A cell outside the matrix is pooled as 0.0 and so pulls on the mean and spread like a measured
  // zero.
  const auto valueAt = [&matrix](int row, int column) {
    if (row < 0 || static_cast<size_t>(row) >= matrix.size()) return 0.0;
    const Values& values = matrix[static_cast<size_t>(row)];
    if (column < 0 || static_cast<size_t>(column) >= values.size()) return 0.0;
    return values[static_cast<size_t>(column)];
  };
  Values pooled;
  for (int i : indices) {
    for (int j : indices) pooled.push_back(valueAt(i, j));
  }
  Values flat;
  calcDeviation_1D(pooled, flat, prm);
  if (flat.empty()) return;
  const size_t k = indices.size();
  for (size_t i = 0; i < k; ++i) {
    // A negative index gets no place in the output, though its zeros were pooled; flat still
    // counts it, hence the position i * k + j.
    if (indices[i] < 0) continue;
    // resize also shrinks, which is why the indices must ascend: an index 2 after 5 would drop
    // rows 3 to 5. Indices 1 and 4 on an empty output leave five rows, with 0, 2 and 3 empty.
    scores.resize(static_cast<size_t>(indices[i]) + 1);
    Values& row = scores[static_cast<size_t>(indices[i])];
    for (size_t j = 0; j < k; ++j) {
      if (indices[j] < 0) continue;
      // Columns between the indices are filled with 0.0, which marks a gap and is not a score.
      row.resize(static_cast<size_t>(indices[j]) + 1, 0.0);
      row[static_cast<size_t>(indices[j])] = flat[i * k + j];
    }
  }
}
