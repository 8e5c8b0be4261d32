// Main candidates from runs and repeated sequences of channel-existence labels.
// A walk that made a Main resumes at the end of its run, so one run gives one
// Main; a failed attempt resumes at the next bar.

#include <algorithm>

#include "core/analysis/estimateSectionCandidate.h"
#include "core/project/CBarProperty.h"
#include "core/project/_tLabelRhythmGrp.h"
#include "core/project/_tSecCandi.h"

// Shared loop of the searches that look for one run per start bar. checkStart decides whether bar
// i may open a run, and runAt measures the run and returns the Main's end and the whole run's end,
// both exclusive bar numbers. A default tRun means no Main, since a mainEnd of 0 cannot lie after
// a start bar.
template <class RunAt>
bool estimateSectionCandidate::walkRuns(s32 step, const tStartRule& rule,
                                        const LabelChannels& labelChannels,
                                        const RhythmGroups& groups, Candidates& candidates,
                                        LogLines& logLines, RunAt runAt) {
  bool found = false;
  for (s32 i = 0; i < barCount();) {
    const _tLabelRhythmGrp* limit = nullptr;
    const tStart start = checkStart(i, rule, labelChannels, groups, limit);
    if (start == tStart::end) break;
    const tRun run = start == tStart::take ? runAt(i, limit) : tRun{};
    // The order matters: appendMain may run only once a run was found, because it works on
    // candidates. A refusal by it counts as a failed attempt, so the next bar gets its own chance.
    if (run.mainEnd == 0 || !appendMain(step, i, run.mainEnd, candidates)) {
      ++i;
      continue;
    }
    found = true;
    // Nothing else advances i on this path, so the walk moves on only by the bar that
    // pairAndResume returns.
    i = pairAndResume(step, i, run.runEnd, candidates, logLines);
  }
  return found;
}

bool estimateSectionCandidate::searchCandidateByAgreeChSuite(
    s32 step, bool useSuper, bool dbcStart, bool irregularStart, bool allowFillInRun,
    bool needRhythmGrp, const LabelChannels& labelChannels, const RhythmGroups& groups,
    Candidates& candidates, LogLines& logLines) {
  const tStartRule rule{.dbcStart = dbcStart,
                        .irregularStart = irregularStart,
                        .labelChange = !dbcStart && !irregularStart,
                        .useSuper = useSuper,
                        .needRhythmGrp = needRhythmGrp};
  // The run must be exactly one Main long. With a length of 4, equal labels on bars 8 to 11 stop
  // at n = 12 and give a Main, while a fifth equal bar makes n - i = 5 and gives none.
  return walkRuns(step, rule, labelChannels, groups, candidates, logLines,
                  [&](s32 i, const _tLabelRhythmGrp* limit) {
                    const u64 runLabel = label(i, useSuper);
                    s32 n = i + 1;
                    // The label and group tests come before the fill test, so a fill bar with
                    // another label merely ends the run. Bar i itself is not tested for a fill
                    // here.
                    for (; n < barCount() && label(n, useSuper) == runLabel && inGroup(n, limit);
                         ++n) {
                      // A fill inside the run spoils it unless fills are allowed.
                      if (!allowFillInRun && isFillBar(n)) return tRun{};
                    }
                    return n - i == mainLength() ? tRun{n, n} : tRun{};
                  });
}

bool estimateSectionCandidate::searchCandidateByLongerChSuite(
    s32 step, bool useSuper, bool dbcStart, bool irregularStart, bool needRhythmGrp,
    const LabelChannels& labelChannels, const RhythmGroups& groups, Candidates& candidates,
    LogLines& logLines) {
  const tStartRule rule{.dbcStart = dbcStart,
                        .irregularStart = irregularStart,
                        .labelChange = !dbcStart && !irregularStart,
                        .useSuper = useSuper,
                        .needRhythmGrp = needRhythmGrp};
  return walkRuns(step, rule, labelChannels, groups, candidates, logLines,
                  [&](s32 i, const _tLabelRhythmGrp* limit) {
                    const s32 n = runEnd(i + 1, label(i, useSuper), rule, limit);
                    // The comparison is strict because a run of exactly one length belongs to
                    // searchCandidateByAgreeChSuite. With a length of 4 and equal labels on bars 8
                    // to 17, n is 18: the Main covers bars 8 to 11, and the walk is told that the
                    // run lasts to 18.
                    return n - i > mainLength() ? tRun{i + mainLength(), n} : tRun{};
                  });
}

