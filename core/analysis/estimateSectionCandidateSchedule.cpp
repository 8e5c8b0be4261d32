// The fixed order of the candidate searches. The row index is the step number,
// which labels every candidate the step makes; a region two steps find keeps the
// label of the earlier row, so reordering rows changes the candidates' labels.

#include <array>

#include "core/analysis/estimateSectionCandidate.h"

namespace {

// The kinds of search a schedule row can ask for; fabricateCandidate maps each to one
// searchCandidateBy call. none is the zero value and the default in tStep, so an empty row is a
// step that does nothing. The switch there has no default case, so a new enumerator needs its own
// case or its rows would be passed over silently.
enum class tSearch : u8 {
  none,
  agreeChSuite,
  longerChSuite,
  loopSeqChSuite,
  farLoopSeqChSuite,
  rhyGrpStart,
  preDbcLongerChSuite,
  agreeHalfRegionChSuite,
  agreeRhythm,
  longerRhythm,
  exFillChSuite,
  prevToFill,
  nextToFill,
  rhythmFill,
};

// One row of the schedule: the search to run and the switches for it. A row can carry a flag that
// its search is not given: dbcStart and irregularStart reach only the agree, longer, loopSeq and
// farLoopSeq channel-suite searches, and allowFillInRun reaches only agreeChSuite. Setting one of
// these on another kind of row has no effect.
struct tStep {
  tSearch search = tSearch::none;
  bool useSuper = false;
  bool dbcStart = false;
  bool irregularStart = false;
  bool allowFillInRun = false;
  bool needRhythmGrp = false;
};

// A channel-suite row; every one of them keeps its run inside one rhythm group.
constexpr tStep step(tSearch search, bool useSuper, bool dbcStart, bool irregularStart,
                     bool allowFillInRun = false) {
  // The closing true is needRhythmGrp. Rows written with designated initializers bypass this
  // helper and set the flag themselves, as rows 30 and 31 do; rows 9 and 34 to 36 leave it false,
  // and their searches take no such argument.
  return {search, useSuper, dbcStart, irregularStart, allowFillInRun, true};
}

using Search = tSearch;
// Readable values for the useSuper argument, which would otherwise be a third bare bool beside the
// two start flags. The channel-suite rows come in pairs with kPlain first, so a region found by
// both rows of a pair keeps the plain row's label.
constexpr bool kSuper = true;
constexpr bool kPlain = false;

// Accent-led starts first, then starts after an odd bar, then plain label changes.
constexpr std::array<tStep, 46> kSchedule = {{
    {},                                                          // 0
    step(Search::agreeChSuite, kPlain, true, false),             // 1
    step(Search::agreeChSuite, kSuper, true, false),             // 2
    step(Search::longerChSuite, kPlain, true, false),            // 3
    step(Search::longerChSuite, kSuper, true, false),            // 4
    step(Search::loopSeqChSuite, kPlain, true, false),           // 5
    step(Search::loopSeqChSuite, kSuper, true, false),           // 6
    step(Search::farLoopSeqChSuite, kPlain, true, false),        // 7
    step(Search::farLoopSeqChSuite, kSuper, true, false),        // 8
    {.search = Search::rhyGrpStart},                             // 9
    step(Search::preDbcLongerChSuite, kPlain, false, false),     // 10
    step(Search::preDbcLongerChSuite, kSuper, false, false),     // 11
    step(Search::agreeChSuite, kPlain, false, true),             // 12
    step(Search::agreeChSuite, kSuper, false, true),             // 13
    step(Search::longerChSuite, kPlain, false, true),            // 14
    step(Search::longerChSuite, kSuper, false, true),            // 15
    step(Search::loopSeqChSuite, kPlain, false, true),           // 16
    step(Search::loopSeqChSuite, kSuper, false, true),           // 17
    step(Search::farLoopSeqChSuite, kPlain, false, true),        // 18
    step(Search::farLoopSeqChSuite, kSuper, false, true),        // 19
    step(Search::agreeChSuite, kPlain, false, false),            // 20
    step(Search::agreeChSuite, kSuper, false, false),            // 21
    step(Search::agreeChSuite, kPlain, false, false, true),      // 22
    step(Search::agreeChSuite, kSuper, false, false, true),      // 23
    step(Search::longerChSuite, kPlain, false, false),           // 24
    step(Search::longerChSuite, kSuper, false, false),           // 25
    step(Search::loopSeqChSuite, kPlain, false, false),          // 26
    step(Search::loopSeqChSuite, kSuper, false, false),          // 27
    step(Search::agreeHalfRegionChSuite, kPlain, false, false),  // 28
    step(Search::agreeHalfRegionChSuite, kSuper, false, false),  // 29
    {.search = Search::agreeRhythm, .needRhythmGrp = true},      // 30
    {.search = Search::longerRhythm, .needRhythmGrp = true},     // 31
    step(Search::exFillChSuite, kPlain, false, false),           // 32
    step(Search::exFillChSuite, kSuper, false, false),           // 33
    {.search = Search::prevToFill},                              // 34
    {.search = Search::nextToFill},                              // 35
    {.search = Search::rhythmFill},                              // 36
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},  // 37-45
}};

}  // namespace

