// Candidates from the rhythm analysis and from fill bars: rhythm-group starts,
// rhythm phrases, label runs broken by fills, lone bars beside one-bar Mains and
// the fill bars themselves.

#include <algorithm>
#include <utility>

#include "core/analysis/estimateSectionCandidate.h"
#include "core/project/CBarProperty.h"
#include "core/project/_tLabelRhythmGrp.h"
#include "core/project/_tSecCandi.h"

// Cuts each group at its first count or fill bar and offers a Main of 4, 2 or 1 bars from the
// group's start. A group that opens with such a bar ends up with length 0 and is skipped.
bool estimateSectionCandidate::searchCandidateByRhyGrpStart(s32 step, const RhythmGroups& groups,
                                                            Candidates& candidates,
                                                            LogLines& /*logLines*/) {
  // Every group start is offered, duplicates included: the ranking counts them.
  for (const _tLabelRhythmGrp& g : groups) {
    const s32 first = g.startBar;
    s32 last = g.endBar;
    for (s32 bar = first; bar <= g.endBar; ++bar) {
      if (barProperty_.isCountBar(bar) || isFillBar(bar)) {
        last = bar - 1;
        break;
      }
    }
    // Since last is inclusive, the part left must be at least one bar longer than the Main taken
    // from it: bars 8 to 12 give four bars, 8 to 11 give two, 8 to 9 give one, and a single bar
    // gives none.
    const s32 length = first + 4 <= last ? 4 : first + 2 <= last ? 2 : first < last ? 1 : 0;
    // The bar line after the last bar is needed as the candidate's end.
    if (length == 0 || first < 0 || !hasBarLine(first + length)) continue;
    append(first, first + length, _tSecCandi::kKindSearchedMain, step, candidates);
  }
  // The result is false even when candidates were appended, so it cannot be used to tell whether
  // something was found.
  return false;
}

// Reads phrases from the fill marks: a start mark, then continue marks, then a close mark or the
// end of the marks. With longer false the phrase must be exactly mainLength() bars; with longer
// true it must exceed that, and only its first mainLength() bars become the Main.
bool estimateSectionCandidate::searchRhythmPhrase(s32 step, bool longer, bool needRhythmGrp,
                                                  const LabelChannels& labelChannels,
                                                  const RhythmGroups& groups,
                                                  Candidates& candidates, LogLines& logLines) {
  const s32 marks = static_cast<s32>(fillMarks_.size());
  // The mark helper does not check its index, so the scan is limited to bars that have a mark.
  const s32 bars = std::min(barCount(), marks);
  const s32 length = mainLength();
  auto mark = [this](s32 bar) { return fillMarks_[static_cast<size_t>(bar)]; };
  bool found = false;
  for (s32 i = 0; i < bars;) {
    const _tLabelRhythmGrp* group = rhythmGroupOf(i, groups);
    if (barProperty_.isCountBar(i) || isEmptyLabel(i, labelChannels) ||
        mark(i) != kMarkPhraseStart || (needRhythmGrp && group == nullptr)) {
      ++i;
      continue;
    }
    // Without the group requirement no limit is passed, even if the bar does lie in a group.
    const _tLabelRhythmGrp* limit = needRhythmGrp ? group : nullptr;
    s32 p = i + 1;
    while (p < marks && mark(p) == kMarkPhraseContinue && inGroup(p, limit)) ++p;
    // A phrase stopped by a new start mark, or by the group's edge while continue marks go on, is
    // not closed and is rejected.
    const bool closed = p == marks || mark(p) == kMarkPhraseClose;
    const s32 end = longer ? i + length : p;
    const bool accepted = longer ? p - i > length : p - i == length;
    // appendMain comes last so that nothing is registered before the phrase has passed both tests.
    // If it refuses, the scan moves on one bar as for other misses.
    if (!closed || !accepted || !appendMain(step, i, end, candidates)) {
      ++i;
      continue;
    }
    found = true;
    i = pairAndResume(step, i, p, candidates, logLines);
  }
  return found;
}

