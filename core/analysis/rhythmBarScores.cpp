/*
 * Folds bars with equal onset masks into numbered patterns, rates pairs of patterns by the share
 * of their onsets that differ, and turns the rates into standard scores. The pooled mean and
 * spread must be complete before a score is worked out, whether for the kept table or on demand.
 * Scores handed over as a matrix skip all this and are stored as they come.
 */
#include "core/analysis/rhythmBarScores.h"

#include <bit>
#include <map>

rhythmBarScores::rhythmBarScores(const Matrix& scores) {
  const size_t n = scores.size();
  barCount_.assign(n, 1.0);
  table_.reserve(n * n);
  for (size_t i = 0; i < n; ++i) {
    patternOf_.push_back(static_cast<u32>(i));
    // Each row must hold at least n values, since its first n are copied without a check.
    table_.insert(table_.end(), scores[i].begin(),
                  scores[i].begin() + static_cast<std::ptrdiff_t>(n));
  }
}

rhythmBarScores::rhythmBarScores(std::span<const _tRhyPatternNote> notes,
                                 const std::vector<int>& effectiveBars, size_t tablePairs) {
  // A pattern's key: its non-zero masks, each with its note entry above it.
  std::map<std::vector<u64>, u32> known;
  std::vector<u64> key;
  first_.push_back(0);
  for (int bar : effectiveBars) {
    key.clear();
    for (size_t e = 0; e < notes.size(); ++e) {
      const auto& labels = notes[e].labels;
      // A bar beyond an entry's labels counts as silent for that entry.
      if (bar < 0 || static_cast<size_t>(bar) >= labels.size()) continue;
      const u32 mask = static_cast<u32>(labels[static_cast<size_t>(bar)].patternBits);
      // Entry 3 with mask 5 packs to 3 << 32 | 5; entries stay ascending in the key, which the
      // merge in rate relies on.
      if (mask != 0) key.push_back(u64{e} << 32 | mask);
    }
    const auto [it, fresh] = known.try_emplace(key, static_cast<u32>(barCount_.size()));
    if (fresh) {
      int onsets = 0;
      for (u64 packed : key) {
        entry_.push_back(static_cast<u32>(packed >> 32));
        mask_.push_back(static_cast<u32>(packed));
        onsets += std::popcount(static_cast<u32>(packed));
      }
      first_.push_back(static_cast<u32>(entry_.size()));
      onsets_.push_back(onsets);
      barCount_.push_back(0.0);
    }
    patternOf_.push_back(it->second);
    barCount_[it->second] += 1.0;
  }

  const size_t k = barCount_.size();
  const standardDeviation deviation;
  // 2048 patterns make exactly 2^22 pairs and still get a table at the default limit; with 2049
  // the table stays empty, which sends patternScore to the masks.
  if (k * k > tablePairs) {
    deviation.calcDeviation_weightedPairs(
        barCount_, [this](size_t a, size_t b) { return rate(a, b); }, pooled_);
    return;
  }
  table_.assign(k * k, 0.0);
  for (size_t a = 0; a < k; ++a) {
    for (size_t b = a; b < k; ++b) table_[a * k + b] = table_[b * k + a] = rate(a, b);
  }
  deviation.calcDeviation_weightedPairs(
      barCount_, [this, k](size_t a, size_t b) { return table_[a * k + b]; }, pooled_);
  // Until here the table holds raw rates: pooling needs them all before the first can become a
  // score.
  for (double& value : table_) value = standardDeviation::standardScore(value, pooled_);
}

double rhythmBarScores::patternScore(size_t a, size_t b) const {
  if (!table_.empty()) return table_[a * barCount_.size() + b];
  return standardDeviation::standardScore(rate(a, b), pooled_);
}

// Over every note and cell struck in either bar, the share struck in only one;
// 0 when neither bar strikes anything.
double rhythmBarScores::rate(size_t a, size_t b) const {
  int agree = 0;
  u32 i = first_[a];
  u32 j = first_[b];
  while (i < first_[a + 1] && j < first_[b + 1]) {
    if (entry_[i] < entry_[j]) {
      ++i;
    } else if (entry_[j] < entry_[i]) {
      ++j;
    } else {
      agree += std::popcount(mask_[i++] & mask_[j++]);
    }
  }
  // Bars of 4 and 3 onsets sharing 2 differ in 4 + 3 - 4 = 3 of 5 struck cells, a rate of 0.6.
  const int disagree = onsets_[a] + onsets_[b] - 2 * agree;
  if (agree + disagree == 0) return 0.0;
  return static_cast<double>(disagree) / (agree + disagree);
}
