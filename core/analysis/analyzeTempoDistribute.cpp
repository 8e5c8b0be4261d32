/*
 * Finds bars with an unusually wide tempo range by passing the song through three steps: a range
 * per bar, a score per range, and a filter on the scores. Positions carry the bar number from step
 * to step, so no step may drop or reorder entries.
 */
#include "core/analysis/analyzeTempoDistribute.h"

#include <algorithm>

#include "core/analysis/standardDeviation.h"
#include "core/project/CInfoSmf.h"

namespace {

constexpr double kDefaultBpm = 120.0;

// The tempo is in microseconds per quarter note: 500000 gives 120.
double bpmOf(const tTempo& tempo) {
  // A zero tempo never passes the song reader; it must not divide by zero here.
  return 60000000.0 / static_cast<double>(std::max<u64>(tempo.tempo, 1));
}

}  // namespace

analyzeTempoDistribute::analyzeTempoDistribute(const CInfoSmf& song,
                                               std::vector<int>& tempoDiffBars) {
  std::vector<tTempoMaxMin> ranges;
  makeTempoMaxMinList(song, ranges);
  std::vector<double> scores;
  calcTempoDeviation(ranges, scores);
  makeTempoDiffBarList(scores, tempoDiffBars);
}

// Tempo changes must be in time order, since one cursor runs through them across all bars. A range
// starts from the tempo carried in, so a change from 120 to 90 exactly on a bar line gives that
// bar 90 to 120, a width of 30.
void analyzeTempoDistribute::makeTempoMaxMinList(const CInfoSmf& song,
                                                 std::vector<tTempoMaxMin>& out) {
  const std::vector<tTempo>& tempos = song.master.tempo;
  const std::vector<u64>& lines = song.master.barLine;
  double running = kDefaultBpm;
  if (!tempos.empty() && tempos.front().time == 0) running = bpmOf(tempos.front());
  if (lines.size() < 2 || tempos.empty()) return;
  size_t t = 0;
  for (size_t bar = 0; bar + 1 < lines.size(); ++bar) {
    tTempoMaxMin range{running, running};
    bool tookLast = false;
    for (; t < tempos.size() && tempos[t].time < lines[bar + 1]; ++t) {
      if (tempos[t].time < lines[bar]) continue;
      running = bpmOf(tempos[t]);
      range.min = std::min(range.min, running);
      range.max = std::max(range.max, running);
      tookLast = t + 1 == tempos.size();
    }
    out.push_back(range);
    if (tookLast) return;
  }
}

void analyzeTempoDistribute::calcTempoDeviation(const std::vector<tTempoMaxMin>& ranges,
                                                std::vector<double>& scores) {
  std::vector<double> widths;
  for (const tTempoMaxMin& r : ranges) widths.push_back(r.max - r.min);
  tDeviationPrm prm;
  standardDeviation().calcDeviation_1D(widths, scores, prm);
}

void analyzeTempoDistribute::makeTempoDiffBarList(const std::vector<double>& scores,
                                                  std::vector<int>& bars) {
  for (size_t i = 0; i < scores.size(); ++i) {
    // A score of exactly 55 stays out, and bars already in the list are kept.
    if (scores[i] > 55.0) bars.push_back(static_cast<int>(i));
  }
}
