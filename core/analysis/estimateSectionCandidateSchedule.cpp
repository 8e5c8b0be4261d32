// The fixed order of the candidate searches. The row index is the step number,
// which labels every candidate the step makes; a region two steps find keeps the
// label of the earlier row, so reordering rows changes the candidates' labels.

#include <array>

#include "core/analysis/estimateSectionCandidate.h"

namespace {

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
  return {search, useSuper, dbcStart, irregularStart, allowFillInRun, true};
}

using S = tSearch;
constexpr bool kSuper = true;
constexpr bool kPlain = false;

// Accent-led starts first, then starts after an odd bar, then plain label changes.
constexpr std::array<tStep, 46> kSchedule = {{
    {},                                                     // 0
    step(S::agreeChSuite, kPlain, true, false),             // 1
    step(S::agreeChSuite, kSuper, true, false),             // 2
    step(S::longerChSuite, kPlain, true, false),            // 3
    step(S::longerChSuite, kSuper, true, false),            // 4
    step(S::loopSeqChSuite, kPlain, true, false),           // 5
    step(S::loopSeqChSuite, kSuper, true, false),           // 6
    step(S::farLoopSeqChSuite, kPlain, true, false),        // 7
    step(S::farLoopSeqChSuite, kSuper, true, false),        // 8
    {.search = S::rhyGrpStart},                             // 9
    step(S::preDbcLongerChSuite, kPlain, false, false),     // 10
    step(S::preDbcLongerChSuite, kSuper, false, false),     // 11
    step(S::agreeChSuite, kPlain, false, true),             // 12
    step(S::agreeChSuite, kSuper, false, true),             // 13
    step(S::longerChSuite, kPlain, false, true),            // 14
    step(S::longerChSuite, kSuper, false, true),            // 15
    step(S::loopSeqChSuite, kPlain, false, true),           // 16
    step(S::loopSeqChSuite, kSuper, false, true),           // 17
    step(S::farLoopSeqChSuite, kPlain, false, true),        // 18
    step(S::farLoopSeqChSuite, kSuper, false, true),        // 19
    step(S::agreeChSuite, kPlain, false, false),            // 20
    step(S::agreeChSuite, kSuper, false, false),            // 21
    step(S::agreeChSuite, kPlain, false, false, true),      // 22
    step(S::agreeChSuite, kSuper, false, false, true),      // 23
    step(S::longerChSuite, kPlain, false, false),           // 24
    step(S::longerChSuite, kSuper, false, false),           // 25
    step(S::loopSeqChSuite, kPlain, false, false),          // 26
    step(S::loopSeqChSuite, kSuper, false, false),          // 27
    step(S::agreeHalfRegionChSuite, kPlain, false, false),  // 28
    step(S::agreeHalfRegionChSuite, kSuper, false, false),  // 29
    {.search = S::agreeRhythm, .needRhythmGrp = true},      // 30
    {.search = S::longerRhythm, .needRhythmGrp = true},     // 31
    step(S::exFillChSuite, kPlain, false, false),           // 32
    step(S::exFillChSuite, kSuper, false, false),           // 33
    {.search = S::prevToFill},                              // 34
    {.search = S::nextToFill},                              // 35
    {.search = S::rhythmFill},                              // 36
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

s64 estimateSectionCandidate::fabricateCandidate(const LabelChannels& labelChannels,
                                                 const std::vector<u8>& marks,
                                                 const RhythmGroups& groups, Candidates& candidates,
                                                 LogLines& logLines) {
  for (size_t i = 0; i < kSchedule.size(); ++i) {
    const tStep& s = kSchedule[i];
    const s32 n = static_cast<s32>(i);
    switch (s.search) {
      case S::none:
        break;
      case S::agreeChSuite:
        searchCandidateByAgreeChSuite(n, s.useSuper, s.dbcStart, s.irregularStart, s.allowFillInRun,
                                      s.needRhythmGrp, labelChannels, groups, candidates, logLines);
        break;
      case S::longerChSuite:
        searchCandidateByLongerChSuite(n, s.useSuper, s.dbcStart, s.irregularStart, s.needRhythmGrp,
                                       labelChannels, groups, candidates, logLines);
        break;
      case S::loopSeqChSuite:
        searchCandidateByLoopSeqChSuite(n, s.useSuper, s.dbcStart, s.irregularStart,
                                        s.needRhythmGrp, labelChannels, groups, candidates,
                                        logLines);
        break;
      case S::farLoopSeqChSuite:
        searchCandidateByFarLoopSeqChSuite(n, s.useSuper, s.dbcStart, s.irregularStart,
                                           s.needRhythmGrp, labelChannels, groups, candidates,
                                           logLines);
        break;
      case S::rhyGrpStart:
        searchCandidateByRhyGrpStart(n, groups, candidates, logLines);
        break;
      case S::preDbcLongerChSuite:
        searchCandidateByPreDbcLongerChSuite(n, s.useSuper, s.needRhythmGrp, labelChannels, groups,
                                             candidates, logLines);
        break;
      case S::agreeHalfRegionChSuite:
        searchCandidateByAgreeHalfRegionChSuite(n, s.useSuper, s.needRhythmGrp, labelChannels,
                                                groups, candidates, logLines);
        break;
      case S::agreeRhythm:
        searchCandidateByAgreeRhythm(n, s.needRhythmGrp, labelChannels, groups, candidates,
                                     logLines);
        break;
      case S::longerRhythm:
        searchCandidateByLongerRhythm(n, s.needRhythmGrp, labelChannels, groups, candidates,
                                      logLines);
        break;
      case S::exFillChSuite:
        searchCandidateByExFillChSuite(n, s.useSuper, s.needRhythmGrp, labelChannels, groups,
                                       candidates, logLines);
        break;
      case S::prevToFill:
        searchCandidateByPrevToFill(n, labelChannels, candidates, logLines);
        break;
      case S::nextToFill:
        searchCandidateByNextToFill(n, labelChannels, candidates, logLines);
        break;
      case S::rhythmFill:
        searchCandidateByRhythmFill(n, marks, candidates);
        break;
    }
  }
  return 0;
}
