#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/model/infoCommonDecorator.h"
#include "core/model/readBudget.h"
#include "core/project/CInfoSmf.h"
#include "core/project/CTrkInfo.h"
#include "core/project/TavirelXmlMngr.h"
#include "core/project/XmlNodes.h"
#include "tests/core/project/FakeProjectXmlEngine.h"
#include "tests/support/addressSpaceLimit.h"

namespace {

namespace fs = std::filesystem;

TEST(ReadBudget, DrawsFromTheInnermostBudgetAndGrantsAllWithoutOne) {
  EXPECT_TRUE(ReadBudget::draw(~u64{0}));
  ReadBudget outer(100);
  EXPECT_TRUE(ReadBudget::drawItems(10, 5));
  EXPECT_EQ(outer.remaining(), 50u);
  {
    ReadBudget inner(10);
    EXPECT_FALSE(ReadBudget::draw(11));
    EXPECT_EQ(inner.remaining(), 10u);
  }
  EXPECT_FALSE(ReadBudget::drawItems(u64{1} << 40, u64{1} << 40)) << "the product would overflow";
  EXPECT_TRUE(ReadBudget::draw(50));
  EXPECT_FALSE(ReadBudget::draw(1));
}

// A count-note bar number near 65535 grew every track's list with no budget; the
// open's budget now stops it, whichever record asks.
TEST(ReadBudget, CountNoteBarsDrawFromTheOpensBudget) {
  XmlNodes nodes;
  ASSERT_EQ(nodes.remakeXmlNodesFromText("<trkInfo no=\"0\">\n<agregate>\n"
                                         "<CountNote bar=\"65535\">\n<numNote>1</numNote>\n"
                                         "</CountNote>\n</agregate>\n</trkInfo>\n"),
            kOk);
  ReadBudget budget(1 << 20);
  CTrkInfo track;
  int number = -1;
  EXPECT_TRUE(failed(track.parseXml(nodes.nodes[0], number)));
  EXPECT_TRUE(track.agregate.countNote.empty());
}

// One song record of 16 tracks whose distribution maps ask for the largest rhythm
// number in every bar: 77 KB of text that took about 4 GB while every slot up to
// the largest number held its cells.
std::string projectOfHugeMaps() {
  std::string text = "<TavirelProject>\n<smfInfo>\n";
  for (int track = 0; track < 16; ++track) {
    text += "<trkInfo no=\"" + std::to_string(track) + "\">\n<distribute>\n";
    for (int bar = 0; bar < 64; ++bar) {
      text += "<bar no=\"" + std::to_string(bar) +
              "\">\n<rhythm no=\"16383\">\n<note no=\"60\">OnOnly</note>\n</rhythm>\n</bar>\n";
    }
    text += "</distribute>\n</trkInfo>\n";
  }
  return text + "</smfInfo>\n</TavirelProject>\n";
}

struct HugeMapCase {
  const char* name;
  bool compressed;
};

// The child's exit code: 0 when the open succeeded and every map kept its bars
// and its largest slot.
int openUnderLimit(const fs::path& path, bool compressed) {
  testsupport::limitAddressSpace(rlim_t{1536} << 20);
  FakeProjectXmlEngine engine;
  TavirelXmlMngr project(engine);
  const Result r = compressed ? project.openPrj(path.wstring()) : project.openXml(path.wstring());
  if (failed(r) || engine.song.getTrkSize() != 16) return 1;
  for (const CTrkInfo& track : engine.song.trkInfo) {
    if (track.distribute.getBarSize() != 64 || track.getDistKind(63, 16383, 60) != kDistOnOnly) {
      return 1;
    }
  }
  return 0;
}

class OpenBudget : public testing::TestWithParam<HugeMapCase> {};

// Run in a child under a lowered address-space limit (not under AddressSanitizer,
// whose shadow memory needs the address space): slots without marked cells cost
// nothing, so the open succeeds, never aborting or throwing bad_alloc.
TEST_P(OpenBudget, HugeDistributionMapsOpenWithinTheLimit) {
  const fs::path path = fs::temp_directory_path() /
                        ("openBudget_" + std::to_string(getpid()) + "_" + GetParam().name);
  const std::string text = projectOfHugeMaps();
  if (GetParam().compressed) {
    std::vector<char> bytes;
    ASSERT_EQ(infoCommonDecorator::compress_string(text, bytes), 0);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
  } else {
    std::ofstream(path, std::ios::binary) << text;
  }
  EXPECT_EXIT(std::exit(openUnderLimit(path, GetParam().compressed)), testing::ExitedWithCode(0),
              "");
  fs::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Forms, OpenBudget,
                         testing::Values(HugeMapCase{"plain", false},
                                         HugeMapCase{"compressed", true}),
                         [](const testing::TestParamInfo<HugeMapCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
