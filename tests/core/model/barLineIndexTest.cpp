#include "core/model/barLineIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/model/infoCommonDecorator.h"

namespace {

constexpr u64 kTickMax = ~u64{0};

struct BarLines {
  const char* name;
  std::vector<u64> lines;
};

// Ticks in small steps up to a little past the bar lines within reach, every bar line and
// its neighbours, and the top of the tick range.
std::vector<u64> probeTicks(const std::vector<u64>& lines) {
  constexpr u64 kReach = 100000;
  u64 last = 0;
  for (u64 line : lines) {
    if (line < kReach) last = std::max(last, line);
  }
  std::vector<u64> ticks;
  for (u64 t = 0; t <= last + 4000; t += 7) ticks.push_back(t);
  for (u64 line : lines) {
    if (line > 0) ticks.push_back(line - 1);
    ticks.push_back(line);
    if (line < kTickMax) ticks.push_back(line + 1);
  }
  ticks.push_back(kTickMax);
  return ticks;
}

class BarLineIndexMatchesTheWalk : public testing::TestWithParam<BarLines> {};

// The index answers what convTimeToBar's walk answers, for lists a project can hold out of
// order: a plain search of such a list finds another bar.
TEST_P(BarLineIndexMatchesTheWalk, AtEveryTick) {
  const std::vector<u64>& lines = GetParam().lines;
  const BarLineIndex index(lines);
  for (u64 t : probeTicks(lines)) {
    EXPECT_EQ(index.barAt(t), infoCommonDecorator::convTimeToBar(t, lines)) << "tick " << t;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BarLineIndexMatchesTheWalk,
    testing::Values(BarLines{.name = "none", .lines = {}},
                    BarLines{.name = "oneAtZero", .lines = {0}},
                    BarLines{.name = "oneLater", .lines = {960}},
                    BarLines{.name = "inOrder", .lines = {0, 1920, 3840, 5280, 6720}},
                    BarLines{.name = "sharedTicks", .lines = {0, 1920, 1920, 3840, 3840, 3840}},
                    BarLines{.name = "outOfOrder", .lines = {0, 3840, 1920, 5760, 5760, 2000}},
                    BarLines{.name = "firstIsLatest", .lines = {1920, 0, 960}},
                    BarLines{.name = "lateLineBeforeEarlierOnes",
                             .lines = {0, 5000, 1000, 2000, 3000, 4000, 4500}},
                    BarLines{.name = "falling", .lines = {5000, 4000, 3000, 2000}},
                    BarLines{.name = "toTheTop", .lines = {0, 1920, u64{1} << 40, kTickMax}},
                    BarLines{.name = "everyFewTicks",
                             .lines =
                                 [] {
                                   std::vector<u64> lines;
                                   for (u64 t = 0; t < 20000; t += 24 + (t / 24) % 3 * 12) {
                                     lines.push_back(t);
                                   }
                                   return lines;
                                 }()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
