#include <gtest/gtest.h>

#include <string>

#include "tests/support/fixtures.h"

namespace {

class BinaryFixture : public testing::TestWithParam<const char*> {};

// A binary fixture edited without its annotated source (or the reverse) would go
// on passing tests for reasons nobody can read any more.
TEST_P(BinaryFixture, MatchesItsAnnotatedSourceByteForByte) {
  const std::string name = GetParam();
  const auto binary = fixtures::readFixture(name + ".mid");
  ASSERT_FALSE(binary.empty()) << name;
  EXPECT_EQ(fixtures::readHexFixture(name + ".hex"), binary) << name;
}

INSTANTIATE_TEST_SUITE_P(Songs, BinaryFixture,
                         testing::Values("smf_departures", "smf_type0_running_status",
                                         "smf_type1_sysex_escape", "setup_song", "gm_band",
                                         "setupout_initial"));

}  // namespace
