// Later steps of the rhythm analysis: two-bar rhythms that only looked like
// fills, groups for two-bar patterns between the groups, the rhythm labels,
// the no-rhythm groups and the final label numbering.

#include <algorithm>
#include <map>
#include <unordered_set>

#include "core/analysis/analyzeRhythmAlliance3.h"
#include "core/analysis/internal/rhythmBars.h"
#include "core/analysis/standardDeviation.h"
#include "core/project/CInfoSmf.h"

using rhythmbars::isFillBar;
using rhythmbars::positionOf;

namespace {

using rhythmbars::kDifferent;
using rhythmbars::kSimilar;
// Label 0 means not labelled yet and 1 means a stretch without rhythm. The renumbering steps give
// rhythm labels from 2 up and leave 0 and 1 as they are.
constexpr u64 kNoRhythmLabel = 1;
constexpr u64 kKindSearched = 0;
constexpr u64 kKindNoRhythm = 1;
constexpr u64 kKindTwoBar = 2;
constexpr u64 kKindNoRhythmWidened = 3;

bool sameParity(int a, int b) {
  return (a - b) % 2 == 0;
}

void sortByStart(analyzeRhythmAlliance3::Groups& groups) {
  std::stable_sort(groups.begin(), groups.end(),
                   [](const auto& a, const auto& b) { return a.startBar < b.startBar; });
}

// Rounds up, so a partly filled last cell counts: 1930 at a step of 120 gives 17 cells, 1920 gives
// 16. The step is tested first because 0 would divide by zero.
int ceilCells(u64 length, int gridStep) {
  if (gridStep <= 0) return 0;
  return static_cast<int>((length + gridStep - 1) / static_cast<u64>(gridStep));
}

}  // namespace

// Uses the spacing of the fills to pick groups that may alternate between two bars, then compares
// bars of equal parity. Only fill marks change; the start and end of a group stay, even where
// splits are found.
void analyzeRhythmAlliance3::eva2BarPatternInRhyGrp(const Scores& D, const Bars& E,
                                                    Groups& groups) const {
  for (_tLabelRhythmGrp& group : groups) {
    const int s = group.startBar;
    const int e = group.endBar;
    std::vector<s32>& fills = group.fillBars;
    int close = 0;
    int previous = s;
    for (int bar : fills) {
      if (bar - previous < 3) ++close;
      previous = bar;
    }
    const int d = positionOf(E, s);
    const int k = positionOf(E, e);
    // A group of 12 bars needs at least 4 close fills to go on. Integer division makes the limit 0
    // for one or two bars, so those pass this test without fills.
    if (close < (e - s + 1) / 3 || d < 0 || k < 0) continue;

    // Bars that differ from the bars of their own parity split the group.
    std::vector<int> splits;
    if (e - s >= 3 && k >= d) {
      // A bar's count depends only on its pattern and parity: the bars of
      // each parity are counted per pattern, and each count made once.
      std::map<size_t, int> barsOfParity[2];
      for (int o = 0; o <= k - d; ++o) ++barsOfParity[o % 2][D.patternOf(d + o)];
      std::map<std::pair<size_t, int>, int> differentOf;
      for (int r = 0; r <= k - d; ++r) {
        const size_t p = D.patternOf(d + r);
        const auto [it, fresh] = differentOf.try_emplace({p, r % 2}, 0);
        if (fresh) {
          for (const auto& [q, bars] : barsOfParity[r % 2]) {
            if (D.patternScore(p, q) > kDifferent) it->second += bars;
          }
        }
        // In a group of bars 10 to 21 the limit is 11 / 4 = 2, so a bar splits the group once it
        // differs from three bars of its parity.
        if (it->second > (e - s) / 4) splits.push_back(E[d + r]);
      }
    }
    std::vector<std::pair<int, int>> subGroups;
    int f = s;
    for (int t : splits) {
      // A piece needs two bars or more. In a group 4-15, a split at 9 gives 4-8 and 10-15, while a
      // split at 5 leaves bar 4 out and gives only 6-15.
      if (t - f > 1) subGroups.push_back({f, t - 1});
      f = t + 1;
    }
    if (e - f > 1) subGroups.push_back({f, e});

    // With fewer than two pieces the group loses every fill mark inside it. Otherwise a mark goes
    // only if it lies in a piece, so marks on the splitting bars stay.
    if (subGroups.size() < 2) {
      std::erase_if(fills, [&](int bar) { return bar >= s && bar <= e; });
    } else {
      std::erase_if(fills, [&](int bar) {
        return std::any_of(subGroups.begin(), subGroups.end(), [&](const auto& sg) {
          return bar >= sg.first && bar <= sg.second && positionOf(E, sg.first) >= 0 &&
                 positionOf(E, sg.second) >= 0;
        });
      });
    }
  }
}

