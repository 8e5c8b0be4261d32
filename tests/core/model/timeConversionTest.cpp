/*
 * Checks the conversions between ticks, measure positions and bar lines, and the shifting of a
 * song's events, all done by infoCommonDecorator. In the table-driven groups a row holds the
 * inputs and the expected result, and one TEST_P body runs the conversion on it. Tick conversion
 * is tested by round trip and then by fixed examples in each direction, since a round trip alone
 * would pass if both directions shared an error. The offset tests use a fixture that builds a
 * two-track song anew for each test and compares its events as text.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/model/CSmf.h"
#include "core/model/infoCommonDecorator.h"
#include "tests/core/model/smfTestEvents.h"

namespace {

using Signatures = std::vector<tTS>;
using icd = infoCommonDecorator;

using smftest::sig;

// Measure and beat count from 1 and tick counts from 0 inside the beat, so tick 0 of a song is
// 1:1:0.
struct Position {
  u64 measure;
  u16 beat;
  u16 tick;
  bool operator==(const Position&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Position& p) {
  return out << p.measure << ":" << p.beat << ":" << p.tick;
}

// Uses EXPECT because the ASSERT macros need a function returning void; a failed conversion is
// recorded and the caller still gets a position.
Position positionOf(u64 tick, const Signatures& ts, u16 division) {
  Position p{0, 0, 0};
  EXPECT_EQ(icd::convTickToMessure(tick, ts, division, p.measure, p.beat, p.tick), kOk);
  return p;
}

// --- Tick to position and back ---

struct MeterMap {
  const char* name;
  u16 division;
  Signatures ts;
  u64 lastTick;  // ticks 0 to here are converted
};

class TickRoundTrip : public testing::TestWithParam<MeterMap> {};

// Every tick of a map whose changes fall on bar lines has one position, and
// that position converts back to it.
TEST_P(TickRoundTrip, PositionConvertsBackToTheTick) {
  const MeterMap& map = GetParam();
  std::vector<u64> ticks;
  // The step of 97 shares no factor with the beat lengths of the maps, so the samples drift
  // through the offsets inside a beat.
  for (u64 t = 0; t <= map.lastTick; t += 97) ticks.push_back(t);
  for (const tTS& ts : map.ts) {
    // The ticks on both sides of a change are added because a wrong choice of signature shows
    // there. The test for time 0 keeps the unsigned subtraction from wrapping.
    for (u64 t : {ts.time, ts.time + 1}) ticks.push_back(t);
    if (ts.time > 0) ticks.push_back(ts.time - 1);
  }
  for (u64 t : ticks) {
    const Position p = positionOf(t, map.ts, map.division);
    u64 back = 0;
    ASSERT_EQ(icd::convMessureToTick(p.measure, p.beat, p.tick, map.ts, map.division, back), kOk)
        << "tick " << t << " at " << p;
    EXPECT_EQ(back, t) << "at " << p;
  }
}

// The changes lie on bar lines, which the round trip needs. In sevenEightFiveFourCut a 7/8 bar is
// 7 * 240 = 1680 ticks, so 3360 is two bars on, and three 5/4 bars of 2400 lead to 10560. Before a
// first signature 4/4 applies, so 3840 in threeFourWithoutFirst is two bars of 1920.
INSTANTIATE_TEST_SUITE_P(
    Maps, TickRoundTrip,
    testing::Values(
        MeterMap{.name = "none", .division = 480, .ts = {}, .lastTick = 20000},
        MeterMap{.name = "fourThreeAt3840",
                 .division = 480,
                 .ts = {sig(0, 4, 4), sig(3840, 3, 4)},
                 .lastTick = 12000},
        MeterMap{.name = "sixEight", .division = 480, .ts = {sig(0, 6, 8)}, .lastTick = 12000},
        MeterMap{.name = "threeFourWithoutFirst",
                 .division = 480,
                 .ts = {sig(3840, 3, 4)},
                 .lastTick = 12000},
        MeterMap{.name = "sevenEightFiveFourCut",
                 .division = 480,
                 .ts = {sig(0, 7, 8), sig(3360, 5, 4), sig(10560, 2, 2)},
                 .lastTick = 20000},
        MeterMap{.name = "wholeNoteBeats", .division = 96, .ts = {sig(0, 3, 1)}, .lastTick = 5000},
        // A bar of 489600 ticks: lengths held in 16 bits would wrap.
        MeterMap{.name = "longBars",
                 .division = 1920,
                 .ts = {sig(0, 255, 4), sig(979200, 4, 4)},
                 .lastTick = 1000000},
        // Denominator or numerator 0 measures nothing: 4/4 instead.
        MeterMap{.name = "denominatorZero",
                 .division = 480,
                 .ts = {sig(0, 3, 0), sig(7680, 0, 4)},
                 .lastTick = 12000}),
    [](const testing::TestParamInfo<MeterMap>& info) { return std::string(info.param.name); });

struct TickCase {
  const char* what;
  u16 division;
  Signatures ts;
  u64 tick;
  Position position;
};

class TickToPosition : public testing::TestWithParam<TickCase> {};

TEST_P(TickToPosition, GivesTheMeasureBeatAndTick) {
  const TickCase& c = GetParam();
  EXPECT_EQ(positionOf(c.tick, c.ts, c.division), c.position) << c.what;
}

// A beat lasts division * 4 / denominator ticks; 3/128 at division 16 would give half a tick, so
// 4/4 with bars of 64 is used. With division 0 a bar has four ticks, so tick 10 is two bars and
// two beats on, 3:3:0.
INSTANTIATE_TEST_SUITE_P(
    Examples, TickToPosition,
    testing::Values(
        TickCase{"4/4 start", 480, {}, 0, {1, 1, 0}},
        TickCase{"4/4 last tick of bar 1", 480, {}, 1919, {1, 4, 479}},
        TickCase{"4/4 bar 2", 480, {}, 1920, {2, 1, 0}},
        TickCase{"3/4 change on a bar line", 480, {sig(0, 4, 4), sig(3840, 3, 4)}, 3840, {3, 1, 0}},
        TickCase{"bar after the 3/4 change", 480, {sig(0, 4, 4), sig(3840, 3, 4)}, 5280, {4, 1, 0}},
        TickCase{"change inside bar 1 counts no bar", 480, {sig(1440, 3, 4)}, 1440, {1, 1, 0}},
        TickCase{"6/8 beats of 240", 480, {sig(0, 6, 8)}, 720, {1, 4, 0}},
        TickCase{"bar of 489600 ticks", 1920, {sig(0, 255, 4)}, 489600, {2, 1, 0}},
        TickCase{"denominator 0 as 4/4", 480, {sig(0, 3, 0)}, 1920, {2, 1, 0}},
        TickCase{"numerator 0 as 4/4", 480, {sig(0, 0, 4)}, 2400, {2, 2, 0}},
        TickCase{"beat below one tick as 4/4", 16, {sig(0, 3, 128)}, 64, {2, 1, 0}},
        TickCase{"division 0 counts one tick a quarter", 0, {}, 10, {3, 3, 0}}));

// tick is compared only when code is kOk; the 0 in the failing rows is not used.
struct MeasureCase {
  const char* what;
  Signatures ts;
  Position position;
  Result code;
  u64 tick;
};

class PositionToTick : public testing::TestWithParam<MeasureCase> {};

TEST_P(PositionToTick, GivesTheTickOrTheFailingStep) {
  const MeasureCase& c = GetParam();
  // No row expects 7, so a failing conversion that wrote to its output would be noticed.
  u64 tick = 7;
  EXPECT_EQ(
      icd::convMessureToTick(c.position.measure, c.position.beat, c.position.tick, c.ts, 480, tick),
      c.code)
      << c.what;
  EXPECT_EQ(tick, c.code == kOk ? c.tick : 7) << c.what;
}

// A 3/4 change at 1500, inside the first 4/4 bar, starts measure 1 again. The
// third signature of kOutOfOrder is met before it takes effect, at 1:4:60.
const Signatures kOffBarChange = {sig(0, 4, 4), sig(1500, 3, 4)};
// Tick 1500 is 3 * 480 + 60, beat 4 of a 4/4 bar. The 2/4 bar that the third signature brings has
// only two beats, so its start lies past its own bar.
const Signatures kOutOfOrder = {sig(0, 4, 4), sig(2000, 3, 4), sig(1500, 2, 4)};

// Beat 6 of a 4/4 bar is not refused: 5 * 480 + 10 = 2410. With kOffBarChange, 1:1:0 names both
// tick 0 and tick 1500 and the earlier one wins, while 1:4:60 is counted from the change: 1500 + 3
// * 480 + 60 = 3000. That is later than 2:1:0 at 1500 + 1440 = 2940, because beat 4 runs past the
// three-beat bar.
INSTANTIATE_TEST_SUITE_P(
    Examples, PositionToTick,
    testing::Values(
        MeasureCase{
            "4:1:0 after a 3/4 change", {sig(0, 4, 4), sig(3840, 3, 4)}, {4, 1, 0}, kOk, 5280},
        MeasureCase{"beat past the bar runs on", {}, {1, 6, 10}, kOk, 2410},
        MeasureCase{
            "measure 0", {}, {0, 1, 0}, failStep(icd::MeasureStep::kMeasureBeforeOrigin), 0},
        MeasureCase{"beat 0 in the first measure",
                    {},
                    {1, 0, 0},
                    failStep(icd::MeasureStep::kBeatBeforeOrigin),
                    0},
        MeasureCase{
            "a shared position gives the first signature", kOffBarChange, {1, 1, 0}, kOk, 0},
        MeasureCase{"after a change off a bar line", kOffBarChange, {1, 4, 60}, kOk, 3000},
        MeasureCase{"the bar after it", kOffBarChange, {2, 1, 0}, kOk, 2940},
        MeasureCase{"a signature past its own last beat",
                    kOutOfOrder,
                    {3, 1, 0},
                    failStep(icd::MeasureStep::kOriginPastBar),
                    0},
        MeasureCase{
            "beyond 64 bits", {}, {u64{1} << 62, 1, 0}, failStep(icd::MeasureStep::kOverflow), 0}));

// --- Bars ---

TEST(ConvTimeToBar, FindsTheBarHoldingTheTick) {
  // The result is an index from 0 into the bar list, not a measure number from 1. A tick past the
  // last line stays in the last bar, and an empty list gives 0.
  const std::vector<u64> bars = {0, 1920, 3840};
  EXPECT_EQ(icd::convTimeToBar(1919, bars), 0u);
  EXPECT_EQ(icd::convTimeToBar(1920, bars), 1u);
  EXPECT_EQ(icd::convTimeToBar(100000, bars), 2u);
  EXPECT_EQ(icd::convTimeToBar(5, {}), 0u);
  EXPECT_EQ(icd::convTimeToBar(5, {960, 1920}), 0u) << "before the first bar line";
}

struct SnapCase {
  const char* what;
  u16 division;
  Signatures ts;
  u64 tick;
  u64 down;
  u64 up;
  u64 near;
};

class SnapBarTime : public testing::TestWithParam<SnapCase> {};

TEST_P(SnapBarTime, SnapsToBarStartsOfTheMeterInForce) {
  const SnapCase& c = GetParam();
  EXPECT_EQ(icd::snapBarTime(c.division, c.ts, c.tick, true), c.down) << c.what;
  EXPECT_EQ(icd::snapBarTime(c.division, c.ts, c.tick, false), c.up) << c.what;
  EXPECT_EQ(icd::snapBarTimeNear(c.division, c.ts, c.tick), c.near) << c.what;
}

// Without a signature in force the tick comes back unchanged, unlike in the position conversions,
// which assume 4/4 there. The grid starts at the signature's own tick, so 3/4 from 1000 has lines
// at 2440 and 3880. A tie goes down: 2880 is 960 from both 1920 and 3840, while 2881 is nearer to
// the upper line.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnapBarTime,
    testing::Values(
        SnapCase{"no signatures: unchanged", 480, {}, 1000, 1000, 1000, 1000},
        SnapCase{
            "before the first signature: unchanged", 480, {sig(960, 4, 4)}, 500, 500, 500, 500},
        SnapCase{"on a bar start", 480, {sig(0, 4, 4)}, 3840, 3840, 3840, 3840},
        SnapCase{"just past a bar start", 480, {sig(0, 4, 4)}, 1921, 1920, 3840, 1920},
        SnapCase{"half a bar goes down", 480, {sig(0, 4, 4)}, 2880, 1920, 3840, 1920},
        SnapCase{"past half a bar goes up", 480, {sig(0, 4, 4)}, 2881, 1920, 3840, 3840},
        SnapCase{"grid from the 3/4 change",
                 480,
                 {sig(0, 4, 4), sig(1000, 3, 4)},
                 2500,
                 2440,
                 3880,
                 2440},
        SnapCase{"bar of 489600 ticks", 1920, {sig(0, 255, 4)}, 500000, 489600, 979200, 489600},
        SnapCase{"denominator 0 as 4/4", 480, {sig(0, 3, 0)}, 2000, 1920, 3840, 1920}));

// With count 0 the target is snapped to the bar grid through the anchor. With another count the
// target only picks the side, and the result is that many bars from the anchor. A target on a grid
// point keeps it above the anchor if inclusiveUp is true, below it if false; otherwise it goes one
// bar further out.
struct SnapBarLengthCase {
  const char* what;
  u64 target;
  u64 anchor;
  bool inclusiveUp;
  u64 count;
  u64 result;
};

class SnapBarLength : public testing::TestWithParam<SnapBarLengthCase> {};

// 4/4 at 480: bars of 1920 ticks through the anchor.
TEST_P(SnapBarLength, PicksTheGridPointOnTheTargetsSide) {
  const SnapBarLengthCase& c = GetParam();
  EXPECT_EQ(icd::snapBarLength(480, sig(0, 4, 4), c.target, c.anchor, c.inclusiveUp, c.count),
            c.result)
      << c.what;
}

// The points around 10000 include 4240, 6160, 8080, 11920 and 13840. Target 100 with count 2 gives
// 10000 - 3840 = 6160, however far away it is. With a count and the target at the anchor,
// inclusiveUp picks the direction.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnapBarLength,
    testing::Values(
        SnapBarLengthCase{"set, below: strictly before", 6000, 10000, true, 0, 4240},
        SnapBarLengthCase{"set, below on a grid point: one more", 8080, 10000, true, 0, 6160},
        SnapBarLengthCase{"set, above: at or after", 11000, 10000, true, 0, 11920},
        SnapBarLengthCase{"set, above on a grid point: itself", 11920, 10000, true, 0, 11920},
        SnapBarLengthCase{"clear, below: at or before", 6000, 10000, false, 0, 4240},
        SnapBarLengthCase{"clear, below near a point: at or before", 6200, 10000, false, 0, 6160},
        SnapBarLengthCase{"set, below near a point: strictly before", 6200, 10000, true, 0, 6160},
        SnapBarLengthCase{"clear, below on a grid point: itself", 8080, 10000, false, 0, 8080},
        SnapBarLengthCase{"clear, above: strictly after", 11000, 10000, false, 0, 11920},
        SnapBarLengthCase{"clear, above on a grid point: one more", 11920, 10000, false, 0, 13840},
        SnapBarLengthCase{"count 0 at the anchor", 10000, 10000, true, 0, 10000},
        SnapBarLengthCase{"count 0 at the anchor, clear", 10000, 10000, false, 0, 10000},
        SnapBarLengthCase{"count up", 12000, 10000, false, 2, 13840},
        SnapBarLengthCase{"count down", 100, 10000, true, 2, 6160},
        SnapBarLengthCase{"count at the anchor, set: up", 10000, 10000, true, 1, 11920},
        SnapBarLengthCase{"count at the anchor, clear: down", 10000, 10000, false, 1, 8080},
        SnapBarLengthCase{"count below 0 clamps", 0, 1000, false, 2, 0},
        SnapBarLengthCase{"grid below 0 clamps", 10, 1000, true, 0, 0},
        SnapBarLengthCase{"huge count saturates", 2000, 1000, true, u64{1} << 62,
                          std::numeric_limits<u64>::max()}));

TEST(SnapBarLengthNear, TakesTheNearerGridPointOrCountsBars) {
  const tTS fourFour = sig(0, 4, 4);
  EXPECT_EQ(icd::snapBarLengthNear(480, fourFour, 10900, 10000, 0), 10000);
  EXPECT_EQ(icd::snapBarLengthNear(480, fourFour, 10960, 10000, 0), 10000) << "a tie goes down";
  EXPECT_EQ(icd::snapBarLengthNear(480, fourFour, 11000, 10000, 0), 11920);
  EXPECT_EQ(icd::snapBarLengthNear(480, fourFour, 7000, 10000, 0), 6160);
  EXPECT_EQ(icd::snapBarLengthNear(480, fourFour, 7200, 10000, 0), 8080);
  // The point below 1000 would be -920, which is 1020 from 100 and would lose to 1000 at 900.
  // Clamped to 0 it is only 100 away and wins, so the clamp must come before the comparison.
  EXPECT_EQ(icd::snapBarLengthNear(480, fourFour, 100, 1000, 0), 0)
      << "the point below clamps at 0";
  EXPECT_EQ(icd::snapBarLengthNear(480, fourFour, 10000, 10000, 2), 13840);
  EXPECT_EQ(icd::snapBarLengthNear(480, fourFour, 9999, 10000, 2), 6160);
  EXPECT_EQ(icd::snapBarLengthNear(480, fourFour, 0, 1000, 1), 0);
  EXPECT_EQ(icd::snapBarLengthNear(480, sig(0, 4, 0), 10900, 10000, 0), 10000) << "as 4/4";
}

struct LackCase {
  u8 numerator;
  u8 denominator;
  u64 start;
  u64 end;
  u64 lack;
};

class LackOfBarLength : public testing::TestWithParam<LackCase> {};

// The order of start and end does not matter: 1900 to 0 lacks 20 like 0 to 1900. In 3/4, 1500
// ticks need two bars of 1440, so 2880 - 1500 = 1380 are lacking.
TEST_P(LackOfBarLength, FillsToWholeBars) {
  const LackCase& c = GetParam();
  EXPECT_EQ(icd::getLackOfBarLengthUnit(480, c.numerator, c.denominator, c.start, c.end), c.lack);
}

INSTANTIATE_TEST_SUITE_P(Cases, LackOfBarLength,
                         testing::Values(LackCase{4, 4, 0, 1900, 20}, LackCase{4, 4, 0, 3840, 0},
                                         LackCase{4, 4, 500, 500, 0}, LackCase{4, 4, 1900, 0, 20},
                                         LackCase{3, 4, 0, 1500, 1380},
                                         LackCase{6, 8, 100, 1000, 540},
                                         // Signatures that measure nothing count as 4/4.
                                         LackCase{3, 0, 0, 1900, 20}, LackCase{0, 4, 0, 1900, 20}));

// --- Time offset ---

class TimeOffsetTest : public testing::Test {
 protected:
  // The first track holds a note-on with velocity 0 just before a sounding one at the same tick
  // 100, so the tests can tell a shift that starts at an event from one that starts at a tick.
  void SetUp() override {
    auto* first = new CTrk;
    smftest::fill(*first,
                  {smftest::meta(0, 0x51, "\x07\xA1\x20"), smftest::channelEvnt(0, 0xB0, 0, 7, 100),
                   smftest::noteOn(100, 60, 0), smftest::noteOn(100, 62), smftest::noteOff(200, 62),
                   smftest::endOfTrack(300)});
    auto* silent = new CTrk;
    smftest::fill(*silent, {smftest::channelEvnt(10, 0xC0, 1, 5), smftest::endOfTrack(20)});
    song.addTrk(first);
    song.addTrk(silent);
  }

  std::vector<std::vector<std::string>> tracks() const {
    std::vector<std::vector<std::string>> out;
    for (const CTrk* trk : song.getTrkList()) out.push_back(smftest::describe(*trk));
    return out;
  }

  CSmf song;
};

TEST_F(TimeOffsetTest, MovesEverythingFromTheFirstSoundingNoteOn) {
  ASSERT_EQ(icd::timeOffset(20, song), kOk);
  EXPECT_EQ(tracks()[0],
            (std::vector<std::string>{"0 ff 51: 07 a1 20", "0 b0/0 07 64", "100 90/0 3c 00",
                                      "120 90/0 3e 40", "220 80/0 3e 00", "320 ff 2f:"}));
  EXPECT_EQ(tracks()[1], (std::vector<std::string>{"10 c0/1 05 00", "20 ff 2f:"}))
      << "a track without note-ons keeps its ticks";
  // This call starts from the song already shifted by 20, so the note at 120 lands exactly on 0,
  // the lowest tick allowed. It is still entry 3, although the entry before it stays at 100,
  // because the list is not sorted again.
  ASSERT_EQ(icd::timeOffset(-120, song), kOk);
  EXPECT_EQ(tracks()[0][3], "0 90/0 3e 40") << "down to tick 0";
}

// Fault guarded: an offset moving an event below tick 0 (or past the largest
// tick) wrapped it around; it is refused and nothing moves.
TEST_F(TimeOffsetTest, RefusesTicksOutsideTheRangeAndMovesNothing) {
  const auto before = tracks();
  // The first sounding note-on is at 100, so -101 would put it one tick below 0.
  EXPECT_EQ(icd::timeOffset(-101, song), failStep(icd::TimeOffsetStep::kOutOfRange));
  EXPECT_EQ(tracks(), before);
  EXPECT_EQ(icd::timeOffset(std::numeric_limits<s64>::min(), song),
            failStep(icd::TimeOffsetStep::kOutOfRange));
  // With the last event 5 ticks below the largest u64, an offset of 6 fails and 5 just fits.
  song.getTrk(0)->getEvntList().back()->setTime(std::numeric_limits<u64>::max() - 5);
  EXPECT_EQ(icd::timeOffset(6, song), failStep(icd::TimeOffsetStep::kOutOfRange));
  EXPECT_EQ(icd::timeOffset(5, song), kOk);
}

TEST_F(TimeOffsetTest, NullTrackFailsBeforeAnythingMoves) {
  const auto before = tracks();
  // The null entry comes after tracks that could be moved, so unchanged events show that the list
  // is checked before the first shift. It must be popped before tracks() runs, which dereferences
  // each pointer.
  const_cast<CSmf::TrkList&>(song.getTrkList()).push_back(nullptr);
  EXPECT_EQ(icd::timeOffset(20, song), failStep(icd::TimeOffsetStep::kNoTrack));
  const_cast<CSmf::TrkList&>(song.getTrkList()).pop_back();
  EXPECT_EQ(tracks(), before);
}

}  // namespace
