/*
 * Turns the chroma and excitement of a song into lists of bars. extract computes the distances and
 * excitement once, then runs extractChorus on two differently weighted mixes of them. Each run
 * finds blocks in the matrix, lets countBlock mark the bars of each block's best window and of its
 * counterpart one lag later, and has makeChorusList keep the loud ones. The class holds no state,
 * and results are appended to the caller's vectors.
 */
#include "core/analysis/ChorusExtractor.h"

#include "core/analysis/ExcitementVectorExtractor.h"
#include "core/project/CInfoSmf.h"

namespace Tavirel {

namespace {

constexpr double kRelaxMean = 0.05;
constexpr size_t kFewBlocks = 3;
constexpr s32 kMarkedBars = 6;  // bars of each window that a representative marks
constexpr double kLoudBar = 0.3;

// The block's window with the lowest mean among its first window and its local
// minima (all windows when there is neither); null when none is valid.
const SequenceAnalyzer* representative(const DistanceBlock& block) {
  const std::vector<SequenceAnalyzer>& w = block.windows;
  std::vector<const SequenceAnalyzer*> candidates;
  for (size_t i = 0; i < w.size(); ++i) {
    if (!w[i].isValid()) continue;
    const bool first = i == 0;
    // A minimum needs a valid, strictly higher neighbour on both sides, so the last window never
    // counts as one. Means of 0.15, 0.18 and 0.12 leave only the first window as candidate,
    // although the last is lower.
    const bool minimum = i > 0 && i + 1 < w.size() && w[i - 1].isValid() && w[i + 1].isValid() &&
                         w[i - 1].mean > w[i].mean && w[i + 1].mean > w[i].mean;
    if (first || minimum) candidates.push_back(&w[i]);
  }
  if (candidates.empty()) {
    for (const SequenceAnalyzer& s : w) {
      if (s.isValid()) candidates.push_back(&s);
    }
  }
  const SequenceAnalyzer* best = nullptr;
  for (const SequenceAnalyzer* c : candidates) {
    // On equal means the earlier window stays. The pointer leads into block.windows and is good
    // only as long as the block is.
    if (best == nullptr || c->mean < best->mean) best = c;
  }
  return best;
}

}  // namespace

void ChorusExtractor::extract(const CSmf& song, const CInfoSmf& infoSmf,
                              std::vector<s32>& chorusBars, std::vector<s32>& repeatBars,
                              std::vector<s32>& chorusTenths,
                              std::vector<double>& excitement) const {
  ChromaSequence backing, melody, rhythm;
  ChromaVectorExtractor(song, infoSmf).makeChromaSequence(backing, melody, rhythm);
  const ExcitementVectorExtractor excite(infoSmf.master);
  std::vector<double> backingExc, melodyExc, rhythmExc;
  excite.makeAllExcitementVector(backing, melody, rhythm, backingExc, melodyExc, rhythmExc);
  const ChromaSequenceAnalyzer analyzer(infoSmf.master);
  DistanceMatrix backingDist, melodyDist;
  analyzer.makeAllDistanceMatrix(backing, melody, backingDist, melodyDist);

  DistanceMatrix mixed;
  std::vector<double> weighted;
  ChromaVectorExtractor::applyWeight(backingDist, melodyDist, mixed, 0.3, 0.7);
  ExcitementVectorExtractor::applyWeight(backingExc, melodyExc, rhythmExc, 0.5, 0.3, 0.2, weighted);
  extractChorus(mixed, weighted, chorusBars, chorusTenths, 0.2, 0.5);
  // The chorus weighting has to be copied out before weighted is cleared for the second run. It is
  // added at the end, so entries line up with bar indices only if the caller passes an empty
  // vector.
  excitement.insert(excitement.end(), weighted.begin(), weighted.end());

  mixed.clear();
  weighted.clear();
  std::vector<s32> repeatTenths;
  ChromaVectorExtractor::applyWeight(backingDist, melodyDist, mixed, 0.7, 0.3);
  ExcitementVectorExtractor::applyWeight(backingExc, melodyExc, rhythmExc, 0.3, 0.2, 0.5, weighted);
  extractChorus(mixed, weighted, repeatBars, repeatTenths, 0.2, 0.3);
}

void ChorusExtractor::extractChorus(const DistanceMatrix& mixed,
                                    const std::vector<double>& excitement, std::vector<s32>& bars,
                                    std::vector<s32>& tenths, double meanLimit,
                                    double excitementLimit) const {
  const s32 m = static_cast<s32>(mixed.size());
  const DistanceBox box = ChromaSequenceAnalyzer::makeDistanceBoxMatrix(mixed);
  std::vector<DistanceBlock> blocks;
  ChromaSequenceAnalyzer::makeDistanceBlocks(blocks, box, excitement, meanLimit, excitementLimit,
                                             m);
  // The second search replaces the first even if it finds no more blocks. Both runs of extract
  // start at a mean limit of 0.2 and so retry at 0.25, with the excitement limit unchanged.
  if (blocks.size() <= kFewBlocks) {
    blocks.clear();
    ChromaSequenceAnalyzer::makeDistanceBlocks(blocks, box, excitement, meanLimit + kRelaxMean,
                                               excitementLimit, m);
  }
  makeChorusList(countBlock(blocks, m), excitement, bars, tenths);
}

std::map<s32, s32> ChorusExtractor::countBlock(const std::vector<DistanceBlock>& blocks,
                                               s32 m) const {
  std::map<s32, s32> counts;
  for (const DistanceBlock& block : blocks) {
    const SequenceAnalyzer* rep = representative(block);
    if (rep == nullptr) continue;
    // With row 8 and lag 16 this marks bars 9 to 14 and 25 to 30. Starting k at 1 turns the row
    // index into a bar number. With a lag below 6 the two stretches overlap and the shared bars
    // count twice.
    for (s32 start : {rep->row, rep->row + rep->lag}) {
      for (s32 k = 1; k <= kMarkedBars; ++k) {
        if (start + k < m) ++counts[start + k];
      }
    }
  }
  return counts;
}

void ChorusExtractor::makeChorusList(const std::map<s32, s32>& counts,
                                     const std::vector<double>& excitement, std::vector<s32>& bars,
                                     std::vector<s32>& tenths) const {
  // The map's order makes the bars ascending and free of duplicates. Only the keys matter here;
  // how often a bar was marked has no influence.
  for (const auto& entry : counts) {
    const s32 bar = entry.first;
    const size_t index = static_cast<size_t>(bar - 1);
    // The test for bar < 1 comes first because index wraps to a huge value for such a bar.
    if (bar < 1 || index >= excitement.size() || excitement[index] < kLoudBar) continue;
    bars.push_back(bar);
    // Truncated, so 0.57 gives 5. Each entry belongs to the bar at the same position in bars.
    tenths.push_back(static_cast<s32>(excitement[index] * 10));
  }
}

}  // namespace Tavirel