// Finds the gaps, the two-bar stretches inside them, and then trades edge bars with touching
// groups. prevGroup and nextGroup are indexes into groups, so the stretches are appended and
// sorted only after the boundary step has used them.
void analyzeRhythmAlliance3::eva2BarPatternOutOfRhyGrp(const Scores& D, const Bars& E,
                                                       const std::vector<unsigned char>& fillFlags,
                                                       Groups& groups) const {
  std::vector<tWorkRhythmGrp> regions;
  makeOutOfRhyGrp(E, groups, fillFlags, regions);
  std::vector<tWorkRhythmGrp> patternRegions;
  doEva2BarPatternOutOfRhyGrp(D, E, groups, regions, patternRegions);
  eva2BarRhyGrpBoundary(D, E, patternRegions, groups);
  for (const tWorkRhythmGrp& r : patternRegions) {
    groups.push_back({r.startBar, r.endBar, 0, kKindTwoBar, {}});
  }
  sortByStart(groups);
}

// Walks the effective bars once and cuts each gap between groups wherever a bar is missing from E
// or is a fill. With groups 4-11 and 16-23, bars 0 to 30 all effective and no fills, it gives
// regions 0-3, 12-15 and 24-30. Both E and groups must be in rising order.
void analyzeRhythmAlliance3::makeOutOfRhyGrp(const Bars& E, const Groups& groups,
                                             const std::vector<unsigned char>& fillFlags,
                                             std::vector<tWorkRhythmGrp>& regions) const {
  if (E.empty()) return;
  const size_t n = E.size();
  const size_t groupCount = groups.size();
  int b = E[0];
  while (isFillBar(fillFlags, b)) ++b;
  size_t d = 0;  // the gap before group d; groupCount is the gap after the last group
  auto gapEnd = [&]() { return d < groupCount ? groups[d].startBar - 1 : E[n - 1]; };
  auto record = [&](int last) {
    // Keeps regions of three bars or more. It also drops calls made while the walk is still inside
    // a group, where last lies before b.
    if (last <= b + 1) return;
    tWorkRhythmGrp r;
    r.startBar = b;
    r.endBar = last;
    // prevGroup is set only for a touching group, nextGroup even for one further off; its users
    // compare the bars again.
    if (d >= 1 && groups[d - 1].endBar == b - 1) r.prevGroup = static_cast<s32>(d - 1);
    if (d < groupCount) r.nextGroup = static_cast<s32>(d);
    regions.push_back(r);
  };
  size_t j = 1;
  while (j < n) {
    const int p = E[j];
    const int q = E[j - 1];
    const int e = gapEnd();
    const bool hole = p > q + 1;
    const bool fill = isFillBar(fillFlags, p);
    if (p > e || hole || fill) {
      record(hole || fill ? q : e);
      if (p > e && d < groupCount) {
        b = groups[d].endBar + 1;
        ++d;
        continue;  // the same position, examined again in the next gap
      }
      if (p > b) b = p;
    }
    ++j;
  }
  record(E[n - 1]);
}

