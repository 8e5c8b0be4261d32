// The whole analysis on real songs: every stage runs through and leaves
// results that fit the song, and a song without markers gets named Mains with
// their Fill Ins for both variation counts.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/analysis/analyzeSMF.h"
#include "core/model/CSmf.h"
#include "core/project/CAnadInfo.h"
#include "core/project/CalventoConfig.h"
#include "tests/core/analysis/realSong.h"

namespace {

void checkStages(const CInfoSmf& song, const CAnadInfo& anad,
                 const std::vector<_tSecCandi>& candidates) {
  const auto bars = static_cast<int>(song.master.barLine.size());
  EXPECT_LE(static_cast<int>(anad.noteAlncLabels.size()), bars);
  EXPECT_EQ(static_cast<int>(anad.chExistLabels.size()), bars);
  for (const auto& g : anad.rhythmGroups) {
    EXPECT_LE(g.startBar, g.endBar + 1);
    EXPECT_GE(g.startBar, 0);
    EXPECT_LT(g.endBar, bars);
  }
  for (int ch = 0; ch < 16; ++ch) EXPECT_LE(song.getRole(ch), 3);
  for (size_t i = 1; i < candidates.size(); ++i) {
    EXPECT_LE(candidates[i - 1].timeS, candidates[i].timeS);
  }
  bool mainA = false;
  for (int i = 0; i < anad.fabSec.getSectionSize(); ++i) {
    const CSecInfo* s = anad.fabSec.getSection(i);
    EXPECT_LT(s->timeS, s->timeE) << s->name;
    EXPECT_LE(s->timeE, song.master.songLength) << s->name;
    mainA = mainA || s->name == "Main A";
  }
  EXPECT_TRUE(mainA);
}

// Main A and B named by the cascade, with Fill Ins; no chorus Main left over
// on a two-variation target.
void checkNames(const std::vector<_tSecCandi>& candidates, u8 variations) {
  int mains = 0, fills = 0;
  for (const _tSecCandi& c : candidates) {
    if (c.kind == _tSecCandi::kKindAssignedMain && c.name.rfind("Main ", 0) == 0) ++mains;
    if (c.kind == _tSecCandi::kKindAssignedFill && c.name.rfind("Fill In ", 0) == 0) ++fills;
    if (variations == 0) {
      EXPECT_NE(c.name, "Main C");
      EXPECT_NE(c.name, "Fill In CC");
    }
  }
  EXPECT_GE(mains, 2);
  EXPECT_GE(fills, 1);
}

// Four variations on every song; two variations, whose chorus search reads the
// notes of the working song, on the first few, to keep the sanitizer run short.
constexpr size_t kChorusSongs = 3;

class AnalyzeSMFRealSongs : public testing::TestWithParam<std::string> {};

TEST_P(AnalyzeSMFRealSongs, EveryStageLeavesResultsWithinTheSongAndNamesSections) {
  const std::vector<std::string> paths = analysistest::realSongPaths();
  const size_t position =
      static_cast<size_t>(std::find(paths.begin(), paths.end(), GetParam()) - paths.begin());
  for (u8 variations : {0, 1}) {
    if (variations == 0 && position >= kChorusSongs) continue;
    SCOPED_TRACE(variations == 0 ? "two variations" : "four variations");
    CInfoSmf song;
    CSmf smf;
    int grid = 0;
    CSmf* notes = variations == 0 ? &smf : nullptr;
    ASSERT_TRUE(analysistest::loadRealSong(GetParam(), song, grid, notes));
    CAnadInfo anad;
    std::vector<_tSecCandi> candidates;
    tConfigSys config;
    styleEnvPrm env;
    env.VariCount = variations;
    tTS ts = song.master.ts.empty() ? tTS{} : song.master.ts.front();
    ts.time = 0;
    analyzeSMF run(smf, song, anad, candidates, config, ts, 0, grid, env);
    checkStages(song, anad, candidates);
    checkNames(candidates, variations);
  }
}

INSTANTIATE_TEST_SUITE_P(Songs, AnalyzeSMFRealSongs,
                         testing::ValuesIn(analysistest::realSongPaths()), [](const auto& info) {
                           return analysistest::realSongCaseName(info.param);
                         });
// Without the song package there is no case to run.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(AnalyzeSMFRealSongs);

}  // namespace
