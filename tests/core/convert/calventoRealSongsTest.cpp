#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/convert/calvento.h"

namespace {

std::vector<std::filesystem::path> realSongs() {
  std::vector<std::filesystem::path> songs;
  const std::filesystem::path folder = "/usr/share/planetblupi/music";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".mid") songs.push_back(entry.path());
  }
  std::sort(songs.begin(), songs.end());
  return songs;
}

// Every song of the Debian package opens; each keeps 16 channel tracks and its
// bar lines cover its notes.
TEST(calventoRealSongs, OpenEverySong) {
  const auto songs = realSongs();
  if (songs.empty()) GTEST_SKIP() << "planetblupi-music-midi is not installed";
  for (const auto& path : songs) {
    calvento engine;
    const Result r = engine.openSmf(path.wstring());
    EXPECT_EQ(r, kOk) << path << ": " << engine.getStrErr() << " code " << std::hex << r;
    if (r != kOk) continue;
    EXPECT_EQ(engine.smfOrg.getTrkList().size(), 16u) << path;
    EXPECT_EQ(engine.infoSmf.trkInfo.size(), 16u) << path;
    const tMasterInfo& master = engine.infoSmf.master;
    ASSERT_FALSE(master.barLine.empty()) << path;
    EXPECT_GT(master.songLength, master.lastNoteOffTime) << path;
    EXPECT_EQ(engine.fileName, path.stem().wstring());
  }
}

}  // namespace