// Looks for stretches in which the bars of each parity are similar to one another, the sign of a
// pattern two bars long. Regions of three bars or fewer cannot show both bars twice and are passed
// over.
void analyzeRhythmAlliance3::doEva2BarPatternOutOfRhyGrp(
    const Scores& D, const Bars& E, const Groups& groups,
    const std::vector<tWorkRhythmGrp>& regions, std::vector<tWorkRhythmGrp>& patternRegions) const {
  for (const tWorkRhythmGrp& region : regions) {
    const int a = region.startBar;
    const int z = region.endBar;
    if (z <= a + 2) continue;
    const int p0 = positionOf(E, a);
    if (p0 < 0 || positionOf(E, z) < 0) return;
    const int length = std::min(z - a + 1, static_cast<int>(E.size()) - p0);
    int x = 0;
    int bound = 0;
    std::unordered_set<size_t> scanned;
    do {
      // The stretch keeps going while every bar agrees with the bars of its
      // parity. Bars of one pattern and parity clash at the same places, so
      // only the first of them needs its scan.
      bound = length;
      scanned.clear();
      for (int m = x; m < bound; ++m) {
        if (!scanned.insert(D.patternOf(p0 + m) * 2 + m % 2).second) continue;
        for (int l = x; l < bound; ++l) {
          if (sameParity(l, m) && D(p0 + m, p0 + l) > kSimilar) {
            bound = l;
            break;
          }
        }
      }
      // Four bars or more make a stretch. In a region from bar 12, a clash at offset 5 yields bars
      // 12 to 16, and the search goes on at bar 18; the clashing bar joins neither.
      if (bound - 1 > x + 2) {
        tWorkRhythmGrp found;
        found.startBar = E[p0 + x];
        found.endBar = E[p0 + bound - 1];
        const int prev = region.prevGroup;
        const int next = region.nextGroup;
        if (prev >= 0 && groups[prev].endBar == found.startBar - 1) found.prevGroup = prev;
        if (next >= 0 && groups[next].startBar == found.endBar + 1) found.nextGroup = next;
        patternRegions.push_back(found);
      }
      x = bound + 1;
    } while (bound < length - 1);
  }
}

// Moves a touching group's edge bar into the two-bar stretch when it fits better there: its mean
// score against the rest of its own group is compared with its mean against the stretch's bars of
// the same parity. A lower score means more alike.
void analyzeRhythmAlliance3::eva2BarRhyGrpBoundary(const Scores& D, const Bars& E,
                                                   std::vector<tWorkRhythmGrp>& patternRegions,
                                                   Groups& groups) const {
  // Mean score of row k over the effective bars of [first, last], divided by span.
  auto rowSum = [&](int k, int first, int last) {
    double sum = 0.0;
    for (int y = first; y <= last; ++y) {
      const int pos = positionOf(E, y);
      if (pos >= 0) sum += D(k, pos);
    }
    // The plain sum goes back and the callers divide it: in a group 4-9, bar 9 is set against five
    // others, 9 - 4.
    return sum;
  };
  // Over R's bars of the given parity: n counts them, t sums their scores in row k.
  auto parityMean = [&](const tWorkRhythmGrp& r, int k, int parityOf, double& mean) {
    int n = 0;
    double t = 0.0;
    for (int y = r.startBar; y <= r.endBar; ++y) {
      if (!sameParity(y, parityOf)) continue;
      ++n;
      const int pos = positionOf(E, y);
      if (pos >= 0) t += D(k, pos);
    }
    if (n < 1) return false;
    mean = t / n;
    return true;
  };
  auto valid = [&](int index) { return index >= 0 && static_cast<size_t>(index) < groups.size(); };

  for (tWorkRhythmGrp& r : patternRegions) {
    if (valid(r.prevGroup) && r.startBar == groups[r.prevGroup].endBar + 1) {
      _tLabelRhythmGrp& p = groups[r.prevGroup];
      const int k = positionOf(E, p.endBar);
      if (k >= 0) {
        const double own = p.endBar > p.startBar
                               ? rowSum(k, p.startBar, p.endBar - 1) / (p.endBar - p.startBar)
                               : 0.0;
        double mean = 0.0;
        if (parityMean(r, k, p.endBar, mean) && mean != 0.0 && mean < own) {
          r.startBar = p.endBar;
          if (p.startBar < p.endBar - 1) {
            --p.endBar;
          } else {
            groups.erase(groups.begin() + r.prevGroup);
          }
        }
      }
    }
    if (valid(r.nextGroup) && groups[r.nextGroup].startBar == r.endBar + 1) {
      _tLabelRhythmGrp& q = groups[r.nextGroup];
      const int k = positionOf(E, q.startBar);
      if (k >= 0) {
        const double own = q.endBar > q.startBar
                               ? rowSum(k, q.startBar + 1, q.endBar) / (q.endBar - q.startBar)
                               : 0.0;
        double mean = 0.0;
        if (parityMean(r, k, q.startBar, mean) && mean != 0.0 && mean < own) {
          r.endBar = q.startBar;
          if (q.startBar + 1 < q.endBar) {
            ++q.startBar;
          } else {
            groups.erase(groups.begin() + r.nextGroup);
          }
        }
      }
    }
  }
}

