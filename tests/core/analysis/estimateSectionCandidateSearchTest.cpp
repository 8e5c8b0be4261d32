// The candidate searches on letter-coded songs (see letterSong.h), one step at a
// time, with the step's own flags.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/analysis/letterSong.h"

namespace {

using letterSong::Bars;
using letterSong::kFill;
using letterSong::kMain;
using letterSong::kRhythmFill;
using letterSong::Song;

// Runs step n of the schedule on its own.
void runStep(Song& s, int n) {
  // The estimator is built anew for each call, after the test has set up the song. Finds gather in
  // s.candidates, so a second runStep on the same song adds to the first.
  estimateSectionCandidate e = s.estimator();
  auto& c = s.candidates;
  auto& log = s.log;
  const auto& lc = s.labelChannels;
  const auto& g = s.groups;
  // In the paired steps 10/11, 20 to 29 and 32/33 the odd number searches with super labels and
  // the even one with plain labels. The other steps ignore this value.
  const bool sup = n % 2 == 1;
  switch (n) {
    case 7:
      e.searchCandidateByFarLoopSeqChSuite(n, false, true, false, true, lc, g, c, log);
      break;
    case 9:
      e.searchCandidateByRhyGrpStart(n, g, c, log);
      break;
    case 10:
    case 11:
      e.searchCandidateByPreDbcLongerChSuite(n, sup, true, lc, g, c, log);
      break;
    case 12:
      // Steps 12, 20/21 and 22/23 share this search and differ in the flags after n. The third
      // one, set here, wants a run that starts after an irregular bar; the fourth, set for 22 and
      // 23, tolerates fill bars inside the run.
      e.searchCandidateByAgreeChSuite(n, false, false, true, false, true, lc, g, c, log);
      break;
    case 20:
    case 21:
      e.searchCandidateByAgreeChSuite(n, sup, false, false, false, true, lc, g, c, log);
      break;
    case 22:
    case 23:
      e.searchCandidateByAgreeChSuite(n, sup, false, false, true, true, lc, g, c, log);
      break;
    case 24:
    case 25:
      e.searchCandidateByLongerChSuite(n, sup, false, false, true, lc, g, c, log);
      break;
    case 26:
    case 27:
      e.searchCandidateByLoopSeqChSuite(n, sup, false, false, true, lc, g, c, log);
      break;
    case 28:
    case 29:
      e.searchCandidateByAgreeHalfRegionChSuite(n, sup, true, lc, g, c, log);
      break;
    case 30:
      e.searchCandidateByAgreeRhythm(n, true, lc, g, c, log);
      break;
    case 31:
      e.searchCandidateByLongerRhythm(n, true, lc, g, c, log);
      break;
    case 32:
    case 33:
      e.searchCandidateByExFillChSuite(n, sup, true, lc, g, c, log);
      break;
    case 34:
      e.searchCandidateByPrevToFill(n, lc, c, log);
      break;
    case 35:
      e.searchCandidateByNextToFill(n, lc, c, log);
      break;
    case 36:
      // This step works from the bar marks instead of label channels and groups, and takes no log.
      e.searchCandidateByRhythmFill(n, s.marks, c);
      break;
    default:
      // FAIL() returns from the function it stands in, which is why runStep has to return void.
      // The calling test goes on afterwards.
      FAIL() << "no search wired for step " << n;
  }
}

struct StepCase {
  const char* name;
  const char* letters;
  int step;
  // The complete list in the order of finding, each entry being first bar, exclusive end bar, kind
  // and step. An empty list demands that the step finds nothing.
  std::vector<Bars> expected;
  // This field and those below have defaults, so a case names only what it changes. Designated
  // initialisers must follow the order of declaration, so a new field belongs where the cases can
  // still keep that order.
  int mainLength = 4;
  std::vector<int> dbcBars = {};
  std::vector<int> irregularBars = {};
  std::vector<int> countInBars = {};
  std::vector<u8> marks = {};  // replaces the marks of the letters when given
};

class SearchStep : public testing::TestWithParam<StepCase> {};

// The bar flags and marks must be in place before runStep, which builds the estimator from the
// song. Comparing the whole list also catches surplus candidates.
TEST_P(SearchStep, MakesExactlyTheCandidates) {
  const StepCase& c = GetParam();
  Song s(c.letters, c.mainLength);
  for (int bar : c.dbcBars) s.bars.setDbcBar(bar);
  for (int bar : c.irregularBars) s.bars.setIrregularMeterBar(bar);
  for (int bar : c.countInBars) s.bars.setCountBar(bar);
  // An empty list here means that the marks of the letters stay, so a case cannot ask for a song
  // without a mark list.
  if (!c.marks.empty()) s.marks = c.marks;
  runStep(s, c.step);
  EXPECT_EQ(s.found(), c.expected);
}

// In AAAAB the range {0, 4} covers bars 0-3. A Fill comes right after its Main and carries the
// same step. It is sought where the run ends, not where the Main ends: AAAAAa gives Main 0-3 and
// Fill 5, with bar 4 in neither. ExFillCutToMainLength has a six-bar segment cut to four, and
// since its fill bar no longer touches the Main, no Fill is made. Loops need a second period, but
// its last bar may differ, as in ABCDABCX.
const StepCase kStepCases[] = {
    // Runs of one label, started where the label changes.
    {.name = "AgreeFourBars", .letters = "AAAAB", .step = 20, .expected = {{0, 4, kMain, 20}}},
    {.name = "CountInStartsNothing",
     .letters = "BAAAAB",
     .step = 20,
     .expected = {},
     .countInBars = {1}},
    {.name = "EmptyBarsStartNothing", .letters = "....B", .step = 20, .expected = {}},
    {.name = "AgreeFiveBarsIsNotFour", .letters = "AAAAA", .step = 20, .expected = {}},
    {.name = "AgreeStartsOnlyOnAChange", .letters = "BAAAAAB", .step = 20, .expected = {}},
    {.name = "LongerTakesTheFirstFour",
     .letters = "AAAAA",
     .step = 24,
     .expected = {{0, 4, kMain, 24}}},
    {.name = "LongerHandsTheRunEndToThePairing",
     .letters = "AAAAAa",
     .step = 24,
     .expected = {{0, 4, kMain, 24}, {5, 6, kFill, 24}}},
    {.name = "LongerNeedsMoreThanFour", .letters = "AAAAB", .step = 24, .expected = {}},
    {.name = "FillInsideCancelsAgree", .letters = "AAaAB", .step = 20, .expected = {}},
    {.name = "FillInsideCancelsAgreeSuper", .letters = "AAaAB", .step = 21, .expected = {}},
    {.name = "FillInsideAllowed", .letters = "AAaAB", .step = 22, .expected = {{0, 4, kMain, 22}}},
    {.name = "FillInsideAllowedSuper",
     .letters = "AAaAB",
     .step = 23,
     .expected = {{0, 4, kMain, 23}}},
    // A run that starts after an odd bar.
    {.name = "IrregularStart",
     .letters = "XYAAAAB",
     .step = 12,
     .expected = {{2, 6, kMain, 12}},
     .irregularBars = {1}},
    {.name = "IrregularStartNeedsBarTwo",
     .letters = "YAAAAB",
     .step = 12,
     .expected = {},
     .irregularBars = {0}},
    // Repeating label sequences.
    {.name = "LoopTwoPeriods",
     .letters = "ABCDABCDe",
     .step = 26,
     .expected = {{0, 4, kMain, 26}, {8, 9, kFill, 26}}},
    {.name = "LoopLastBarOfSecondPeriodFree",
     .letters = "ABCDABCXe",
     .step = 26,
     .expected = {{0, 4, kMain, 26}, {8, 9, kFill, 26}}},
    {.name = "LoopBrokenSecondPeriod", .letters = "ABCDAX", .step = 26, .expected = {}},
    {.name = "LoopUniformPattern", .letters = "AAAAAAAA", .step = 26, .expected = {}},
    {.name = "LoopRunsOnWhileRepeating",
     .letters = "ABABABABAc",
     .step = 26,
     .expected = {{0, 4, kMain, 26}, {9, 10, kFill, 26}}},
    {.name = "FarLoopFindsLaterRepeats",
     .letters = "ABCDXYABCDZ",
     .step = 7,
     .expected = {{0, 4, kMain, 7}, {6, 10, kMain, 7}},
     .dbcBars = {0, 6}},
    {.name = "FarLoopRepeatNeedsAccent",
     .letters = "ABCDXYABCDZ",
     .step = 7,
     .expected = {},
     .dbcBars = {0}},
    // An accent bar leading into a run.
    {.name = "PreDbcFourBars",
     .letters = "XAAAB",
     .step = 10,
     .expected = {{0, 4, kMain, 10}},
     .dbcBars = {0}},
    {.name = "PreDbcResumesAfterItsEndFill",
     .letters = "XAAAyBBBC",
     .step = 10,
     .expected = {{0, 4, kMain, 10}, {4, 5, kFill, 10}},
     .dbcBars = {0, 4}},
    {.name = "PreDbcTooShort", .letters = "XAAB", .step = 10, .expected = {}, .dbcBars = {0}},
    {.name = "PreDbcNotAfterAnAccent",
     .letters = "XAAAB",
     .step = 10,
     .expected = {},
     .dbcBars = {0, 1}},
    // Half Mains exist only for Main lengths 4 and 9.
    {.name = "HalfOfFour", .letters = "AABBBC", .step = 28, .expected = {{0, 2, kMain, 28}}},
    {.name = "HalfOfNine",
     .letters = "AABBBC",
     .step = 28,
     .expected = {{2, 5, kMain, 28}},
     .mainLength = 9},
    {.name = "NoHalfOfSix", .letters = "AABBBC", .step = 28, .expected = {}, .mainLength = 6},
    {.name = "NoHalfOfEight", .letters = "AABBBC", .step = 28, .expected = {}, .mainLength = 8},
    // Rhythm phrases: the rhythm analysis marks only fills, so nothing; real phrases do.
    {.name = "AgreeRhythmWithFillMarksOnly",
     .letters = "AAAAaAAAA",
     .step = 30,
     .expected = {},
     .marks = {0, 0, 0, 0, 4}},
    {.name = "LongerRhythmWithFillMarksOnly",
     .letters = "AAAAaAAAAA",
     .step = 31,
     .expected = {},
     .marks = {0, 0, 0, 0, 4}},
    {.name = "AgreeRhythmPhrase",
     .letters = "AAAAAB",
     .step = 30,
     .expected = {{0, 4, kMain, 30}},
     .marks = {1, 2, 2, 2, 3}},
    {.name = "AgreeRhythmPhraseMustClose",
     .letters = "AAAAAB",
     .step = 30,
     .expected = {},
     .marks = {1, 2, 2, 2, 0}},
    {.name = "LongerRhythmPhrase",
     .letters = "AAAAAAB",
     .step = 31,
     .expected = {{0, 4, kMain, 31}},
     .marks = {1, 2, 2, 2, 2, 3}},
    // Label runs broken by fill bars.
    {.name = "ExFillFirstSegment",
     .letters = "AAAaAAB",
     .step = 32,
     .expected = {{0, 3, kMain, 32}, {3, 4, kFill, 32}}},
    {.name = "ExFillOneBarSegment", .letters = "AaAAAAB", .step = 32, .expected = {}},
    {.name = "ExFillRunNotLongerThanMain", .letters = "AAaAB", .step = 32, .expected = {}},
    {.name = "ExFillCutToMainLength",
     .letters = "AAAAAAaAB",
     .step = 33,
     .expected = {{0, 4, kMain, 33}}},
    // One-bar Mains beside a lone bar.
    {.name = "PrevToFill",
     .letters = "ABCC",
     .step = 34,
     .expected = {{2, 3, kMain, 34}, {1, 2, kFill, 34}}},
    {.name = "PrevToFillNeedsARepeat", .letters = "ABCD", .step = 34, .expected = {}},
    {.name = "NextToFill",
     .letters = "AABC",
     .step = 35,
     .expected = {{1, 2, kMain, 35}, {2, 3, kFill, 35}}},
    {.name = "NextToFillNotOnAFillBar", .letters = "AAbC", .step = 35, .expected = {}},
    {.name = "NextToFillNeedsABarAfter", .letters = "AAB", .step = 35, .expected = {}},
    // Every fill bar with a closing bar line is a rhythm fill.
    {.name = "RhythmFill",
     .letters = "AaAa",
     .step = 36,
     .expected = {{1, 2, kRhythmFill, 36}, {3, 4, kRhythmFill, 36}}},
};

// GoogleTest builds the test names from these strings, so they must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Letters, SearchStep, testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SearchStep, SuperLabelsJoinBarsOnlyWhenAsked) {
  // Labels A B A B C merge into one suite A under super labels.
  for (const int step : {20, 21}) {
    Song s("ABABC");
    // The dot leaves bar 4 without a super label. It falls back to its plain label C, which ends
    // the joined run after bar 3.
    s.setSuper("AAAA.");
    runStep(s, step);
    // With plain labels the sequence A B A B holds no run of four, so step 20 has to come back
    // empty. A fresh Song in each round keeps the finds of the two steps apart.
    const std::vector<Bars> expected =
        step == 21 ? std::vector<Bars>{{0, 4, kMain, 21}} : std::vector<Bars>{};
    EXPECT_EQ(s.found(), expected) << "step " << step;
  }
}

