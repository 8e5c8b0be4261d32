#include "synth/effect/internal/varDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "synth/effect/internal/upTables.h"
#include "synth/effect/internal/var.h"
#include "synth/effect/internal/weffFactory.h"
#include "tests/synth/effect/effectRender.h"
#include "tests/synth/effect/variationFixture.h"

namespace {

using effecttest::render;
using effecttest::selectType;
using effecttest::setParameter;
using effecttest::Stereo;
using effecttest::variation;
using weff::rk30::CVar;

TEST(VariationDelay, EchoLinesStayApart) {
  auto p = variation(7);
  setParameter(*p, 0, 3550);
  setParameter(*p, 5, 3550);
  EXPECT_EQ(p->cal_dly10(3550), 15655);
  EXPECT_EQ(p->adrs(40), 1 + 15655);
  EXPECT_LT(p->adrs(51), 16384);
  setParameter(*p, 2, 1);
  EXPECT_EQ(p->adrs(59), 16384);
  EXPECT_EQ(p->adrs(45), 16384 + 4);  // 0.1 ms: 4 samples
  setParameter(*p, 6, 3550);
  EXPECT_EQ(p->adrs(56), 16384 + 15655);
}

TEST(VariationDelay, CentreAndCrossDelayWetGains) {
  auto lcr = variation(5);
  setParameter(*lcr, 9, 127);
  setParameter(*lcr, 5, 0);
  EXPECT_EQ(lcr->coef(187), 0);
  EXPECT_EQ(lcr->coef(182), 0);
  setParameter(*lcr, 5, 127);
  EXPECT_EQ(lcr->coef(187), lcr->coef(185));
  EXPECT_EQ(lcr->coef(185), 256);
  setParameter(*lcr, 0, 1);
  EXPECT_EQ(lcr->adrs(51), lcr->adrs(58) + 4);

  auto cross = variation(8);
  setParameter(*cross, 9, 127);
  const uint16_t full = weff::rk30::upTables().wet2[127];
  for (int16_t input : {0, 1, 2}) {
    setParameter(*cross, 3, input);
    EXPECT_EQ(cross->coef(185), input == 2 ? full : full >> 1) << input;
  }
}

TEST(VariationDelay, DampingIsOffAwayFrom44k) {
  auto p = variation(5);
  setParameter(*p, 6, 1);  // heavy damping: (1 + 8) / 18 = 0.5 each
  EXPECT_EQ(p->coef(159), 256);
  EXPECT_EQ(p->coef(158), 256);
  ASSERT_EQ(p->SetSampleRate(48000.0f), 0u);
  EXPECT_EQ(p->coef(159), 512);
  EXPECT_EQ(p->coef(158), 0);
}

// A click's first echo on each side and the repeat that the feedback brings:
// times in samples at 44.1 kHz, the repeat's level relative to the echo.
struct EchoCase {
  const char* name;
  uint8_t msb;
  std::vector<std::pair<int, int16_t>> parameters;
  bool left;  // the side that repeats
  size_t first, repeat;
  double gain;
};

class DelayRepeats : public ::testing::TestWithParam<EchoCase> {};

TEST_P(DelayRepeats, ClickRepeatsAtTheDelaysWithTheFeedbackGain) {
  const EchoCase& c = GetParam();
  auto p = variation(c.msb);
  setParameter(*p, 9, 127);  // wet only
  for (const auto& [index, value] : c.parameters) setParameter(*p, index, value);
  Stereo in(16384);
  in.l[0] = in.r[0] = 0.5f;
  const Stereo out = render(*p, in);
  const std::vector<float>& side = c.left ? out.l : out.r;
  EXPECT_EQ(effecttest::peakAt(side, 0, c.first + 100), c.first);
  EXPECT_EQ(effecttest::peakAt(side, c.first + 100, c.repeat + 100), c.repeat);
  const double ratio = std::sqrt(effecttest::energy(side, c.repeat - 2, c.repeat + 60) /
                                 effecttest::energy(side, c.first - 2, c.first + 60));
  EXPECT_NEAR(ratio, c.gain, 0.01);
}

// cal_dly10: 100 -> 440, 200 -> 881, 300 -> 1322, 400 -> 1763 samples.
INSTANTIATE_TEST_SUITE_P(
    Types, DelayRepeats,
    ::testing::Values(
        // Echo: left delay 1 fed back by P2 (cal_fb(100) = 281 / 512).
        EchoCase{"echo", 7, {{0, 100}, {1, 100}, {4, 10}, {7, 0}}, true, 440, 880, 281.0 / 512},
        // Delay L,C,R: the left tap, then the feedback tap's round trip.
        EchoCase{"delayLcr",
                 5,
                 {{0, 100}, {1, 200}, {2, 300}, {3, 400}, {4, 100}, {5, 0}, {6, 10}},
                 true,
                 440,
                 440 + 1763,
                 281.0 / 512},
        // Delay L,R: feedback at half the scale, (125 x 100 + 24768) >> 5 = 1164 -> 140.
        EchoCase{"delayLr",
                 6,
                 {{0, 200}, {1, 300}, {2, 100}, {3, 7150}, {4, 100}, {5, 10}},
                 true,
                 881,
                 881 + 440,
                 140.0 / 512},
        // Cross delay: right after P1, then across to the left after P2 more.
        EchoCase{"crossDelay",
                 8,
                 {{0, 100}, {1, 200}, {2, 100}, {3, 0}, {4, 10}},
                 false,
                 440,
                 440 + 881 + 440,
                 281.0 / 512 * 281.0 / 512}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VariationDelay, TwoBandEqIsTheInputStageAlone) {
  auto p = variation(77);
  setParameter(*p, 1, 76);  // +12 dB below the low frequency
  const Stereo low = render(*p, effecttest::sine(8192, 40.0));
  EXPECT_GT(effecttest::peak(low.l, 4096), 1.5f);  // from 0.5
  EXPECT_LT(effecttest::peak(low.l, 4096), 2.1f);
}

}  // namespace
