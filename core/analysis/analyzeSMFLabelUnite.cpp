// Main and Fill candidates straight from the drum labels: a stretch of bars
// whose drum pattern repeats becomes a Main, the odd bar before it its Fill.
// An alternative to the section search; the analysis run does not call it.

#include <algorithm>
#include <set>

#include "core/analysis/analyzeSMF.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/nameTables.h"
#include "core/project/CInfoSmf.h"
#include "core/project/CNoteAlncLabel.h"
#include "core/project/CalventoConfig.h"
#include "core/project/configSysEntries.h"
#include "core/project/vecSecCandiAccessor.h"

namespace {

constexpr size_t kSysSnapStart = 9;
// Both are positions in the configuration, read by convBoundary to decide which edge of a
// candidate is snapped first.
constexpr size_t kSysSnapEnd = 10;
constexpr int kPasses = 12;
// More steps that added candidates than this end the passes early.
constexpr int kMostAddingSteps = 9;
constexpr int kLastMainIndex = 3;

// These are the requests passed to adaptSection. The Main and Fill kinds are stored under the
// assigned kinds of _tSecCandi and get a name, while 7 to 10 are stored unchanged and stay
// unnamed.
enum AdaptKind {
  kMain = 1,
  kFill = 2,
  kMainOfRun = 4,
  kFillOfRun = 5,
  kStretch = 7,
  kOneBar = 8,
  kKind9 = 9,
  kKind10 = 10,
};
constexpr u8 kKindUnplaced = 11;

using Pair = std::pair<u64, s64>;  // (unite label, class)

Pair pairOf(const std::vector<CNoteAlncLabel>& labels, int bar) {
  return {labels[bar].label, labels[bar].altLabel};
}

u32 adaptFailure(u32 step) {
  return 0x80000000u | step;
}

}  // namespace

// A bar unlike both neighbours marks its label as isolated, and two equal bars in a row mark
// theirs as repeated. Only labels that are isolated and nowhere repeated give fills: A A B A A
// yields bar 2, but a later B B anywhere in the song removes it. The same is done for label and
// class together.
void analyzeSMF::makeFillCandidateList(const std::vector<CNoteAlncLabel>& labels,
                                       std::vector<int>& fillsByLabel,
                                       std::vector<int>& fillsByPair) {
  std::set<u64> repeated;
  std::set<u64> isolated;
  std::set<Pair> repeatedPairs;
  std::set<Pair> isolatedPairs;
  const int n = static_cast<int>(labels.size());
  // Bar 0 has no bar before it to differ from, so it counts as isolated only if it has a pattern
  // at all; a silent first bar would otherwise pass for a fill.
  const bool firstSounds = n > 0 && labels[0].patternBits != 0;
  for (int b = 1; b < n; ++b) {
    const u64 c = labels[b - 1].label;
    if (c == labels[b].label) {
      repeated.insert(c);
    } else if ((b == 1 && firstSounds) || (b >= 2 && c != labels[b - 2].label)) {
      isolated.insert(c);
    }
    const Pair pc = pairOf(labels, b - 1);
    if (pc == pairOf(labels, b)) {
      repeatedPairs.insert(pc);
    } else if ((b == 1 && firstSounds) || (b >= 2 && pc != pairOf(labels, b - 2))) {
      isolatedPairs.insert(pc);
    }
  }
  for (int b = 0; b < n; ++b) {
    if (isolated.contains(labels[b].label) && !repeated.contains(labels[b].label)) {
      fillsByLabel.push_back(b);
    }
    const Pair p = pairOf(labels, b);
    if (isolatedPairs.contains(p) && !repeatedPairs.contains(p)) fillsByPair.push_back(b);
  }
}

