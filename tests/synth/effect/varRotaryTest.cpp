#include "synth/effect/internal/varRotary.h"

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

TEST(VariationRotary, AmplitudeDepthSaturatesFrom32) {
  auto p = variation(69);
  setParameter(*p, 1, 31);
  EXPECT_EQ(p->coef(131), (-512 * 124 / 127) & 0x3FF);
  for (int16_t depth : {32, 90, 127}) {
    setParameter(*p, 1, depth);
    EXPECT_EQ(p->coef(131), 513);
    EXPECT_EQ(p->coef(164), 513);
  }
  EXPECT_EQ(p->coef(117), 127 >> 1);  // delay depth from P2 / 2
}

TEST(VariationRotary, TremoloAndAutoPanUseFixedWetGains) {
  auto p = variation(70);
  EXPECT_EQ(p->coef(180), 256 * 56 >> 6);  // mono input
  EXPECT_EQ(p->adrs(59), 0);
  setParameter(*p, 14, 1);
  EXPECT_EQ(p->coef(180), 512 * 56 >> 6);
  EXPECT_EQ(p->coef(185), p->coef(180));
  EXPECT_EQ(p->adrs(59), 1024);  // line B, read one sample after its write
  EXPECT_EQ(p->adrs(45), 1025);
  auto pan = variation(71);
  EXPECT_EQ(pan->coef(180), 362 * 45 >> 6);
  EXPECT_EQ(pan->coef(185), pan->coef(180));
}

TEST(VariationRotary, AutoPanModeFiveInvertsTheDepth) {
  auto p = variation(71);
  setParameter(*p, 1, 80);
  setParameter(*p, 3, 0);
  const uint16_t normal = p->coef(131);
  EXPECT_EQ(normal, (-512 * 80 / 127) & 0x3FF);
  setParameter(*p, 3, 5);
  EXPECT_EQ(p->coef(131), (512 * 80 / 127) & 0x3FF);
  EXPECT_EQ(p->coef(121), 512);  // the sides half a period apart
  EXPECT_EQ(p->coef(113), 1023);
  EXPECT_EQ(p->coef(111), 832);
}

// A steady sine through the tremolo comes out with its level swinging once per
// LFO period (32768 samples at rate 32) by the full depth.
TEST(VariationRotary, TremoloModulatesTheLevelAtTheLfoRate) {
  auto p = variation(70);
  setParameter(*p, 0, 32);
  setParameter(*p, 1, 127);
  setParameter(*p, 2, 0);
  const Stereo out = render(*p, effecttest::sine(32768 * 3, 1000.0));
  const std::vector<double> env = effecttest::envelope(out.l, 512);
  const size_t perPeriod = 64;
  double lo = 1e9, hi = 0.0;
  for (size_t k = perPeriod; k < 2 * perPeriod; ++k) {
    lo = std::min(lo, env[k]);
    hi = std::max(hi, env[k]);
    EXPECT_NEAR(env[k + perPeriod], env[k], 0.05 * hi) << k;
  }
  EXPECT_GT(hi, 4.0 * lo);
}

TEST(VariationRotary, AutoPanMovesTheSoundBetweenTheSides) {
  auto p = variation(71);
  setParameter(*p, 0, 32);
  setParameter(*p, 1, 127);
  const Stereo out = render(*p, effecttest::sine(32768 * 2, 1000.0));
  const std::vector<double> left = effecttest::envelope(out.l, 1024);
  const std::vector<double> right = effecttest::envelope(out.r, 1024);
  // Where the left is loudest the right is quiet, and the other way round.
  const size_t loudLeft = std::max_element(left.begin() + 32, left.end()) - left.begin();
  const size_t loudRight = std::max_element(right.begin() + 32, right.end()) - right.begin();
  EXPECT_GT(left[loudLeft], 3.0 * right[loudLeft]);
  EXPECT_GT(right[loudRight], 3.0 * left[loudRight]);
}

}  // namespace