TEST(SearchStep, RunsStayInsideTheirRhythmGroup) {
  Song s("AAAAAAB");
  // The six A bars would be long enough for step 24, which needs more than four. The border after
  // bar 3 splits them into runs of four and two, and neither qualifies.
  s.groups = {letterSong::group(0, 3), letterSong::group(4, 6)};
  runStep(s, 24);  // the group ends the run after four bars: not longer than four
  EXPECT_TRUE(s.found().empty());
  s.groups.clear();
  // The first four A bars alone would not suit step 20 either way, but without groups there is
  // nowhere for a run to begin. The list is still empty from step 24, so the check covers this
  // step by itself.
  runStep(s, 20);  // no group, no start
  EXPECT_TRUE(s.found().empty());
}

TEST(SearchStep, NoCandidateWithoutTheClosingBarLine) {
  Song s("AAAAB");
  // The same letters give a Main on bars 0-3 when the list is complete. Its end time is the start
  // tick of bar 4, so without that entry the candidate is dropped rather than given a guessed end.
  s.info.master.barLine.resize(4);  // bar 4 has no start tick
  runStep(s, 20);
  EXPECT_TRUE(s.found().empty());
}

TEST(SearchStep, GroupStartLengthStopsBeforeAFill) {
  struct Case {
    int first, last;
    std::vector<int> fills;
    std::vector<Bars> expected;
  };
  // The lengths are 4, 2 or 1. They agree with counting the bars before the first fill or before
  // the group's last bar, then rounding down: group 10-20 with a fill on 13 has three bars and
  // gives two, group 0-3 also has three and gives two, and group 0-8 has eight and is held to
  // four. A one-bar group or a fill on the first bar leaves nothing.
  const Case cases[] = {
      {10, 20, {13}, {{10, 12, kMain, 9}}},
      {0, 8, {}, {{0, 4, kMain, 9}}},
      {0, 3, {}, {{0, 2, kMain, 9}}},
      {0, 1, {}, {{0, 1, kMain, 9}}},
      {0, 0, {}, {}},
      {5, 9, {5}, {}},
  };
  for (const Case& c : cases) {
    // One label throughout, with the marks cleared, leaves the group borders and the listed fills
    // as the only things that can shape the result.
    Song s(std::string(25, 'A'));
    s.marks.assign(25, 0);
    for (int f : c.fills) s.marks[size_t(f)] = estimateSectionCandidate::kMarkFill;
    s.groups = {letterSong::group(c.first, c.last)};
    runStep(s, 9);
    EXPECT_EQ(s.found(), c.expected) << "group " << c.first << "-" << c.last;
  }
}