// With a main length of 4, a phrase over bars 8 to 11 is taken and one over bars 8 to 12 is not.
bool estimateSectionCandidate::searchCandidateByAgreeRhythm(s32 step, bool needRhythmGrp,
                                                            const LabelChannels& labelChannels,
                                                            const RhythmGroups& groups,
                                                            Candidates& candidates,
                                                            LogLines& logLines) {
  return searchRhythmPhrase(step, false, needRhythmGrp, labelChannels, groups, candidates,
                            logLines);
}

// With a main length of 4, a phrase over bars 8 to 13 gives a Main over bars 8 to 11.
bool estimateSectionCandidate::searchCandidateByLongerRhythm(s32 step, bool needRhythmGrp,
                                                             const LabelChannels& labelChannels,
                                                             const RhythmGroups& groups,
                                                             Candidates& candidates,
                                                             LogLines& logLines) {
  return searchRhythmPhrase(step, true, needRhythmGrp, labelChannels, groups, candidates, logLines);
}

// Follows a run of one label across fill bars and takes its first segment of at least two bars
// that a fill ends. The run must be longer than mainLength(), counted with its fills. After a hit
// the scan resumes at the end of the run, so later segments of it are not offered; after a miss it
// retries one bar on.
bool estimateSectionCandidate::searchCandidateByExFillChSuite(
    s32 step, bool useSuper, bool needRhythmGrp, const LabelChannels& labelChannels,
    const RhythmGroups& groups, Candidates& candidates, LogLines& logLines) {
  const tStartRule rule{.stopAtLastBar = false,
                        .labelChange = true,
                        .useSuper = useSuper,
                        .needRhythmGrp = needRhythmGrp};
  const s32 bars = barCount();
  const s32 length = mainLength();
  std::vector<std::pair<s32, s32>> segments;  // (first bar, the fill bar that ends it)
  bool found = false;
  for (s32 i = 0; i < bars;) {
    const _tLabelRhythmGrp* group = nullptr;
    if (checkStart(i, rule, labelChannels, groups, group) != tStart::take) {
      ++i;
      continue;
    }
    const u64 runLabel = label(i, useSuper);
    // Fill bars cut the run into segments; only the bars between fills must keep
    // the run's label.
    segments.clear();
    s32 segmentStart = i;
    bool open = true;
    s32 n = i + 1;
    for (; n < bars && !(group != nullptr && n > group->endBar); ++n) {
      // The fill bar itself skips the label test below. A second fill directly after it finds open
      // false, so it starts a new segment and must carry the run's label.
      if (open && isFillBar(n)) {
        if (n - segmentStart >= 2) segments.emplace_back(segmentStart, n);
        open = false;
        continue;
      }
      if (!open) {
        segmentStart = n;
        open = true;
      }
      if (label(n, useSuper) != runLabel) break;
    }
    // This matters when the group's end stopped the loop: a fill just past the group can still
    // close the last segment. After a label break the bar is either no fill or the segment is
    // still empty.
    if (n < bars && open && isFillBar(n) && n - segmentStart >= 2) {
      segments.emplace_back(segmentStart, n);
    }
    if (n - i <= length || segments.empty()) {
      ++i;
      continue;
    }
    std::sort(segments.begin(), segments.end());
    const auto [first, fill] = segments.front();
    // With a main length of 4, a segment from bar 4 to a fill at bar 7 ends at 7, and one to a
    // fill at bar 10 is cut to end at 8.
    const s32 end = fill - first <= length ? fill : first + length;
    // The bar line after the fill must exist, since it marks where the fill bar ends.
    if (!hasBarLine(fill + 1) || !appendMain(step, first, end, candidates)) {
      ++i;
      continue;
    }
    found = true;
    const u8 paired = searchCandidateOfComibiFill(step, first, end, candidates, logLines);
    i = paired == kFillAtEnd ? n + 1 : n;
  }
  return found;
}