// Gives alike groups of one kind a shared label. The dissimilarity of two groups is the share of
// their bar pairs that are not similar; it is judged as a standard score among all pairs, not
// against a fixed share.
void analyzeRhythmAlliance3::labelGroupsOfKind(u64 kind, const Scores& D, const Bars& E,
                                               Groups& groups, u64& counter) const {
  std::vector<size_t> members;
  for (size_t g = 0; g < groups.size(); ++g) {
    if (groups[g].kind == kind) members.push_back(g);
  }
  const size_t count = members.size();
  // Each group's bars, and its effective bars per pattern: a pair of groups
  // counts its similar pairs of bars over pairs of patterns.
  std::vector<size_t> barsOf(count, 0);
  std::vector<std::map<size_t, s64>> patternsOf(count);
  for (size_t a = 0; a < count; ++a) {
    const _tLabelRhythmGrp& g = groups[members[a]];
    for (int bar = g.startBar; bar <= g.endBar; ++bar) {
      ++barsOf[a];
      const int pos = positionOf(E, bar);
      // A bar missing from E has no pattern but still counts in barsOf, so its pairs count as not
      // similar.
      if (pos >= 0) ++patternsOf[a][D.patternOf(static_cast<size_t>(pos))];
    }
  }
  auto measured = [&](size_t a, size_t b) {
    if (barsOf[a] == 0 || barsOf[b] == 0) return 0.5;
    s64 similar = 0;
    for (const auto& [p, barsA] : patternsOf[a]) {
      for (const auto& [q, barsB] : patternsOf[b]) {
        // Three bars of p and two of q add 6 similar pairs at once. Groups of 4 and 8 bars make 32
        // pairs; with 24 of them similar the result is (32 - 24) / 32 = 0.25.
        if (D.patternScore(p, q) < kSimilar) similar += barsA * barsB;
      }
    }
    const double pairs = static_cast<double>(barsOf[a] * barsOf[b]);
    return (pairs - static_cast<double>(similar)) / pairs;
  };
  // Groups of the same bars and patterns (one shape) have the same dissimilarities: with few
  // shapes (a song that repeats itself) each pair of shapes is measured once, where measuring
  // every pair of groups, three times over, cost seconds for thousands of groups. Past
  // kMostShapes, whose table takes 8 MB, every pair is measured as it comes.
  constexpr size_t kMostShapes = 1024;
  std::map<std::pair<size_t, std::map<size_t, s64>>, size_t> shapes;
  std::vector<size_t> shapeOf(count);
  std::vector<size_t> sample;  // a group of each shape
  for (size_t a = 0; a < count; ++a) {
    const auto [at, added] = shapes.try_emplace({barsOf[a], patternsOf[a]}, sample.size());
    if (added) sample.push_back(a);
    shapeOf[a] = at->second;
  }
  std::vector<double> measuredShapes;
  if (sample.size() <= kMostShapes) {
    measuredShapes.reserve(sample.size() * sample.size());
    for (size_t a : sample) {
      for (size_t b : sample) measuredShapes.push_back(measured(a, b));
    }
  }
  auto dissimilar = [&](size_t a, size_t b) {
    if (measuredShapes.empty()) return measured(a, b);
    return measuredShapes[shapeOf[a] * sample.size() + shapeOf[b]];
  };
  // The groups' matrix is pooled as it would be listed, row by row.
  tDeviationPrm prm;
  standardDeviation().calcDeviation_walk(
      [&](auto visit) {
        for (size_t a = 0; a < count; ++a) {
          for (size_t b = 0; b < count; ++b) visit(dissimilar(a, b));
        }
      },
      prm);
  for (size_t a = 0; a < count; ++a) {
    // The first unlabelled group leads a new label, and later groups are compared with this leader
    // alone, not with its other members. A group that has a label keeps it, even if a later leader
    // is closer.
    if (groups[members[a]].label != 0) continue;
    const u64 label = counter++;
    groups[members[a]].label = label;
    for (size_t b = a + 1; b < count; ++b) {
      if (groups[members[b]].label == 0 &&
          standardDeviation::standardScore(dissimilar(a, b), prm) < kSimilar) {
        groups[members[b]].label = label;
      }
    }
  }
}

