#include "core/analysis/analyzeRhythmAlliance3.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>

#include "core/analysis/internal/rhythmBars.h"
#include "core/project/CInfoSmf.h"

using rhythmbars::isFillBar;
using rhythmbars::positionOf;

namespace {

constexpr double kSimilar = 45.0;
constexpr double kDifferent = 55.0;
// Share of per-note fill bars in a run above which the run is cut at its first one.
constexpr double kFillDensity = 0.3;

bool hasPresence(const _tRhyPattern& pattern, int bar) {
  return std::any_of(pattern.begin(), pattern.end(), [bar](const _tRhyPatternNote& e) {
    return static_cast<size_t>(bar) < e.labels.size() && e.labels[bar].patternBits != 0;
  });
}

}  // namespace

analyzeRhythmAlliance3::analyzeRhythmAlliance3(const CInfoSmf& song, int gridStep,
                                               std::vector<unsigned char>& fillFlags,
                                               Groups& groups)
    : analyzeSMFbyDrumAllianceSupper(song), gridStep_(gridStep) {
  doAnalyzeSmf(fillFlags, groups);
}

void analyzeRhythmAlliance3::doAnalyzeSmf(std::vector<unsigned char>& fillFlags,
                                          Groups& groups) const {
  fillFlags.clear();
  groups.clear();
  _tRhyPattern pattern;
  investLabelPerNoteAsCompleteAgree(pattern);
  Bars effective;
  makeEffectiveBarList(pattern, effective);
  if (effective.empty()) return;
  Matrix scores;
  calcDisagreeDeviation(pattern, effective, scores);
  Bars perNoteFills;
  calcDisagreeDeviationEachNote(pattern, effective, perNoteFills);
  std::vector<double> noteCountScores;
  makeNoteCountDeviation(effective, noteCountScores);
  registerFillBarByDeviation(scores, effective, noteCountScores, fillFlags);
  makeRhyGrpList(pattern, effective, scores, perNoteFills, fillFlags, groups);
  evaFillBarInRhyGrp(scores, effective, noteCountScores, groups);
  eva2BarPatternInRhyGrp(scores, effective, groups);
  eva2BarPatternOutOfRhyGrp(scores, effective, fillFlags, groups);
  u64 counter = 2;
  appendRhyGrpLabel(scores, effective, groups, counter);
  appendRhyGrpLabelFor2Bar(scores, effective, groups, counter);
  makeRhythmGroupForNoRhythm(effective, groups);
  renumberRhythmGroupLabelByNoteCount(groups);
  renumberRhythmGroupLabelByDistribute(groups);
  registerFillBarInGrp(groups, fillFlags);
  extendRhyGrpForNoDrum(fillFlags, groups);
}

void analyzeRhythmAlliance3::investLabelPerNoteAsCompleteAgree(_tRhyPattern& pattern) const {
  std::vector<_tCDistributeForRhythmAlnc> notes;
  makeCDistributeInfoOfNote(notes);
  _tRhyPattern dictionary;
  labelNotesByExactMask(notes, false, pattern, dictionary);
}

void analyzeRhythmAlliance3::makeEffectiveBarList(const _tRhyPattern& pattern,
                                                  Bars& effectiveBars) const {
  size_t barCount = 0;
  for (const auto& e : pattern) barCount = std::max(barCount, e.labels.size());
  for (size_t bar = 0; bar < barCount; ++bar) {
    if (hasPresence(pattern, static_cast<int>(bar))) effectiveBars.push_back(static_cast<int>(bar));
  }
}

void analyzeRhythmAlliance3::makeDisagreeRateList(const _tRhyPattern& pattern,
                                                  const Bars& effectiveBars,
                                                  tDisagreeRates& out) const {
  std::map<std::vector<u32>, size_t> known;
  std::vector<std::vector<u32>> patterns;
  for (int bar : effectiveBars) {
    std::vector<u32> masks(pattern.size(), 0);
    for (size_t e = 0; e < pattern.size(); ++e) {
      const auto& labels = pattern[e].labels;
      if (static_cast<size_t>(bar) < labels.size()) {
        masks[e] = static_cast<u32>(labels[bar].patternBits);
      }
    }
    const auto [it, fresh] = known.try_emplace(masks, patterns.size());
    if (fresh) {
      patterns.push_back(masks);
      out.barCount.push_back(0.0);
    }
    out.patternOf.push_back(it->second);
    out.barCount[it->second] += 1.0;
  }
  const size_t k = patterns.size();
  out.rates.assign(k, std::vector<double>(k, 0.0));
  // Both counts are symmetric, so each unordered pair is counted once.
  for (size_t a = 0; a < k; ++a) {
    for (size_t b = a; b < k; ++b) {
      int agree = 0;
      int disagree = 0;
      for (size_t e = 0; e < pattern.size(); ++e) {
        agree += std::popcount(patterns[a][e] & patterns[b][e]);
        disagree += std::popcount(patterns[a][e] ^ patterns[b][e]);
      }
      if (agree + disagree > 0) {
        out.rates[a][b] = static_cast<double>(disagree) / (agree + disagree);
        out.rates[b][a] = out.rates[a][b];
      }
    }
  }
}

