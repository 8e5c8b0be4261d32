/*
 * Carries the bar lists of ChorusExtractor over to rhythm groups. annotate first obtains the bars
 * and the per-bar excitement, then copies each rhythm group that a listed bar hits into the chorus
 * or the repeat list. In these copies kind is overwritten with a score, mean excitement for chorus
 * groups and extra hits for repeat groups, and groups scoring too low are erased.
 */
#include "core/analysis/ChromaRhythmDecorator.h"

#include <algorithm>

#include "core/analysis/ChorusExtractor.h"

namespace Tavirel {

namespace {

constexpr s32 kMinChorusScore = 4;
constexpr s32 kLabelsForFloor = 3;  // above this top label, the lowest third is passed over

// A bar number of the chorus lists against a group of bar indices.
bool hits(s32 barNumber, const _tLabelRhythmGrp& g) {
  // A group from 8 to 16 is hit by bar numbers 7 to 15, so the range begins one before startBar
  // and leaves out endBar.
  return g.startBar <= barNumber + 1 && barNumber < g.endBar;
}

}  // namespace

void ChromaRhythmDecorator::annotate(const Groups& rhythmGroups, Groups& chorusGroups,
                                     Groups& repeatGroups, std::vector<double>& excitement) const {
  std::vector<s32> chorusBars, repeatBars, tenths;
  // This call must come first, since the chorus step below reads the excitement it fills in.
  ChorusExtractor().extract(smf_, infoSmf_, chorusBars, repeatBars, tenths, excitement);
  makeChorusRhythmGrp(rhythmGroups, chorusBars, excitement, chorusGroups);
  makeRepeatRhythmGrp(rhythmGroups, repeatBars, repeatGroups);
}

ChromaRhythmDecorator::Groups::iterator ChromaRhythmDecorator::getSameRhythmGrpItr(
    const _tLabelRhythmGrp& group, Groups& list) {
  return std::find_if(list.begin(), list.end(), [&group](const _tLabelRhythmGrp& g) {
    return g.startBar == group.startBar && g.endBar == group.endBar;
  });
}

void ChromaRhythmDecorator::makeChorusRhythmGrp(const Groups& rhythmGroups,
                                                const std::vector<s32>& chorusBars,
                                                const std::vector<double>& excitement,
                                                Groups& chorusGroups) const {
  s32 topLabel = 0;
  for (const _tLabelRhythmGrp& g : rhythmGroups) {
    topLabel = std::max(topLabel, static_cast<s32>(g.label));
  }
  const s32 labelFloor = topLabel / 3;
  for (s32 bar : chorusBars) {
    for (const _tLabelRhythmGrp& g : rhythmGroups) {
      // With a top label of 7 the floor is 2 and labels 0 and 1 are passed over. With a top label
      // of 3 or less no group is skipped.
      if (topLabel > kLabelsForFloor && static_cast<s32>(g.label) < labelFloor) continue;
      if (hits(bar, g) && getSameRhythmGrpItr(g, chorusGroups) == chorusGroups.end()) {
        chorusGroups.push_back(g);
      }
    }
  }
  for (_tLabelRhythmGrp& g : chorusGroups) {
    double sum = 0;
    int count = 0;
    // Here endBar is included. Bars past the end of excitement are left out of both sum and count,
    // so a group running over the end is averaged over the bars that exist.
    for (s32 b = std::max(g.startBar, 0); b <= g.endBar; ++b) {
      if (static_cast<size_t>(b) >= excitement.size()) break;
      sum += excitement[static_cast<size_t>(b)];
      ++count;
    }
    const s32 score = g.startBar > g.endBar || count == 0 ? 0 : static_cast<s32>(sum / count * 10);
    // The score is ten times the mean, truncated: a mean of 0.47 is stored as 4 and stays, 0.39
    // becomes 3 and is erased below.
    g.kind = static_cast<u64>(static_cast<s64>(score));
  }
  std::erase_if(chorusGroups, [](const _tLabelRhythmGrp& g) {
    return static_cast<s64>(g.kind) < kMinChorusScore;
  });
}

void ChromaRhythmDecorator::makeRepeatRhythmGrp(const Groups& rhythmGroups,
                                                const std::vector<s32>& repeatBars,
                                                Groups& repeatGroups) const {
  for (s32 bar : repeatBars) {
    for (const _tLabelRhythmGrp& g : rhythmGroups) {
      if (!hits(bar, g)) continue;
      const auto same = getSameRhythmGrpItr(g, repeatGroups);
      if (same != repeatGroups.end()) {
        ++same->kind;
      } else {
        repeatGroups.push_back(g);
        // The copied kind must be reset, because from here on it counts the hits after the first.
        repeatGroups.back().kind = 0;
      }
    }
  }
  std::erase_if(repeatGroups, [](const _tLabelRhythmGrp& g) {
    // A group from 8 to 16 has a limit of 8 / 3 = 2 and therefore needs three hits. When the span
    // is under 3 the limit is 0 and a single hit is enough.
    return static_cast<s64>(g.kind) < (g.endBar - g.startBar) / 3;
  });
}

}  // namespace Tavirel