void analyzeSMF::fabricateMainFillByLabelUnite(const CInfoSmf& song,
                                               const std::vector<CNoteAlncLabel>& labels,
                                               std::vector<_tSecCandi>& candidates) const {
  const std::vector<u64>& lines = song.master.barLine;
  int firstNoteBar = 0;
  if (lines.size() >= 2) {
    // The last bar is the default if no closing line lies beyond the first note. With lines at 0,
    // 3840 and 7680 and a first note at 4000, bar 1 is found, as 7680 is the first closing line
    // after it.
    firstNoteBar = static_cast<int>(lines.size()) - 2;
    for (size_t b = 0; b + 1 < lines.size(); ++b) {
      if (lines[b + 1] > song.master.firstNoteOnTime) {
        firstNoteBar = static_cast<int>(b);
        break;
      }
    }
  }
  std::vector<int> fillsByLabel;
  std::vector<int> fillsByPair;
  makeFillCandidateList(labels, fillsByLabel, fillsByPair);
  int mainIndex = 0;
  int added = 0;
  for (int pass = 0; pass < kPasses && added <= kMostAddingSteps; ++pass) {
    // Used patterns and bars are forgotten at each pass, so a run refused under one pass's
    // conditions can be tried again under the next. The candidates and mainIndex carry over.
    std::vector<Pair> usedPairs;
    std::vector<int> usedBars;
    for (;;) {
      while (mainIndex <= kLastMainIndex &&
             std::any_of(candidates.begin(), candidates.end(), [&](const _tSecCandi& c) {
               return c.kind == kMain && c.name == secName[static_cast<size_t>(mainIndex)];
             })) {
        ++mainIndex;
      }
      if (mainIndex > kLastMainIndex) break;
      const size_t candidatesBefore = candidates.size();
      const size_t pairsBefore = usedPairs.size();
      const size_t barsBefore = usedBars.size();
      const bool found = fabricateEachMainFillByLabelUnite(song, labels, mainIndex, pass,
                                                           firstNoteBar, fillsByLabel, fillsByPair,
                                                           candidates, usedPairs, usedBars);
      if (candidates.size() > candidatesBefore) ++added;
      // Each step must use up a pattern or a bar; without that the same run would be found again
      // and the loop would not end.
      if (!found || (usedPairs.size() == pairsBefore && usedBars.size() == barsBefore)) break;
    }
  }
  for (const std::vector<int>* fills : {&fillsByLabel, &fillsByPair}) {
    for (int bar : *fills) {
      if (static_cast<size_t>(bar) + 1 < lines.size()) {
        candidates.push_back({lines[bar], lines[bar + 1], "", kOneBar, 0});
      }
    }
  }
}

