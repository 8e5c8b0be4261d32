#pragma once

// How much sounds in every bar of a chroma sequence, relative to the loudest
// bar; the chorus search weighs windows of bars by it.

#include <vector>

#include "core/analysis/ChromaVectorExtractor.h"
#include "core/model/types.h"

struct tMasterInfo;

namespace Tavirel {

class ExcitementVectorExtractor {
 public:
  explicit ExcitementVectorExtractor(const tMasterInfo& master) : master_(master) {}

  void makeAllExcitementVector(const ChromaSequence& backing, const ChromaSequence& melody,
                               const ChromaSequence& rhythm, std::vector<double>& backingExcitement,
                               std::vector<double>& melodyExcitement,
                               std::vector<double>& rhythmExcitement) const;
  // Entry b of perBar sums the beats of bar b; emptied when a bar line is off
  // the beat grid, since bars then share beat slots.
  void makeExcitementVector(const ChromaSequence& sequence, std::vector<s32>& perBeat,
                            std::vector<s32>& perBar, const tMasterInfo& master) const;
  static void normalizeIntVector(const std::vector<s32>& values, std::vector<double>& out);
  // Leaves out unchanged unless the three inputs have one length.
  static void applyWeight(const std::vector<double>& first, const std::vector<double>& second,
                          const std::vector<double>& third, double w1, double w2, double w3,
                          std::vector<double>& out);

 private:
  const tMasterInfo& master_;
};

}  // namespace Tavirel
