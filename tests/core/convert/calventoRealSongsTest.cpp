#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/convert/calvento.h"
#include "tests/core/analysis/realSong.h"

namespace {

class calventoRealSongs : public testing::TestWithParam<std::string> {};

// Every song of the Debian package opens; each keeps 16 channel tracks and its
// bar lines cover its notes.
TEST_P(calventoRealSongs, Opens) {
  const std::filesystem::path path = GetParam();
  calvento engine;
  const Result r = engine.openSmf(path.wstring());
  ASSERT_EQ(r, kOk) << engine.getStrErr() << " code " << std::hex << r;
  EXPECT_EQ(engine.smfOrg.getTrkList().size(), 16u);
  EXPECT_EQ(engine.infoSmf.trkInfo.size(), 16u);
  const tMasterInfo& master = engine.infoSmf.master;
  ASSERT_FALSE(master.barLine.empty());
  EXPECT_GT(master.songLength, master.lastNoteOffTime);
  EXPECT_EQ(engine.fileName, path.stem().wstring());
}

INSTANTIATE_TEST_SUITE_P(Songs, calventoRealSongs, testing::ValuesIn(analysistest::realSongPaths()),
                         [](const auto& info) {
                           return analysistest::realSongCaseName(info.param);
                         });
// Without the song package there is no case to run.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(calventoRealSongs);

}  // namespace