bool analyzeSMF::fabricateEachMainFillByLabelUnite(
    const CInfoSmf& song, const std::vector<CNoteAlncLabel>& labels, int& mainIndex, int pass,
    int firstNoteBar, const std::vector<int>& fillsByLabel, const std::vector<int>& fillsByPair,
    std::vector<_tSecCandi>& candidates, std::vector<Pair>& usedPairs,
    std::vector<int>& usedBars) const {
  // The passes differ in three ways: whether bars are compared by label alone or with their class,
  // whether a pattern already used in the pass is barred, and whether the run must follow a listed
  // fill. The later passes ask for less, so the strictest finds get the first Main names.
  const bool useClass =
      pass == 1 || pass == 3 || pass == 6 || pass == 7 || pass == 10 || pass == 11;
  const bool skipUsed =
      !(pass == 2 || pass == 3 || pass == 5 || pass == 7 || pass == 9 || pass == 11);
  const std::vector<int>* needFill = pass == 0 ? &fillsByLabel : pass == 1 ? &fillsByPair : nullptr;
  const std::vector<u64>& lines = song.master.barLine;
  const int n = static_cast<int>(labels.size());
  auto keyOf = [&](int bar) { return useClass ? pairOf(labels, bar) : Pair{labels[bar].label, 0}; };
  auto contains = [](const auto& list, const auto& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
  };
  auto isUsedPair = [&](int bar) {
    return std::any_of(usedPairs.begin(), usedPairs.end(), [&](const Pair& p) {
      return useClass ? p == pairOf(labels, bar) : p.first == labels[bar].label;
    });
  };
  const vecSecCandiAccessor assigned(candidates);

  int open = -1;
  int bestLength = 0;
  Pair best{};
  int t = 0;
  int h = 0;
  for (int i = 1; i < n; ++i) {
    if (static_cast<size_t>(i) < lines.size() && lines[i] < song.master.firstNoteOnTime) continue;
    const bool lastLine = static_cast<size_t>(i) + 1 >= lines.size();
    // Bars i - 1 and i must be alike, free of assigned sections and not used up. Both are tested
    // against usedBars, so with bar 4 used, i = 4 and i = 5 close the run and a new one can start
    // at bar 5 at the earliest, seen at i = 6.
    const bool closes = (skipUsed && isUsedPair(i)) ||
                        (!lastLine && assigned.isAssignedOverlap(lines[i], lines[i + 1])) ||
                        contains(usedBars, i) || contains(usedBars, i - 1) ||
                        keyOf(i) != keyOf(i - 1);
    if (closes) {
      open = -1;
      continue;
    }
    if (open < 0) {
      // The first two passes only take a run that follows a fill bar.
      if (needFill != nullptr && i >= 2 && !contains(*needFill, i - 2)) continue;
      open = i - 1;
    }
    // Only a longer run replaces the best, so the earliest of equal length wins. A run open at bar
    // 4 and seen at i = 7 has 4 bars and gives h = 8, the bar after its end. A start before the
    // first note is moved up to firstNoteBar.
    if (i - open + 1 > bestLength) {
      bestLength = i - open + 1;
      best = keyOf(i);
      t = std::max(open, firstNoteBar);
      h = i + 1;
    }
  }
  if (bestLength == 0) return false;
  usedPairs.push_back(best);

  if (pass <= 7) {
    // Up to pass 7 the run needs a bar before it that differs from both its neighbours, to serve
    // as the fill, and that bar must lie after firstNoteBar. Otherwise the run's start is marked
    // as used and true is returned, so that the caller looks for the next run.
    const bool isolatedBefore = t >= 2 && keyOf(t - 1) != keyOf(t) && keyOf(t - 1) != keyOf(t - 2);
    if (!(t > firstNoteBar + 1 && isolatedBefore)) {
      usedBars.push_back(t);
      return true;
    }
  }
  const int limit = config_[kSysMainBars];
  const int length = h - t;
  int working = mainIndex;
  // A run within the limit becomes the Main at once. A longer one is first recorded whole as an
  // unnamed stretch, which leaves working unchanged for the Main cut from it below.
  if (adaptSection(song.master, t, length, working, length <= limit ? kMainOfRun : kStretch,
                   candidates) != 0) {
    usedBars.push_back(t);
    return true;
  }
  if (t > 0) {
    // The Fill gets the index the Main had before it was advanced, so the two belong together. A
    // separate copy keeps the Fill from advancing it again, and a refused Fill does not undo the
    // Main.
    int fillIndex = mainIndex;
    adaptSection(song.master, t - 1, 1, fillIndex, length <= limit ? kFillOfRun : kOneBar,
                 candidates);
  }
  // With a limit of 8 and a run from bar 10 up to h = 22, the stretch covers bars 10 to 21, the
  // Main bars 14 to 21 and its Fill bar 13.
  if (length > limit && limit < h) {
    // A run longer than a Main keeps its last bars as the Main, the bar before as its Fill.
    if (adaptSection(song.master, h - limit, limit, working, kMainOfRun, candidates) == 0 &&
        h != limit) {
      int fillIndex = mainIndex;
      adaptSection(song.master, h - limit - 1, 1, fillIndex, kFillOfRun, candidates);
    }
  }
  mainIndex = working;
  return true;
}