// Looks for a bar whose label differs from both neighbours, followed by two bars of equal label.
// Labels x, A, B, B on bars 3 to 6 give a fill on bar 4 and a one-bar Main on bar 5. The lone bar
// may also be bar 0, where nothing precedes it.
bool estimateSectionCandidate::searchCandidateByPrevToFill(s32 step,
                                                           const LabelChannels& labelChannels,
                                                           Candidates& candidates,
                                                           LogLines& /*logLines*/) {
  const s32 bars = barCount();
  bool found = false;
  for (s32 b = 1; b < bars; ++b) {
    const s32 lone = b - 1;
    if (!isLoneBarCandidate(lone, labelChannels) || !isLoneBarCandidate(b, labelChannels)) continue;
    const u32 here = getChExistLabel(b);
    const u32 loneLabel = getChExistLabel(lone);
    const bool loneDiffersBefore = lone == 0 || getChExistLabel(lone - 1) != loneLabel;
    if (!loneDiffersBefore || loneLabel == here || b + 1 >= bars ||
        getChExistLabel(b + 1) != here || !hasBarLine(b + 1)) {
      continue;
    }
    // Both are checked before either is appended, so the Main and its fill are added together or
    // not at all.
    if (isRegistered(lone, b, _tSecCandi::kKindSearchedMain, candidates) ||
        isRegistered(b, b + 1, _tSecCandi::kKindSearchedFill, candidates)) {
      continue;
    }
    append(b, b + 1, _tSecCandi::kKindSearchedMain, step, candidates);
    append(lone, b, _tSecCandi::kKindSearchedFill, step, candidates);
    found = true;
  }
  return found;
}

// Mirror of searchCandidateByPrevToFill: two bars of equal label, then a lone one. Labels A, A, B,
// C on bars 3 to 6 give a one-bar Main on bar 4 and a fill on bar 5.
bool estimateSectionCandidate::searchCandidateByNextToFill(s32 step,
                                                           const LabelChannels& labelChannels,
                                                           Candidates& candidates,
                                                           LogLines& /*logLines*/) {
  const s32 bars = barCount();
  bool found = false;
  for (s32 a = 0; a + 1 < bars; ++a) {
    const s32 lone = a + 1;
    if (!isLoneBarCandidate(a, labelChannels) || !isLoneBarCandidate(lone, labelChannels)) continue;
    // Bars a - 1 and a + 2 are read below, so here the lone bar needs a neighbour after it and
    // cannot sit at the end of the song.
    if (a < 1 || a + 2 >= bars || !hasBarLine(a + 2)) continue;
    const u32 here = getChExistLabel(a);
    const u32 loneLabel = getChExistLabel(lone);
    if (getChExistLabel(a - 1) != here || loneLabel == here ||
        loneLabel == getChExistLabel(a + 2)) {
      continue;
    }
    if (isRegistered(lone, a + 2, _tSecCandi::kKindSearchedMain, candidates) ||
        isRegistered(a, lone, _tSecCandi::kKindSearchedFill, candidates)) {
      continue;
    }
    append(a, lone, _tSecCandi::kKindSearchedMain, step, candidates);
    append(lone, a + 2, _tSecCandi::kKindSearchedFill, step, candidates);
    found = true;
  }
  return found;
}

// Turns each marked bar into its own one-bar candidate, so adjacent fill bars are not merged. It
// reads the marks passed in, and a marked bar without a closing bar line is left out. The result
// is false whether or not something was appended.
bool estimateSectionCandidate::searchCandidateByRhythmFill(s32 step, const std::vector<u8>& marks,
                                                           Candidates& candidates) {
  for (size_t i = 0; i < marks.size(); ++i) {
    const s32 bar = static_cast<s32>(i);
    if (marks[i] != kMarkFill || !hasBarLine(bar + 1)) continue;
    append(bar, bar + 1, _tSecCandi::kKindRhythmFill, step, candidates);
  }
  return false;
}
