/*
 * Compares MeterIndex, which is built once from a list of time signatures, with the functions that
 * walk the list on each call. For each list the same ticks go to both, and the signature, the
 * measure position and the snapped bar times must agree. The walk is the reference, so these tests
 * show that the two are equal, not that a given bar number is right.
 */
#include "core/model/meterIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/model/infoCommonDecorator.h"
#include "core/model/meterGeometry.h"
#include "tests/core/model/smfTestEvents.h"

namespace {

using Signatures = std::vector<tTS>;
using icd = infoCommonDecorator;

constexpr u64 kTickMax = ~u64{0};

using smftest::sig;

struct MeterList {
  const char* name;
  u16 division;
  Signatures ts;
};

// Ticks in small steps over the meters that lie within reach and a few bars past them, every
// meter's tick and its neighbours, and the top of the tick range.
std::vector<u64> probeTicks(const Signatures& ts) {
  // Signatures beyond this tick do not extend the sweep. One at 2^40 would otherwise mean billions
  // of probes; it is still covered by its own tick and the neighbours.
  constexpr u64 kReach = 100000;
  u64 last = 0;
  for (const tTS& s : ts) {
    if (s.time < kReach) last = std::max(last, s.time);
  }
  std::vector<u64> ticks;
  // A step of 13 shares no factor with common bar lengths such as 1920, so the probes fall on
  // changing places within the bar. The 8000 extra ticks are a little over four 4/4 bars at
  // division 480.
  for (u64 t = 0; t <= last + 8000; t += 13) ticks.push_back(t);
  for (const tTS& s : ts) {
    // Ticks are unsigned, so the neighbours at 0 and at the top are skipped, as they would wrap
    // round to the other end of the range.
    if (s.time > 0) ticks.push_back(s.time - 1);
    ticks.push_back(s.time);
    if (s.time < kTickMax) ticks.push_back(s.time + 1);
  }
  ticks.push_back(kTickMax - 1);
  ticks.push_back(kTickMax);
  return ticks;
}

class MeterIndexMatchesTheWalk : public testing::TestWithParam<MeterList> {};

// The index answers what the walk of the list answers, for lists the model can hold out of
// time order: a plain search of such a list finds another signature.
TEST_P(MeterIndexMatchesTheWalk, AtEveryTick) {
  const MeterList& list = GetParam();
  const MeterIndex index(list.ts, list.division);
  for (u64 t : probeTicks(list.ts)) {
    EXPECT_EQ(index.signatureAt(t), signatureAt(list.ts, t)) << "tick " << t;

    // The walk returns its position through three references, which are gathered here to compare
    // with the struct the index returns.
    MeasurePosition walked;
    icd::convTickToMessure(t, list.ts, list.division, walked.measure, walked.beat, walked.tick);
    const MeasurePosition searched = index.positionOf(t);
    EXPECT_EQ(searched.measure, walked.measure) << "tick " << t;
    EXPECT_EQ(searched.beat, walked.beat) << "tick " << t;
    EXPECT_EQ(searched.tick, walked.tick) << "tick " << t;

    for (bool down : {true, false}) {
      EXPECT_EQ(icd::snapBarTime(index, t, down), icd::snapBarTime(list.division, list.ts, t, down))
          << "tick " << t << (down ? " down" : " up");
    }
    EXPECT_EQ(icd::snapBarTimeNear(index, t), icd::snapBarTimeNear(list.division, list.ts, t))
        << "tick " << t;
  }
}

// The lists cover what a search by tick could get wrong: no signature at 0, several on one tick,
// later ones stored ahead of earlier ones, and changes off the bar line. The zero numerators,
// denominators and divisions, and denominators that are no power of two, have no natural bar
// length; for them the index must simply give the walk's answer.
INSTANTIATE_TEST_SUITE_P(
    Lists, MeterIndexMatchesTheWalk,
    testing::Values(
        MeterList{.name = "none", .division = 480, .ts = {}},
        MeterList{.name = "oneAtZero", .division = 480, .ts = {sig(0, 3, 4)}},
        MeterList{.name = "oneLater", .division = 480, .ts = {sig(1000, 3, 4)}},
        MeterList{.name = "onAndOffBarLines",
                  .division = 480,
                  .ts = {sig(0, 4, 4), sig(3840, 3, 4), sig(5000, 6, 8), sig(9000, 7, 8)}},
        MeterList{.name = "sharedTicks",
                  .division = 480,
                  .ts = {sig(0, 4, 4), sig(1920, 3, 4), sig(1920, 2, 4), sig(1920, 5, 8),
                         sig(4000, 4, 4), sig(4000, 3, 8)}},
        MeterList{.name = "outOfOrder",
                  .division = 480,
                  .ts = {sig(0, 4, 4), sig(7680, 3, 4), sig(1920, 2, 4), sig(9600, 6, 8),
                         sig(3840, 5, 4), sig(9600, 2, 2)}},
        MeterList{.name = "lateOneBeforeEarlierOnes",
                  .division = 480,
                  .ts = {sig(0, 4, 4), sig(9000, 3, 4), sig(1000, 2, 4), sig(2000, 5, 4),
                         sig(3000, 6, 8), sig(4000, 7, 8), sig(5000, 3, 2)}},
        MeterList{.name = "outOfOrderFromALateOne",
                  .division = 96,
                  .ts = {sig(5000, 3, 4), sig(0, 4, 4), sig(2000, 2, 4), sig(5000, 7, 16)}},
        MeterList{.name = "pastTheEnd",
                  .division = 480,
                  .ts = {sig(0, 4, 4), sig(u64{1} << 40, 3, 4), sig(kTickMax, 2, 4)}},
        MeterList{.name = "unmeasurable",
                  .division = 480,
                  .ts = {sig(0, 0, 4), sig(1000, 3, 0), sig(2000, 5, 3), sig(3000, 1, 255)}},
        MeterList{.name = "divisionZero",
                  .division = 0,
                  .ts = {sig(0, 3, 4), sig(10, 2, 8), sig(25, 5, 16)}},
        MeterList{.name = "everyFewShortBars",
                  .division = 48,
                  .ts =
                      [] {
                        Signatures ts;
                        u64 at = 0;
                        // Numerators cycle through 2, 3 and 4, denominators alternate between 8
                        // and 16, and each meter lasts one to three whole bars, so each change
                        // lands on a bar line. The first three take 48, 72 and 288 ticks and put
                        // the fourth at 408. All 300 end by tick 36000, within the reach of the
                        // sweep.
                        for (int i = 0; i < 300; ++i) {
                          const tTS s =
                              sig(at, static_cast<u8>(2 + i % 3), static_cast<u8>(8 << (i % 2)));
                          ts.push_back(s);
                          at += barGeometry(48, s).bar * static_cast<u64>(1 + i % 3);
                        }
                        return ts;
                      }()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
