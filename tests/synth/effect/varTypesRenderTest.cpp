/*
 * Renders one second of a sine through a list of variation types at their default parameters, once
 * per connection mode, and checks that the result is finite, bounded and not silent. Each case
 * builds a new processor, sets the mode, selects the type, confirms the internal type and only
 * then renders. The limits are wide on purpose of covering very different effects with one test,
 * so they catch runaway or dead output, not a wrong sound.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "synth/effect/internal/var.h"
#include "synth/effect/internal/weffFactory.h"
#include "tests/synth/effect/effectRender.h"

namespace {

using effecttest::Stereo;
using weff::rk30::CVar;

using effecttest::TypePairCase;

class EveryVariationType : public ::testing::TestWithParam<TypePairCase> {};

// Every type, at its defaults, as an insertion and as a system effect: finite,
// bounded and, as a system effect, its own wet signal.
TEST_P(EveryVariationType, RendersAFiniteBoundedEffect) {
  const TypePairCase& c = GetParam();
  for (uint8_t connection : {0, 1}) {
    // Adds the connection to failure messages, as both modes run inside one test.
    SCOPED_TRACE(connection);
    // A fresh processor for each mode keeps tails and filter state of the first run out of the
    // second.
    auto p = effecttest::make<CVar>(&weff_rk30_CreateVar);
    p->SetDmiParameter(kWeffMode, 0, connection);
    effecttest::selectType(*p, c.msb, c.lsb);
    // Without this a pair that fell back to type 0 could pass as an insertion, where type 0 simply
    // copies its input.
    ASSERT_EQ(p->internalType, c.type);
    Stereo in = effecttest::sine(44100, 440.0);
    // Halving the right side makes the channels differ, so the input is not plain mono.
    for (size_t i = 0; i < in.size(); ++i) in.r[i] = 0.5f * in.r[i];
    const Stereo out = effecttest::render(*p, in);
    float top = 0.0f;
    double energy = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
      // Stops at the first bad sample, because std::max can drop a NaN and the peak check below
      // would then miss it.
      ASSERT_TRUE(std::isfinite(out.l[i]) && std::isfinite(out.r[i])) << i;
      top = std::max({top, std::fabs(out.l[i]), std::fabs(out.r[i])});
      energy += out.l[i] * out.l[i] + out.r[i] * out.r[i];
    }
    EXPECT_LT(top, 4.0f);
    // As a system effect type 0 is mute and would fail here; the input itself sums to several
    // thousand.
    EXPECT_GT(energy, 1.0);
  }
}

// The third number is the internal type the pair must select: 65 gives type 2 with lsb 0 and type
// 19 with lsb 8.
INSTANTIATE_TEST_SUITE_P(Types, EveryVariationType,
                         ::testing::Values(TypePairCase{65, 0, 2, 0}, TypePairCase{66, 0, 5, 0},
                                           TypePairCase{67, 0, 8, 0}, TypePairCase{68, 0, 10, 0},
                                           TypePairCase{69, 0, 11, 0}, TypePairCase{70, 0, 12, 0},
                                           TypePairCase{71, 0, 13, 0}, TypePairCase{5, 0, 14, 0},
                                           TypePairCase{6, 0, 15, 0}, TypePairCase{7, 0, 16, 0},
                                           TypePairCase{8, 0, 17, 0}, TypePairCase{77, 0, 18, 0},
                                           TypePairCase{65, 8, 19, 0}, TypePairCase{66, 8, 20, 0},
                                           TypePairCase{67, 8, 21, 0}, TypePairCase{72, 0, 22, 0},
                                           TypePairCase{72, 8, 23, 0}, TypePairCase{9, 0, 24, 0},
                                           TypePairCase{9, 1, 25, 0}, TypePairCase{10, 0, 26, 0},
                                           TypePairCase{11, 0, 27, 0}, TypePairCase{73, 0, 28, 0},
                                           TypePairCase{74, 0, 29, 0}, TypePairCase{75, 0, 30, 0},
                                           TypePairCase{76, 0, 31, 0}, TypePairCase{1, 0, 32, 0},
                                           TypePairCase{2, 2, 36, 0}, TypePairCase{3, 1, 38, 0},
                                           TypePairCase{4, 0, 39, 0}, TypePairCase{78, 0, 40, 0},
                                           TypePairCase{20, 0, 41, 0}, TypePairCase{20, 2, 43, 0}),
                         [](const auto& info) { return effecttest::pairName(info.param); });

}  // namespace