bool estimateSectionCandidate::searchCandidateByPreDbcLongerChSuite(
    s32 step, bool useSuper, bool needRhythmGrp, const LabelChannels& labelChannels,
    const RhythmGroups& groups, Candidates& candidates, LogLines& logLines) {
  // The accent bar leads in: its own label is not compared with the run after it.
  const tStartRule rule{.dbcStart = true, .useSuper = useSuper, .needRhythmGrp = needRhythmGrp};
  return walkRuns(step, rule, labelChannels, groups, candidates, logLines,
                  [&](s32 i, const _tLabelRhythmGrp* limit) {
                    // The run's label is taken from bar i + 1, and comparing starts one bar later.
                    // The accent bar still counts towards the length, so with a length of 4, an
                    // accent on bar 8 and equal labels on bars 9 to 11 give n = 12 and a Main of
                    // bars 8 to 11.
                    const s32 n = runEnd(i + 2, label(i + 1, useSuper), rule, limit, true);
                    return n - i >= mainLength() ? tRun{i + mainLength(), n} : tRun{};
                  });
}

bool estimateSectionCandidate::searchCandidateByAgreeHalfRegionChSuite(
    s32 step, bool useSuper, bool needRhythmGrp, const LabelChannels& labelChannels,
    const RhythmGroups& groups, Candidates& candidates, LogLines& logLines) {
  // Half Mains exist only for the Main lengths whose half is a useful phrase.
  const s32 length = mainLength();
  // A length of 4 asks for runs of 2 bars and a length of 9 for runs of 3. For other lengths the
  // search ends before any walk.
  const s32 half = length == 4 ? 2 : length == 9 ? 3 : 0;
  if (half == 0) return false;
  const tStartRule rule{.stopAtLastBar = false,
                        .labelChange = true,
                        .useSuper = useSuper,
                        .needRhythmGrp = needRhythmGrp};
  return walkRuns(step, rule, labelChannels, groups, candidates, logLines,
                  [&](s32 i, const _tLabelRhythmGrp* limit) {
                    const s32 n = runEnd(i + 1, label(i, useSuper), rule, limit);
                    // The Main ends with the short run instead of being filled up to the full
                    // length: with half = 2, a run on bars 6 and 7 gives the end 8.
                    return n - i == half ? tRun{n, n} : tRun{};
                  });
}

bool estimateSectionCandidate::searchCandidateByLoopSeqChSuite(
    s32 step, bool useSuper, bool dbcStart, bool irregularStart, bool needRhythmGrp,
    const LabelChannels& labelChannels, const RhythmGroups& groups, Candidates& candidates,
    LogLines& logLines) {
  const tStartRule rule{.dbcStart = dbcStart,
                        .irregularStart = irregularStart,
                        .useSuper = useSuper,
                        .needRhythmGrp = needRhythmGrp};
  const s32 length = mainLength();
  // One buffer serves every start bar. It needs no clearing, because an entry is compared only
  // from d = length on, when the first period has overwritten all of it.
  std::vector<u64> pattern(static_cast<size_t>(length));
  // The first period is recorded, the second must repeat it (its last bar may
  // differ, as a phrase ending often does), and later bars extend the run while
  // they keep repeating it.
  return walkRuns(
      step, rule, labelChannels, groups, candidates, logLines,
      [&](s32 i, const _tLabelRhythmGrp* limit) {
        if (isFillBar(i)) return tRun{};
        s32 n = i;
        for (; n < barCount() && inGroup(n, limit); ++n) {
          const s32 d = n - i;
          const u64 l = label(n, useSuper);
          const size_t position = static_cast<size_t>(d % length);
          if (d < length) {
            pattern[position] = l;
            continue;
          }
          // Tested once, when the first period is complete. A period of one repeated label is a
          // plain run, which the run searches handle, so it is not taken as a loop.
          if (d == length && (length < 2 || std::all_of(pattern.begin(), pattern.end(),
                                                        [&](u64 p) { return p == pattern[0]; }))) {
            return tRun{};
          }
          if (l == pattern[position]) continue;
          // A mismatch from the third period on just ends the run, as the repeat is already
          // proven. In the second period it rejects the start, unless it falls on the last bar.
          // With a length of 4 and labels A B C D A B C X A Y, X at d = 7 is accepted and Y at d =
          // 9 ends a run of 9 bars.
          if (d >= 2 * length) break;
          if (d % length != length - 1) return tRun{};
        }
        // A run that ended before the repeat began was never tested.
        return n - i > length ? tRun{i + length, n} : tRun{};
      });
}