analyzeRhythmAlliance3::Matrix analyzeRhythmAlliance3::pooledScores(const tDisagreeRates& r) {
  const size_t k = r.rates.size();
  double pairs = 0.0;
  double sum = 0.0;
  for (size_t a = 0; a < k; ++a) {
    for (size_t b = 0; b < k; ++b) {
      pairs += r.barCount[a] * r.barCount[b];
      sum += r.barCount[a] * r.barCount[b] * r.rates[a][b];
    }
  }
  const double mean = pairs > 0.0 ? sum / pairs : 0.0;
  double variance = 0.0;
  for (size_t a = 0; a < k; ++a) {
    for (size_t b = 0; b < k; ++b) {
      const double d = mean - r.rates[a][b];
      variance += r.barCount[a] * r.barCount[b] * d * d;
    }
  }
  const double deviation = pairs > 0.0 ? std::sqrt(variance / pairs) : 0.0;
  Matrix scores(k, std::vector<double>(k, 50.0));
  if (deviation > 0.0) {
    for (size_t a = 0; a < k; ++a) {
      for (size_t b = 0; b < k; ++b)
        scores[a][b] = 50.0 + 10.0 * (r.rates[a][b] - mean) / deviation;
    }
  }
  return scores;
}

void analyzeRhythmAlliance3::calcDisagreeDeviation(const _tRhyPattern& pattern,
                                                   const Bars& effectiveBars,
                                                   Matrix& scores) const {
  tDisagreeRates rates;
  makeDisagreeRateList(pattern, effectiveBars, rates);
  const Matrix byPattern = pooledScores(rates);
  const size_t n = effectiveBars.size();
  for (size_t i = 0; i < n; ++i) {
    const std::vector<double>& from = byPattern[rates.patternOf[i]];
    std::vector<double> row(n);
    for (size_t j = 0; j < n; ++j) row[j] = from[rates.patternOf[j]];
    scores.push_back(std::move(row));
  }
}

bool analyzeRhythmAlliance3::passesGroupTest(const _tRhyPattern& pattern, const Bars& E,
                                             const Matrix& D,
                                             const std::vector<unsigned char>& fillFlags, size_t c,
                                             size_t x, bool& presence) const {
  int rowSimilar = 0;
  int rowOther = 0;
  for (size_t k = c; k <= x; ++k) {
    const bool present = hasPresence(pattern, E[k]);
    const bool matched = present == presence;
    // The flag follows the bar even when it did not match.
    presence = present;
    if (!matched || D[c][k] > kDifferent || isFillBar(fillFlags, E[k])) return false;
    (D[c][k] < kSimilar ? rowSimilar : rowOther)++;
  }
  int colSimilar = 0;
  int colOther = 0;
  for (size_t k = c; k <= x; ++k) {
    if (D[k][x] > kDifferent || isFillBar(fillFlags, E[k])) return false;
    (D[k][x] < kSimilar ? colSimilar : colOther)++;
  }
  return rowOther <= rowSimilar && colOther <= colSimilar &&
         (rowOther < rowSimilar || colOther < colSimilar);
}

