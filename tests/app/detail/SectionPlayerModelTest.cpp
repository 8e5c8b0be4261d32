/*
 * Checks the start and end colours that the section player gives each column. The cases sit at the
 * edges of the column families: 0 and 2 share the intro colours, 3 already has those of the mains,
 * and 14 is the last ending. Columns outside 0 to 14 get black for both ends.
 */
#include "app/detail/SectionPlayerModel.h"

#include <gtest/gtest.h>

namespace {

struct ColourCase {
  const char* name;
  int column;
  const char* start;
  const char* end;
};

class SectionColour : public testing::TestWithParam<ColourCase> {};

TEST_P(SectionColour, FollowsTheColumnsFamily) {
  const DetailEdit::SectionPlayerModel model;
  // Converted to std::string so that the comparison with the const char* is by content, not by
  // address.
  EXPECT_EQ(model.getSectionColorStart(GetParam().column).toStdString(), GetParam().start);
  EXPECT_EQ(model.getSectionColorEnd(GetParam().column).toStdString(), GetParam().end);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, SectionColour,
    testing::Values(
        ColourCase{.name = "FirstIntro", .column = 0, .start = "#44837d", .end = "#06261f"},
        ColourCase{.name = "LastIntro", .column = 2, .start = "#44837d", .end = "#06261f"},
        ColourCase{.name = "FirstMain", .column = 3, .start = "#f78752", .end = "#691506"},
        ColourCase{.name = "LastFill", .column = 10, .start = "#eba554", .end = "#504419"},
        ColourCase{.name = "Break", .column = 11, .start = "#4281ad", .end = "#313c53"},
        ColourCase{.name = "LastEnding", .column = 14, .start = "#8f49d6", .end = "#3a2a48"},
        ColourCase{.name = "PastTheColumns", .column = 15, .start = "#000000", .end = "#000000"},
        ColourCase{.name = "Negative", .column = -1, .start = "#000000", .end = "#000000"}),
    [](const testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

}  // namespace