// Walks kSchedule from row 0 to row 45 and hands the same candidates list to each search in turn.
// Nothing a search may return is looked at and the loop has no early exit, so the result is 0
// whatever the steps find.
s64 estimateSectionCandidate::fabricateCandidate(const LabelChannels& labelChannels,
                                                 const std::vector<u8>& marks,
                                                 const RhythmGroups& groups, Candidates& candidates,
                                                 LogLines& logLines) {
  for (size_t i = 0; i < kSchedule.size(); ++i) {
    const tStep& s = kSchedule[i];
    // The label is the row's position, not a number stored in the row. Inserting or deleting a row
    // therefore renumbers all rows behind it, and idle rows such as 0 and 37 to 45 still use up
    // their numbers.
    const s32 n = static_cast<s32>(i);
    switch (s.search) {
      case Search::none:
        break;
      case Search::agreeChSuite:
        // Row 22, for example, arrives here as n = 22 with useSuper, dbcStart and irregularStart
        // false, and allowFillInRun and needRhythmGrp true. It differs from row 20 only in
        // allowFillInRun.
        searchCandidateByAgreeChSuite(n, s.useSuper, s.dbcStart, s.irregularStart, s.allowFillInRun,
                                      s.needRhythmGrp, labelChannels, groups, candidates, logLines);
        break;
      case Search::longerChSuite:
        searchCandidateByLongerChSuite(n, s.useSuper, s.dbcStart, s.irregularStart, s.needRhythmGrp,
                                       labelChannels, groups, candidates, logLines);
        break;
      case Search::loopSeqChSuite:
        searchCandidateByLoopSeqChSuite(n, s.useSuper, s.dbcStart, s.irregularStart,
                                        s.needRhythmGrp, labelChannels, groups, candidates,
                                        logLines);
        break;
      case Search::farLoopSeqChSuite:
        searchCandidateByFarLoopSeqChSuite(n, s.useSuper, s.dbcStart, s.irregularStart,
                                           s.needRhythmGrp, labelChannels, groups, candidates,
                                           logLines);
        break;
      case Search::rhyGrpStart:
        searchCandidateByRhyGrpStart(n, groups, candidates, logLines);
        break;
      case Search::preDbcLongerChSuite:
        // The start flags are not passed on, so the two false values in rows 10 and 11 are only
        // placeholders.
        searchCandidateByPreDbcLongerChSuite(n, s.useSuper, s.needRhythmGrp, labelChannels, groups,
                                             candidates, logLines);
        break;
      case Search::agreeHalfRegionChSuite:
        searchCandidateByAgreeHalfRegionChSuite(n, s.useSuper, s.needRhythmGrp, labelChannels,
                                                groups, candidates, logLines);
        break;
      case Search::agreeRhythm:
        searchCandidateByAgreeRhythm(n, s.needRhythmGrp, labelChannels, groups, candidates,
                                     logLines);
        break;
      case Search::longerRhythm:
        searchCandidateByLongerRhythm(n, s.needRhythmGrp, labelChannels, groups, candidates,
                                      logLines);
        break;
      case Search::exFillChSuite:
        searchCandidateByExFillChSuite(n, s.useSuper, s.needRhythmGrp, labelChannels, groups,
                                       candidates, logLines);
        break;
      case Search::prevToFill:
        // The fill searches stand at the end of the table, so the list has already been through
        // the searches of rows 1 to 33 when they get it.
        searchCandidateByPrevToFill(n, labelChannels, candidates, logLines);
        break;
      case Search::nextToFill:
        searchCandidateByNextToFill(n, labelChannels, candidates, logLines);
        break;
      case Search::rhythmFill:
        // The only search that reads marks, and the only one that is given no logLines.
        searchCandidateByRhythmFill(n, marks, candidates);
        break;
    }
  }
  return 0;
}