void analyzeRhythmAlliance3::makeRhyGrpList(const _tRhyPattern& pattern, const Bars& E,
                                            const Matrix& D, const Bars& perNoteFills,
                                            std::vector<unsigned char>& fillFlags,
                                            Groups& groups) const {
  const size_t n = E.size();
  bool presence = false;
  size_t c = 0;
  while (c < n) {
    if (E[c] < 0 || isFillBar(fillFlags, E[c])) {
      ++c;
      continue;
    }
    size_t i = c;
    int u = 0;
    bool reachedEnd = false;
    for (;;) {
      const size_t x = i + 1;
      if (x == n) {
        reachedEnd = true;
        break;
      }
      if (E[x] < 0 || E[x] != E[i] + 1) {
        u = E[i];  // a gap: the run's last bar stays outside the group
        break;
      }
      if (!passesGroupTest(pattern, E, D, fillFlags, c, x, presence)) {
        u = E[x];
        break;
      }
      i = x;
    }
    if (reachedEnd) {
      ++c;
      continue;
    }
    size_t next = i + 1;
    if (i > c) {
      const int b0 = E[c];
      int inArea = 0;
      for (int bar : perNoteFills) {
        if (bar >= b0 && bar <= u) ++inArea;
        if (bar > u) break;
      }
      const double density = static_cast<double>(inArea) / (u - b0 + 1);
      if (density <= kFillDensity) {
        groups.push_back({b0, u - 1, 0, 0, {}});
        registerFillByEachNoteInArea(perNoteFills, b0, u, fillFlags);
      } else {
        const auto first = std::find_if(perNoteFills.begin(), perNoteFills.end(),
                                        [b0](int bar) { return bar >= b0; });
        const int f = first == perNoteFills.end() ? -1 : *first;
        if (f >= 0 && f <= u && f > b0 + 2) {
          groups.push_back({b0, f - 1, 0, 0, {}});
          rhythmbars::markFill(fillFlags, f);
          next = c + 1;
          for (size_t p = c + 1; p < n; ++p) {
            if (E[p] > f) {
              next = p + 1;
              break;
            }
          }
        }
      }
    }
    c = next;
  }
  extendRhyGrp(E, D, fillFlags, groups);
  mediateRhyGrpBoundary(E, D, groups);
}

void analyzeRhythmAlliance3::extendRhyGrp(const Bars& E, const Matrix& D,
                                          const std::vector<unsigned char>& fillFlags,
                                          Groups& groups) const {
  // a counts clear likeness, b likeness at all; one clear difference stops the test.
  auto joins = [](auto scoreAt, int from, int to, int h) {
    int a = 0;
    int b = 0;
    for (int k = from; k <= to; ++k) {
      const double s = scoreAt(k);
      if (s > kDifferent) return false;
      a += s < kSimilar ? 1 : 0;
      b += s < 49.0 ? 1 : 0;
    }
    return static_cast<double>(a) / h > 0.25 && static_cast<double>(b) / h > 0.8;
  };
  for (size_t g = 0; g < groups.size(); ++g) {
    const int s = groups[g].startBar;
    const int e = groups[g].endBar;
    const int before = s - 1;
    if (!isFillBar(fillFlags, before) && (g == 0 || groups[g - 1].endBar != before)) {
      const int p = positionOf(E, before);
      const int q = positionOf(E, e);
      if (p >= 0 && q >= 0 && p + 1 < q &&
          joins([&](int k) { return D[p][k]; }, p + 1, q, q - p + 1)) {
        groups[g].startBar = before;
      }
    }
    const int after = e + 1;
    if (!isFillBar(fillFlags, after) &&
        (g + 1 == groups.size() || groups[g + 1].startBar != after)) {
      const int p = positionOf(E, s);
      const int q = positionOf(E, after);
      if (p >= 0 && q >= 0 && p < q && joins([&](int k) { return D[k][q]; }, p, q - 1, q - p + 1)) {
        groups[g].endBar = after;
      }
    }
  }
}

void analyzeRhythmAlliance3::mediateRhyGrpBoundary(const Bars& E, const Matrix& D,
                                                   Groups& groups) const {
  auto anyDifferent = [](const std::vector<double>& row, int first, int last) {
    for (int k = first; k <= last; ++k) {
      if (row[k] > kDifferent) return true;
    }
    return false;
  };
  for (size_t k = 0; k + 1 < groups.size(); ++k) {
    _tLabelRhythmGrp& A = groups[k];
    _tLabelRhythmGrp& B = groups[k + 1];
    const int b = A.endBar;
    if (B.startBar != b + 1) continue;
    const int e = positionOf(E, A.startBar);
    const int l = positionOf(E, b);
    const int g = positionOf(E, b + 1);
    const int f = positionOf(E, B.endBar);
    if (e < 0 || l < 0 || g < 0 || f < 0) continue;
    const double ownA = rhythmbars::shareSimilar(D[l], e, l - 1);
    const double toB = rhythmbars::shareSimilar(D[l], g, f);
    const bool dA = anyDifferent(D[l], g, f);
    const double toA = rhythmbars::shareSimilar(D[g], e, l);
    const bool dB = anyDifferent(D[g], e, l);
    const double ownB = rhythmbars::shareSimilar(D[g], g + 1, f);
    if (!dA && ownA > toB && toA >= ownB) {
      A.endBar = b + 1;
      B.startBar = b + 2;
    } else if (!dB && toB >= ownA && ownB > toA) {
      A.endBar = b - 1;
      B.startBar = b;
    }
  }
}
