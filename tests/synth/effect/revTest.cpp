#include "synth/effect/internal/rev.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "synth/effect/internal/upTables.h"
#include "synth/effect/internal/weffFactory.h"
#include "tests/synth/effect/effectRender.h"

namespace {

using effecttest::render;
using effecttest::selectType;
using effecttest::setParameter;
using effecttest::Stereo;
using effecttest::TypePairCase;
using weff::rk30::CRev;

std::unique_ptr<CRev> makeReverb() {
  return effecttest::make<CRev>(&weff_rk30_CreateRev);
}

class ReverbTypes : public ::testing::TestWithParam<TypePairCase> {};

TEST_P(ReverbTypes, PairSelectsTheInternalTypeAndItsDefaults) {
  const TypePairCase& c = GetParam();
  auto p = makeReverb();
  selectType(*p, c.msb, c.lsb);
  EXPECT_EQ(p->internalType, c.type);
  EXPECT_EQ(p->parameters[0], c.firstDefault);
  EXPECT_EQ(p->running, c.type != 0);
}

const TypePairCase kReverbPairs[] = {
    {.msb = 1, .lsb = 0, .type = 1, .firstDefault = 18, .name = "Hall"},
    {.msb = 1, .lsb = 3, .type = 1, .firstDefault = 18, .name = "HallUnknownLsbIsHall"},
    {.msb = 1, .lsb = 1, .type = 2, .firstDefault = 25, .name = "Hall2"},
    {.msb = 1, .lsb = 6, .type = 16, .firstDefault = 18, .name = "HallLsb6"},
    {.msb = 1, .lsb = 7, .type = 17, .firstDefault = 25, .name = "HallLsb7"},
    {.msb = 2, .lsb = 0, .type = 3, .firstDefault = 5, .name = "Room"},
    {.msb = 2, .lsb = 5, .type = 13, .firstDefault = 12, .name = "RoomLsb5"},
    {.msb = 2, .lsb = 7, .type = 15, .firstDefault = 9, .name = "RoomLsb7"},
    {.msb = 3, .lsb = 0, .type = 6, .firstDefault = 19, .name = "Stage"},
    {.msb = 3, .lsb = 1, .type = 7, .firstDefault = 11, .name = "Stage2"},
    {.msb = 4, .lsb = 0, .type = 8, .firstDefault = 25, .name = "Plate"},
    {.msb = 4, .lsb = 7, .type = 18, .firstDefault = 25, .name = "PlateLsb7"},
    {.msb = 0x10, .lsb = 5, .type = 9, .firstDefault = 9, .name = "WhiteRoomAnyLsb"},
    {.msb = 0x11, .lsb = 0, .type = 10, .firstDefault = 48, .name = "Tunnel"},
    {.msb = 0x13, .lsb = 0, .type = 12, .firstDefault = 3, .name = "Basement"},
    {.msb = 0x12, .lsb = 0, .type = 0, .firstDefault = 0, .name = "CanyonIsNoEffect"},
};

INSTANTIATE_TEST_SUITE_P(Pairs, ReverbTypes, ::testing::ValuesIn(kReverbPairs),
                         [](const auto& info) { return effecttest::pairName(info.param); });

TEST(ReverbProcessor, DensityZeroLeavesTheDoubledSumsWithoutOutputAllPass) {
  auto p = makeReverb();
  selectType(*p, 1, 0);
  EXPECT_EQ(p->coef(72), 843);  // density 3: -363 / 2, the hall row's output all-pass
  setParameter(*p, 11, 0);
  EXPECT_EQ(p->coef(72), 256);
  EXPECT_EQ(p->coef(84), 256);
  EXPECT_EQ(p->coef(71), 0);
  EXPECT_EQ(p->coef(83), 0);
  EXPECT_EQ(p->coefs[72], 2.0f);
  EXPECT_EQ(p->coef(44), 128);  // the diffusion stages pass straight through
  EXPECT_EQ(p->coef(43), 0);
  // Early reflection plus combs, doubled: the first echo is the early tap alone.
  const Stereo out = render(*p, effecttest::impulse(4096));
  const int earlyAt = p->addresses[63] - p->addresses[17];
  size_t first = 0;
  while (first < out.l.size() && out.l[first] == 0.0f) ++first;
  EXPECT_EQ(static_cast<int>(first), earlyAt);
}

TEST(ReverbProcessor, BalanceAndInitialDelayWords) {
  auto p = makeReverb();
  selectType(*p, 1, 0);
  setParameter(*p, 12, 64);
  EXPECT_EQ(p->coef(28), 512);
  EXPECT_EQ(p->coef(36), 512);
  EXPECT_EQ(p->coef(27), 152);  // twice the halls' early gain of 76
  EXPECT_EQ(p->coef(32), 152);
  setParameter(*p, 12, 1);
  EXPECT_EQ(p->coef(28), 0);  // all early reflection
  setParameter(*p, 2, 0);
  EXPECT_EQ(p->adrs(63), p->adrs(17) + 4);  // 0.1 ms
  setParameter(*p, 10, 0);
  EXPECT_EQ(p->adrs(8), p->adrs(63) + 4);
  selectType(*p, 2, 0);
  EXPECT_EQ(p->coef(27), (69 * weff::rk30::upTables().wet2[64]) >> 8);
}

TEST(ReverbProcessor, RoomSimulatorCombsFollowTheRoomSize) {
  auto p = makeReverb();
  selectType(*p, 0x10, 0);
  const int widthComb = p->adrs(12) - p->adrs(31);
  setParameter(*p, 5, 37);  // wider room: the first comb grows
  EXPECT_GT(p->adrs(12) - p->adrs(31), widthComb);
  const uint16_t gain = p->coef(90);
  setParameter(*p, 0, 69);  // longer time: a larger loop gain
  EXPECT_GT(p->coef(90), gain);
}

// The reverb-time table wraps from 127 to -127 at its top rows; a comb's tenths-of-a-step
// offset is taken across the wrap in 8 bits, so at times 67 and 68 a comb with an offset gets
// the gain of one without, for rooms whose two dimensions are equal.
TEST(ReverbProcessor, RoomCombOffsetsStepAcrossTheTimeTablesWrap) {
  struct Case {
    uint8_t msb;
    uint16_t time;
    int offsetDimension;  // parameter of the comb with an offset (5 width, 7 depth)
    int plainDimension;   // parameter of a comb without (5 width, 6 height)
    uint8_t offsetGains[2];
    uint8_t plainGains[2];
  };
  const Case cases[] = {
      {0x10, 67, 7, 5, {100, 99}, {91, 90}},  // first room: the depth comb steps up
      {0x13, 68, 5, 6, {91, 90}, {94, 93}},   // last room: the width comb steps down
  };
  for (const Case& c : cases) {
    auto p = makeReverb();
    selectType(*p, c.msb, 0);
    setParameter(*p, c.offsetDimension, 20);
    setParameter(*p, c.plainDimension, 20);
    setParameter(*p, 0, c.time);
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(p->coef(c.offsetGains[k]), p->coef(c.plainGains[k]))
          << int{c.msb} << " at " << c.time << ", word " << k;
    }
  }
}

