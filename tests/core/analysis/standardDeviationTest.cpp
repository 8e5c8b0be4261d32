/*
 * Checks scoring by distance from the mean of a pool: the mean scores 50, and one population
 * deviation is worth 10 points. Each call fills two outputs, the scores and a record of the count,
 * sum, mean and deviation behind them. The pool 1, 2, 3, 4 returns as a list, a list area, a
 * matrix block and an index selection, so the same four scores show that the same values were
 * picked. Some tests fill the outputs beforehand, to tell an untouched output from a zeroed one.
 */
#include "core/analysis/standardDeviation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Values = standardDeviation::Values;
using Matrix = standardDeviation::Matrix;

// A failed size assertion leaves this helper before the loop can index past the shorter list, but
// the calling test goes on. The tolerance fits expected scores written to two decimals.
void expectScores(const Values& actual, const Values& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 0.005) << i;
}

TEST(standardDeviation, ScoresAgainstThePopulationDeviation) {
  Values scores;
  tDeviationPrm prm;
  standardDeviation().calcDeviation_1D({1, 2, 3, 4}, scores, prm);
  // The deviation is about 1.118, so 1 scores 50 + 10 * (1 - 2.5) / 1.118 = 36.58. Dividing by
  // count - 1 would give 38.38 instead.
  expectScores(scores, {36.58, 45.53, 54.47, 63.42});
  EXPECT_EQ(prm.count, 4);
  EXPECT_DOUBLE_EQ(prm.sum, 10.0);
  EXPECT_DOUBLE_EQ(prm.mean, 2.5);
  EXPECT_DOUBLE_EQ(prm.deviation, std::sqrt(1.25));
}

// Equal values have no spread: every score is the mean score, never a division by 0.
TEST(standardDeviation, EqualValuesScoreFifty) {
  Values scores;
  tDeviationPrm prm;
  standardDeviation().calcDeviation_1D({7, 7, 7}, scores, prm);
  expectScores(scores, {50, 50, 50});
  EXPECT_EQ(prm.deviation, 0.0);

  Values none;
  // Preset to 1 so that the zeros below must have been written by the call.
  prm = {1, 1, 1, 1};
  standardDeviation().calcDeviation_1D({}, none, prm);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(prm.sum, 0.0);
  EXPECT_EQ(prm.count, 0);
  EXPECT_EQ(prm.mean, 0.0);
  EXPECT_EQ(prm.deviation, 0.0);
}

// Callers collect several lists in one output.
TEST(standardDeviation, ScoresAreAppended) {
  Values scores;
  tDeviationPrm prm;
  standardDeviation().calcDeviation_1D({1, 3}, scores, prm);
  standardDeviation().calcDeviation_1D({1, 3}, scores, prm);
  expectScores(scores, {40, 60, 40, 60});
}

TEST(standardDeviation, AreaOutsideTheListChangesNothing) {
  const Values values = {1, 2, 3, 4, 100};
  struct Case {
    int first;
    int last;
  };
  // Both bounds are inclusive, so 5 is already one past the five values. The count stays at 2, its
  // preset value as the second member.
  for (Case c : {Case{.first = 0, .last = 5}, Case{.first = -1, .last = 2}}) {
    Values scores = {9};
    tDeviationPrm prm = {1, 2, 3, 4};
    standardDeviation().calcDeviation_1D_area(values, c.first, c.last, scores, prm);
    EXPECT_EQ(scores, Values{9});
    EXPECT_EQ(prm.count, 2);
  }

  Values scores;
  tDeviationPrm prm = {1, 2, 3, 4};
  // An area that ends before it starts is empty, not refused: it adds no scores but zeroes the
  // record.
  standardDeviation().calcDeviation_1D_area(values, 3, 1, scores, prm);
  EXPECT_TRUE(scores.empty());
  EXPECT_EQ(prm.count, 0);
  EXPECT_EQ(prm.mean, 0.0);

  standardDeviation().calcDeviation_1D_area(values, 0, 3, scores, prm);
  expectScores(scores, {36.58, 45.53, 54.47, 63.42});
}

