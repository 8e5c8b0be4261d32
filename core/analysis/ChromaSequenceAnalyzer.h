#pragma once

// Distances between bars of a chroma sequence under any transposition, and the
// 8-bar window pairs of a mixed distance matrix that chain into repeated blocks.
//
// Bar distances are summed from beat distances as they are needed: a full beat
// matrix of an hour-long song would take hundreds of megabytes, and the window
// pairs are likewise read from the mixed matrix instead of being stored.

#include <vector>

#include "core/analysis/ChromaVectorExtractor.h"
#include "core/model/types.h"

struct tMasterInfo;

namespace Tavirel {

using IntMatrix = std::vector<std::vector<s32>>;

// A pair of 8-bar windows `lag` bars apart; empty (row and lag -1, mean and
// variance -1.0) where the song has no full pair.
struct SequenceAnalyzer {
  static constexpr int kWindowBars = 8;

  std::vector<double> distances;
  s32 row = -1;
  s32 lag = -1;
  double mean = -1.0;
  double variance = -1.0;

  bool isValid() const { return mean >= 0 && variance >= 0; }
};

// Window pairs of one lag whose rows follow each other closely.
struct DistanceBlock {
  s32 maxGap = 4;
  std::vector<SequenceAnalyzer> windows;
};

// The window pairs of a mixed bar distance matrix, entry (row, lag).
class DistanceBox {
 public:
  DistanceBox() = default;
  explicit DistanceBox(DistanceMatrix mixed) : mixed_(std::move(mixed)) {}

  s32 size() const { return static_cast<s32>(mixed_.size()); }
  SequenceAnalyzer window(s32 row, s32 lag) const;
  // The window pair's mean without building it; -1.0 where there is no pair.
  double windowMean(s32 row, s32 lag) const;

 private:
  DistanceMatrix mixed_;
};

class ChromaSequenceAnalyzer {
 public:
  explicit ChromaSequenceAnalyzer(const tMasterInfo& master) : master_(master) {}

  // Smallest summed pitch-class difference over the 12 transpositions; -1 when
  // a slot is missing or both beats are silent.
  s32 getMinTransposeDistance(const ChromaSequence& sequence, s32 beatI, s32 beatJ) const;
  // m x m over the bar lines; -1 marks pairs that cannot be compared.
  void makeDistanceMatrix(const ChromaSequence& sequence, IntMatrix& barMatrix,
                          const tMasterInfo& master) const;
  void calcMeasureDistance(const ChromaSequence& sequence, s32 unit,
                           const std::vector<u64>& barLines, IntMatrix& barMatrix) const;
  // 0..1 of the largest entry; invalid entries read as 1.0.
  static void normalizeIntMatrix(const IntMatrix& barMatrix, DistanceMatrix& normalised);
  void makeAllDistanceMatrix(const ChromaSequence& backing, const ChromaSequence& melody,
                             DistanceMatrix& backingDistance, DistanceMatrix& melodyDistance) const;

  static DistanceBox makeDistanceBoxMatrix(DistanceMatrix mixed);
  // Chains the close and loud window pairs, lag by lag.
  static void makeDistanceBlocks(std::vector<DistanceBlock>& blocks, const DistanceBox& box,
                                 const std::vector<double>& excitement, double meanLimit,
                                 double excitementLimit, s32 m);
  // Mean excitement of the 8 bars from bar; 0 where none is known.
  static double windowExcitement(const std::vector<double>& excitement, s32 bar, s32 m);

 private:
  const tMasterInfo& master_;
};

}  // namespace Tavirel