TEST(SearchStep, RhythmFillEvenOverAPairedFill) {
  Song s("AAAAbC");
  runStep(s, 20);  // the fill bar ends the run and becomes its Fill
  // The rhythm fill is added although bar 4 is already a Fill in the list, so one bar can appear
  // under both kinds.
  runStep(s, 36);
  EXPECT_EQ(s.found(),
            (std::vector<Bars>{{0, 4, kMain, 20}, {4, 5, kFill, 20}, {4, 5, kRhythmFill, 36}}));
}

// --- The Fill pairing ---

// Puts n notes into bar on track 0.
void setNotes(Song& s, int bar, s64 n) {
  if (s.info.trkInfo.empty()) s.info.trkInfo.resize(1);
  auto& counts = s.info.trkInfo[0].agregate.countNote;
  // The list only grows, so counts set earlier stay when a later call names a lower bar.
  if (counts.size() <= size_t(bar)) counts.resize(size_t(bar) + 1);
  counts[size_t(bar)].numNote = n;
}

TEST(FillPairing, OneFillOnlyTheBusierSideWins) {
  // Main bars 1-4; bars 0 and 5 are both fill bars.
  struct Case {
    // The counts go to bar 1, the Main's first bar, and bar 5, the bar at its end. Bar 0 gets
    // none, although it is the one that becomes the Fill when the first count is higher.
    s64 notesFirst, notesEnd;
    u8 result;
    Bars fill;
  };
  // With 9 against 3 the fill bar before the Main is taken, and with 3 against 9 the one at its
  // end. A tie of 4 and 4 also goes to the end.
  const Case cases[] = {
      {9, 3, estimateSectionCandidate::kFillBefore, {0, 1, kFill, 20}},
      {3, 9, estimateSectionCandidate::kFillAtEnd, {5, 6, kFill, 20}},
      {4, 4, estimateSectionCandidate::kFillAtEnd, {5, 6, kFill, 20}},
  };
  for (const Case& c : cases) {
    Song s("aAAAAaB");
    setNotes(s, 1, c.notesFirst);
    setNotes(s, 5, c.notesEnd);
    estimateSectionCandidate e = s.estimator();
    // The pairing is called directly with step, first bar and exclusive end. It appends the Fill
    // alone, since adding the Main is left to the searches.
    EXPECT_EQ(e.searchCandidateOfComibiFill(20, 1, 5, s.candidates, s.log), c.result);
    EXPECT_EQ(s.found(), std::vector<Bars>{c.fill});
  }
}