// A matrix is scored as one pool: each value against every value, not its row.
TEST(standardDeviation, MatrixPoolsEveryRow) {
  Matrix scores;
  tDeviationPrm prm;
  standardDeviation().calcDeviation_2D({{1, 3}, {}, {5}}, scores, prm);
  ASSERT_EQ(scores.size(), 3u);
  // The empty row adds no value but keeps its place. The pool is 1, 3, 5 with squared distances 4,
  // 0 and 4; scored within its own row, 1 would get 40.
  const double d = std::sqrt(8.0 / 3.0);
  expectScores(scores[0], {50 - 20 / d, 50});
  EXPECT_TRUE(scores[1].empty());
  expectScores(scores[2], {50 + 20 / d});
  EXPECT_DOUBLE_EQ(prm.mean, 3.0);
}

TEST(standardDeviation, MatrixAreaTakesTheSquareBlock) {
  const Matrix matrix = {{0, 0, 0}, {0, 1, 2}, {0, 3, 4}};
  Matrix scores;
  tDeviationPrm prm;
  standardDeviation().calcDeviation_2D_area(matrix, 1, 2, scores, prm);
  ASSERT_EQ(scores.size(), 2u);
  expectScores(scores[0], {36.58, 45.53});
  expectScores(scores[1], {54.47, 63.42});

  // A block row too short for the block is refused, not read past its end.
  Matrix ragged = {{0, 0, 0}, {0, 1}, {0, 3, 4}};
  Matrix untouched;
  prm = {};
  standardDeviation().calcDeviation_2D_area(ragged, 1, 2, untouched, prm);
  EXPECT_TRUE(untouched.empty());
  EXPECT_EQ(prm.count, 0);
}

TEST(standardDeviation, IndexSelectionStoresEachScoreInPlace) {
  const Matrix matrix = {{1, 9, 2}, {9, 9, 9}, {3, 9, 4}};
  Matrix scores;
  tDeviationPrm prm;
  // The indexes choose rows and columns alike. A column left out holds 0 in a chosen row, and a
  // row left out stays empty.
  standardDeviation().calcDeviation_2D_index(matrix, {0, 2}, scores, prm);
  ASSERT_EQ(scores.size(), 3u);
  expectScores(scores[0], {36.58, 0, 45.53});
  EXPECT_TRUE(scores[1].empty());
  expectScores(scores[2], {54.47, 0, 63.42});
}

// Weighted items stand for their copies: the pool is that of the expanded
// matrix, and a count beyond the 32-bit range stays at its largest value.
TEST(standardDeviation, WeightedPairsPoolTheExpandedMatrix) {
  const Matrix values = {{1, 3}, {5, 7}};
  auto value = [&values](size_t a, size_t b) { return values[a][b]; };
  tDeviationPrm prm;
  // A pair counts as often as the product of its weights: 4, 2, 2 and 1 copies of 1, 3, 5 and 7
  // give count 9 and sum 27.
  standardDeviation().calcDeviation_weightedPairs({2, 1}, value, prm);
  Matrix expandedScores;
  tDeviationPrm expanded;
  standardDeviation().calcDeviation_2D({{1, 1, 3}, {1, 1, 3}, {5, 5, 7}}, expandedScores, expanded);
  EXPECT_EQ(prm.count, 9);
  EXPECT_DOUBLE_EQ(prm.sum, expanded.sum);
  EXPECT_DOUBLE_EQ(prm.mean, 3.0);
  EXPECT_DOUBLE_EQ(prm.deviation, expanded.deviation);
  EXPECT_DOUBLE_EQ(standardDeviation::standardScore(7, prm), expandedScores[2][2]);

  prm = {1, 1, 1, 1};
  standardDeviation().calcDeviation_weightedPairs({}, value, prm);
  EXPECT_EQ(prm.count, 0);
  EXPECT_EQ(prm.mean, 0.0);
  EXPECT_EQ(prm.deviation, 0.0);

  // There are 50000 * 50000 = 2500000000 pairs, above 2147483647. The mean must still use the full
  // number, since dividing by the capped count would give about 0.291.
  standardDeviation().calcDeviation_weightedPairs(
      {50000}, [](size_t, size_t) { return 0.25; }, prm);
  EXPECT_EQ(prm.count, std::numeric_limits<s32>::max());
  EXPECT_EQ(prm.mean, 0.25);
  EXPECT_EQ(standardDeviation::standardScore(0.25, prm), 50.0);
}

}  // namespace
