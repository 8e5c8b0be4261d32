// The ranking criteria of the Main naming passes on letter-coded songs (see
// letterSong.h): sort mechanics, per-criterion values and demotions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/analysis/estimateSectionCandidate.h"
#include "core/model/nameTables.h"
#include "tests/core/analysis/analysisSong.h"
#include "tests/core/analysis/letterSong.h"

namespace {

using letterSong::kMain;
using letterSong::Song;
using Tavirel::_tPriority;
using Priorities = std::vector<_tPriority>;

using letterSong::candidate;
using letterSong::kBarTicks;

// Priority entries for every candidate, in list order, level 0.
Priorities allOf(const std::vector<_tSecCandi>& candidates) {
  Priorities p;
  // The stored index is what ties an entry to its candidate once a criterion has reordered the
  // entries. Three candidates give {0, 0}, {0, 1}, {0, 2}.
  for (size_t i = 0; i < candidates.size(); ++i) p.push_back({0, static_cast<s32>(i)});
  return p;
}

// Reads the ranking as candidate indexes, best first: {2, 1, 0} means that candidate 2 leads.
std::vector<s32> order(const Priorities& p) {
  std::vector<s32> out;
  for (const _tPriority& e : p) out.push_back(e.candiIndex);
  return out;
}

// Element i is the level of the candidate at rank i, not of candidate i, so read it side by side
// with order(). A higher level puts an entry behind the lower ones in the next sort, whatever its
// value there.
std::vector<s32> levels(const Priorities& p) {
  std::vector<s32> out;
  for (const _tPriority& e : p) out.push_back(e.priority);
  return out;
}

TEST(SortCandidate, LevelFirstThenValueThenFormerOrder) {
  // Candidates 0-3; 2 was demoted earlier; 0 and 3 share level and value.
  Priorities p = {{0, 0}, {0, 1}, {1, 2}, {0, 3}};
  // The first number is the criterion's value here, not a level. Ascending, candidate 1 leads with
  // value 1, 0 and 3 tie at 5 and keep their order, and 2 comes last because its level 1 outweighs
  // its value 0.
  const Priorities criterion = {{5, 0}, {1, 1}, {0, 2}, {5, 3}};
  estimateSectionCandidate::sortCandidate(true, criterion, p);
  EXPECT_EQ(order(p), (std::vector<s32>{1, 0, 3, 2}));
  // By now p runs 1, 0, 3, 2 while criterion still runs 0 to 3, so this result needs values looked
  // up by candidate index rather than by position. Descending reverses the values inside a level
  // but not the levels themselves, so 2 stays last.
  estimateSectionCandidate::sortCandidate(false, criterion, p);
  EXPECT_EQ(order(p), (std::vector<s32>{0, 3, 1, 2}));

  Priorities six = {{0, 0}, {0, 1}, {0, 2}};
  Tavirel::_tPriority6 a, b, c;
  a.candiIndex = 0;
  a.keys = {1, 0, 50, 0, 0, 0};
  b.candiIndex = 1;
  b.keys = {1, 0, 60, 0, 0, 0};
  c.candiIndex = 2;
  c.keys = {0, 3, 10, 0, 0, 0};
  // There is one flag per key, true for ascending, and a later key matters only when the earlier
  // ones tie. Candidate 2 leads with first key 0 although its second key is the largest.
  // Candidates 0 and 1 tie on 1 and 0, and the descending third key puts 60 before 50.
  estimateSectionCandidate::sortCandidate6({true, true, false, true, true, true}, {a, b, c}, six);
  EXPECT_EQ(order(six), (std::vector<s32>{2, 1, 0}));
}

// The end bar is exclusive, so candidates 0 to 4 are 3, 1, 4, 2 and 5 bars long. The one-bar
// candidate goes down one level and the three-bar one three levels, which also holds them back in
// later criteria; two, four and five bars stay at level 0 and differ only in their place in this
// sort.
TEST(RankingCriteria, BarSizePrefersLongThenTwoThenOneThenThreeBars) {
  Song s("AAAAAAAAAAAAAAAAAAAA");
  s.candidates = {candidate(0, 3), candidate(0, 1), candidate(0, 4), candidate(0, 2),
                  candidate(0, 5)};
  Priorities p = allOf(s.candidates);
  EXPECT_EQ(s.estimator().SortCandidateByBarSize(s.candidates, p, s.log), kOk);
  EXPECT_EQ(order(p), (std::vector<s32>{4, 2, 3, 1, 0}));
  EXPECT_EQ(levels(p), (std::vector<s32>{0, 0, 0, 1, 3}));
}

// The last argument of candidate() is the search step that found it. Step 3 overtakes both finds
// of step 26, and those two keep their list order because they tie, even though their lengths
// differ.
TEST(RankingCriteria, PriorityKeepsEarlierSearchStepsFirst) {
  Song s("AAAAAAAA");
  s.candidates = {candidate(0, 4, kMain, 26), candidate(4, 8, kMain, 3),
                  candidate(0, 2, kMain, 26)};
  Priorities p = allOf(s.candidates);
  EXPECT_EQ(s.estimator().SortCandidateByPriority(s.candidates, p, s.log), kOk);
  EXPECT_EQ(order(p), (std::vector<s32>{1, 0, 2}));
}

struct ParticularCase {
  std::string name;
  std::string letters;  // lower case marks a fill bar
  // A negative bar in this field or the next leaves that kind of mark out of the song.
  int dbcBar;
  int irregularBar;
  s32 value;
};

class ParticularLabel : public testing::TestWithParam<ParticularCase> {};

// The candidate covers bars 1-4. The judged value tells how serious the worst mark is, but the
// demotion is a flat single level for any value other than 0, so values 1, 2 and 3 all end at
// level 1.
TEST_P(ParticularLabel, ValueAndDemotion) {
  const ParticularCase& c = GetParam();
  Song s(c.letters);
  if (c.dbcBar >= 0) s.bars.setDbcBar(c.dbcBar);
  if (c.irregularBar >= 0) s.bars.setIrregularMeterBar(c.irregularBar);
  // The mark list reaches past the candidate so that every bar is looked at.
  s.marks.resize(8, 0);
  for (size_t i = 0; i < c.letters.size(); ++i) {
    // Upper-case letters sort below 'a' in ASCII, so this picks out exactly the lower-case bars.
    if (c.letters[i] >= 'a') s.marks[i] = estimateSectionCandidate::kMarkFill;
  }
  s.candidates = {candidate(1, 5)};
  Priorities p = allOf(s.candidates);
  const estimateSectionCandidate e = s.estimator();
  EXPECT_EQ(e.judgePriority_SortCandidateByParticularLabel(s.candidates, p, 0, s.marks), c.value);
  EXPECT_EQ(e.SortCandidateByParticularLabel(s.candidates, s.marks, p, s.log), kOk);
  EXPECT_EQ(p[0].priority, c.value == 0 ? 0 : 1);
}

// An accent on bar 1, where the candidate starts, costs nothing, while one on bar 2 gives 1. Marks
// do not add up: an accent (1) together with an irregular bar gives 2, not 3. A fill bar inside
// gives 3 even with an irregular bar beside it.
INSTANTIATE_TEST_SUITE_P(
    Bars, ParticularLabel,
    testing::Values(
        ParticularCase{
            .name = "plain", .letters = "AAAAAAAA", .dbcBar = -1, .irregularBar = -1, .value = 0},
        ParticularCase{.name = "accentOnFirstBar",
                       .letters = "AAAAAAAA",
                       .dbcBar = 1,
                       .irregularBar = -1,
                       .value = 0},
        ParticularCase{.name = "accentInside",
                       .letters = "AAAAAAAA",
                       .dbcBar = 2,
                       .irregularBar = -1,
                       .value = 1},
        ParticularCase{
            .name = "irregular", .letters = "AAAAAAAA", .dbcBar = 2, .irregularBar = 1, .value = 2},
        ParticularCase{.name = "fillAndIrregular",
                       .letters = "AAAaAAAA",
                       .dbcBar = -1,
                       .irregularBar = 2,
                       .value = 3}),
    [](const auto& info) { return info.param.name; });

struct RhythmGrpCase {
  std::string name;
  // The end bar is exclusive here, whereas letterSong::group() takes an inclusive last bar:
  // candidate 0 to 8 matches group 0-7.
  int first, end;  // the candidate's bars
  s32 grpFit, grpUse;
};

class RhythmGrpJudge : public testing::TestWithParam<RhythmGrpCase> {};

// Groups: bars 0-7 and 8-15 with one label, 16-19 with another; 20-23 none.
TEST_P(RhythmGrpJudge, FitAndUseOfTheGroups) {
  const RhythmGrpCase& c = GetParam();
  Song s("AAAAAAAAAAAAAAAAAAAAAAAA");
  s.groups = {letterSong::group(0, 7), letterSong::group(8, 15), letterSong::group(16, 19)};
  s.groups[0].label = s.groups[1].label = 2;
  s.groups[2].label = 3;
  s.candidates = {candidate(c.first, c.end)};
  const estimateSectionCandidate e = s.estimator();
  estimateSectionCandidate::LabelTable table;
  std::vector<double> scores;
  // This has to run before the judging, which reads the label table and the scores filled in here.
  e.calcRhyGrpDistributeDeviation(s.groups, table, scores, s.log);
  Tavirel::_priorityByRhyGrp judged;
  e.judgePriority_SortCandidateByRhythmGrp(s.candidates, s.candidates[0], s.groups, table, {},
                                           scores, judged);
  EXPECT_EQ(judged.grpFit, c.grpFit);
  EXPECT_EQ(judged.grpUse, c.grpUse);
}

// Fit tells how the candidate lies against the group borders: 0 inside one group, 1 outside them
// all, 3 across a border, as bars 6-10 are across 7/8. Use tells the position inside the group:
// bars 2-6 start two bars in and stop one short of bar 7, which gives 2, while bars 2-5 stop two
// short and give 1.
INSTANTIATE_TEST_SUITE_P(
    Candidates, RhythmGrpJudge,
    testing::Values(
        RhythmGrpCase{.name = "wholeGroup", .first = 0, .end = 8, .grpFit = 0, .grpUse = 0},
        RhythmGrpCase{.name = "twoInOneShort", .first = 2, .end = 7, .grpFit = 0, .grpUse = 2},
        RhythmGrpCase{.name = "twoInTwoShort", .first = 2, .end = 6, .grpFit = 0, .grpUse = 1},
        RhythmGrpCase{.name = "straddling", .first = 6, .end = 11, .grpFit = 3, .grpUse = 0},
        RhythmGrpCase{.name = "ungrouped", .first = 21, .end = 23, .grpFit = 1, .grpUse = 0}),
    [](const auto& info) { return info.param.name; });

TEST(RhythmGrpCriterion, NamedMainLabelAndStraddlingAreDemoted) {
  Song s("AAAAAAAAAAAAAAAAAAAAAAAA");
  s.groups = {letterSong::group(0, 7), letterSong::group(8, 15), letterSong::group(16, 23)};
  s.groups[0].label = s.groups[1].label = 2;
  s.groups[2].label = 3;
  // 0: straddles two groups; 1: in the group of the named Main's label; 2: a
  // whole group of another label; 3: the named Main.
  s.candidates = {candidate(6, 11), candidate(8, 16), candidate(16, 24),
                  candidate(0, 8, _tSecCandi::kKindAssignedMain)};
  const estimateSectionCandidate e = s.estimator();
  std::vector<u64> assigned;
  e.registerAssignedRhythmGroupLabel(s.candidates, s.groups, assigned);
  // The named Main covers bars 0-7, whose group has label 2. The ordinary candidates in the list
  // add no label of their own, so 3 is absent.
  EXPECT_EQ(assigned, (std::vector<u64>{2}));
  // The match goes by label, not by group: bar 9 lies in the second group, which holds no named
  // Main but shares label 2 with the first.
  EXPECT_TRUE(e.isAssignedRhyGrpLabel(9, s.candidates, s.groups));
  EXPECT_FALSE(e.isAssignedRhyGrpLabel(17, s.candidates, s.groups));

  estimateSectionCandidate::LabelTable table;
  std::vector<double> scores;
  e.calcRhyGrpDistributeDeviation(s.groups, table, scores, s.log);
  Tavirel::_priorityByRhyGrp judged;
  e.judgePriority_SortCandidateByRhythmGrp(s.candidates, s.candidates[1], s.groups, table, assigned,
                                           scores, judged);
  // Bars 8-15 fill their group exactly, which would give use 0, but the label taken by the named
  // Main turns it into 4.
  EXPECT_EQ(judged.grpUse, 4);

  // The named Main, candidate 3, is left out of the ranking and serves only as a reference through
  // the candidate list.
  Priorities p = {{0, 0}, {0, 1}, {0, 2}};
  EXPECT_EQ(e.SortCandidateByRhythmGrp(s.candidates, s.groups, s.labels, {}, p, s.log), kOk);
  // Label 2 covers 16 bars (score 60), label 3 eight (score 40). Use ranks
  // before the score, so the rare label still heads this sort; its demotion
  // counts from the next criterion on. The straddling one trails at once.
  EXPECT_EQ(order(p), (std::vector<s32>{2, 1, 0}));
  EXPECT_EQ(levels(p), (std::vector<s32>{1, 0, 1}));
}

TEST(RhythmGrpCriterion, WithoutGroupsTheOrderStays) {
  Song s("AAAAAAAA");
  // A new Song already comes with a group, so it has to be removed. Having no groups counts as
  // success and leaves order and levels as they were.
  s.groups.clear();
  s.candidates = {candidate(4, 8), candidate(0, 4)};
  Priorities p = allOf(s.candidates);
  EXPECT_EQ(s.estimator().SortCandidateByRhythmGrp(s.candidates, s.groups, s.labels, {}, p, s.log),
            kOk);
  EXPECT_EQ(order(p), (std::vector<s32>{0, 1}));
  EXPECT_EQ(levels(p), (std::vector<s32>{0, 0}));
}

TEST(RankingCriteria, OutOfRangeEntryFailsBeforeSorting) {
  Song s("AAAA");
  s.candidates = {candidate(0, 2)};
  // The second entry points at candidate 5 in a list of one. The check has to come before any
  // reordering, so that a failed criterion leaves the ranking as it found it.
  const Priorities bad = {{0, 0}, {0, 5}};
  const estimateSectionCandidate e = s.estimator();
  Priorities p = bad;
  EXPECT_EQ(e.SortCandidateByBarSize(s.candidates, p, s.log),
            failStep(estimateSectionCandidate::kRankCandidateIndex));
  EXPECT_EQ(order(p), order(bad));
  // This criterion reports the same step as the bar size one, while the rhythm group criterion
  // below has a step of its own.
  EXPECT_EQ(e.SortCandidateBy3BigPart(s.candidates, p, {}, s.log),
            failStep(estimateSectionCandidate::kRankCandidateIndex));
  EXPECT_EQ(e.SortCandidateByRhythmGrp(s.candidates, s.groups, s.labels, {}, p, s.log),
            failStep(estimateSectionCandidate::kRankRhythmGrpCandidateIndex));
  Priorities empty;
  // An empty ranking is not an error, even though the candidate list holds an entry.
  EXPECT_EQ(e.SortCandidateByTempoDiff(s.candidates, empty, s.log), kOk);
}

TEST(RankingCriteria, TempoChangesDemoteByFive) {
  Song s("AAAAAAAAAA");
  s.bars.setTempoDiffBar(2);
  s.bars.setTempoDiffBar(7);
  // 0: a tempo change inside; 1: step 35 with a change two bars after it;
  // 2: step 34 starting at bar 0, nothing before it; 3: plain.
  s.candidates = {candidate(1, 3), candidate(3, 6, kMain, 35), candidate(0, 1, kMain, 34),
                  candidate(8, 10)};
  const estimateSectionCandidate e = s.estimator();
  // Step 34 makes the criterion look at the bars before the candidate, and at bar 0 there are
  // none. The answer has to be false instead of a lookup at a negative bar.
  EXPECT_FALSE(e.hasTempoDiffPrevOrNextFillBar(s.candidates[2]));
  Priorities p = allOf(s.candidates);
  // Candidate 1 covers bars 3-5 and is demoted for the change at bar 7, outside its own range.
  // Step 35 pairs a Main with the Fill bar right after it, here bar 6, so bar 7 is where that Fill
  // ends. Candidates on the same level keep their list order.
  EXPECT_EQ(e.SortCandidateByTempoDiff(s.candidates, p, s.log), kOk);
  EXPECT_EQ(order(p), (std::vector<s32>{2, 3, 0, 1}));
  EXPECT_EQ(levels(p), (std::vector<s32>{0, 0, 5, 5}));
}

TEST(RankingCriteria, SimilarToANamedMainIsDemoted) {
  Song s("AAAAAAAAAAAA");
  // 3 is the named copy of 0; 1 sounds like it, 2 does not.
  s.candidates = {candidate(0, 4), candidate(4, 8), candidate(8, 12),
                  candidate(0, 4, _tSecCandi::kKindAssignedMain)};
  std::vector<nEvaAllianceSection::tResult> similar(2);
  similar[0].candiA = 0;
  similar[0].candiB = 1;
  // A larger deviation means more alike: 60 demotes candidate 1 by one level, while 40 leaves
  // candidate 2 alone. Both pairs name candidate 0, which covers the same bars as the named Main,
  // candidate 3.
  similar[0].deviation = 60;
  similar[1].candiA = 0;
  similar[1].candiB = 2;
  similar[1].deviation = 40;
  // Only candidates 1 and 2 are ranked. They start with 1 in front, so the result shows a real
  // change of order.
  Priorities p = {{0, 1}, {0, 2}};
  EXPECT_EQ(s.estimator().SortCandidateByAssignedEvaAllianceSection(s.candidates, similar, s.labels,
                                                                    s.groups, {}, p, s.log),
            kOk);
  EXPECT_EQ(order(p), (std::vector<s32>{2, 1}));
  EXPECT_EQ(levels(p), (std::vector<s32>{0, 1}));
}

struct ChorusCase {
  std::string name;
  u64 score;
  s32 chorusDemotion;
};

class ChorusSimilarity : public testing::TestWithParam<ChorusCase> {};

// The candidate that starts on the chorus group at bar 4 leads in both cases. A score of 6 still
// costs it ten levels like the other candidate, so then its lead comes from the sort and not from
// the levels; at 12 it stays at level 0.
TEST_P(ChorusSimilarity, ChorusStartsFirstOthersDemotedByTen) {
  const ChorusCase& c = GetParam();
  Song s("AAAAAAAAAAAA");
  std::vector<_tLabelRhythmGrp> chorus = {letterSong::group(4, 7)}, repeat;
  // The score of a chorus group travels in its kind field.
  chorus[0].kind = c.score;
  std::vector<double> excitement;
  // The chroma parameters hold pointers to these local lists, so the lists must stay alive while
  // the estimator uses them.
  s.chroma = {&chorus, &repeat, &excitement};
  s.candidates = {candidate(0, 4), candidate(4, 8)};
  Priorities p = allOf(s.candidates);
  EXPECT_EQ(s.estimator().SortCandidateByMelodyBackingSimilarity(s.candidates, p, s.log), kOk);
  EXPECT_EQ(order(p), (std::vector<s32>{1, 0}));
  EXPECT_EQ(levels(p), (std::vector<s32>{c.chorusDemotion, 10}));
}

INSTANTIATE_TEST_SUITE_P(
    Scores, ChorusSimilarity,
    testing::Values(ChorusCase{.name = "upToTen", .score = 6, .chorusDemotion = 10},
                    ChorusCase{.name = "aboveTen", .score = 12, .chorusDemotion = 0}),
    [](const auto& info) { return info.param.name; });

// Without the pointers set, the criterion fails with its own step. That differs from a list that
// is present but empty, which the estimator accepts as a parameter.
TEST(RankingCriteria, ChorusSimilarityNeedsAChorusList) {
  Song s("AAAA");
  s.candidates = {candidate(0, 2)};
  Priorities p = allOf(s.candidates);
  EXPECT_EQ(s.estimator().SortCandidateByMelodyBackingSimilarity(s.candidates, p, s.log),
            failStep(estimateSectionCandidate::kRankChorusList));
}

struct BalanceCase {
  std::string name;
  estimateSectionCandidate::TrackClasses classes;
  double score;
  s32 value;
};

class PartBalance : public testing::TestWithParam<BalanceCase> {};

TEST_P(PartBalance, ClassesAndMeanScore) {
  const BalanceCase& c = GetParam();
  // Three tracks of four bars share one score, so the mean over bars 0-3 is that score itself.
  const estimateSectionCandidate::Shares scores(3, std::vector<double>(4, c.score));
  EXPECT_EQ(
      estimateSectionCandidate::judgePriority_SortCandidateBy3BigPart(c.classes, scores, 0, 4),
      c.value);
}

// A missing class gives 1 and a mean of 56 with all three classes gives 2. With no class at all
// the result is 1, although 30 lies further from 50 than 56 does.
INSTANTIATE_TEST_SUITE_P(
    Tracks, PartBalance,
    testing::Values(BalanceCase{.name = "allThree", .classes = {1, 2, 3}, .score = 50, .value = 0},
                    BalanceCase{.name = "drumsOnly", .classes = {1}, .score = 50, .value = 1},
                    BalanceCase{
                        .name = "unusualShare", .classes = {1, 2, 3}, .score = 56, .value = 2},
                    BalanceCase{.name = "noClass", .classes = {}, .score = 30, .value = 1}),
    [](const auto& info) { return info.param.name; });

TEST(PartBalanceCriterion, TrackClassesComeFromTheCandidatesBars) {
  using analysistest::SongBuilder;
  SongBuilder b(4, 480);
  b.track(9, analysistest::kAtriDrum).track(1, analysistest::kAtriBass).track(2, 4);
  // The drums play in every bar, but the bass and track 2 join at bar 2. The first half of the
  // song therefore has one class of track and the second half has all three.
  for (int bar = 0; bar < 4; ++bar) {
    for (int k = 0; k < 16; k += 4) b.hit(9, bar, k, 36);
    if (bar >= 2) {
      for (int k = 0; k < 16; k += 4) b.hit(1, bar, k, 40).hit(2, bar, k, 64);
    }
  }
  const CInfoSmf info = b.build(60);
  Song s("AAAA");
  s.info = info;
  s.candidates = {candidate(0, 2), candidate(2, 4), candidate(4, 4)};
  const estimateSectionCandidate e(s.sys, s.info, s.labels, s.bars, 60, s.env, s.marks, s.chroma);
  estimateSectionCandidate::Shares shares;
  e.makeBy3BigPartDistributeList(shares);
  // There is a row for each of the 16 channels, although three tracks were built, and the rows are
  // indexed by channel and then by bar.
  ASSERT_EQ(shares.size(), 16u);
  EXPECT_EQ(shares[9][1], 0.5);  // four even hits, two in each half
  // Bar 0 counts as 960 ticks, so its first half ends after the first hit.
  EXPECT_EQ(shares[9][0], 0.25);
  // Even scores leave the decision to the classes of the tracks.
  const estimateSectionCandidate::Shares scores(16, std::vector<double>(4, 50.0));
  const Priorities p = allOf(s.candidates);
  EXPECT_EQ(e.judgePriorityPortal_SortCandidateBy3BigPart(s.candidates, p, 0, scores), 1);
  EXPECT_EQ(e.judgePriorityPortal_SortCandidateBy3BigPart(s.candidates, p, 1, scores), 0);
  // Candidate 2 starts and ends at bar 4, so it has no bars to take classes from and is judged
  // like one with a class missing.
  EXPECT_EQ(e.judgePriorityPortal_SortCandidateBy3BigPart(s.candidates, p, 2, scores), 1);
}

}  // namespace
