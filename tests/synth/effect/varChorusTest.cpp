#include "synth/effect/internal/varChorus.h"

#include <gtest/gtest.h>

#include <memory>

#include "synth/effect/internal/upTables.h"
#include "synth/effect/internal/var.h"
#include "synth/effect/internal/varLayout0.h"
#include "synth/effect/internal/weffFactory.h"
#include "tests/synth/effect/effectRender.h"

namespace {

using effecttest::peakAt;
using effecttest::render;
using effecttest::selectType;
using effecttest::setParameter;
using effecttest::Stereo;
using weff::rk30::CVar;

std::unique_ptr<CVar> chorusWithFixedTaps(uint8_t msb) {
  auto p = effecttest::make<CVar>(&weff_rk30_CreateVar);
  selectType(*p, msb, 0);
  setParameter(*p, 1, 0);    // no delay modulation
  setParameter(*p, 2, 64);   // no feedback
  setParameter(*p, 9, 127);  // wet only
  return p;
}

Stereo click(bool left, bool right) {
  Stereo s(4096);
  s.l[0] = left ? 0.5f : 0.0f;
  s.r[0] = right ? 0.5f : 0.0f;
  return s;
}

TEST(VariationChorus, MonoReadsLineAOnBothSidesAtAFixedDelay) {
  auto p = chorusWithFixedTaps(65);
  const uint16_t d = p->cal_dly10(weff::rk30::upTables().dly50[106]);
  EXPECT_EQ(p->adrs(40), 1 + d + 1);
  EXPECT_EQ(p->adrs(45), p->adrs(40));
  EXPECT_EQ(p->adrs(59), 0);
  EXPECT_EQ(p->coef(170), 512);
  const Stereo out = render(*p, click(true, false));
  // Written at offset 1, read at 1 + d + 1: the echo comes d + 1 samples late.
  EXPECT_EQ(peakAt(out.l, 0, 4096), d + 1u);
  EXPECT_EQ(peakAt(out.r, 0, 4096), d + 1u);
  EXPECT_NEAR(effecttest::peak(out.r), effecttest::peak(out.l), 1e-6);
}

TEST(VariationChorus, StereoGivesTheRightInputItsOwnLine) {
  auto p = chorusWithFixedTaps(65);
  setParameter(*p, 14, 1);
  const uint16_t d = p->cal_dly10(weff::rk30::upTables().dly50[106]);
  EXPECT_EQ(p->adrs(59), 16384);
  EXPECT_EQ(p->adrs(45), 16385 + d);
  EXPECT_EQ(p->adrs(56), 16449 + d);
  EXPECT_EQ(p->coef(170), 0);
  Stereo out = render(*p, click(true, false));
  EXPECT_GT(effecttest::peak(out.l), 0.1f);
  EXPECT_EQ(effecttest::peak(out.r), 0.0f);
  render(*p, Stereo(4096));
  out = render(*p, click(false, true));
  EXPECT_EQ(effecttest::peak(out.l), 0.0f);
  EXPECT_EQ(peakAt(out.r, 0, 4096), d + 1u);
}

TEST(VariationChorus, CelesteThirdTapReadsOffsets51And56) {
  auto p = chorusWithFixedTaps(66);
  const uint16_t d = p->cal_dly10(weff::rk30::upTables().dly50[p->parameters[3]]);
  EXPECT_EQ(p->adrs(51), 1 + d + 65);
  EXPECT_EQ(p->adrs(56), p->adrs(51));
  EXPECT_EQ(p->coef(181), p->coef(180));
  const Stereo out = render(*p, click(true, true));
  // The main tap, then the third tap 64 samples later on both sides.
  EXPECT_EQ(peakAt(out.l, d + 40, d + 100), d + 65u);
  EXPECT_EQ(peakAt(out.r, d + 40, d + 100), d + 65u);
}

TEST(VariationChorus, FlangerPhaseAndDelayTable) {
  auto p = effecttest::make<CVar>(&weff_rk30_CreateVar);
  selectType(*p, 67, 0);
  setParameter(*p, 13, 64);
  EXPECT_EQ(p->coef(121), 0);  // both taps move together
  setParameter(*p, 13, 4);
  EXPECT_EQ(p->coef(121), 512);
  const auto& dly50 = weff::rk30::upTables().dly50;
  EXPECT_EQ(dly50[100], 100);
  EXPECT_EQ(dly50[101], 111);  // above 100 in coarser steps up to 50.0 ms
  EXPECT_EQ(dly50[127], 500);
  selectType(*p, 65, 0);
  setParameter(*p, 3, 127);
  EXPECT_EQ(p->adrs(40), 1 + p->cal_dly10(500) + 1);
}

TEST(VariationChorus, SymphonicSecondLfoRunsEightTimesFaster) {
  auto p = effecttest::make<CVar>(&weff_rk30_CreateVar);
  selectType(*p, 68, 0);
  const weff::rk30::VarModRegisters r = weff::rk30::varModRegisters(*p);
  ASSERT_GT(r.step1, 0);
  EXPECT_NEAR(r.step2, 8 * r.step1, 8);
  EXPECT_EQ(p->coef(178), p->coef(184));
  EXPECT_EQ(p->coef(186), p->coef(185));
}

// The ratio pairs set the second LFO of the symphonic and the rotary to n + 1 times the first;
// a number past the table leaves the ratio the type's register set gave.
TEST(VariationChorus, SecondLfoRatioFollowsTheRatioPair) {
  for (uint8_t msb : {68, 69}) {
    auto p = effecttest::make<CVar>(&weff_rk30_CreateVar);
    selectType(*p, msb, 0);
    const int32_t before = weff::rk30::varModRegisters(*p).step2;
    p->set_lfosf(16);
    EXPECT_EQ(weff::rk30::varModRegisters(*p).step2, before) << int{msb};
    for (int n = 0; n < 16; ++n) {
      p->set_lfosf(n);
      const weff::rk30::VarModRegisters r = weff::rk30::varModRegisters(*p);
      ASSERT_GT(r.step1, 0);
      EXPECT_NEAR(r.step2, (n + 1) * r.step1, n + 2) << int{msb} << " " << n;
    }
  }
}

// Clicks every 2048 samples through a modulated chorus come back at delays that
// swing around the fixed tap; without modulation they all come back alike.
TEST(VariationChorus, ModulationSweepsTheEchoDelay) {
  for (int depth : {0, 100}) {
    SCOPED_TRACE(depth);
    auto p = chorusWithFixedTaps(65);
    setParameter(*p, 0, 32);
    setParameter(*p, 1, static_cast<int16_t>(depth));
    Stereo in(2048 * 24);
    for (size_t k = 0; k < 24; ++k) in.l[k * 2048] = 0.5f;
    const Stereo out = render(*p, in);
    size_t lo = 4096, hi = 0;
    for (size_t k = 0; k < 24; ++k) {
      const size_t at = peakAt(out.l, k * 2048, (k + 1) * 2048) - k * 2048;
      lo = std::min(lo, at);
      hi = std::max(hi, at);
    }
    if (depth == 0)
      EXPECT_EQ(hi, lo);
    else
      EXPECT_GT(hi - lo, 100u);
  }
}

}  // namespace
