#include "core/analysis/internal/registeredAreas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/project/vecSecCandiAccessor.h"

namespace {

struct Area {
  u64 s;
  u64 e;
  u8 kind;
};

// One change of the list between two rounds of questions: candidates dropped from its end,
// then appended; or, with otherList, the questions turn to a second list holding them.
struct Step {
  size_t drop = 0;
  std::vector<Area> append = {};
  bool otherList = false;
};

struct History {
  const char* name;
  std::vector<Step> steps;
};

_tSecCandi candidate(const Area& a) {
  _tSecCandi c;
  c.timeS = a.s;
  c.timeE = a.e;
  c.kind = a.kind;
  return c;
}

// Every area of the list and its near misses: another kind, an end or a start one tick off.
std::vector<Area> probes(const std::vector<_tSecCandi>& list) {
  std::vector<Area> asked{{0, 0, 0}, {0, 1920, 9}};
  for (const _tSecCandi& c : list) {
    asked.push_back({c.timeS, c.timeE, c.kind});
    asked.push_back({c.timeS, c.timeE, static_cast<u8>(c.kind + 1)});
    asked.push_back({c.timeS, c.timeE + 1, c.kind});
    asked.push_back({c.timeS + 1, c.timeE, c.kind});
  }
  return asked;
}

class RegisteredAreasMatchesTheScan : public testing::TestWithParam<History> {};

// The index answers what a scan of the list answers after every change the searches make,
// and after the list shrinks or another list takes its place.
TEST_P(RegisteredAreasMatchesTheScan, AfterEveryStep) {
  std::vector<_tSecCandi> first;
  std::vector<_tSecCandi> second;
  std::vector<_tSecCandi>* list = &first;
  RegisteredAreas index;
  size_t round = 0;
  for (const Step& step : GetParam().steps) {
    if (step.otherList) {
      list = list == &first ? &second : &first;
      list->clear();
    }
    list->resize(list->size() - std::min(step.drop, list->size()));
    for (const Area& a : step.append) list->push_back(candidate(a));
    const vecSecCandiAccessor scan(*list);
    for (const Area& a : probes(*list)) {
      EXPECT_EQ(index.contains(*list, a.s, a.e, a.kind),
                scan.isRegisteredSameArea(a.s, a.e, a.kind))
          << "round " << round << ": " << a.s << ".." << a.e << " kind " << int{a.kind};
    }
    ++round;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Histories, RegisteredAreasMatchesTheScan,
    testing::Values(
        History{.name = "empty", .steps = {{}}},
        History{.name = "growsOneByOne",
                .steps = {{.append = {{0, 1920, 9}}},
                          {.append = {{1920, 3840, 9}}},
                          {.append = {{1920, 3840, 10}}},
                          {.append = {{3840, 3840, 10}}}}},
        History{.name = "sharedAreaOfTwoKinds",
                .steps = {{.append = {{0, 1920, 9}, {0, 1920, 10}, {0, 1920, 9}}}}},
        History{.name = "growsByManyBetweenQuestions",
                .steps = {{.append = {{0, 960, 3}}},
                          {.append = {{960, 1920, 9}, {1920, 2880, 10}, {2880, 3840, 9}}}}},
        History{.name = "shrinksThenGrowsAnew",
                .steps = {{.append = {{0, 1920, 9}, {1920, 3840, 9}, {3840, 5760, 10}}},
                          {.drop = 2},
                          {.append = {{100, 200, 9}, {200, 300, 10}, {300, 400, 9}}}}},
        History{.name = "clearedThenRefilled",
                .steps = {{.append = {{0, 1920, 9}, {1920, 3840, 10}}},
                          {.drop = 2},
                          {.append = {{5, 6, 9}, {6, 7, 10}}}}},
        History{.name = "anotherListOfTheSameSize",
                .steps = {{.append = {{0, 1920, 9}, {1920, 3840, 10}}},
                          {.append = {{5, 6, 9}, {6, 7, 10}}, .otherList = true},
                          {.append = {{0, 1920, 9}, {1920, 3840, 10}}, .otherList = true}}},
        History{.name = "toTheTopOfTheTicks",
                .steps = {{.append = {{0, ~u64{0}, 9}, {~u64{0} - 1, ~u64{0}, 10}}}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