TEST(FillPairing, AFillBarIsPairedOnce) {
  Song s("aAAAAaB");
  estimateSectionCandidate e = s.estimator();
  // No notes are set, so the two sides tie and the end bar goes first. The second call finds bar 5
  // taken and falls back to bar 0, and the third has nothing left. The different step numbers show
  // that a bar taken in one step stays taken in the next ones.
  EXPECT_EQ(e.searchCandidateOfComibiFill(20, 1, 5, s.candidates, s.log),
            estimateSectionCandidate::kFillAtEnd);
  EXPECT_EQ(e.searchCandidateOfComibiFill(21, 1, 5, s.candidates, s.log),
            estimateSectionCandidate::kFillBefore);
  EXPECT_EQ(e.searchCandidateOfComibiFill(22, 1, 5, s.candidates, s.log),
            estimateSectionCandidate::kNoFill);
  EXPECT_EQ(s.found(), (std::vector<Bars>{{5, 6, kFill, 20}, {0, 1, kFill, 21}}));
}

TEST(FillPairing, MarksEndBeforeTheSongEnds) {
  // A mark list shorter than the song leaves the later bars unmarked.
  Song s("AAAAAa");
  // This cuts off the mark of bar 5, the lower-case bar that would otherwise become the Fill at
  // the end. Looking up a bar past the list has to count as no mark, and bar 0 is no fill bar
  // either.
  s.marks.resize(5);
  estimateSectionCandidate e = s.estimator();
  EXPECT_EQ(e.searchCandidateOfComibiFill(20, 1, 5, s.candidates, s.log),
            estimateSectionCandidate::kNoFill);
  EXPECT_TRUE(s.candidates.empty());
}

}  // namespace
