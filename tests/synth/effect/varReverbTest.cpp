/*
 * Checks the reverb and karaoke variation types, first through the coefficient and address words
 * their parameters produce, then through the response to a click. The word tests need no render,
 * since the registers are read right after the parameter is set. The click tests work out expected
 * times from the same registers and cal_dly10, so they follow the address layout instead of fixed
 * sample numbers.
 */
#include "synth/effect/internal/varReverb.h"

#include <gtest/gtest.h>

#include <memory>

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

TEST(VariationReverb, BalanceMovesBetweenEarlyAndLate) {
  auto p = variation(1);
  setParameter(*p, 12, 1);  // the smallest balance: late 0
  EXPECT_EQ(p->coef(143), 0);
  EXPECT_EQ(p->coef(156), 0);
  // 76 x 512 >> 8 = 152: the early part is at its strongest where the late part is 0.
  EXPECT_EQ(p->coef(147), 76 * 512 >> 8);
  setParameter(*p, 12, 127);
  EXPECT_EQ(p->coef(143), 512);
  EXPECT_EQ(p->coef(159), 512);
  EXPECT_EQ(p->coef(147), 0);  // tb_wet2[1] = 0
  EXPECT_EQ(p->coef(160), 0);
}

TEST(VariationReverb, PreDelayAndDiffusionTaps) {
  auto p = variation(1);
  const auto& dly200 = weff::rk30::upTables().dly200;
  setParameter(*p, 2, 20);
  setParameter(*p, 10, 5);
  EXPECT_EQ(p->adrs(42), 18427 + p->cal_dly10(dly200[20]));
  // The diffusion tap is placed relative to the pre-delay tap, so a change of pre-delay has to
  // move both.
  EXPECT_EQ(p->adrs(36), p->adrs(42) + p->cal_dly10(dly200[5]));
  EXPECT_EQ(p->coef(109), 256);  // the input mixed to mono
}

TEST(VariationReverb, KaraokeFeedbackAndEchoTime) {
  auto p = variation(20);
  const struct {
    int16_t p2;
    uint16_t word;
  } cases[] = {{64, 0}, {127, 246}, {1, (1024 - 247)}};
  // The word is the low ten bits of (125 x P2 + 24768) >> 5. 64 gives 1024, thus 0; 127 gives
  // 1270, thus 246; 1 gives 777, which as a signed ten-bit value is -247.
  for (const auto& c : cases) {
    setParameter(*p, 1, c.p2);
    EXPECT_EQ(p->coef(166), c.word) << c.p2;
    EXPECT_EQ(p->coef(165), c.word);
  }
  setParameter(*p, 0, 127);  // 400 ms
  // cal_dly10 counts in tenths of a millisecond. The three read addresses must move together.
  EXPECT_EQ(p->adrs(52), 4623 + p->cal_dly10(4000));
  EXPECT_EQ(p->adrs(43), p->adrs(52));
  EXPECT_EQ(p->adrs(47), p->adrs(52));
  for (uint8_t lsb : {0, 1, 2}) {
    auto k = variation(20, lsb);
    EXPECT_EQ(k->parameters[10], 2 - lsb);  // all-pass density by type
  }
}

TEST(VariationReverb, ImpulseGivesADecayingTail) {
  auto p = variation(1);
  setParameter(*p, 9, 127);
  const Stereo out = render(*p, effecttest::impulse(44100));
  const size_t w = 4410;
  // Starts at the second 0.1 s window, leaving out the click and the build-up. Each later window,
  // up to the end of the second, must hold less energy than the one before.
  double last = effecttest::energy(out.l, w, 2 * w);
  ASSERT_GT(last, 0.0);
  for (size_t k = 2; k < 10; ++k) {
    const double e = effecttest::energy(out.l, k * w, (k + 1) * w);
    EXPECT_LT(e, last) << k;
    last = e;
  }
  EXPECT_GT(effecttest::energy(out.r, w, 2 * w), 0.0);
}

// The karaoke echo: a click comes back after the echo time (plus the few samples
// between the comb's write and read bases) on both sides, and again, weaker,
// after as long once more.
TEST(VariationReverb, KaraokeClickRepeatsAtTheEchoTime) {
  auto p = variation(20);
  setParameter(*p, 9, 127);
  setParameter(*p, 0, 20);   // 1 + 3999 x 20 / 127 = 631: 63.1 ms
  setParameter(*p, 1, 110);  // (125 x 110 + 24768) >> 5 = 1203: 179 / 512
  setParameter(*p, 2, 0);
  setParameter(*p, 3, 60);
  const Stereo out = render(*p, effecttest::impulse(16384));
  const size_t echo = p->cal_dly10(631);
  // The read base 4623 lies 6 above the write address, less 1, which makes the 5 extra samples.
  const size_t loop = p->adrs(52) - p->adrs(56) - 1;
  EXPECT_EQ(loop, echo + 5);
  EXPECT_EQ(effecttest::peak(out.l, 0, echo), 0.0f);
  for (const std::vector<float>* side : {&out.l, &out.r}) {
    const size_t first = effecttest::peakAt(*side, echo, echo + 16);
    const size_t second = effecttest::peakAt(*side, first + loop - 4, first + loop + 5);
    EXPECT_NEAR(static_cast<double>(second - first), static_cast<double>(loop), 1.0);
    // Signed samples are divided, so a repeat with flipped polarity fails the lower limit.
    const float ratio = (*side)[second] / (*side)[first];
    EXPECT_GT(ratio, 0.2f);
    // Twice the feedback gain, about 0.70: the repeat has to be clearly weaker than the first
    // echo.
    EXPECT_LT(ratio, 2.0f * 179.0f / 512.0f);
  }
}

}  // namespace