void analyzeRhythmAlliance3::appendRhyGrpLabel(const Scores& D, const Bars& E, Groups& groups,
                                               u64& counter) const {
  labelGroupsOfKind(kKindSearched, D, E, groups, counter);
}

void analyzeRhythmAlliance3::appendRhyGrpLabelFor2Bar(const Scores& D, const Bars& E,
                                                      Groups& groups, u64& counter) const {
  labelGroupsOfKind(kKindTwoBar, D, E, groups, counter);
}

// Turns the stretches between effective bars into groups with label 1, cut at bars without notes
// and kept from two bars up. With bars 8 to 11 not in E but all holding notes, the group is 8-11,
// or 7-11 if bar 7 passes the test in startOf.
void analyzeRhythmAlliance3::makeRhythmGroupForNoRhythm(const Bars& E, Groups& groups) const {
  if (E.empty()) return;
  auto append = [&](int first, int last) {
    groups.push_back({first, last, kNoRhythmLabel, kKindNoRhythm, {}});
  };
  // A stretch may take in the bar before it when that bar's drums stop after its first cell.
  auto startOf = [&](int st) { return song_.existOnlyFirstRhyhmInDrumTrk(st - 1) ? st - 1 : st; };
  int cursor = 0;
  for (int b : E) {
    int st = cursor;
    for (int bar = cursor; bar < b; ++bar) {
      if (song_.existNoteOnInBar(bar)) continue;
      const int g = startOf(st);
      if (bar - 1 > g) append(g, bar - 1);
      st = bar + 1;
    }
    if (st < b) {
      const int g = startOf(st);
      if (b - 1 > g) append(g, b - 1);
    }
    cursor = b + 1;
  }
  const int last = song_.getCountNoteBarSizeAllTrk();
  if (last + 1 >= cursor) {
    int st = cursor;
    // No effective bar closes the stretch after the last one; only a bar without notes does, so
    // the loop runs one bar past last.
    for (int bar = cursor; bar <= last + 1; ++bar) {
      if (song_.existNoteOnInBar(bar)) continue;
      if (bar - 1 > st) append(st, bar - 1);
      st = bar + 1;
    }
  }
  sortByStart(groups);
}

// Numbers the rhythm labels from the sparsest to the busiest by drum note-ons per bar. If only
// labels 2, 3 and 4 exist, with 12, 5 and 8 notes per bar, they become 4, 2 and 3. Equal densities
// keep their order of first appearance.
void analyzeRhythmAlliance3::renumberRhythmGroupLabelByNoteCount(Groups& groups) const {
  std::vector<u64> labels;
  for (const auto& g : groups) {
    if (std::find(labels.begin(), labels.end(), g.label) == labels.end()) labels.push_back(g.label);
  }
  std::map<u64, double> density;
  for (u64 label : labels) {
    double notes = 0.0;
    double bars = 0.0;
    for (const auto& g : groups) {
      if (g.label != label) continue;
      for (int bar = g.startBar; bar <= g.endBar; ++bar)
        notes += song_.getDrumNoteOnCountInBar(bar);
      bars += g.endBar - g.startBar + 1;
    }
    density[label] = bars < 1.0 ? 0.0 : notes / bars;
  }
  std::vector<u64> order = labels;
  std::stable_sort(order.begin(), order.end(),
                   [&](u64 a, u64 b) { return density[a] < density[b]; });
  for (auto& g : groups) {
    if (g.label < 2) continue;
    const auto at = std::find(order.begin(), order.end(), g.label) - order.begin();
    g.label = 2 + static_cast<u64>(at);
  }
}

