#include "core/analysis/analyzeRhythmAlliance3.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <map>
#include <numeric>
#include <string>
#include <tuple>

#include "core/analysis/standardDeviation.h"
#include "tests/core/analysis/analysisSong.h"
#include "tests/core/analysis/realSong.h"
#include "tests/core/model/testTicks.h"

namespace {

using analysistest::kAtriDrum;
using analysistest::SongBuilder;
using Matrix = rhythmBarScores::Matrix;
using Scores = rhythmBarScores;
using Groups = analyzeRhythmAlliance3::Groups;

using testticks::kGrid;
constexpr double kAlike = 40.0;
constexpr double kApart = 60.0;

// The operations work on their arguments; the analysis of an empty song leaves
// the object ready for them.
struct RhythmOps {
  CInfoSmf song;
  std::vector<unsigned char> flags;
  Groups groups;
  analyzeRhythmAlliance3 ops{song, kGrid, flags, groups};
};

// One drum note struck in every listed bar, so each is an effective bar.
_tRhyPattern patternOn(const std::vector<int>& bars) {
  _tRhyPattern pattern(1);
  pattern[0].noteNo = 36;
  for (int bar : bars) {
    if (pattern[0].labels.size() <= static_cast<size_t>(bar)) pattern[0].labels.resize(bar + 1);
    pattern[0].labels[bar].patternBits = 1;
  }
  return pattern;
}

Matrix uniform(size_t n, double value) {
  return Matrix(n, std::vector<double>(n, value));
}

void setCross(Matrix& d, size_t at, double value) {
  for (size_t k = 0; k < d.size(); ++k) d[at][k] = d[k][at] = value;
}

std::vector<std::pair<int, int>> spans(const Groups& groups) {
  std::vector<std::pair<int, int>> out;
  for (const auto& g : groups) out.emplace_back(g.startBar, g.endBar);
  return out;
}

std::vector<int> marked(const std::vector<unsigned char>& flags) {
  std::vector<int> out;
  for (size_t b = 0; b < flags.size(); ++b) {
    if (flags[b] == 4) out.push_back(static_cast<int>(b));
  }
  return out;
}

struct FillCase {
  const char* name;
  std::vector<int> candidates;
  std::vector<int> expectFills;
};

class FillCandidates : public ::testing::TestWithParam<FillCase> {};

// Candidates are bars that differ clearly from more than 3/4 of all bars and
// hold more drum notes than usual; only isolated ones become fills.
TEST_P(FillCandidates, OnlyIsolatedCandidatesAreMarked) {
  RhythmOps r;
  std::vector<int> bars;
  for (int b = 0; b < 30; ++b) bars.push_back(b);
  Matrix d = uniform(bars.size(), kAlike);
  std::vector<double> counts(bars.size(), 48.0);
  for (int c : GetParam().candidates) {
    std::fill(d[c].begin(), d[c].end(), kApart);
    counts[c] = 58.0;
  }
  std::vector<unsigned char> flags;
  r.ops.registerFillBarByDeviation(Scores(d), bars, counts, flags);
  EXPECT_EQ(marked(flags), GetParam().expectFills);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FillCandidates,
    ::testing::Values(FillCase{.name = "single", .candidates = {29}, .expectFills = {29}},
                      FillCase{.name = "neighbours", .candidates = {10, 11}, .expectFills = {}},
                      FillCase{.name = "apart", .candidates = {10, 12}, .expectFills = {10, 12}},
                      FillCase{
                          .name = "runAndOne", .candidates = {10, 11, 20}, .expectFills = {20}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RhythmFill, ExactlyThreeQuartersApartIsNoCandidate) {
  RhythmOps r;
  std::vector<int> bars = {0, 1, 2, 3};
  Matrix d = uniform(4, kAlike);
  d[0] = {kAlike, kApart, kApart, kApart};  // 3 of 4
  std::vector<unsigned char> flags;
  r.ops.registerFillBarByDeviation(Scores(d), bars, {60, 40, 40, 40}, flags);
  EXPECT_TRUE(marked(flags).empty());
}

TEST(RhythmFill, ReferenceNotes) {
  for (int note : {29, 35, 36, 49, 68}) EXPECT_TRUE(analyzeRhythmAlliance3::isRefNoteForFill(note));
  for (int note : {28, 32, 38, 42, 46, 51, 57, 59, 69}) {
    EXPECT_FALSE(analyzeRhythmAlliance3::isRefNoteForFill(note)) << note;
  }
}

TEST(RhythmFill, AreaMarkingGrowsTheListAndSkipsAnEmptyArea) {
  RhythmOps r;
  std::vector<unsigned char> flags(30, 0);
  r.ops.registerFillByEachNoteInArea({40, 17, 17}, 40, 40, flags);
  EXPECT_EQ(flags.size(), 30u);
  r.ops.registerFillByEachNoteInArea({40, 17, 17, 50}, 10, 45, flags);
  EXPECT_EQ(flags.size(), 41u);
  EXPECT_EQ(marked(flags), (std::vector<int>{17, 40}));
}

// The bar scores as the rule states them: the rate of every pair of bars,
// pooled over the whole matrix.
Matrix everyPairScores(const _tRhyPattern& pattern, const std::vector<int>& bars) {
  auto mask = [&](const _tRhyPatternNote& e, int bar) {
    return static_cast<size_t>(bar) < e.labels.size() ? static_cast<u32>(e.labels[bar].patternBits)
                                                      : 0u;
  };
  Matrix rates;
  for (int i : bars) {
    std::vector<double> row;
    for (int j : bars) {
      int agree = 0;
      int disagree = 0;
      for (const auto& e : pattern) {
        agree += std::popcount(mask(e, i) & mask(e, j));
        disagree += std::popcount(mask(e, i) ^ mask(e, j));
      }
      row.push_back(agree + disagree == 0 ? 0.0
                                          : static_cast<double>(disagree) / (agree + disagree));
    }
    rates.push_back(row);
  }
  Matrix scores;
  tDeviationPrm prm;
  standardDeviation().calcDeviation_2D(rates, scores, prm);
  return scores;
}

// The same scores given bar by bar, each bar a pattern of its own.
Matrix barByBar(const Scores& scores) {
  Matrix out(scores.size(), std::vector<double>(scores.size()));
  for (size_t i = 0; i < scores.size(); ++i) {
    for (size_t j = 0; j < scores.size(); ++j) out[i][j] = scores(i, j);
  }
  return out;
}

// Drum songs whose bars repeat a few patterns: fills, two-bar rhythms, long
// stretches of one rhythm and short blocks of three, then real songs when
// installed. Each comes with its rhythm cell length.
struct ScoredSong {
  std::string name;
  CInfoSmf song;
  int grid = kGrid;
};

std::vector<ScoredSong> patternSongs() {
  auto beatA = [](SongBuilder& b, int bar) {
    for (int s = 0; s < 16; s += 2) b.hit(9, bar, s, 42);
    b.hit(9, bar, 0, 36).hit(9, bar, 8, 36).hit(9, bar, 4, 38).hit(9, bar, 12, 38);
  };
  auto beatB = [](SongBuilder& b, int bar) {
    for (int s = 0; s < 16; s += 4) b.hit(9, bar, s, 51);
    b.hit(9, bar, 0, 36).hit(9, bar, 6, 36).hit(9, bar, 10, 36).hit(9, bar, 12, 38);
  };
  auto fill = [](SongBuilder& b, int bar) {
    for (int s = 0; s < 16; ++s) b.hit(9, bar, s, static_cast<u8>(s % 3 == 0 ? 36 : 45 + s % 3));
  };
  std::vector<ScoredSong> songs;
  {
    SongBuilder b(48);
    b.track(9, kAtriDrum);
    for (int bar = 0; bar < 48; ++bar) {
      if (bar % 8 == 7 || bar == 20) {
        fill(b, bar);
      } else {
        b.hit(9, bar, 0, 36).hit(9, bar, 8, 36).hit(9, bar, 4, 38).hit(9, bar, 12, 38);
        if (bar % 4 == 3) b.hit(9, bar, 14, 45);
      }
    }
    songs.push_back({"fillsEveryEight", b.build(kGrid)});
  }
  {
    SongBuilder b(64);
    b.track(9, kAtriDrum);
    for (int bar = 0; bar < 64; ++bar) {
      if (bar == 15 || bar == 47) {
        fill(b, bar);
      } else {
        bar < 32 ? beatA(b, bar) : beatB(b, bar);
        if (bar % 16 == 5) b.hit(9, bar, 14, 36);
      }
    }
    songs.push_back({"halves", b.build(kGrid)});
  }
  {
    // The two bars swap places at bar 32.
    SongBuilder b(64);
    b.track(9, kAtriDrum);
    for (int bar = 0; bar < 64; ++bar) {
      if (bar == 23) {
        fill(b, bar);
      } else {
        (bar % 2 == 1) != (bar >= 32) ? beatB(b, bar) : beatA(b, bar);
      }
    }
    songs.push_back({"twoBar", b.build(kGrid)});
  }
  {
    SongBuilder b(60);
    b.track(9, kAtriDrum);
    for (int bar = 0; bar < 60; ++bar) {
      switch (bar / 3 % 3) {
        case 0:
          beatA(b, bar);
          break;
        case 1:
          beatB(b, bar);
          break;
        default:
          for (int s = 0; s < 16; ++s) b.hit(9, bar, s, 42);
          b.hit(9, bar, 0, 35);
      }
    }
    songs.push_back({"blocksOfThree", b.build(kGrid)});
  }
  const std::filesystem::path folder = analysistest::kRealSongFolder;
  for (const char* name : {"music001.mid", "music004.mid", "music008.mid"}) {
    ScoredSong real{name, {}, 0};
    if (analysistest::loadRealSong((folder / name).string(), real.song, real.grid)) {
      songs.push_back(std::move(real));
    }
  }
  return songs;
}

// A song's analyser with the song's drum pattern and effective bars.
struct SongPattern {
  std::vector<unsigned char> flags;
  Groups groups;
  analyzeRhythmAlliance3 ops;
  _tRhyPattern pattern;
  std::vector<int> bars;

  explicit SongPattern(const ScoredSong& s) : ops(s.song, s.grid, flags, groups) {
    ops.investLabelPerNoteAsCompleteAgree(pattern);
    ops.makeEffectiveBarList(pattern, bars);
  }
  auto parts() const { return std::tie(ops, pattern, bars); }
};

// Bars are pooled over their distinct masks to keep the cost down; the scores
// and the per-note fills must be those of the full bar-by-bar matrix, and
// scores worked out from the masks on every read those of the kept table.
TEST(RhythmScores, PoolingByPatternMatchesEveryPair) {
  size_t total = 0;
  for (const ScoredSong& s : patternSongs()) {
    const SongPattern song(s);
    const auto& [ops, pattern, bars] = song.parts();
    const Scores scores = ops.calcDisagreeDeviation(pattern, bars);
    const Scores unkept(pattern, bars, 0);
    const Matrix expected = everyPairScores(pattern, bars);
    ASSERT_EQ(scores.size(), expected.size()) << s.name;
    for (size_t r = 0; r < scores.size(); ++r) {
      for (size_t c = 0; c < scores.size(); ++c) {
        ASSERT_NEAR(scores(r, c), expected[r][c], 1e-9) << s.name;
        ASSERT_EQ(unkept(r, c), scores(r, c)) << s.name;
      }
    }
    std::vector<int> pooled;
    ops.calcDisagreeDeviationEachNote(pattern, bars, pooled);
    std::vector<int> full;
    for (const auto& entry : pattern) {
      if (!analyzeRhythmAlliance3::isRefNoteForFill(entry.noteNo)) continue;
      std::vector<double> counts;
      ops.makeNoteCountDeviationEachNote(entry.trk, entry.noteNo, bars, counts);
      const Matrix d = everyPairScores({entry}, bars);
      std::vector<unsigned char> noteFlags;
      ops.registerFillBarByDeviation(Scores(d), bars, counts, noteFlags);
      for (int bar : marked(noteFlags)) full.push_back(bar);
    }
    EXPECT_EQ(pooled, full) << s.name;
    total += full.size();
  }
  EXPECT_GT(total, 0u);
}

// The steps that read the scores, from the fill bars to the labels, run once
// on the scores per pattern and once on the same scores given bar by bar.
struct StepsOutcome {
  std::vector<unsigned char> flags;
  Groups groups;
};

StepsOutcome runScoreSteps(const analyzeRhythmAlliance3& ops, const _tRhyPattern& pattern,
                           const std::vector<int>& bars, const Scores& d) {
  StepsOutcome out;
  std::vector<int> perNoteFills;
  ops.calcDisagreeDeviationEachNote(pattern, bars, perNoteFills);
  std::vector<double> counts;
  ops.makeNoteCountDeviation(bars, counts);
  ops.registerFillBarByDeviation(d, bars, counts, out.flags);
  ops.makeRhyGrpList(pattern, bars, d, perNoteFills, out.flags, out.groups);
  ops.evaFillBarInRhyGrp(d, bars, counts, out.groups);
  ops.eva2BarPatternInRhyGrp(d, bars, out.groups);
  ops.eva2BarPatternOutOfRhyGrp(d, bars, out.flags, out.groups);
  u64 counter = 2;
  ops.appendRhyGrpLabel(d, bars, out.groups, counter);
  ops.appendRhyGrpLabelFor2Bar(d, bars, out.groups, counter);
  return out;
}

// Steps walk pairs of patterns where the bar-by-bar rules count or compare
// scores; the groups, their labels and fills and the fill bars are the same.
TEST(RhythmScores, PatternWalksGiveTheGroupsOfBarByBarWalks) {
  std::map<u64, size_t> kinds;
  size_t fills = 0;
  for (const ScoredSong& s : patternSongs()) {
    const SongPattern song(s);
    const auto& [ops, pattern, bars] = song.parts();
    const Scores byPattern = ops.calcDisagreeDeviation(pattern, bars);
    ASSERT_LT(byPattern.patternCount(), bars.size()) << s.name;
    const StepsOutcome got = runScoreSteps(ops, pattern, bars, byPattern);
    const StepsOutcome want = runScoreSteps(ops, pattern, bars, Scores(barByBar(byPattern)));
    EXPECT_EQ(got.flags, want.flags) << s.name;
    ASSERT_EQ(got.groups.size(), want.groups.size()) << s.name;
    for (size_t g = 0; g < got.groups.size(); ++g) {
      const _tLabelRhythmGrp& a = got.groups[g];
      const _tLabelRhythmGrp& b = want.groups[g];
      EXPECT_EQ(std::tie(a.startBar, a.endBar, a.label, a.kind, a.fillBars),
                std::tie(b.startBar, b.endBar, b.label, b.kind, b.fillBars))
          << s.name << " group " << g;
      ++kinds[a.kind];
      fills += a.fillBars.size();
    }
    fills += marked(got.flags).size();
  }
  EXPECT_GT(kinds[0], 0u);
  EXPECT_GT(kinds[2], 0u);
  EXPECT_GT(fills, 0u);
}

// Effective bars 0..last, a gap, then four more bars that run to the end of
// the list. Bar 0 differs from all, so no group may widen back onto it.
struct SearchFixture {
  std::vector<int> bars;
  Matrix d;
  _tRhyPattern pattern;

  explicit SearchFixture(int last) {
    for (int b = 0; b <= last; ++b) bars.push_back(b);
    for (int b = 20; b < 24; ++b) bars.push_back(b);
    d = uniform(bars.size(), kAlike);
    setCross(d, 0, kApart);
    pattern = patternOn(bars);
  }
};

TEST(RhythmGroupSearch, SparseNoteFillsStayInsideTheGroup) {
  RhythmOps r;
  SearchFixture f(12);
  setCross(f.d, 12, 50.0);  // the bar before the gap fits neither way
  std::vector<unsigned char> flags;
  Groups groups;
  r.ops.makeRhyGrpList(f.pattern, f.bars, Scores(f.d), {4, 8}, flags, groups);
  // The very first tested bar always fails on the presence flag, so the run starts at bar 1.
  EXPECT_EQ(spans(groups), (std::vector<std::pair<int, int>>{{1, 11}}));
  EXPECT_EQ(marked(flags), (std::vector<int>{4, 8}));
}

TEST(RhythmGroupSearch, DenseNoteFillsCutTheRunAtTheFirst) {
  RhythmOps r;
  SearchFixture f(10);
  std::vector<unsigned char> flags;
  Groups groups;
  r.ops.makeRhyGrpList(f.pattern, f.bars, Scores(f.d), {6, 7, 8, 9}, flags, groups);
  // The run is cut before its first per-note fill; the rest of it is dense too.
  EXPECT_EQ(spans(groups), (std::vector<std::pair<int, int>>{{1, 5}}));
  EXPECT_EQ(marked(flags), (std::vector<int>{6}));
}

TEST(RhythmGroupSearch, DenseFillsTooCloseToTheStartMakeNoGroup) {
  RhythmOps r;
  SearchFixture f(10);
  std::vector<unsigned char> flags;
  Groups groups;
  r.ops.makeRhyGrpList(f.pattern, f.bars, Scores(f.d), {3, 6, 7, 9}, flags, groups);
  EXPECT_TRUE(groups.empty());
}

// A joining bar is checked against every bar of the run, and each score of
// the run's first row counts once however long the run grows.
struct RunCase {
  const char* name;
  int last;
  std::vector<std::tuple<int, int, double>> scores;  // set both ways
  std::vector<std::pair<int, int>> expectGroups;
};

class RhythmGroupRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(RhythmGroupRuns, RunEndsWhereTheRulesSay) {
  RhythmOps r;
  SearchFixture f(GetParam().last);
  for (const auto& [i, j, score] : GetParam().scores) f.d[i][j] = f.d[j][i] = score;
  std::vector<unsigned char> flags;
  Groups groups;
  r.ops.makeRhyGrpList(f.pattern, f.bars, Scores(f.d), {}, flags, groups);
  EXPECT_EQ(spans(groups), GetParam().expectGroups);
}

INSTANTIATE_TEST_SUITE_P(Table, RhythmGroupRuns,
                         ::testing::Values(
                             // Bar 7 fits bar 1 but clashes with bar 3.
                             RunCase{.name = "clashWithAMiddleBar",
                                     .last = 10,
                                     .scores = {{3, 7, kApart}},
                                     .expectGroups = {{1, 6}, {7, 9}}},
                             // Bars 3 and 4 are neither alike nor apart from bar 1: the run goes on
                             // while such bars do not outnumber the alike ones, and bar 7 widens
                             // the group.
                             RunCase{.name = "othersCountOnce",
                                     .last = 7,
                                     .scores = {{1, 3, 50.0}, {1, 4, 50.0}},
                                     .expectGroups = {{1, 7}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RhythmGroupSearch, IdenticalBarsNeverCountAsSimilar) {
  // Every rate 0 gives every score 50: nothing is below 45.
  RhythmOps r;
  std::vector<int> bars = {0, 1, 2, 3, 4, 5};
  std::vector<unsigned char> flags;
  Groups groups;
  r.ops.makeRhyGrpList(patternOn(bars), bars, Scores(uniform(6, 50.0)), {}, flags, groups);
  EXPECT_TRUE(groups.empty());
}

TEST(RhythmGroupBoundary, OneBarMovesToTheGroupItFits) {
  RhythmOps r;
  std::vector<int> bars = {0, 1, 2, 3, 4, 5, 6, 7};
  Matrix d = uniform(8, 50.0);
  // Bars 0-4 alike, bars 5-7 alike; group A wrongly ends at 3.
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 8; ++j) {
      if ((i <= 4) == (j <= 4)) d[i][j] = kAlike;
    }
  }
  Groups groups = {{0, 3, 0, 0, {}}, {4, 7, 0, 0, {}}};
  r.ops.mediateRhyGrpBoundary(bars, Scores(d), groups);
  EXPECT_EQ(spans(groups), (std::vector<std::pair<int, int>>{{0, 4}, {5, 7}}));
}

TEST(RhythmGroupLabels, SimilarGroupsShareALabelAndKindsNeverMix) {
  RhythmOps r;
  std::vector<int> bars;
  for (int b = 0; b < 12; ++b) bars.push_back(b);
  Matrix d = uniform(12, kApart);
  auto alike = [&](int a0, int a1, int b0, int b1) {
    for (int i = a0; i <= a1; ++i) {
      for (int j = b0; j <= b1; ++j) d[i][j] = d[j][i] = kAlike;
    }
  };
  alike(0, 2, 0, 2);
  alike(6, 8, 6, 8);
  alike(0, 2, 6, 8);  // groups 0-2 and 6-8 play one rhythm
  alike(3, 5, 3, 5);
  alike(9, 11, 9, 11);
  alike(3, 5, 9, 11);  // the kind-2 group 9-11 plays the rhythm of 3-5
  Groups groups = {{0, 2, 0, 0, {}}, {3, 5, 0, 0, {}}, {6, 8, 0, 0, {}}, {9, 11, 0, 2, {}}};
  u64 counter = 2;
  r.ops.appendRhyGrpLabel(Scores(d), bars, groups, counter);
  r.ops.appendRhyGrpLabelFor2Bar(Scores(d), bars, groups, counter);
  EXPECT_EQ(groups[0].label, 2u);
  EXPECT_EQ(groups[1].label, 3u);
  EXPECT_EQ(groups[2].label, 2u);
  EXPECT_EQ(groups[3].label, 4u);
  EXPECT_EQ(counter, 5u);
}

// A group's dissimilarity to another counts all its bars, those without drums too: a group
// holding the drummed bars of another and many bars more is measured as itself, not taken for
// the other because their patterns are the same.
TEST(RhythmGroupLabels, AGroupOfAnothersPatternsAndMoreBarsIsMeasuredAsItself) {
  RhythmOps r;
  const std::vector<int> bars = {0, 1, 2, 3, 30, 31, 32, 33};
  Matrix d = uniform(bars.size(), kApart);
  for (size_t i = 0; i < 4; ++i) {
    for (size_t j = 0; j < 4; ++j) d[i][j] = d[i + 4][j + 4] = kAlike;
  }
  // 0-3 and 30-33 play two rhythms; 0-19 and 30-49 hold the same drummed bars and more.
  Groups groups = {{0, 3, 0, 0, {}}, {0, 19, 0, 0, {}}, {30, 33, 0, 0, {}}, {30, 49, 0, 0, {}}};
  u64 counter = 2;
  r.ops.appendRhyGrpLabel(Scores(d), bars, groups, counter);
  EXPECT_EQ(groups[0].label, 2u);
  EXPECT_EQ(groups[1].label, 3u);
  EXPECT_EQ(groups[2].label, 4u);
  EXPECT_EQ(groups[3].label, 5u);
}

TEST(RhythmTwoBar, ThreeBarGroupLosesItsDenseFills) {
  RhythmOps r;
  std::vector<int> bars = {0, 1, 2};
  Groups groups = {{0, 2, 0, 0, {1, 2}}};
  r.ops.eva2BarPatternInRhyGrp(Scores(uniform(3, kApart)), bars, groups);
  EXPECT_TRUE(groups[0].fillBars.empty());
}

// One drum note whose mask in each bar is given: bars whose masks are equal
// play one pattern.
_tRhyPattern patternOfMasks(const std::vector<u64>& masks) {
  _tRhyPattern pattern(1);
  pattern[0].noteNo = 36;
  pattern[0].labels.resize(masks.size());
  for (size_t bar = 0; bar < masks.size(); ++bar) pattern[0].labels[bar].patternBits = masks[bar];
  return pattern;
}

// A group's block is pooled again value by value as listed: bars of one
// pattern make a block of equal scores, whose rounding the bar-by-bar sum
// decides, and the fills must follow it.
TEST(RhythmFill, GroupBlockPoolsBarByBar) {
  RhythmOps r;
  for (int length = 3; length <= 16; ++length) {
    std::vector<u64> masks(static_cast<size_t>(length), 1);
    masks.insert(masks.end(), {2, 2});
    std::vector<int> bars(masks.size());
    std::iota(bars.begin(), bars.end(), 0);
    const Scores byPattern(patternOfMasks(masks), bars);
    std::vector<double> counts(bars.size(), 48.0);
    counts[1] = 60.0;
    Groups got = {{0, length - 1, 0, 0, {}}};
    Groups want = got;
    r.ops.evaFillBarInRhyGrp(byPattern, bars, counts, got);
    r.ops.evaFillBarInRhyGrp(Scores(barByBar(byPattern)), bars, counts, want);
    EXPECT_EQ(got[0].fillBars, want[0].fillBars) << length;
  }
}

// A bar is counted against the bars of its own parity, so bars of one pattern
// split the group or not by where they stand; fills on split bars stay.
TEST(RhythmTwoBar, BarsClashingWithTheirParitySplitTheGroup) {
  RhythmOps r;
  constexpr u64 A = 1, B = 2, C = 3;
  const std::vector<u64> masks = {C, A, A, C, B, B, B, C, A, B, A};
  std::vector<int> bars(masks.size());
  std::iota(bars.begin(), bars.end(), 0);
  const Scores scores(patternOfMasks(masks), bars);
  Groups groups = {{0, 10, 0, 0, {1, 2, 4, 6, 8, 9, 10}}};
  r.ops.eva2BarPatternInRhyGrp(scores, bars, groups);
  EXPECT_EQ(groups[0].fillBars, (std::vector<s32>{4, 6}));
}

// Bar 5 clashes with the bars of odd parity only: the stretch of two-bar
// pattern ends before it although its neighbours' pattern agrees at even parity.
TEST(RhythmTwoBar, ClashAtOneParityEndsTheStretch) {
  RhythmOps r;
  const std::vector<u64> masks = {7, 7, 7, 7, 7, 3};
  const std::vector<int> bars = {0, 1, 2, 3, 4, 5};
  const Scores scores(patternOfMasks(masks), bars);
  std::vector<tWorkRhythmGrp> found;
  r.ops.doEva2BarPatternOutOfRhyGrp(scores, bars, {}, {{.startBar = 0, .endBar = 5}}, found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].startBar, 0);
  EXPECT_EQ(found[0].endBar, 4);
}

// Drums only in the first quarter of bar 9 let the no-rhythm group after it take the bar in.
TEST(RhythmNoDrum, GroupTakesInABarWhoseDrumsStopEarly) {
  SongBuilder b(16);
  b.track(9, kAtriDrum);
  b.hit(9, 9, 0, 36).hit(9, 9, 2, 42);
  const CInfoSmf song = b.build(kGrid);
  std::vector<unsigned char> flags;
  Groups unused;
  analyzeRhythmAlliance3 ops(song, kGrid, flags, unused);

  Groups alone = {{10, 13, 1, 1, {}}};
  ops.extendRhyGrpForNoDrum({}, alone);
  EXPECT_EQ(spans(alone), (std::vector<std::pair<int, int>>{{9, 13}}));
  EXPECT_EQ(alone[0].kind, 3u);

  Groups afterGroup = {{5, 9, 2, 0, {}}, {10, 13, 1, 1, {}}};
  ops.extendRhyGrpForNoDrum({}, afterGroup);
  EXPECT_EQ(afterGroup[1].startBar, 10);
  EXPECT_EQ(afterGroup[1].kind, 1u);

  Groups atStart = {{0, 3, 1, 1, {}}};
  ops.extendRhyGrpForNoDrum({}, atStart);
  EXPECT_EQ(atStart[0].startBar, 0);
}

}  // namespace