bool estimateSectionCandidate::searchCandidateByFarLoopSeqChSuite(
    s32 step, bool useSuper, bool dbcStart, bool irregularStart, bool needRhythmGrp,
    const LabelChannels& labelChannels, const RhythmGroups& groups, Candidates& candidates,
    LogLines& logLines) {
  const tStartRule rule{.dbcStart = dbcStart,
                        .irregularStart = irregularStart,
                        .useSuper = useSuper,
                        .needRhythmGrp = needRhythmGrp};
  const s32 bars = barCount();
  const s32 length = mainLength();
  std::vector<u64> pattern(static_cast<size_t>(length));
  std::vector<s32> occurrences;
  bool found = false;
  // This search walks the song itself, because the repeats of a pattern may lie far apart and one
  // start can give several Mains.
  for (s32 start = 0; start < bars;) {
    const _tLabelRhythmGrp* limit = nullptr;
    const tStart check = checkStart(start, rule, labelChannels, groups, limit);
    if (check == tStart::end) break;
    if (check == tStart::skip) {
      ++start;
      continue;
    }
    // Record up to one period; a pattern cut short keeps zeros in its tail and is
    // still looked for.
    std::fill(pattern.begin(), pattern.end(), 0);
    s32 k = 0;
    bool songEnded = false;
    for (;; ++k) {
      const s32 n = start + k;
      if (isFillBar(start) && (!dbcStart || k >= 1)) break;
      if (!inGroup(n, limit)) break;
      pattern[static_cast<size_t>(k)] = label(n, useSuper);
      // The full-pattern test must precede the song-end test. With 20 bars and a length of 4,
      // start 16 completes its pattern on bar 19 and is still searched for, whereas start 17 runs
      // out of bars and is dropped.
      if (k == length - 1) break;
      if (n + 1 >= bars) {
        songEnded = true;
        break;
      }
    }
    if (songEnded) {
      ++start;
      continue;
    }
    occurrences.clear();
    for (s32 d = start + k; d < bars; ++d) {
      // An occurrence has to meet the same kind of start condition as the pattern: an accent bar,
      // or a bar right after one of irregular meter.
      if (dbcStart && !barProperty_.isDbcBar(d)) continue;
      if (irregularStart && (d < 2 || !barProperty_.isIrregularMeterBar(d - 1))) continue;
      bool match = true;
      for (s32 j = 0; j < length && d + j < bars; ++j) {
        // With accent starts, a further accent bar inside the stretch spoils the match even if the
        // labels agree.
        if (label(d + j, useSuper) != pattern[static_cast<size_t>(j)] ||
            (dbcStart && j >= 1 && barProperty_.isDbcBar(d + j))) {
          match = false;
          break;
        }
      }
      if (!match) continue;
      // The pattern's own bar joins the list with the first later match, so a pattern that is
      // found once gives no Main. It goes in first, which keeps the list in bar order.
      if (occurrences.empty()) occurrences.push_back(start);
      occurrences.push_back(d);
    }
    // With the song's end as the run end, only the bar before an occurrence can
    // become its Fill.
    s32 pairEnd = bars;
    for (const s32 p : occurrences) {
      if (!appendMain(step, p, p + length, candidates)) continue;
      found = true;
      if (searchCandidateOfComibiFill(step, p, pairEnd, candidates, logLines) == kFillAtEnd) {
        ++pairEnd;
      }
    }
    // After a match the next start lies one bar beyond the pattern's end: start 8 with a length of
    // 4 resumes at 13. This depends on the matches, not on whether appendMain accepted them.
    start = occurrences.empty() ? start + 1 : start + length + 1;
  }
  return found;
}
