/*
 * Finds stretches of consecutive bars whose drums keep one rhythm and runs the steps that label
 * these groups and collect the fill bars. Each drum note's strikes become per-bar labels, the bars
 * with a strike form the effective list, and the scores compare those bars by position in that
 * list, not by bar number. The search then grows groups bar by bar, widens them by up to one bar
 * at either end and shifts borders between neighbours. Fill flags and groups live with the caller,
 * are cleared at the start and are handed from step to step, so the order of calls matters.
 */
#include "core/analysis/analyzeRhythmAlliance3.h"

#include <algorithm>

#include "core/analysis/internal/rhythmBars.h"
#include "core/project/CInfoSmf.h"

using rhythmbars::isFillBar;
using rhythmbars::positionOf;

namespace {

using rhythmbars::kDifferent;
using rhythmbars::kSimilar;
// Share of per-note fill bars in a run above which the run is cut at its first one.
constexpr double kFillDensity = 0.3;

// Label lists may be shorter than the bar number asked for; such a bar counts as not struck. A
// negative bar turns into a huge index and gives false as well.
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
  // Without a struck bar both lists stay empty, so not even the groups for stretches without drums
  // are made.
  if (effective.empty()) return;
  const Scores scores = calcDisagreeDeviation(pattern, effective);
  // Per-note fills stay in their own list because the group search weighs them by density before
  // it turns any into flags.
  Bars perNoteFills;
  calcDisagreeDeviationEachNote(pattern, effective, perNoteFills);
  std::vector<double> noteCountScores;
  makeNoteCountDeviation(effective, noteCountScores);
  // Has to come before the group search, which neither starts a run on a flagged bar nor lets one
  // join.
  registerFillBarByDeviation(scores, effective, noteCountScores, fillFlags);
  makeRhyGrpList(pattern, effective, scores, perNoteFills, fillFlags, groups);
  evaFillBarInRhyGrp(scores, effective, noteCountScores, groups);
  eva2BarPatternInRhyGrp(scores, effective, groups);
  eva2BarPatternOutOfRhyGrp(scores, effective, fillFlags, groups);
  // One counter goes by reference through both labelling calls, so the second carries on from the
  // value the first leaves.
  u64 counter = 2;
  appendRhyGrpLabel(scores, effective, groups, counter);
  appendRhyGrpLabelFor2Bar(scores, effective, groups, counter);
  makeRhythmGroupForNoRhythm(effective, groups);
  renumberRhythmGroupLabelByNoteCount(groups);
  renumberRhythmGroupLabelByDistribute(groups);
  // Fills found inside groups wait in the groups' own lists until here; the steps above that read
  // the flags do not see them, the extension below does.
  registerFillBarInGrp(groups, fillFlags);
  extendRhyGrpForNoDrum(fillFlags, groups);
}

void analyzeRhythmAlliance3::investLabelPerNoteAsCompleteAgree(_tRhyPattern& pattern) const {
  std::vector<_tCDistributeForRhythmAlnc> notes;
  makeCDistributeInfoOfNote(notes);
  _tRhyPattern dictionary;
  labelNotesByExactMask(notes, false, pattern, dictionary);
}

// The result is ascending and free of duplicates, which lets a position in it serve as row and
// column number of the scores.
void analyzeRhythmAlliance3::makeEffectiveBarList(const _tRhyPattern& pattern,
                                                  Bars& effectiveBars) const {
  size_t barCount = 0;
  for (const auto& e : pattern) barCount = std::max(barCount, e.labels.size());
  for (size_t bar = 0; bar < barCount; ++bar) {
    if (hasPresence(pattern, static_cast<int>(bar))) effectiveBars.push_back(static_cast<int>(bar));
  }
}

analyzeRhythmAlliance3::Scores analyzeRhythmAlliance3::calcDisagreeDeviation(
    const _tRhyPattern& pattern, const Bars& effectiveBars) const {
  return Scores(pattern, effectiveBars);
}

