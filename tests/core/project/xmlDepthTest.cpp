// Records that write their project lines straight at their depth, instead of
// handing them to their owner to indent: the text must be the nested one.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/project/CAnadInfo.h"
#include "core/project/CInfoSmf.h"
#include "tests/core/project/sampleSong.h"
#include "tests/core/project/sampleStyle.h"

namespace {

using Lines = std::vector<std::string>;

// One record kind to test: write appends its XML lines at the given indent, and name becomes the
// test's suffix.
struct DepthCase {
  const char* name;
  std::function<void(Lines&, size_t)> write;
};

// Built on the first call and then shared, so the reference stays valid for the later cases.
const CInfoSmf& song() {
  static const CInfoSmf sample = makeSampleSong();
  return sample;
}

CSecInfo sectionWithTracks(const char* name) {
  CSecInfo section = makeSection(name, 0, 7680, 0);
  section.trkInfo = song().trkInfo;
  return section;
}

class XmlDepth : public ::testing::TestWithParam<DepthCase> {};

// Writes the same record twice, at depth 0 and at depth 6, and indents the first result by hand to
// get the expected text.
TEST_P(XmlDepth, LinesAtADepthAreTheNestedLines) {
  Lines nested;
  GetParam().write(nested, 0);
  // Requires content between an opening and a closing line, since a bare pair would hardly test
  // nesting.
  ASSERT_GT(nested.size(), 2u);
  for (std::string& line : nested) line.insert(0, "      ");
  // The line already in the list stands for the owner's output. A writer that cleared the list
  // instead of appending would lose it, and the erase below would then remove a real line and fail
  // the comparison.
  Lines direct{"<owner>\n"};
  GetParam().write(direct, 6);
  direct.erase(direct.begin());
  EXPECT_EQ(direct, nested);
}

INSTANTIATE_TEST_SUITE_P(
    Records, XmlDepth,
    ::testing::Values(DepthCase{"distribution_map",
                                [](Lines& lines, size_t indent) {
                                  song().trkInfo[3].distribute.convToXml(lines, indent);
                                }},
                      DepthCase{"track_record",
                                [](Lines& lines, size_t indent) {
                                  song().trkInfo[9].convToXml(9, lines, indent);
                                }},
                      DepthCase{
                          "analysed_song",
                          [](Lines& lines, size_t indent) { song().convToXml(lines, indent); }},
                      DepthCase{"section",
                                [](Lines& lines, size_t indent) {
                                  sectionWithTracks("Main A").convToXml(4, lines, indent);
                                }},
                      DepthCase{"analysis_results",
                                [](Lines& lines, size_t indent) {
                                  // Two sections with full track lists make this the deepest
                                  // nesting among the cases.
                                  CAnadInfo results;
                                  results.fabSec = makeStyle({sectionWithTracks("Main A"),
                                                              sectionWithTracks("Fill In AA")});
                                  results.convToXml(lines, indent);
                                }}),
    [](const ::testing::TestParamInfo<DepthCase>& info) { return info.param.name; });

}  // namespace
