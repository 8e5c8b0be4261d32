/*
 * Scores how alike two bars of a song are under the best of twelve transpositions, then finds
 * pairs of eight-bar stretches that repeat. Beat distances are summed into an integer bar matrix,
 * which is scaled to 0..1, once for the backing and once for the melody. A mixed matrix, wrapped
 * in a DistanceBox, is then scanned lag by lag, and its close window pairs are chained into
 * blocks. In the integer stages -1 means "no comparison" and has to be tested for before a value
 * is summed or scaled.
 */
#include "core/analysis/ChromaSequenceAnalyzer.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/project/tMasterInfo.h"

namespace Tavirel {

namespace {

// One beat's twelve classes, twice over so that every transposition reads one straight run.
struct Beat {
  std::array<s32, 24> twice{};
  bool sounds = false;
};

Beat beatOf(const ChromaSequence& sequence, size_t i) {
  Beat beat;
  for (int p = 0; p < 12; ++p) {
    const s32 v = sequence[static_cast<size_t>(p)][i];
    beat.twice[p] = beat.twice[p + 12] = v;
    beat.sounds = beat.sounds || v > 0;
  }
  return beat;
}

// Shifts b through the twelve transpositions and keeps the smallest sum of absolute differences. A
// triad of level 10 on classes 0, 4 and 7 against one on 2, 6 and 9 gives 0 at t = 2. Two silent
// beats give -1 instead of 0, so that shared silence is not taken for a match; a single silent
// beat gives the other beat's full sum.
s32 beatDistance(const Beat& a, const Beat& b) {
  if (!a.sounds && !b.sounds) return -1;
  s32 best = 0;
  for (int t = 0; t < 12; ++t) {
    s32 d = 0;
    // The sum only grows, so a transposition stops once it reaches the best so far.
    for (int p = 0; p < 12 && (t == 0 || d < best); ++p) d += std::abs(a.twice[p] - b.twice[p + t]);
    if (t == 0 || d < best) best = d;
  }
  return best;
}

// The sequence beat by beat, so that one beat's twelve classes sit together.
std::vector<Beat> beatsOf(const ChromaSequence& sequence) {
  // The shortest of the twelve lists sets the length, because beatOf indexes all of them
  // unchecked.
  size_t n = sequence[0].size();
  for (const std::vector<s32>& pc : sequence) n = std::min(n, pc.size());
  std::vector<Beat> beats;
  beats.reserve(n);
  for (size_t i = 0; i < n; ++i) beats.push_back(beatOf(sequence, i));
  return beats;
}

}  // namespace

// Averages eight cells down one diagonal, bar row + k against bar row + lag + k. A lag below 8
// would make the two windows overlap, and the last bar read, row + lag + 7, must lie inside the
// matrix: with 20 bars and lag 8, rows 0 to 4 qualify.
double DistanceBox::windowMean(s32 row, s32 lag) const {
  const s32 m = size();
  constexpr s32 kBars = SequenceAnalyzer::kWindowBars;
  if (m <= kBars || lag < kBars || lag >= m || row < 0 || row + lag + kBars - 1 >= m) return -1.0;
  double sum = 0;
  for (s32 k = 0; k < kBars; ++k) {
    sum += mixed_[static_cast<size_t>(row + k)][static_cast<size_t>(row + lag + k)];
  }
  return sum / kBars;
}

SequenceAnalyzer DistanceBox::window(s32 row, s32 lag) const {
  SequenceAnalyzer w;
  const double mean = windowMean(row, lag);
  if (mean < 0) return w;
  constexpr s32 kBars = SequenceAnalyzer::kWindowBars;
  w.distances.reserve(kBars);
  double squares = 0;
  for (s32 k = 0; k < kBars; ++k) {
    const double d = mixed_[static_cast<size_t>(row + k)][static_cast<size_t>(row + lag + k)];
    w.distances.push_back(d);
    squares += (d - mean) * (d - mean);
  }
  w.row = row;
  w.lag = lag;
  w.mean = mean;
  // Divided by all eight values, so this is the variance of the window itself and not an estimate
  // from a sample.
  w.variance = squares / kBars;
  return w;
}

s32 ChromaSequenceAnalyzer::getMinTransposeDistance(const ChromaSequence& sequence, s32 beatI,
                                                    s32 beatJ) const {
  for (const std::vector<s32>& pc : sequence) {
    if (beatI < 0 || beatJ < 0 || static_cast<size_t>(beatI) >= pc.size() ||
        static_cast<size_t>(beatJ) >= pc.size()) {
      return -1;
    }
  }
  const Beat a = beatOf(sequence, static_cast<size_t>(beatI));
  const Beat b = beatOf(sequence, static_cast<size_t>(beatJ));
  return beatDistance(a, b);
}

void ChromaSequenceAnalyzer::makeDistanceMatrix(const ChromaSequence& sequence,
                                                IntMatrix& barMatrix,
                                                const tMasterInfo& master) const {
  if (sequence[0].empty()) return;
  const size_t m = master.barLine.size();
  barMatrix.assign(m, std::vector<s32>(m, 0));
  calcMeasureDistance(sequence, master.division, master.barLine, barMatrix);
}

void ChromaSequenceAnalyzer::calcMeasureDistance(const ChromaSequence& sequence, s32 unit,
                                                 const std::vector<u64>& barLines,
                                                 IntMatrix& barMatrix) const {
  const size_t m = barLines.size();
  if (unit < 1 || m == 0 || sequence[0].empty() || barMatrix.size() != m) return;
  for (const std::vector<s32>& row : barMatrix) {
    if (row.size() != m) return;
  }
  const std::vector<Beat> beats = beatsOf(sequence);
  const u64 u = static_cast<u64>(unit);
  auto onGrid = [&](size_t b) { return barLines[b] % u == 0 && barLines[b + 1] % u == 0; };
  // The entry rule is symmetric in the two bars, so each pair is summed once.
  // The last bar line starts no bar: its row and column stay 0 apart from the diagonal.
  for (size_t i = 0; i < m; ++i) barMatrix[i][i] = -1;
  for (size_t i = 0; i + 1 < m; ++i) {
    for (size_t j = i + 1; j + 1 < m; ++j) {
      s32 entry = 0;
      // Beats can only be paired when both bars start and end on whole beat slots.
      if (!onGrid(i) || !onGrid(j)) {
        entry = -1;
      } else {
        const u64 firstI = barLines[i] / u, firstJ = barLines[j] / u;
        const u64 countI = barLines[i + 1] / u - firstI, countJ = barLines[j + 1] / u - firstJ;
        if (countI != countJ) {
          entry = -1;
        } else {
          // One unusable beat voids the pair and discards the sum so far, be it a slot past the
          // end or a beat silent in both bars. With unit 480, a bar from tick 1920 to 3840 covers
          // beats 4 to 7.
          for (u64 k = 0; k < countI; ++k) {
            if (firstI + k >= beats.size() || firstJ + k >= beats.size()) {
              entry = -1;
              break;
            }
            const s32 d = beatDistance(beats[firstI + k], beats[firstJ + k]);
            if (d < 0) {
              entry = -1;
              break;
            }
            entry += d;
          }
        }
      }
      barMatrix[i][j] = entry;
      barMatrix[j][i] = entry;
    }
  }
}

void ChromaSequenceAnalyzer::normalizeIntMatrix(const IntMatrix& barMatrix,
                                                DistanceMatrix& normalised) {
  const size_t m = barMatrix.size();
  // Starting at 0 keeps the -1 marks out of the maximum. With a largest entry of 40, a 10 becomes
  // 0.25 and a -1 becomes 1.0, the same as the farthest pair.
  s32 max = 0;
  for (const std::vector<s32>& row : barMatrix) {
    for (s32 v : row) max = std::max(max, v);
  }
  const double divisor = max == 0 ? 1.0 : static_cast<double>(max);
  normalised.assign(m, std::vector<double>(m, 0.0));
  for (size_t i = 0; i < m; ++i) {
    for (size_t j = 0; j < m && j < barMatrix[i].size(); ++j) {
      const s32 v = barMatrix[i][j];
      normalised[i][j] = v < 0 ? 1.0 : v / divisor;
    }
  }
}

void ChromaSequenceAnalyzer::makeAllDistanceMatrix(const ChromaSequence& backing,
                                                   const ChromaSequence& melody,
                                                   DistanceMatrix& backingDistance,
                                                   DistanceMatrix& melodyDistance) const {
  IntMatrix bars;
  makeDistanceMatrix(backing, bars, master_);
  normalizeIntMatrix(bars, backingDistance);
  // makeDistanceMatrix leaves its output untouched when the sequence has no slots; without the
  // clear, the backing's distances would then be passed on as the melody's.
  bars.clear();
  makeDistanceMatrix(melody, bars, master_);
  normalizeIntMatrix(bars, melodyDistance);
}

DistanceBox ChromaSequenceAnalyzer::makeDistanceBoxMatrix(DistanceMatrix mixed) {
  return DistanceBox(std::move(mixed));
}

// The window is clipped to the known bars and averaged over those that remain: from bar 6 with a
// limit of 10, bars 6 to 9 are summed and divided by 4.
double ChromaSequenceAnalyzer::windowExcitement(const std::vector<double>& excitement, s32 bar,
                                                s32 m) {
  const s32 limit = std::min<s32>(m, static_cast<s32>(excitement.size()));
  double sum = 0;
  int count = 0;
  for (s32 b = std::max(bar, 0); b < bar + SequenceAnalyzer::kWindowBars && b < limit; ++b) {
    sum += excitement[static_cast<size_t>(b)];
    ++count;
  }
  return count == 0 ? 0.0 : sum / count;
}

void ChromaSequenceAnalyzer::makeDistanceBlocks(std::vector<DistanceBlock>& blocks,
                                                const DistanceBox& box,
                                                const std::vector<double>& excitement,
                                                double meanLimit, double excitementLimit, s32 m) {
  constexpr s32 kNearLag = SequenceAnalyzer::kWindowBars;
  for (s32 lag = 0; lag < m; ++lag) {
    for (s32 row = 0; row < m; ++row) {
      // Most pairs are far apart; they are dropped before a window is built.
      const double mean = box.windowMean(row, lag);
      if (mean < 0 || mean > meanLimit) continue;
      SequenceAnalyzer w = box.window(row, lag);
      if (!w.isValid()) continue;
      // One loud side is enough to keep the pair; it goes only when both passages are at or below
      // the limit.
      if (windowExcitement(excitement, w.row, m) <= excitementLimit &&
          windowExcitement(excitement, w.row + w.lag, m) <= excitementLimit) {
        continue;
      }
      // Near repeats in the song's first third are mostly its opening riff.
      if (w.lag == kNearLag && w.row + kNearLag < m / 3) continue;
      // Rows rise within a lag, so only the newest block can take the next window. With a maxGap
      // of 4, rows 10 and 14 of one lag share a block and row 19 opens another, as does any change
      // of lag.
      if (!blocks.empty()) {
        DistanceBlock& last = blocks.back();
        const SequenceAnalyzer& tail = last.windows.back();
        if (tail.lag == w.lag && w.row - tail.row <= last.maxGap) {
          last.windows.push_back(std::move(w));
          continue;
        }
      }
      blocks.push_back(DistanceBlock{});
      blocks.back().windows.push_back(std::move(w));
    }
  }
}

}  // namespace Tavirel
