/*
 * Saves text through StagedFile into a fresh temporary directory and looks at what is left on
 * disk. The helper save() opens, writes and commits, and the StagedFile is gone when it returns,
 * so the tests see the final state. They check that symbolic links survive, that the file behind
 * them gets the text, and that a failed write leaves the old file and no extra entry.
 */
#include "core/project/StagedFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool save(const fs::path& target, const std::string& text) {
  // The steps stop at the first failure, so commit() is not reached after a failed write.
  StagedFile file(target.string());
  return file.isOpen() && file.write(text.data(), text.size()) && file.commit();
}

class StagedFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs apart. A parameterised test's name contains
    // a slash, as in "/absolute", which adds a directory level that create_directories makes.
    dir =
        fs::temp_directory_path() / ("stagedFile_" + std::to_string(getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "real");
  }
  void TearDown() override { fs::remove_all(dir); }

  size_t entriesIn(const fs::path& folder) const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
  }

  fs::path dir;
};

struct LinkCase {
  const char* name;
  bool relative;
  bool chained;  // a link to a link to the file
};

class StagedFileLinks : public StagedFileTest, public testing::WithParamInterface<LinkCase> {};

// Saving through a link used to replace the link by a regular file, so the
// user's real file stopped receiving saves.
TEST_P(StagedFileLinks, SaveReachesTheRealFileAndKeepsTheLink) {
  const fs::path real = dir / "real" / "song.tvpl";
  std::ofstream(real) << "old";
  const fs::path link = dir / "link.tvpl";
  const fs::path first = GetParam().chained ? dir / "middle.tvpl" : link;
  // A relative link target is resolved from the folder holding the link, not from the working
  // directory, so "real/song.tvpl" leads to the file under dir.
  fs::create_symlink(GetParam().relative ? fs::path("real/song.tvpl") : real, first);
  if (GetParam().chained) fs::create_symlink(GetParam().relative ? "middle.tvpl" : first, link);

  ASSERT_TRUE(save(link, "new"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readText(real), "new");
  EXPECT_EQ(entriesIn(dir / "real"), 1u);  // staged beside the real file, then renamed
}

INSTANTIATE_TEST_SUITE_P(Kinds, StagedFileLinks,
                         testing::Values(LinkCase{"absolute", false, false},
                                         LinkCase{"relative", true, false},
                                         LinkCase{"chain", true, true}),
                         [](const testing::TestParamInfo<LinkCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(StagedFileTest, DanglingLinkCreatesTheFileItNames) {
  const fs::path link = dir / "link.xml";
  fs::create_symlink("real/new.xml", link);
  ASSERT_TRUE(save(link, "made"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readText(dir / "real" / "new.xml"), "made");
}

// The runner ignores SIGXFSZ as the application does; a write past the limit must
// then fail and take its temporary file with it.
TEST_F(StagedFileTest, WritePastTheFileSizeLimitFailsAndLeavesNothing) {
  const fs::path target = dir / "real" / "big.xml";
  std::ofstream(target) << "previous";
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Lowering just the soft limit keeps the hard limit, so the process may raise it again without
  // privileges.
  rlimit small = saved;
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saveResult = save(target, std::string(4096, 'x'));
  // The limit applies to the whole process, so it is restored before any check can write output.
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(saveResult);
  EXPECT_EQ(readText(target), "previous");
  // One entry means the target alone remains.
  EXPECT_EQ(entriesIn(dir / "real"), 1u);
}

}  // namespace
