#include "synth/effect/internal/varPhaser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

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
using weff::rk30::phaserCoefficient;

std::unique_ptr<CVar> phaser(uint8_t lsb) {
  return effecttest::variation(72, lsb);
}

TEST(VariationPhaser, SweepRange) {
  EXPECT_EQ(phaserCoefficient(0.0f), 255.0f / 256.0f);
  EXPECT_EQ(phaserCoefficient(8.0f), 0.0f);
  EXPECT_EQ(phaserCoefficient(4.5f), 1.0f - 24.0f / 256.0f);
  auto p = phaser(0);
  setParameter(*p, 1, 0);
  EXPECT_EQ(p->coef(131), 0);  // no depth: the coefficient stays at its base
  setParameter(*p, 2, 127);
  setParameter(*p, 1, 100);
  EXPECT_EQ(p->coef(130), 512);  // x = 8 whatever the depth
  EXPECT_EQ(p->coef(131), 0);
  EXPECT_EQ(8.0f * p->coefOf(130), 8.0f);
}

TEST(VariationPhaser, SectionCountPicksTheMixWords) {
  auto p = phaser(0);
  setParameter(*p, 9, 127);
  setParameter(*p, 10, 7);
  EXPECT_EQ(p->coef(124), 512);
  EXPECT_EQ(p->coef(164), 512);
  EXPECT_EQ(p->coef(165), 0);
  setParameter(*p, 10, 10);
  EXPECT_EQ(p->coef(125), 512);
  EXPECT_EQ(p->coef(128), 512);
  EXPECT_EQ(p->coef(126), 0);
  EXPECT_EQ(p->coef(165), 512);  // wet gains are not scaled by the level factor
  auto two = phaser(8);
  setParameter(*two, 10, 4);
  EXPECT_EQ(two->coef(124), 512);
  EXPECT_EQ(two->coef(127), 512);
  setParameter(*two, 12, 64);
  EXPECT_EQ(two->coef(156), 0);
}

TEST(VariationPhaser, DryPathIsTakenAfterTheInputEq) {
  auto p = phaser(8);
  setParameter(*p, 9, 0);   // dry only
  setParameter(*p, 6, 76);  // +12 dB low shelf
  const Stereo out = render(*p, effecttest::sine(8192, 40.0));
  EXPECT_GT(effecttest::peak(out.l, 4096), 1.5f);
  EXPECT_GT(effecttest::peak(out.r, 4096), 1.5f);
}

// A sine mixed with its phase-shifted copy: the notches pass over it as the LFO
// sweeps, so its level swings once per LFO period (32768 samples at rate 32).
TEST(VariationPhaser, SweepingNotchesModulateASine) {
  auto p = phaser(8);
  setParameter(*p, 0, 32);
  setParameter(*p, 1, 127);
  setParameter(*p, 2, 0);
  setParameter(*p, 9, 64);
  const Stereo out = render(*p, effecttest::sine(32768 * 3, 2000.0));
  const std::vector<double> env = effecttest::envelope(out.l, 512);
  double lo = 1e9, hi = 0.0;
  for (size_t k = 64; k < 128; ++k) {
    lo = std::min(lo, env[k]);
    hi = std::max(hi, env[k]);
    EXPECT_NEAR(env[k + 64], env[k], 0.05 * hi) << k;
  }
  EXPECT_GT(hi, 2.0 * lo);
}

}  // namespace
