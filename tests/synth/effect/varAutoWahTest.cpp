/*
 * Tests the auto wah of the variation processor at two levels. Parameter changes are checked by
 * the register words they produce, and the sweep by its effect on wahCoef and on rendered sound.
 * State in the processor carries over between calls, which the sample-by-sample test relies on.
 */
#include "synth/effect/internal/varAutoWah.h"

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

std::unique_ptr<CVar> wah() {
  return effecttest::variation(78, 0);
}

TEST(VariationAutoWah, SweepAndResonanceWords) {
  auto p = wah();
  setParameter(*p, 2, 0);
  setParameter(*p, 1, 100);
  EXPECT_EQ(p->coef(135), 0);
  // Full scale is 512 at 127, so 100 gives 51200 / 127 = 403 after truncation.
  EXPECT_EQ(p->coef(134), 512 * 100 / 127);
  setParameter(*p, 3, 10);
  EXPECT_EQ(p->coef(137), 513);
  EXPECT_EQ(p->coef(150), 513);
  setParameter(*p, 3, 120);
  // The word is negative, -42; at setting 10 it was 513, which is -511.
  EXPECT_EQ(p->coef(137), 1024 - 42);
  setParameter(*p, 9, 127);
  EXPECT_EQ(p->coef(186), 512);  // not scaled by the level factor
}

TEST(VariationAutoWah, CoefficientMovesEveryFourthSample) {
  auto p = wah();
  setParameter(*p, 0, 127);
  float l[16] = {}, r[16] = {};
  float* buf[2] = {l, r};
  std::vector<float> seen;
  for (int n = 0; n < 16; ++n) {
    // One sample per call shows that the four-sample count continues across calls and does not
    // restart with each block.
    weff::rk30::CalcAutoWah(*p, buf, n, 1);
    seen.push_back(p->algorithm.wahCoef);
  }
  for (int n = 1; n < 16; ++n) {
    if (n % 4 == 0)
      EXPECT_NE(seen[n], seen[n - 1]) << n;
    else
      EXPECT_EQ(seen[n], seen[n - 1]) << n;
  }
}

// Zero crossings of the band-passed saw follow the band's centre: they rise and
// fall with the sweep, once per LFO period (32768 samples at rate 32).
TEST(VariationAutoWah, SawShowsTheSweptBand) {
  auto p = wah();
  setParameter(*p, 0, 32);
  setParameter(*p, 1, 127);
  setParameter(*p, 2, 0);
  setParameter(*p, 9, 127);
  Stereo saw(32768 * 3);
  for (size_t i = 0; i < saw.size(); ++i)
    saw.l[i] = saw.r[i] = 0.25f * static_cast<float>((i % 400) / 200.0 - 1.0);
  const Stereo out = render(*p, saw);
  std::vector<int> crossings;
  const size_t window = 2048;
  // Skips the first LFO period, leaving 32 windows of 2048 samples, 16 per period.
  for (size_t at = 32768; at + window <= 3 * 32768; at += window) {
    int n = 0;
    for (size_t i = at + 1; i < at + window; ++i)
      if ((out.l[i - 1] < 0.0f) != (out.l[i] < 0.0f)) ++n;
    crossings.push_back(n);
  }
  const auto [lo, hi] = std::minmax_element(crossings.begin(), crossings.begin() + 16);
  // The floor of 1 keeps the bound meaningful if a window has no crossings.
  EXPECT_GT(*hi, 3 * std::max(*lo, 1));
  // Windows 16 apart are one period apart and must agree within a tenth of the highest count plus
  // 2.
  for (size_t k = 0; k + 16 < crossings.size(); ++k)
    EXPECT_NEAR(crossings[k + 16], crossings[k], 0.1 * *hi + 2) << k;
}

}  // namespace