int analyzeRhythmAlliance3::cellsOfBarBefore(int bar) const {
  const std::vector<u64>& lines = song_.master.barLine;
  u64 length = 960;
  if (bar >= 1 && static_cast<size_t>(bar) < lines.size()) length = lines[bar] - lines[bar - 1];
  return ceilCells(length, gridStep_);
}

void analyzeRhythmAlliance3::renumberRhythmGroupLabelByDistribute(Groups& groups) const {
  // Old labels are matched in this copy. Matching in groups itself would take a group just
  // renumbered from 3 to 2 for an old 2 and change it again.
  const Groups original = groups;
  std::vector<u64> labels;
  for (const auto& g : original) {
    if (g.label >= 2 && std::find(labels.begin(), labels.end(), g.label) == labels.end()) {
      labels.push_back(g.label);
    }
  }
  // Share of the label's drum note-ons in the first half of its bars.
  auto firstHalfShare = [&](u64 label) {
    double first = 0.0;
    double second = 0.0;
    for (const auto& g : original) {
      if (g.label != label) continue;
      for (int bar = g.startBar; bar <= g.endBar; ++bar) {
        const int split = cellsOfBarBefore(bar) / 2;
        first += song_.getDrumNoteOnCountInBar1stHalf(bar, split);
        second += song_.getDrumNoteOnCountInBar2ndHalf(bar, split);
      }
    }
    return first + second == 0.0 ? 0.0 : first / (first + second);
  };
  std::vector<bool> lopsided;
  for (u64 label : labels) {
    const double ratio = firstHalfShare(label);
    // The limits themselves count as lopsided, and so does a label without drum notes, whose share
    // is 0.
    lopsided.push_back(ratio <= 0.25 || ratio >= 0.75);
  }
  u64 counter = 2;
  for (bool pass : {true, false}) {
    for (size_t i = 0; i < labels.size(); ++i) {
      if (lopsided[i] != pass) continue;
      for (size_t g = 0; g < groups.size(); ++g) {
        if (original[g].label == labels[i]) groups[g].label = counter;
      }
      ++counter;
    }
  }
}

// Widens a no-rhythm group by a bar at either end where drums sound in only one part of that bar.
// Only list neighbours are checked, so the groups must be sorted by start bar.
void analyzeRhythmAlliance3::extendRhyGrpForNoDrum(const std::vector<unsigned char>& fillFlags,
                                                   Groups& groups) const {
  const std::vector<u64>& lines = song_.master.barLine;
  for (size_t g = 0; g < groups.size(); ++g) {
    if (groups[g].label != kNoRhythmLabel) continue;
    const int s = groups[g].startBar;
    const int e = groups[g].endBar;
    const int before = s - 1;
    // The previous group may already have been widened in this loop: with groups 4-7 and 9-12,
    // once the first takes bar 8, its end is 8 and the second leaves that bar alone.
    if (before >= 0 && (g == 0 || groups[g - 1].endBar != before) &&
        !isFillBar(fillFlags, before)) {
      // The split sets the two parts, whatever the method names say: here it is a quarter, 4 of 16
      // cells, while the bar after the group is split at half.
      const int split = cellsOfBarBefore(before) / 4;
      if (song_.getDrumNoteOnCountInBar1stHalf(before, split) > 0 &&
          song_.getDrumNoteOnCountInBar2ndHalf(before, split) == 0) {
        groups[g].startBar = before;
        groups[g].kind = kKindNoRhythmWidened;
      }
    }
    const int after = e + 1;
    if ((g + 1 == groups.size() || groups[g + 1].startBar != after) &&
        !isFillBar(fillFlags, after)) {
      u64 length = 960;
      if (e >= 0 && static_cast<size_t>(after) < lines.size()) length = lines[after] - lines[e];
      const int split = ceilCells(length, gridStep_) / 2;
      if (song_.getDrumNoteOnCountInBar1stHalf(after, split) == 0 &&
          song_.getDrumNoteOnCountInBar2ndHalf(after, split) > 0) {
        groups[g].endBar = after;
        groups[g].kind = kKindNoRhythmWidened;
      }
    }
  }
}
