#include "core/analysis/analyzeRhythmAlliance3.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>

#include "core/analysis/standardDeviation.h"
#include "tests/core/analysis/analysisSong.h"
#include "tests/core/analysis/realSong.h"

namespace {

using analysistest::kAtriDrum;
using analysistest::SongBuilder;
using Matrix = analyzeRhythmAlliance3::Matrix;
using Groups = analyzeRhythmAlliance3::Groups;

constexpr int kGrid = 60;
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
  r.ops.registerFillBarByDeviation(d, bars, counts, flags);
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
  r.ops.registerFillBarByDeviation(d, bars, {60, 40, 40, 40}, flags);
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

// Bars are pooled over their distinct masks to keep the cost down; the scores
// and the per-note fills must be those of the full bar-by-bar matrix.
TEST(RhythmScores, PoolingByPatternMatchesEveryPair) {
  std::vector<CInfoSmf> songs;
  std::vector<int> grids;
  SongBuilder b(48);
  b.track(9, kAtriDrum);
  for (int bar = 0; bar < 48; ++bar) {
    if (bar % 8 == 7 || bar == 20) {
      for (int s = 0; s < 16; ++s) b.hit(9, bar, s, static_cast<u8>(s % 3 == 0 ? 36 : 45));
    } else {
      b.hit(9, bar, 0, 36).hit(9, bar, 8, 36).hit(9, bar, 4, 38).hit(9, bar, 12, 38);
      if (bar % 4 == 3) b.hit(9, bar, 14, 45);
    }
  }
  songs.push_back(b.build(kGrid));
  grids.push_back(kGrid);
  const std::filesystem::path folder = analysistest::kRealSongFolder;
  for (const char* name : {"music001.mid", "music004.mid", "music008.mid"}) {
    CInfoSmf song;
    int grid = 0;
    if (analysistest::loadRealSong((folder / name).string(), song, grid)) {
      songs.push_back(song);
      grids.push_back(grid);
    }
  }
  size_t total = 0;
  for (size_t i = 0; i < songs.size(); ++i) {
    std::vector<unsigned char> flags;
    Groups groups;
    const analyzeRhythmAlliance3 ops(songs[i], grids[i], flags, groups);
    _tRhyPattern pattern;
    ops.investLabelPerNoteAsCompleteAgree(pattern);
    std::vector<int> bars;
    ops.makeEffectiveBarList(pattern, bars);
    Matrix scores;
    ops.calcDisagreeDeviation(pattern, bars, scores);
    const Matrix expected = everyPairScores(pattern, bars);
    ASSERT_EQ(scores.size(), expected.size());
    for (size_t r = 0; r < scores.size(); ++r) {
      for (size_t c = 0; c < scores.size(); ++c) ASSERT_NEAR(scores[r][c], expected[r][c], 1e-9);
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
      ops.registerFillBarByDeviation(d, bars, counts, noteFlags);
      for (int bar : marked(noteFlags)) full.push_back(bar);
    }
    EXPECT_EQ(pooled, full) << "song " << i;
    total += full.size();
  }
  EXPECT_GT(total, 0u);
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
  r.ops.makeRhyGrpList(f.pattern, f.bars, f.d, {4, 8}, flags, groups);
  // The very first tested bar always fails on the presence flag, so the run starts at bar 1.
  EXPECT_EQ(spans(groups), (std::vector<std::pair<int, int>>{{1, 11}}));
  EXPECT_EQ(marked(flags), (std::vector<int>{4, 8}));
}

TEST(RhythmGroupSearch, DenseNoteFillsCutTheRunAtTheFirst) {
  RhythmOps r;
  SearchFixture f(10);
  std::vector<unsigned char> flags;
  Groups groups;
  r.ops.makeRhyGrpList(f.pattern, f.bars, f.d, {6, 7, 8, 9}, flags, groups);
  // The run is cut before its first per-note fill; the rest of it is dense too.
  EXPECT_EQ(spans(groups), (std::vector<std::pair<int, int>>{{1, 5}}));
  EXPECT_EQ(marked(flags), (std::vector<int>{6}));
}

TEST(RhythmGroupSearch, DenseFillsTooCloseToTheStartMakeNoGroup) {
  RhythmOps r;
  SearchFixture f(10);
  std::vector<unsigned char> flags;
  Groups groups;
  r.ops.makeRhyGrpList(f.pattern, f.bars, f.d, {3, 6, 7, 9}, flags, groups);
  EXPECT_TRUE(groups.empty());
}

TEST(RhythmGroupSearch, IdenticalBarsNeverCountAsSimilar) {
  // Every rate 0 gives every score 50: nothing is below 45.
  RhythmOps r;
  std::vector<int> bars = {0, 1, 2, 3, 4, 5};
  std::vector<unsigned char> flags;
  Groups groups;
  r.ops.makeRhyGrpList(patternOn(bars), bars, uniform(6, 50.0), {}, flags, groups);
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
  r.ops.mediateRhyGrpBoundary(bars, d, groups);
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
  r.ops.appendRhyGrpLabel(d, bars, groups, counter);
  r.ops.appendRhyGrpLabelFor2Bar(d, bars, groups, counter);
  EXPECT_EQ(groups[0].label, 2u);
  EXPECT_EQ(groups[1].label, 3u);
  EXPECT_EQ(groups[2].label, 2u);
  EXPECT_EQ(groups[3].label, 4u);
  EXPECT_EQ(counter, 5u);
}

TEST(RhythmTwoBar, ThreeBarGroupLosesItsDenseFills) {
  RhythmOps r;
  std::vector<int> bars = {0, 1, 2};
  Groups groups = {{0, 2, 0, 0, {1, 2}}};
  r.ops.eva2BarPatternInRhyGrp(uniform(3, kApart), bars, groups);
  EXPECT_TRUE(groups[0].fillBars.empty());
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
