#pragma once

// Finds the bars that repeat earlier music: once weighted towards the melody
// and loud bars (chorus), once towards the backing and the drums (repeats).
// Bar lists hold bar numbers, i.e. bar index + 1.

#include <map>
#include <vector>

#include "core/analysis/ChromaSequenceAnalyzer.h"
#include "core/model/types.h"

class CInfoSmf;
class CSmf;

namespace Tavirel {

class ChorusExtractor {
 public:
  // excitement receives the per-bar excitement of the chorus weighting.
  void extract(const CSmf& song, const CInfoSmf& infoSmf, std::vector<s32>& chorusBars,
               std::vector<s32>& repeatBars, std::vector<s32>& chorusTenths,
               std::vector<double>& excitement) const;
  // With few blocks the mean limit is relaxed once, so that quiet songs still
  // yield their best repeats.
  void extractChorus(const DistanceMatrix& mixed, const std::vector<double>& excitement,
                     std::vector<s32>& bars, std::vector<s32>& tenths, double meanLimit,
                     double excitementLimit) const;
  // Bar number -> how many block representatives cover it.
  std::map<s32, s32> countBlock(const std::vector<DistanceBlock>& blocks, s32 m) const;
  void makeChorusList(const std::map<s32, s32>& counts, const std::vector<double>& excitement,
                      std::vector<s32>& bars, std::vector<s32>& tenths) const;
};

}  // namespace Tavirel
