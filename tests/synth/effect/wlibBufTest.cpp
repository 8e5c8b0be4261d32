/*
 * Checks the buffer kernels of wlibBuf.h (set, scale, mix, split, cross-mix and clip) on short
 * blocks whose results can be worked out by hand. Ramped gains are compared bit for bit with
 * laneGains, which rebuilds the same sequence of float additions, so a kernel that reaches nearly
 * the same gain by another route fails. Plain literals serve where the values are exact in binary.
 * Other cases pin down behaviour on counts of zero or less and on destinations that are also
 * sources.
 */
#include "synth/effect/wlibBuf.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<float> ones(int n) {
  return std::vector<float>(n, 1.0f);
}

// The exact gains the lane rule gives, built independently of the kernel.
std::vector<float> laneGains(float g, float s, int n) {
  std::vector<float> out;
  float lane[4] = {g, g + s, 0, 0};
  // The first four gains come from repeated addition, not from g + k * s, because the two can
  // round differently and the tests compare exactly.
  lane[2] = lane[1] + s;
  lane[3] = lane[2] + s;
  const float s4 = 4.0f * s;
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    for (float v : lane) out.push_back(v);
    for (float& v : lane) v += s4;
  }
  // After the last group of four, lane[0] holds the gain of element i, so the remainder continues
  // from it one step at a time. With g = 1, s = 0.5 and n = 6 the group gives 1, 1.5, 2, 2.5 and
  // the tail gives 3, 3.5.
  float tail = lane[0];
  for (; i < n; ++i, tail += s) out.push_back(tail);
  return out;
}

TEST(WlibBuf, RampedGainFollowsTheLaneRule) {
  std::vector<float> d(6);
  wlib_buf_MulRep(ones(6).data(), 1.0f, 0.5f, d.data(), 6);
  EXPECT_EQ(d, (std::vector<float>{1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f}));

  std::vector<float> short3(3);
  wlib_buf_MulRep(ones(3).data(), 0.25f, 0.125f, short3.data(), 3);
  EXPECT_EQ(short3, (std::vector<float>{0.25f, 0.375f, 0.5f}));

  // An awkward step over a long block: every element matches the lane rule to the bit.
  const float g = 0.1f, s = 5.2734272e-4f;
  // 67 elements make 16 groups of four and a tail of three, so rounding built up in the lanes also
  // shows in the tail.
  std::vector<float> big(67);
  wlib_buf_MulRep(ones(67).data(), g, s, big.data(), 67);
  EXPECT_EQ(big, laneGains(g, s, 67));
}

TEST(WlibBuf, EmptyOrNegativeCountsLeaveDestinations) {
  std::vector<float> d{7.0f, 7.0f};
  std::vector<float> e{8.0f, 8.0f};
  const float x[2] = {1.0f, 2.0f};
  // The gains and inputs would change 7 and 8 if even one element were processed, so untouched
  // values show that no loop ran.
  for (int n : {0, -3}) {
    wlib_buf_SetRep(0.0f, d.data(), n);
    wlib_buf_MulRep(x, 1.0f, 0.5f, d.data(), n);
    wlib_buf_MulAdd(x, 2.0f, d.data(), n);
    wlib_buf_XfdAdd(x, 1, 1, x, 1, 1, d.data(), e.data(), n);
    wlib_buf_LmtRep(x, -1, 1, d.data(), n);
  }
  EXPECT_EQ(d, (std::vector<float>{7.0f, 7.0f}));
  EXPECT_EQ(e, (std::vector<float>{8.0f, 8.0f}));
}

TEST(WlibBuf, ClipToTheOutputRange) {
  const float x[4] = {1.0f, -1.5f, 0.5f, 0.99998f};
  float d[4];
  // The upper limit is one 16-bit step below 1, exactly 0.999969482421875. The input 0.99998 lies
  // just above it and is clipped as well, while -1 itself can be reached.
  wlib_buf_LmtRep(x, -1.0f, 32767.0f / 32768.0f, d, 4);
  EXPECT_EQ(d[0], 0.999969482421875f);
  EXPECT_EQ(d[1], -1.0f);
  EXPECT_EQ(d[2], 0.5f);
  EXPECT_EQ(d[3], 0.999969482421875f);
}

TEST(WlibBuf, CrossMixCopiesAndSwapsInPlace) {
  float x[5] = {1, 2, 3, 4, 5};
  float y[5] = {-1, -2, -3, -4, -5};
  float d0[5], d1[5];
  // The first gain after x feeds d0 and the second d1, but for y the first feeds d1 and the second
  // d0. Gains 1, 0 on both sides therefore copy straight through, and 0, 1 swap the sides.
  wlib_buf_XfdRep(x, 1, 0, y, 1, 0, d0, d1, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(d0[i], x[i]);
    EXPECT_EQ(d1[i], y[i]);
  }
  // In place: a kernel that wrote d0 before reading x would lose the left side.
  wlib_buf_XfdRep(x, 0, 1, y, 0, 1, x, y, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(x[i], -(i + 1.0f));
    EXPECT_EQ(y[i], i + 1.0f);
  }
}

TEST(WlibBuf, PairGainInPlaceAndAccumulatingForms) {
  float x[3] = {1, 2, 3};
  float y[3] = {4, 5, 6};
  wlib_buf_MulRep(x, 2.0f, y, 2.0f, x, y, 3);
  EXPECT_EQ(x[2], 6.0f);
  EXPECT_EQ(y[0], 8.0f);

  float d[3] = {1, 1, 1};
  const float a[3] = {1, 1, 1};
  const float b[3] = {2, 2, 2};
  // 2 * 0.25 + 1 * 0.5 + 1 gives 2, and the MulAdd below adds 2 * 1 to reach 4. The steps build on
  // the same d, so their order matters.
  wlib_buf_MixAdd(a, 0.5f, b, 0.25f, d, 3);  // b*gb + a*ga + d
  EXPECT_EQ(d[1], 2.0f);
  wlib_buf_MulAdd(a, b, d, 3);  // d += b*a
  EXPECT_EQ(d[2], 4.0f);
  float s0[3], s1[3];
  wlib_buf_SplRep(b, 0.5f, -1.0f, s0, s1, 3);
  EXPECT_EQ(s0[0], 1.0f);
  EXPECT_EQ(s1[0], -2.0f);
  wlib_buf_SetAdd(1.0f, 2.0f, s0, s1, 3);
  EXPECT_EQ(s0[2], 2.0f);
  EXPECT_EQ(s1[2], 0.0f);
}

TEST(WlibBuf, RampedCrossMixRampsEachGainIndependently) {
  const int n = 6;
  std::vector<float> x = ones(n), y(n, 2.0f), d0(n, 1.0f), d1(n, 1.0f);
  wlib_buf_XfdAdd(x.data(), 0.0f, 0.25f, 1.0f, 0.0f, y.data(), 0.0f, 0.5f, 0.5f, -0.125f, d0.data(),
                  d1.data(), n);
  const auto p = laneGains(0.0f, 0.25f, n), t = laneGains(0.5f, -0.125f, n);
  const auto q = laneGains(1.0f, 0.0f, n), r = laneGains(0.0f, 0.5f, n);
  for (int i = 0; i < n; ++i) {
    // The parentheses fix the order of the additions, since regrouping them may change the last
    // bit.
    EXPECT_EQ(d0[i], (p[i] * 1.0f + t[i] * 2.0f) + 1.0f) << i;
    EXPECT_EQ(d1[i], (q[i] * 1.0f + r[i] * 2.0f) + 1.0f) << i;
  }
}

}  // namespace
