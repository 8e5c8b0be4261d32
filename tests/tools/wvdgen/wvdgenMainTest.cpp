// The wvdgen executable under a file-size limit: the write must fail with a
// message rather than the limit's signal killing the tool, and nothing but a
// whole image may be left in the output folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tools/wvdgen/sf2Builder.h"
#include "tools/wvdgen/sf2Reader.h"

namespace {

namespace fs = std::filesystem;

// The 2000 samples of 16 bits take 4000 bytes, so an image that holds them cannot fit under the
// one-KiB limit.
sf2test::Builder oneSampleFont() {
  sf2test::Builder b;
  b.samples = {{"tone", std::vector<int16_t>(2000, 1000), 0, 0, 44100, 60}};
  b.instruments = {{"tone", {{{{kGenSampleId, 0}}}}}};
  b.presets = {{"Tone", 0, 0, {{{{kGenInstrument, 0}}}}}};
  return b;
}

struct Limit {
  const char* name;
  const char* ulimit;  // the shell's file-size limit, in KiB
  // True when a whole image and exit status 0 are expected, false when the folder must stay empty
  // and the status must be 1.
  bool written;
};

class WvdgenOutput : public ::testing::TestWithParam<Limit> {};

TEST_P(WvdgenOutput, IsWholeOrAbsent) {
  const fs::path folder = fs::path(SF_TEST_OUTPUT_DIR) / ("wvdgen_" + std::string(GetParam().name));
  // Whatever an earlier run left would be counted in the listing below. The font is written
  // outside this folder for the same reason.
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path font = fs::path(SF_TEST_OUTPUT_DIR) / (std::string(GetParam().name) + ".sf2");
  const std::vector<uint8_t> bytes = oneSampleFont().Bytes();
  // The temporary stream closes at the end of this statement, so the font is flushed to disk
  // before the tool reads it.
  std::ofstream(font, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  const fs::path image = folder / "image.tbl";
  // With exec the tool replaces the shell, so the status is its own and a fatal signal shows as
  // one. The && keeps the tool from running if the limit cannot be set.
  const std::string command = std::string("ulimit -f ") + GetParam().ulimit + " && exec " +
                              SF_WVDGEN + " " + font.string() + " " + image.string() +
                              " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), GetParam().written ? 0 : 1);
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path());
  if (GetParam().written) {
    ASSERT_EQ(left, std::vector<fs::path>{image});
    EXPECT_GT(fs::file_size(image), 1024u);
  } else {
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(left.empty()) << left.front();
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, WvdgenOutput,
                         ::testing::Values(Limit{"unlimited", "unlimited", true},
                                           Limit{"oneKibibyte", "1", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
