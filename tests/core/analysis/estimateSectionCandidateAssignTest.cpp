// The Fill In search, the re-lettering and the naming cascade on letter-coded
// songs (see letterSong.h).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/analysis/estimateSectionCandidate.h"
#include "core/model/nameTables.h"
#include "core/project/CNoteAlncLabel.h"
#include "tests/core/analysis/letterSong.h"

namespace {

using letterSong::kFill;
using letterSong::kMain;
using letterSong::kRhythmFill;
using letterSong::Song;

using letterSong::candidate;
using letterSong::group;
using letterSong::kBarTicks;
constexpr u8 kNamedMain = _tSecCandi::kKindAssignedMain;
constexpr u8 kNamedFill = _tSecCandi::kKindAssignedFill;

int barOf(u64 tick) {
  return static_cast<int>(tick / kBarTicks);
}

std::vector<const _tSecCandi*> named(const std::vector<_tSecCandi>& list, const std::string& n) {
  std::vector<const _tSecCandi*> out;
  for (const _tSecCandi& c : list) {
    if (c.name == n) out.push_back(&c);
  }
  return out;
}

// --- Fill In search ---

TEST(FillSearch, FillOfAnotherStepAfterOneBarIsFoundByTheContinuingLabel) {
  Song s("AAAABBBBAAAA");
  // Main of step 20 over bars 0-3, a Fill of step 21 at bar 5 (bar 4 between).
  s.candidates = {candidate(0, 4, kNamedMain), candidate(5, 6, kFill, 21)};
  const estimateSectionCandidate e = s.estimator();
  estimateSectionCandidate::IndexPairs pairs;
  EXPECT_FALSE(e.searchAdjacentFillForMain(s.candidates, 0, s.marks, false, false, pairs, s.log));
  u64 start = ~u64{0}, end = ~u64{0};
  EXPECT_FALSE(e.searchAdjacentFillForMainSamePriority(s.candidates, 0, s.marks, true, false, start,
                                                       end, s.log));
  EXPECT_TRUE(e.searchAdjacentFillForMainSamePriority(s.candidates, 0, s.marks, false, false, start,
                                                      end, s.log));
  EXPECT_EQ(barOf(start), 5);
  EXPECT_EQ(barOf(end), 6);

  // Further away, the bars between must keep the label of the bar after the Main.
  s.candidates[1] = candidate(7, 8, kFill, 21);
  EXPECT_TRUE(e.searchAdjacentFillForMainContinuingLabel(s.candidates, 0, s.marks, false, false,
                                                         pairs, s.log));
  s.candidates[1] = candidate(9, 10, kFill, 21);
  EXPECT_FALSE(e.searchAdjacentFillForMainContinuingLabel(s.candidates, 0, s.marks, false, false,
                                                          pairs, s.log));
}

TEST(FillSearch, FillOfTheMainsOwnStepBesideIt) {
  Song s("AAAAAAAA");
  s.candidates = {candidate(3, 4, kFill, 21), candidate(0, 4, kNamedMain, 20),
                  candidate(4, 5, kFill, 20), candidate(6, 7, kRhythmFill, 36)};
  const estimateSectionCandidate e = s.estimator();
  estimateSectionCandidate::IndexPairs pairs;
  EXPECT_TRUE(e.searchAdjacentFillForMain(s.candidates, 1, s.marks, false, false, pairs, s.log));
  EXPECT_EQ(pairs, (estimateSectionCandidate::IndexPairs{{1, 2}}));
  u64 start = 0, end = 0;
  EXPECT_TRUE(e.searchAdjacentFillByRhythm(s.candidates, 1, start, end, s.log));
  EXPECT_EQ(barOf(start), 6);
}

TEST(FillSearch, BarBesideTheRhythmGroup) {
  Song s("AAAAAAAAAAAAAAAA");
  s.groups = {group(0, 3, 2), group(5, 9, 2), group(10, 13, 3)};
  const estimateSectionCandidate e = s.estimator();
  u64 start = ~u64{0}, end = ~u64{0};
  // The first group starts at bar 0: nothing, though a gap follows it.
  s.candidates = {candidate(0, 4, kNamedMain)};
  EXPECT_FALSE(e.searchFillForMainPreRhythmGrp(s.candidates, 0, s.groups, start, end));
  EXPECT_EQ(start, ~u64{0});
  // A gap before the group gives the bar before it.
  s.candidates = {candidate(6, 9, kNamedMain)};
  EXPECT_TRUE(e.searchFillForMainPreRhythmGrp(s.candidates, 0, s.groups, start, end));
  EXPECT_EQ(barOf(start), 4);
  // No gap before, a gap after: the bar after the group.
  s.groups = {group(0, 3, 2), group(4, 9, 2), group(11, 13, 3)};
  EXPECT_TRUE(e.searchFillForMainPreRhythmGrp(s.candidates, 0, s.groups, start, end));
  EXPECT_EQ(barOf(start), 10);
}

TEST(FillSearch, LatestBarSharingTheMainsLabel) {
  Song s("AABBAACCAB");
  s.setSuper("DDDDDDDDDD");
  s.marks = {0, 0, 0, 0, 0, 4};
  const std::vector<CNoteAlncLabel> rhythm(10);
  // The Main covers bars 2-3 (label B).
  s.candidates = {candidate(2, 4, kNamedMain), candidate(8, 10, kNamedMain)};
  const estimateSectionCandidate e = s.estimator();
  u64 start = 0, end = 0;
  // Effective labels are all D: the song's last bar, inside the other Main.
  EXPECT_TRUE(e.searchAdjacentFillForMainSameRhythmLabel(s.candidates, 0, s.labels, rhythm, s.marks,
                                                         false, false, false, start, end));
  EXPECT_EQ(barOf(start), 9);
  // Plain labels, free of assigned bars: bar 3, the Main's own last bar, is assigned too.
  EXPECT_FALSE(e.searchAdjacentFillForMainSameRhythmLabel(s.candidates, 0, s.labels, rhythm,
                                                          s.marks, false, true, true, start, end));
  EXPECT_EQ(start, ~u64{0});
  // A fill mark is needed: bar 5. The bars past the marks used to pass as fills,
  // so the song's last groove or ending bar became the Fill In.
  EXPECT_TRUE(e.searchAdjacentFillForMainSameRhythmLabel(s.candidates, 0, s.labels, rhythm, s.marks,
                                                         true, false, true, start, end));
  EXPECT_EQ(barOf(start), 5);
  // Without rhythm labels no bar qualifies.
  EXPECT_FALSE(e.searchAdjacentFillForMainSameRhythmLabel(s.candidates, 0, s.labels, {}, s.marks,
                                                          false, false, false, start, end));
}

TEST(FillSearch, LabelTestsFollowTheSearchStep) {
  using R = Tavirel::_tLabelRelation;
  const std::vector<R> named = {R{0, {1, 1}, {5, 5}}};
  const R first = {1, {2, 1}, {5, 0}};  // effective labels 5, 1
  const R second = {2, {1, 1, 3}, {0, 0, 0}};
  struct Case {
    u64 step;
    bool first, second;
  };
  // 2: whole super labels, 6: super labels bar by bar, 5: labels bar by bar,
  // 20: whole labels; 9 and steps past 29 never match.
  const Case cases[] = {{2, true, false},  {6, false, false}, {5, false, true},
                        {20, false, true}, {9, false, false}, {31, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(estimateSectionCandidate::checkAssignedSameLabelBySearched(c.step, first, named),
              c.first)
        << c.step;
    EXPECT_EQ(estimateSectionCandidate::checkAssignedSameLabelBySearched(c.step, second, named),
              c.second)
        << c.step;
  }
}

TEST(FillSearch, NamingInRelationOrderSkipsOverlapsAndInstrumentalRegions) {
  Song s("AAAABBBBAAAACCCC");
  s.candidates = {candidate(0, 4, kMain, 9),   candidate(4, 8, kMain, 9),
                  candidate(8, 12, kMain, 9),  candidate(4, 5, kFill, 9),
                  candidate(12, 16, kMain, 9), candidate(12, 16, _tSecCandi::kKindInst, 0)};
  const estimateSectionCandidate e = s.estimator();
  std::vector<Tavirel::_tLabelRelation> relations;
  e.makeLabelInfoForEachCandidate(s.labelChannels, s.candidates, relations);
  s32 counter = 0;
  e.assignSectionAsPriority(relations, {{0, 3}}, s.candidates, counter);
  EXPECT_EQ(counter, 2);
  ASSERT_EQ(s.candidates.size(), 10u);
  // Main A over bars 0-3 with its own Fill; bars 8-11 borrow the first pair's
  // Fill; bars 4-7 overlap that Fill and bars 12-15 an instrumental region.
  EXPECT_EQ(s.candidates[6].name, "Main A");
  EXPECT_EQ(barOf(s.candidates[6].timeS), 0);
  EXPECT_EQ(s.candidates[7].name, "Fill In AA");
  EXPECT_EQ(s.candidates[7].kind, kNamedFill);
  EXPECT_EQ(s.candidates[8].name, "Main B");
  EXPECT_EQ(barOf(s.candidates[8].timeS), 8);
  EXPECT_EQ(s.candidates[9].name, "Fill In BB");
  EXPECT_EQ(barOf(s.candidates[9].timeS), 4);
}

// --- Re-lettering ---

TEST(UsedLength, SmallerGroupLabelTakesTheEarlierLetter) {
  Song s("AAAAAAAAAAAAAAAA");
  s.groups = {group(0, 7, 3), group(8, 15, 1)};
  s.candidates = {candidate(0, 8, kNamedMain, 20, "Main A"),
                  candidate(8, 16, kNamedMain, 20, "Main B"),
                  candidate(7, 8, kNamedFill, 38, "Fill In AA"),
                  candidate(15, 16, kNamedFill, 38, "Fill In BB")};
  s.env.VariCount = 0;
  s.estimator().updateAssignByUsedLength({}, s.groups, s.candidates);
  EXPECT_EQ(s.candidates[0].name, "Main B");
  EXPECT_EQ(s.candidates[1].name, "Main A");
  EXPECT_EQ(s.candidates[2].name, "Fill In BB");
  EXPECT_EQ(s.candidates[3].name, "Fill In AA");
  EXPECT_EQ(barOf(s.candidates[1].timeS), 8);  // only names change
}

TEST(UsedLength, WithoutGroupsTheSmallerUsedShareComesFirst) {
  Song s("AAAAAAAA");
  s.groups.clear();
  // Sources 0 and 1; their named copies 2 and 3.
  s.candidates = {candidate(0, 4), candidate(4, 8), candidate(0, 4, kNamedMain, 20, "Main A"),
                  candidate(4, 8, kNamedMain, 20, "Main B")};
  std::vector<nEvaAllianceSection::tResult> similar(1);
  similar[0].candiA = 0;
  similar[0].candiB = 1;
  similar[0].lengthSumA = 6000;
  similar[0].lengthSumB = 1000;
  const estimateSectionCandidate e = s.estimator();
  EXPECT_EQ(e.compareRhythmLbl(s.candidates, s.groups, 2, 3), 0);
  EXPECT_TRUE(e.compareLength(s.candidates, similar, 2, 3));
  EXPECT_FALSE(e.compareLength(s.candidates, similar, 3, 2));
  e.updateAssignByUsedLength(similar, s.groups, s.candidates);
  EXPECT_EQ(s.candidates[2].name, "Main B");
  EXPECT_EQ(s.candidates[3].name, "Main A");
}

// --- Naming cascade ---

struct Cascade {
  explicit Cascade(const std::string& letters, u8 variCount) : s(letters) {
    s.env.VariCount = variCount;
    rhythm.resize(letters.size());
  }
  Result run() {
    return s.estimator().fabricateAssign(s.labelChannels, s.labels, rhythm, s.marks, s.groups,
                                         similar, s.candidates, s.log);
  }
  Song s;
  std::vector<CNoteAlncLabel> rhythm;
  std::vector<nEvaAllianceSection::tResult> similar;
  std::vector<_tLabelRhythmGrp> chorus, repeat;
  std::vector<double> excitement;
};

TEST(NamingCascade, NoSearchedMainNamesNothing) {
  Cascade c("AAAAAAAA", 1);
  c.s.candidates = {candidate(0, 1, kFill), candidate(0, 8, _tSecCandi::kKindInst)};
  const auto before = c.s.candidates.size();
  EXPECT_EQ(c.run(), kOk);
  EXPECT_EQ(c.s.candidates.size(), before);
}

TEST(NamingCascade, FourVariationsStopWhenAPassFindsNothing) {
  Cascade c("AAAAAAAABBBB", 1);
  c.s.candidates = {candidate(0, 4, kMain, 3)};
  EXPECT_EQ(c.run(), kOk);
  ASSERT_EQ(named(c.s.candidates, "Main A").size(), 1u);
  const _tSecCandi& mainA = *named(c.s.candidates, "Main A")[0];
  EXPECT_EQ(mainA.kind, kNamedMain);
  EXPECT_EQ(mainA.label, 3u);  // the searched candidate's step
  EXPECT_TRUE(named(c.s.candidates, "Main B").empty());
  // The candidate stays unnamed beside its named copy.
  EXPECT_EQ(c.s.candidates[0].kind, kMain);
  // Its Fill In: the latest bar with its label.
  ASSERT_EQ(named(c.s.candidates, "Fill In AA").size(), 1u);
  const _tSecCandi& fill = *named(c.s.candidates, "Fill In AA")[0];
  EXPECT_EQ(fill.kind, kNamedFill);
  EXPECT_GE(fill.label, 37u);
  EXPECT_LE(fill.label, 45u);
}

TEST(NamingCascade, EveryMainGetsItsFillInAndAPassNamesTheBestCandidate) {
  Cascade c("AAAABBBBCCCCDDDDEEEE", 1);
  c.s.groups = {group(0, 3, 2), group(4, 7, 2), group(8, 11, 3), group(12, 15, 3),
                group(16, 19, 4)};
  // A 3-bar candidate loses to 4-bar ones; each 4-bar one has a Fill of its step.
  c.s.candidates = {candidate(0, 3, kMain, 1), candidate(4, 8, kMain, 5), candidate(8, 9, kFill, 5),
                    candidate(12, 16, kMain, 6), candidate(11, 12, kFill, 6)};
  EXPECT_EQ(c.run(), kOk);
  const auto a = named(c.s.candidates, "Main A"), b = named(c.s.candidates, "Main B"),
             cc = named(c.s.candidates, "Main C");
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  ASSERT_EQ(cc.size(), 1u);
  // Lettered by group label: label 2 first.
  EXPECT_EQ(barOf(a[0]->timeS), 0);
  EXPECT_EQ(barOf(b[0]->timeS), 4);
  EXPECT_EQ(barOf(cc[0]->timeS), 12);
  ASSERT_EQ(named(c.s.candidates, "Fill In BB").size(), 1u);
  EXPECT_EQ(barOf(named(c.s.candidates, "Fill In BB")[0]->timeS), 8);
  EXPECT_EQ(named(c.s.candidates, "Fill In BB")[0]->label, 38u);
  for (const _tSecCandi& x : c.s.candidates) {
    if (x.kind == kNamedFill) {
      EXPECT_GE(x.label, 37u) << x.name;
      EXPECT_LE(x.label, 45u) << x.name;
    }
  }
}

// Kept as the cascade always did it: the bar beside the rhythm group replaces
// a Fill found right beside the Main.
TEST(NamingCascade, BarBesideTheGroupOverridesTheAdjacentFill) {
  Cascade c("AAAAAAAAAAAA", 1);
  c.s.groups = {group(0, 1, 2), group(3, 7, 3), group(8, 11, 4)};
  c.s.candidates = {candidate(4, 8, kMain, 5), candidate(8, 9, kFill, 5)};
  EXPECT_EQ(c.run(), kOk);
  const auto fill = named(c.s.candidates, "Fill In AA");
  ASSERT_EQ(fill.size(), 1u);
  EXPECT_EQ(barOf(fill[0]->timeS), 2);
  EXPECT_EQ(barOf(fill[0]->timeE), 3);
  EXPECT_EQ(fill[0]->label, 37u);
}

TEST(NamingCascade, ChorusWinnerBecomesTheOnlyMainB) {
  Cascade c("AAAABBBBCCCCDDDD", 0);
  c.s.groups = {group(0, 3, 2), group(4, 7, 3), group(8, 11, 4), group(12, 15, 5)};
  // The 3-bar candidate loses both Main passes and is all the chorus pass has left.
  c.s.candidates = {candidate(0, 4, kMain, 2), candidate(4, 8, kMain, 2),
                    candidate(8, 11, kMain, 2)};
  c.chorus = {group(8, 11, 4)};
  c.chorus[0].kind = 8;
  c.s.chroma = {&c.chorus, &c.repeat, &c.excitement};
  EXPECT_EQ(c.run(), kOk);
  ASSERT_EQ(named(c.s.candidates, "Main B").size(), 1u);
  EXPECT_EQ(barOf(named(c.s.candidates, "Main B")[0]->timeS), 8);
  EXPECT_EQ(named(c.s.candidates, "Main A").size(), 1u);
  EXPECT_TRUE(named(c.s.candidates, "Main C").empty());
  EXPECT_LE(named(c.s.candidates, "Fill In BB").size(), 1u);
  EXPECT_TRUE(named(c.s.candidates, "Fill In CC").empty());
}

// The chorus pass used to drop Main B even when it named nothing to take its place.
TEST(NamingCascade, ChorusPassThatNamesNothingKeepsMainB) {
  Cascade c("AAAABBBB", 0);
  c.s.groups = {group(0, 3, 2), group(4, 7, 3)};
  c.s.candidates = {candidate(0, 4, kMain, 2), candidate(4, 8, kMain, 2)};
  c.chorus = {group(4, 7, 3)};
  c.chorus[0].kind = 8;
  c.s.chroma = {&c.chorus, &c.repeat, &c.excitement};
  EXPECT_EQ(c.run(), kOk);
  EXPECT_EQ(named(c.s.candidates, "Main A").size(), 1u);
  EXPECT_EQ(named(c.s.candidates, "Main B").size(), 1u);
  EXPECT_EQ(named(c.s.candidates, "Fill In BB").size(), 1u);
}

TEST(NamingCascade, TwoVariationsWithoutChorusNeverNameMainC) {
  Cascade c("AAAABBBBCCCC", 0);
  c.s.candidates = {candidate(0, 4, kMain, 2), candidate(4, 8, kMain, 2),
                    candidate(8, 12, kMain, 2)};
  EXPECT_EQ(c.run(), kOk);
  EXPECT_EQ(named(c.s.candidates, "Main B").size(), 1u);
  EXPECT_TRUE(named(c.s.candidates, "Main C").empty());
}

TEST(LabelRelations, EarlierStepsFirstAndUnknownLabelsLeftOut) {
  Song s("AABBCC");
  s.labelChannels = {{1, 1}, {2, 2}};  // label C is not known
  s.candidates = {candidate(4, 6, kMain, 3), candidate(2, 4, kMain, 40), candidate(0, 2, kMain, 9),
                  candidate(2, 4, kMain, 12)};
  std::vector<Tavirel::_tLabelRelation> relations;
  s.estimator().makeLabelInfoForEachCandidate(s.labelChannels, s.candidates, relations);
  std::vector<s32> order;
  for (const auto& r : relations) order.push_back(r.candiIndex);
  // Step 12 before step 9 (never preferred); step 40 after both.
  EXPECT_EQ(order, (std::vector<s32>{3, 2, 1}));
  EXPECT_EQ(relations[0].labels, (std::vector<u64>{2, 2}));
}

}  // namespace