u32 analyzeSMF::adaptSection(const tMasterInfo& master, int startBar, int barCount, int& mainIndex,
                             int kind, std::vector<_tSecCandi>& candidates) const {
  const std::vector<u64>& lines = master.barLine;
  // The line after the last bar is needed as the end tick, so a request reaching past the final
  // bar line is refused.
  if (startBar < 0 || barCount < 0 || static_cast<size_t>(startBar + barCount) >= lines.size()) {
    return adaptFailure(0xA);
  }
  u64 start = lines[startBar];
  u64 end = lines[startBar + barCount];
  const u64 firstOn = master.firstNoteOnTime;
  if (firstOn >= end) return adaptFailure(1);
  // Bars that end before the first note are cut from the start. With lines every 3840 ticks, four
  // bars from bar 0 and a first note at 9000, the start moves to bar 2 at 7680.
  if (static_cast<size_t>(startBar) + 1 < lines.size() && lines[startBar + 1] < firstOn) {
    int bar = startBar;
    while (bar < startBar + barCount && lines[bar + 1] < firstOn) ++bar;
    if (bar >= startBar + barCount) return adaptFailure(2);
    start = lines[bar];
  }
  // Snapping comes before the comparisons below, so that they see the ticks that will be stored.
  convBoundary(barCount == 1, start, end);

  const bool placed = kind == kMain || kind == kFill || kind == kMainOfRun || kind == kFillOfRun;
  bool overlapsFabricated = false;
  for (const _tSecCandi& c : candidates) {
    if (c.kind == kind) {
      // A Main or Fill may not start inside a candidate of the requested kind. The unnamed kinds
      // may overlap and are refused only when both times are equal.
      if (placed && c.timeS <= start && start < c.timeE) return adaptFailure(3);
      if (c.timeS == start && c.timeE == end) return adaptFailure(4);
    }
    if (c.kind == _tSecCandi::kKindAssignedInst &&
        ((c.timeS <= start && start < c.timeE) || (c.timeS < end && end <= c.timeE))) {
      overlapsFabricated = true;
    }
  }
  _tSecCandi candidate{start, end, "", kKindUnplaced, 0};
  switch (kind) {
    case kMain:
    case kMainOfRun:
      if (overlapsFabricated) return adaptFailure(5);
      if (mainIndex > kLastMainIndex) return adaptFailure(6);
      candidate.name = secName[static_cast<size_t>(mainIndex)];
      candidate.kind = _tSecCandi::kKindAssignedMain;
      break;
    case kFill:
    case kFillOfRun:
      if (overlapsFabricated) return adaptFailure(7);
      if (mainIndex > kLastMainIndex) return adaptFailure(8);
      // The Fill names follow the four Main names in the table, so index 1 takes entry 1 as a Main
      // and entry 5 as a Fill.
      candidate.name = secName[static_cast<size_t>(4 + mainIndex)];
      candidate.kind = _tSecCandi::kKindAssignedFill;
      break;
    case kStretch:
    case kOneBar:
    case kKind9:
    case kKind10:
      candidate.kind = static_cast<u8>(kind);
      break;
    default:
      return adaptFailure(9);
  }
  candidates.push_back(candidate);
  // Only a named candidate uses up an index; stretches and single bars leave the next Main name
  // free.
  if (!candidate.name.empty()) ++mainIndex;
  return 0;
}

void analyzeSMF::convBoundary(bool oneBar, u64& start, u64& end) const {
  std::vector<tTS> signatures;
  song_.getTimeSignatures(signatures);
  const u16 division = song_.master.division;
  const u64 count = oneBar ? 1 : 0;
  // The snapped edge is set first because the other one is then fitted to it. The start has
  // priority if both settings are on, and with both at 0 the ticks stay as they are. Only a single
  // bar passes a fixed bar count of 1; longer stretches pass 0.
  if (config_[kSysSnapStart] != 0) {
    start = infoCommonDecorator::snapBarTimeNear(division, signatures, start);
    end = infoCommonDecorator::snapBarLengthNear(division, ts_, end, start, count);
  } else if (config_[kSysSnapEnd] != 0) {
    end = infoCommonDecorator::snapBarTimeNear(division, signatures, end);
    start = infoCommonDecorator::snapBarLengthNear(division, ts_, start, end, count);
  }
}

int analyzeSMF::searchOverlapCandi(u64 start, u64 /*end*/, u8 kind,
                                   const std::vector<_tSecCandi>& candidates) {
  for (size_t i = 0; i < candidates.size(); ++i) {
    const _tSecCandi& c = candidates[i];
    // Tests just the start tick, with the candidate's end excluded, so a start exactly on that end
    // is no overlap. The first match in list order is returned.
    if (c.kind == kind && c.timeS <= start && start < c.timeE) return static_cast<int>(i);
  }
  return -1;
}
