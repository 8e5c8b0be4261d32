/*
 * Checks a first-order and a second-order recursive filter against hand-written difference
 * equations. Both keep past inputs and outputs between calls, so the tests split a signal into
 * blocks, filter in place, and clear the history with Reset.
 */
#include <gtest/gtest.h>

#include <vector>

#include "synth/effect/internal/sysFilter1F.h"
#include "synth/effect/internal/sysFilter2F.h"

namespace {

using weff::rk30::CSysFilter1F;
using weff::rk30::CSysFilter2F;

const std::vector<float> kInput = {1.0f, -0.5f, 0.25f, 0.0f, 0.75f};

TEST(SystemFilters, FreshFiltersPassTheSignalUnchanged) {
  std::vector<float> out(kInput.size());
  CSysFilter1F first;
  first.DoProcess(out.data(), kInput.data(), 5);
  EXPECT_EQ(out, kInput);
  CSysFilter2F second;
  second.DoProcess(out.data(), kInput.data(), 5);
  EXPECT_EQ(out, kInput);
}

TEST(SystemFilters, DifferenceEquationsCarryTheirHistoryAcrossBlocks) {
  CSysFilter1F first;
  first.c0 = 0.5f;
  first.c1 = 0.25f;
  first.c2 = 0.5f;
  CSysFilter2F second;
  second.b0 = 0.5f;
  second.b1 = 0.25f;
  second.b2 = -0.25f;
  second.f1 = 0.5f;
  second.f2 = -0.125f;
  std::vector<float> y1(5), y2(5);
  // Split blocks, in place: the history must survive the call boundary.
  std::vector<float> a = kInput, b = kInput;
  first.DoProcess(a.data(), a.data(), 2);
  first.DoProcess(a.data() + 2, a.data() + 2, 3);
  second.DoProcess(b.data(), b.data(), 3);
  // An empty block must leave the history alone, or the next two samples would come out wrong.
  second.DoProcess(b.data() + 3, b.data() + 3, 0);
  second.DoProcess(b.data() + 3, b.data() + 3, 2);
  float x1 = 0, py1 = 0, px1 = 0, px2 = 0, qy1 = 0, qy2 = 0;
  for (size_t i = 0; i < kInput.size(); ++i) {
    const float x = kInput[i];
    const float r1 = 0.5f * x + 0.25f * x1 + 0.5f * py1;
    // Feedback terms are added, so the sign belongs to the coefficient: f2 = -0.125 subtracts.
    const float r2 = 0.5f * x + 0.25f * px1 - 0.25f * px2 + 0.5f * qy1 - 0.125f * qy2;
    EXPECT_FLOAT_EQ(a[i], r1) << i;
    EXPECT_FLOAT_EQ(b[i], r2) << i;
    x1 = x;
    py1 = r1;
    // The older input is saved before px1 is overwritten; the outputs below follow the same order.
    px2 = px1;
    px1 = x;
    qy2 = qy1;
    qy1 = r2;
  }
}

TEST(SystemFilters, ResetStartsTheNextBlockFromSilence) {
  CSysFilter2F f;
  f.b1 = 1.0f;  // y = x + x1 + 0.5 y1
  f.f1 = 0.5f;
  float block[2] = {1.0f, 1.0f};
  f.DoProcess(block, block, 2);
  // The block has become {1, 2.5}. Without the reset the next output would be 1 + 1 + 0.5 * 2.5 =
  // 3.25.
  f.Reset();
  float next[1] = {1.0f};
  f.DoProcess(next, next, 1);
  EXPECT_EQ(next[0], 1.0f);
  EXPECT_EQ(f.b1, 1.0f);  // coefficients stay
  CSysFilter1F g;
  g.c2 = 0.5f;
  g.DoProcess(block, block, 2);
  g.Reset();
  g.DoProcess(next, next, 1);
  EXPECT_EQ(next[0], 1.0f);
}

}  // namespace
