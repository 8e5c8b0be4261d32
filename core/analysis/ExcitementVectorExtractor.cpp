/*
 * Measures how much sounds in each bar and scales it to the loudest bar. The twelve pitch classes
 * are first summed per beat, the beats are then summed per bar line, and the bar sums are divided
 * by their maximum. A separate step blends three such vectors into one by weight.
 */
#include "core/analysis/ExcitementVectorExtractor.h"

#include "core/project/tMasterInfo.h"

namespace Tavirel {

void ExcitementVectorExtractor::makeAllExcitementVector(
    const ChromaSequence& backing, const ChromaSequence& melody, const ChromaSequence& rhythm,
    std::vector<double>& backingExcitement, std::vector<double>& melodyExcitement,
    std::vector<double>& rhythmExcitement) const {
  const ChromaSequence* sequences[] = {&backing, &melody, &rhythm};
  std::vector<double>* outputs[] = {&backingExcitement, &melodyExcitement, &rhythmExcitement};
  for (int k = 0; k < 3; ++k) {
    // Both start empty in each round because makeExcitementVector adds to what it finds. When it
    // yields no bars, normalizeIntVector leaves that output as it was.
    std::vector<s32> perBeat, perBar;
    makeExcitementVector(*sequences[k], perBeat, perBar, master_);
    normalizeIntVector(perBar, *outputs[k]);
  }
}

void ExcitementVectorExtractor::makeExcitementVector(const ChromaSequence& sequence,
                                                     std::vector<s32>& perBeat,
                                                     std::vector<s32>& perBar,
                                                     const tMasterInfo& master) const {
  const size_t n = sequence[0].size();
  for (const std::vector<s32>& pc : sequence) {
    if (pc.size() != n) return;
  }
  perBeat.resize(n, 0);
  for (size_t i = 0; i < n; ++i) {
    for (const std::vector<s32>& pc : sequence) perBeat[i] += pc[i];
  }
  const std::vector<u64>& lines = master.barLine;
  const u64 unit = master.division;
  perBar.resize(lines.size(), 0);
  // The last bar line starts no bar, so its entry stays 0. With unit 480 and lines at 1920 and
  // 3840, slots 4 to 7 are summed; slots past the end count as silent.
  for (size_t b = 0; b + 1 < lines.size(); ++b) {
    if (unit == 0 || lines[b] % unit != 0 || lines[b + 1] % unit != 0) {
      perBar.clear();
      return;
    }
    for (u64 slot = lines[b] / unit; slot < lines[b + 1] / unit && slot < n; ++slot) {
      perBar[b] += perBeat[static_cast<size_t>(slot)];
    }
  }
}

void ExcitementVectorExtractor::normalizeIntVector(const std::vector<s32>& values,
                                                   std::vector<double>& out) {
  if (values.empty()) return;
  s32 max = values[0];
  for (s32 v : values) max = v > max ? v : max;
  // A song part that is silent throughout divides by 1 and stays at 0.0. Otherwise 20, 40 and 0
  // become 0.5, 1.0 and 0.0.
  const double divisor = max == 0 ? 1.0 : static_cast<double>(max);
  out.resize(values.size());
  for (size_t i = 0; i < values.size(); ++i) out[i] = values[i] / divisor;
}

void ExcitementVectorExtractor::applyWeight(const std::vector<double>& first,
                                            const std::vector<double>& second,
                                            const std::vector<double>& third, double w1, double w2,
                                            double w3, std::vector<double>& out) {
  if (first.size() != second.size() || first.size() != third.size()) return;
  out.resize(first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    out[i] = w1 * first[i] + w2 * second[i] + w3 * third[i];
  }
}

}  // namespace Tavirel
