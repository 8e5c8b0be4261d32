// The whole analysis on real songs: every stage runs through and leaves
// results that fit the song.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/analysis/analyzeSMF.h"
#include "core/model/CSmf.h"
#include "core/project/CAnadInfo.h"
#include "core/project/CalventoConfig.h"
#include "tests/core/analysis/realSong.h"

namespace {

TEST(AnalyzeSMFRealSongs, EveryStageLeavesResultsWithinTheSong) {
  const std::filesystem::path folder = analysistest::kRealSongFolder;
  if (!std::filesystem::exists(folder)) GTEST_SKIP() << "test songs not installed";
  int analysed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".mid") continue;
    const std::string name = entry.path().filename().string();
    CInfoSmf song;
    int grid = 0;
    if (!analysistest::loadRealSong(entry.path().string(), song, grid)) continue;
    CSmf smf;
    CAnadInfo anad;
    std::vector<_tSecCandi> candidates;
    tConfigSys config;
    styleEnvPrm env;
    tTS ts = song.master.ts.empty() ? tTS{} : song.master.ts.front();
    ts.time = 0;
    analyzeSMF run(smf, song, anad, candidates, config, ts, 0, grid, env);
    ++analysed;

    const auto bars = static_cast<int>(song.master.barLine.size());
    EXPECT_LE(static_cast<int>(anad.noteAlncLabels.size()), bars) << name;
    EXPECT_EQ(static_cast<int>(anad.chExistLabels.size()), bars) << name;
    for (const auto& g : anad.rhythmGroups) {
      EXPECT_LE(g.startBar, g.endBar + 1) << name;
      EXPECT_GE(g.startBar, 0) << name;
      EXPECT_LT(g.endBar, bars) << name;
    }
    for (int ch = 0; ch < 16; ++ch) EXPECT_LE(song.getRole(ch), 3) << name;
    for (size_t i = 1; i < candidates.size(); ++i) {
      EXPECT_LE(candidates[i - 1].timeS, candidates[i].timeS) << name;
    }
    bool mainA = false;
    for (int i = 0; i < anad.fabSec.getSectionSize(); ++i) {
      const CSecInfo* s = anad.fabSec.getSection(i);
      EXPECT_LT(s->timeS, s->timeE) << name << " " << s->name;
      EXPECT_LE(s->timeE, song.master.songLength) << name << " " << s->name;
      mainA = mainA || s->name == "Main A";
    }
    EXPECT_TRUE(mainA) << name;
  }
  EXPECT_GT(analysed, 0);
}

}  // namespace
