/*
 * Checks the distortion, amp and EQ variation types from two sides: the coefficient words that
 * parameter writes leave behind, and the sound they produce. The word tests set a parameter and
 * read coef at once, without rendering. The audio tests either hand a buffer straight to
 * CalcDistortion or go through render, where magnitude compares harmonics of the result.
 */
#include "synth/effect/internal/varDistortion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "synth/effect/internal/var.h"
#include "synth/effect/internal/weffFactory.h"
#include "tests/synth/effect/effectRender.h"
#include "tests/synth/effect/fakeProcessor.h"
#include "tests/synth/effect/variationFixture.h"

namespace {

using effecttest::render;
using effecttest::selectType;
using effecttest::setParameter;
using effecttest::Stereo;
using effecttest::variation;
using weff::rk30::CVar;

// Magnitude of one frequency in a signal (a single DFT bin).
double magnitude(const std::vector<float>& v, size_t from, size_t n, double hz) {
  // Phase counts from the window's start, so only the size of the result is meaningful; a sine of
  // amplitude A gives about A / 2. The caller must keep from + n within v.
  double re = 0.0, im = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const double w = 2.0 * M_PI * hz * static_cast<double>(i) / 44100.0;
    re += v[from + i] * std::cos(w);
    im += v[from + i] * std::sin(w);
  }
  return std::hypot(re, im) / static_cast<double>(n);
}

TEST(VariationDistortion, DriveAndLevelWords) {
  auto p = variation(73);
  setParameter(*p, 0, 0);
  EXPECT_EQ(p->coef(118), 13);
  EXPECT_EQ(p->coef(122), 13);
  setParameter(*p, 0, 127);
  EXPECT_EQ(p->coef(118), 512);
  EXPECT_EQ(p->coefOf(118) * p->coefOf(122), 16.0f);
  // Level 0 is a true zero; the floor of 1 applies from level 1 up.
  setParameter(*p, 4, 0);
  EXPECT_EQ(p->coef(161), 0);
  setParameter(*p, 4, 1);  // 2^-9 x 512 x 0.0625 rounds to 0: held at 1
  EXPECT_EQ(p->coef(161), 1);
  setParameter(*p, 10, 127);
  EXPECT_EQ(p->coef(135), 128);  // stage gains 1.0 at the softest edge
  EXPECT_EQ(p->coef(131), 512);
}

TEST(VariationDistortion, ClippedStagesBoundTheOutput) {
  auto p = variation(73);
  setParameter(*p, 0, 127);
  setParameter(*p, 4, 127);
  float left[256], right[256] = {};
  // Alternating signs of growing size, up to 2550 at index 255, go far past full scale both ways.
  for (int i = 0; i < 256; ++i) left[i] = (i % 2 ? 1.0f : -1.0f) * static_cast<float>(i) * 10.0f;
  float* buf[2] = {left, right};
  weff::rk30::CalcDistortion(*p, buf, 0, 256);
  // With each clipped stage held within 1, the summed mix weights times the output level are the
  // most that can come out.
  float bound = p->coefOf(145);
  for (int k = 146; k <= 150; ++k) bound += std::fabs(p->coefOf(k));
  bound *= p->coefOf(161);
  for (float v : left) EXPECT_LE(std::fabs(v), bound * 1.0001f);
  EXPECT_NEAR(std::fabs(left[255]), bound, bound * 0.01f);  // driven into every clip
}

TEST(VariationDistortion, AmpTypeZeroIsPlainGainAndTheEqSplitsItsShelves) {
  auto amp = variation(75);
  setParameter(*amp, 1, 0);
  // 10^(6/20) x 128 = 255.4, cut to 255.
  EXPECT_EQ(amp->coef(112), 255);  // +6 dB, scaled by 128
  EXPECT_EQ(amp->coef(115), 255);
  EXPECT_EQ(amp->coef(171), 128);  // 0 dB
  EXPECT_EQ(amp->coef(169), 128);
  EXPECT_EQ(amp->coef(111), 0);
  auto eq = variation(76);
  setParameter(*eq, 0, 53);
  effecttest::FakeProcessor reference;
  const uint8_t list[3] = {1, 2, 3};
  // 53 is 11 below the centre of 64, split over two shelves as -5 and -6: gains 59 and 58.
  for (const auto& [gain, b0] : {std::pair{59, 112}, std::pair{58, 115}}) {
    reference.set_iir(1, 2, eq->parameters[5], static_cast<uint16_t>(gain), 0, list);
    EXPECT_EQ(eq->coef(b0), reference.coef(1)) << gain;
    EXPECT_EQ(eq->coef(b0 - 1), reference.coef(2)) << gain;
  }
}

// Drive turns a sine into a clipped wave: odd harmonics appear that a clean
// drive does not make.
TEST(VariationDistortion, DriveAddsHarmonics) {
  double third[2];
  for (int16_t drive : {0, 127}) {
    auto p = variation(73);
    setParameter(*p, 9, 127);
    setParameter(*p, 0, drive);
    const Stereo out = render(*p, effecttest::sine(8820, 441.0, 44100.0, 0.05f));
    // Dividing by the fundamental (1323 = 3 x 441 Hz) cancels the level change that drive brings;
    // the first 4410 samples are skipped to leave out the onset.
    third[drive ? 1 : 0] =
        magnitude(out.l, 4410, 4410, 1323.0) / magnitude(out.l, 4410, 4410, 441.0);
  }
  EXPECT_LT(third[0], 0.05);
  EXPECT_GT(third[1], 0.1);
}

}  // namespace