TEST(ReverbProcessor, ImpulseDecaysAndProcessingStopsAfterTheQuietStretch) {
  auto p = makeReverb();
  selectType(*p, 1, 0);
  Stereo in(256 * 2048);
  in.l[0] = in.r[0] = 0.5f;
  // Render block by block to find where the processor stops computing.
  Stereo out(in.size());
  size_t stoppedAt = 0;
  for (size_t at = 0; at < in.size(); at += 256) {
    float inL[256], inR[256];
    std::copy_n(in.l.begin() + at, 256, inL);
    std::copy_n(in.r.begin() + at, 256, inR);
    float* i[2] = {inL, inR};
    float* o[2] = {out.l.data() + at, out.r.data() + at};
    p->Process(i, o, 256);
    if (!p->aloud && stoppedAt == 0) stoppedAt = at + 256;
  }
  // A tail that decays window by window.
  const size_t w = 4410;
  double last = effecttest::energy(out.l, w, 2 * w);
  ASSERT_GT(last, 0.0);
  for (size_t k = 2; k < 10; ++k) {
    const double e = effecttest::energy(out.l, k * w, (k + 1) * w);
    EXPECT_LT(e, last) << k;
    last = e;
  }
  EXPECT_GT(effecttest::energy(out.r, w, 2 * w), 0.0);
  ASSERT_GT(stoppedAt, 0u);
  size_t lastLoud = 0;
  for (size_t i = 0; i < stoppedAt; ++i)
    if (std::fabs(out.l[i]) >= 1.0f / 32768.0f || std::fabs(out.r[i]) >= 1.0f / 32768.0f)
      lastLoud = i;
  const size_t quiet = stoppedAt - (lastLoud + 1);
  EXPECT_GE(quiet, 131072u);
  EXPECT_LE(quiet, 131072u + 512u);
  EXPECT_EQ(effecttest::peak(out.l, stoppedAt), 0.0f);
}

// A click shorter than the pre-delay, after the processor has gone quiet, still
// keeps it running until the reflections arrive.
TEST(ReverbProcessor, ClickAfterALongSilenceStillGetsItsTail) {
  auto p = makeReverb();
  selectType(*p, 1, 0);
  render(*p, Stereo(140000));
  ASSERT_FALSE(p->aloud);
  const Stereo out = render(*p, effecttest::impulse(8192));
  EXPECT_GT(effecttest::peak(out.l, 512), 1e-3f);
}

}  // namespace