void analyzeRhythmAlliance3::makeRhyGrpList(const _tRhyPattern& pattern, const Bars& E,
                                            const Scores& D, const Bars& perNoteFills,
                                            std::vector<unsigned char>& fillFlags,
                                            Groups& groups) const {
  const size_t n = E.size();
  bool presence = false;
  // A run's bars per pattern. Nothing a test reads changes while a run grows,
  // so a joining bar keeps the checks of the bars before it: each test checks
  // the new bar's row entry and reads the new column once per pattern.
  std::vector<u32> barsInRun(D.patternCount(), 0);
  std::vector<size_t> runPatterns;
  auto joinRun = [&](size_t k) {
    const size_t p = D.patternOf(k);
    if (barsInRun[p]++ == 0) runPatterns.push_back(p);
  };
  size_t c = 0;
  while (c < n) {
    if (E[c] < 0 || isFillBar(fillFlags, E[c])) {
      ++c;
      continue;
    }
    // Clears just the counters the previous run touched, so the list of patterns must be emptied
    // after them, not before.
    for (size_t p : runPatterns) barsInRun[p] = 0;
    runPatterns.clear();
    joinRun(c);
    int rowSimilar = 0;
    int rowOther = 0;
    // The first step checks the starting bar along with its follower; later steps check the
    // newcomer alone.
    size_t rowFrom = c;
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
      bool passed = true;
      for (size_t k = rowFrom; k <= x && passed; ++k) {
        const bool present = hasPresence(pattern, E[k]);
        const bool matched = present == presence;
        // The flag follows the bar even when it did not match.
        presence = present;
        const double score = D(c, k);
        passed = matched && score <= kDifferent && !isFillBar(fillFlags, E[k]);
        if (passed) (score < kSimilar ? rowSimilar : rowOther)++;
      }
      rowFrom = x + 1;
      if (passed) {
        // Every bar of the run passed the fill check in its row entry.
        joinRun(x);
        int colSimilar = 0;
        int colOther = 0;
        for (size_t p : runPatterns) {
          const double score = D.patternScore(p, D.patternOf(x));
          passed = passed && score <= kDifferent;
          (score < kSimilar ? colSimilar : colOther) += static_cast<int>(barsInRun[p]);
        }
        // Similar bars must not be outnumbered in the row or the column, and one of the two needs
        // a real majority. With four bars, 2 to 2 in the row passes if the column has 3 to 1, but
        // 2 to 2 in both ends the run.
        passed = passed && rowOther <= rowSimilar && colOther <= colSimilar &&
                 (rowOther < rowSimilar || colOther < colSimilar);
      }
      if (!passed) {
        u = E[x];
        break;
      }
      i = x;
    }
    // A run still growing at the last effective bar makes no group; the search tries again from
    // one position later.
    if (reachedEnd) {
      ++c;
      continue;
    }
    size_t next = i + 1;
    // Here u is the first bar outside the group. If bars 4 to 6 joined and bar 7 failed, u is 7
    // and the group is 4 to 6; if a gap follows bar 6, u is 6 and the group is 4 to 5.
    if (i > c) {
      const int b0 = E[c];
      int inArea = 0;
      for (int bar : perNoteFills) {
        if (bar >= b0 && bar <= u) ++inArea;
        if (bar > u) break;
      }
      // The span includes u itself. From bar 10 to u = 20 there are 11 bars: 3 listed fills give
      // 0.27 and keep the run whole, 4 give 0.36 and send it to the cut.
      const double density = static_cast<double>(inArea) / (u - b0 + 1);
      if (density <= kFillDensity) {
        groups.push_back({b0, u - 1, 0, 0, {}});
        registerFillByEachNoteInArea(perNoteFills, b0, u, fillFlags);
      } else {
        const auto first = std::find_if(perNoteFills.begin(), perNoteFills.end(),
                                        [b0](int bar) { return bar >= b0; });
        const int f = first == perNoteFills.end() ? -1 : *first;
        // A cut must leave at least three bars: from bar 10, a fill at 13 gives the group 10 to
        // 12, while one at 12 gives no group.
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
  // Widening comes first because it can make two groups touch, and the border step handles
  // touching groups only.
  extendRhyGrp(E, D, fillFlags, groups);
  mediateRhyGrpBoundary(E, D, groups);
}

void analyzeRhythmAlliance3::extendRhyGrp(const Bars& E, const Scores& D,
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
    // The divisor h counts the new bar too, but the scores number h - 1. Four group bars reach at
    // most 4/5, which is not above 0.8, so a group needs five bars to grow: 5/6 passes if at least
    // two are clearly similar.
    return static_cast<double>(a) / h > 0.25 && static_cast<double>(b) / h > 0.8;
  };
  for (size_t g = 0; g < groups.size(); ++g) {
    const int s = groups[g].startBar;
    const int e = groups[g].endBar;
    const int before = s - 1;
    // Groups are handled in order, so a free bar between two groups is offered to the earlier one
    // first and is then no longer free.
    if (!isFillBar(fillFlags, before) && (g == 0 || groups[g - 1].endBar != before)) {
      const int p = positionOf(E, before);
      const int q = positionOf(E, e);
      if (p >= 0 && q >= 0 && p + 1 < q &&
          joins([&](int k) { return D(p, k); }, p + 1, q, q - p + 1)) {
        groups[g].startBar = before;
      }
    }
    const int after = e + 1;
    if (!isFillBar(fillFlags, after) &&
        (g + 1 == groups.size() || groups[g + 1].startBar != after)) {
      // Uses the start read before the front test, so a bar just added there has no say.
      const int p = positionOf(E, s);
      const int q = positionOf(E, after);
      if (p >= 0 && q >= 0 && p < q && joins([&](int k) { return D(k, q); }, p, q - 1, q - p + 1)) {
        groups[g].endBar = after;
      }
    }
  }
}

void analyzeRhythmAlliance3::mediateRhyGrpBoundary(const Bars& E, const Scores& D,
                                                   Groups& groups) const {
  auto anyDifferent = [&D](int row, int first, int last) {
    for (int k = first; k <= last; ++k) {
      if (D(row, k) > kDifferent) return true;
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
    const double ownA = rhythmbars::shareSimilar(D, l, e, l - 1);
    const double toB = rhythmbars::shareSimilar(D, l, g, f);
    const bool dA = anyDifferent(l, g, f);
    const double toA = rhythmbars::shareSimilar(D, g, e, l);
    const bool dB = anyDifferent(g, e, l);
    const double ownB = rhythmbars::shareSimilar(D, g, g + 1, f);
    // At most one bar changes hands per border. With groups 1 to 8 and 9 to 16, the first case
    // gives 1 to 9 and 10 to 16, the second 1 to 7 and 8 to 16. The next pair already sees the
    // moved start.
    if (!dA && ownA > toB && toA >= ownB) {
      A.endBar = b + 1;
      B.startBar = b + 2;
    } else if (!dB && toB >= ownA && ownB > toA) {
      A.endBar = b - 1;
      B.startBar = b;
    }
  }
}
