/*
 * Checks one processor at three levels: the type a byte pair selects, the words it derives from
 * its parameters, and the audio it renders. Each test builds its own processor, so no state passes
 * between tests. selectType comes before setParameter, because it loads the type's defaults and
 * renders until the switch is over. Expected delays come from the processor's own conversion and
 * table, so these tests check how values combine, not the table row itself.
 */
#include "synth/effect/internal/cho.h"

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
using weff::rk30::CCho;

std::unique_ptr<CCho> makeChorus() {
  return effecttest::make<CCho>(&weff_rk30_CreateCho);
}

class ChorusTypes : public ::testing::TestWithParam<TypePairCase> {};

TEST_P(ChorusTypes, PairSelectsTheInternalTypeAndItsDefaults) {
  const TypePairCase& c = GetParam();
  auto p = makeChorus();
  selectType(*p, c.msb, c.lsb);
  EXPECT_EQ(p->internalType, c.type);
  EXPECT_EQ(p->parameters[0], c.firstDefault);
  EXPECT_EQ(p->rawParameters[0], c.firstDefault);
}

// LSB 0x09 has no type of its own and falls back to the family's basic type 1, while MSB 0x44,
// outside the three families, gives type 0. Types 1 and 16 share a first default, so only the type
// number tells them apart.
const TypePairCase kChorusPairs[] = {
    {.msb = 0x41, .lsb = 0x00, .type = 1, .firstDefault = 6, .name = "Chorus"},
    {.msb = 0x41, .lsb = 0x09, .type = 1, .firstDefault = 6, .name = "ChorusUnknownLsbIsChorus"},
    {.msb = 0x41, .lsb = 0x01, .type = 2, .firstDefault = 8, .name = "Chorus2"},
    {.msb = 0x41, .lsb = 0x08, .type = 9, .firstDefault = 9, .name = "ChorusLsb8"},
    {.msb = 0x41, .lsb = 0x03, .type = 12, .firstDefault = 9, .name = "ChorusLsb3"},
    {.msb = 0x41, .lsb = 0x07, .type = 16, .firstDefault = 6, .name = "ChorusLsb7"},
    {.msb = 0x42, .lsb = 0x00, .type = 4, .firstDefault = 12, .name = "Celeste"},
    {.msb = 0x42, .lsb = 0x02, .type = 6, .firstDefault = 4, .name = "Celeste3"},
    {.msb = 0x42, .lsb = 0x08, .type = 10, .firstDefault = 8, .name = "CelesteLsb8"},
    {.msb = 0x43, .lsb = 0x00, .type = 7, .firstDefault = 14, .name = "Flanger"},
    {.msb = 0x43, .lsb = 0x01, .type = 8, .firstDefault = 32, .name = "Flanger2"},
    {.msb = 0x43, .lsb = 0x07, .type = 17, .firstDefault = 3, .name = "FlangerLsb7"},
    {.msb = 0x43, .lsb = 0x08, .type = 11, .firstDefault = 4, .name = "FlangerLsb8"},
    {.msb = 0x44, .lsb = 0x00, .type = 0, .firstDefault = 0, .name = "UnknownFamilyIsNoEffect"},
};

INSTANTIATE_TEST_SUITE_P(Pairs, ChorusTypes, ::testing::ValuesIn(kChorusPairs),
                         [](const auto& info) { return effecttest::pairName(info.param); });

TEST(ChorusProcessor, NoEffectTypeIsSilent) {
  auto p = makeChorus();
  selectType(*p, 0x44, 0);
  const Stereo out = render(*p, effecttest::sine(4096, 440.0));
  EXPECT_EQ(effecttest::peak(out.l), 0.0f);
  EXPECT_EQ(effecttest::peak(out.r), 0.0f);
}

TEST(ChorusProcessor, InputModePlacesTheRightLine) {
  auto p = makeChorus();
  selectType(*p, 0x41, 0);
  const uint16_t d = p->cal_dly10(weff::rk30::upTables().dly50[106]);
  EXPECT_EQ(p->adrs(9), 1 + d + 1);
  EXPECT_EQ(p->adrs(22), 0);  // mono: both lines are one
  EXPECT_EQ(p->coef(80), 512);
  EXPECT_EQ(p->monoMix, 1.0f);
  setParameter(*p, 14, 1);
  EXPECT_EQ(p->adrs(22), 4096);  // stereo: the right line 4096 words after the left
  EXPECT_EQ(p->writeOffset[1], 4096);
  EXPECT_EQ(p->adrs(14), d + 4095 + 2);
  EXPECT_EQ(p->adrs(25), d + 4095 + 66);
  EXPECT_EQ(p->coef(80), 0);
  EXPECT_EQ(p->monoMix, 0.0f);
}

TEST(ChorusProcessor, MonoModeFeedsTheMeanOfBothInputs) {
  auto p = makeChorus();
  selectType(*p, 0x41, 0);
  setParameter(*p, 1, 0);   // no modulation: a fixed tap
  setParameter(*p, 2, 64);  // no feedback
  Stereo in(4096);
  // Mono writes (0.5 + 0.25) / 2 = 0.375 against 0.5 for stereo left, hence the ratio 0.75; stereo
  // right to left is 0.25 / 0.5. Ratios keep the effect's output gain out of the test.
  in.l[0] = 0.5f;
  in.r[0] = 0.25f;
  const Stereo mono = render(*p, in);
  setParameter(*p, 14, 1);
  render(*p, Stereo(4096));
  const Stereo stereo = render(*p, in);
  // Mono mode mixes (L + R) / 2 into the left line and reads it on both sides.
  EXPECT_NEAR(effecttest::peak(mono.l) / effecttest::peak(stereo.l), 0.75, 1e-3);
  EXPECT_NEAR(effecttest::peak(mono.r), effecttest::peak(mono.l), 1e-6);
  EXPECT_NEAR(effecttest::peak(stereo.r) / effecttest::peak(stereo.l), 0.5, 1e-3);
}

TEST(ChorusProcessor, AddressesScaleAbove44kAndTheLfoSlowsDown) {
  auto p = makeChorus();
  selectType(*p, 0x41, 0);
  const int at44 = p->readBase[0];
  const int32_t step44 = p->lfoIncrement;
  ASSERT_EQ(p->SetSampleRate(96000.0f), 0u);
  EXPECT_EQ(p->adrs(9), at44);  // the 0.1 ms conversion keeps its 44.1 kHz form
  // Above 44.1 kHz the address word stays and the read position is stretched, by about 2.18 here,
  // so the delay lasts the same time. The LFO step shrinks by the inverse ratio to keep its rate.
  EXPECT_EQ(p->readBase[0], static_cast<int>(at44 * (96000.0f / 44100.0f)));
  EXPECT_EQ(p->lfoIncrement, static_cast<int32_t>(step44 * 44100.0 / 96000.0));
  ASSERT_EQ(p->SetSampleRate(22050.0f), 0u);
  EXPECT_EQ(p->readBase[0], p->adrs(9));  // halved by the conversion, not again
  // With d = 100 the 44.1 kHz address is 102 and the bound 53; a halved delay gives 1 + 50 + 1 =
  // 52, since the two added words are not halved.
  EXPECT_LT(p->adrs(9), at44 / 2 + 2);
}

TEST(ChorusProcessor, NeutralFeedbackAndPhaseGiveZeroWords) {
  auto p = makeChorus();
  selectType(*p, 0x41, 0);
  setParameter(*p, 2, 64);
  EXPECT_EQ(p->coef(79), 0);
  EXPECT_EQ(p->coef(66), 0);
  selectType(*p, 0x43, 0);
  setParameter(*p, 2, 64);
  EXPECT_EQ(p->coef(79), 0);
  setParameter(*p, 13, 64);  // flanger phase difference: none
  EXPECT_EQ(p->coef(37), 0);
  EXPECT_EQ(p->rightPhaseOffset, 0);
  setParameter(*p, 13, 4);
  EXPECT_EQ(p->coef(37), 512);  // (32768 - 2048) / 60 = 512: half a cycle
}

TEST(ChorusProcessor, ThreePhaseTapsRunAThirdOfACycleApart) {
  auto p = makeChorus();
  selectType(*p, 0x42, 0);
  // 512 is half a cycle in these words, so a whole one is 1024, and 683 and 341 are two thirds and
  // one third of it, rounded.
  EXPECT_EQ(p->coef(37), 683);
  EXPECT_EQ(p->coef(52), 341);
  EXPECT_EQ(p->coef(97), p->coef(96));
  EXPECT_EQ(p->levelFactor, 48);
  EXPECT_EQ(p->coef(96), 384);  // 512 x 48 / 64
}

// The centre of gravity of one echo: the interpolated read splits a click over two
// neighbouring samples by its fraction.
double echoDelay(const std::vector<float>& out, size_t from, size_t to) {
  double sum = 0.0, weighted = 0.0;
  for (size_t i = from; i < to; ++i) {
    sum += std::fabs(out[i]);
    weighted += std::fabs(out[i]) * static_cast<double>(i - from);
  }
  // Samples of 0.3 at 10 and 0.1 at 11 give (3 + 1.1) / 0.4 = 10.25. A silent window gives -1,
  // which no echo can, instead of dividing by zero.
  return sum > 0.0 ? weighted / sum : -1.0;
}

TEST(ChorusProcessor, ClicksComeBackWithTheDelaySweptAtTheLfoRate) {
  auto p = makeChorus();
  selectType(*p, 0x41, 0);
  setParameter(*p, 0, 32);  // LFO word 320: 1024 phase units every 4 samples
  setParameter(*p, 2, 64);  // no feedback: one echo a click
  // 256 phase units a sample over 32768 samples make one LFO cycle of 2^23. That is 16 clicks a
  // cycle, and 40 clicks cover two and a half. Delays must stay under 2048 samples, or an echo
  // would fall into the next click's window.
  constexpr size_t kSpacing = 2048, kPeriod = 32768, kClicks = 40;
  Stereo in(kSpacing * kClicks);
  for (size_t k = 0; k < kClicks; ++k) in.l[k * kSpacing] = in.r[k * kSpacing] = 0.5f;
  const Stereo out = render(*p, in);
  std::vector<double> left, right;
  for (size_t k = 0; k < kClicks; ++k) {
    left.push_back(echoDelay(out.l, k * kSpacing, (k + 1) * kSpacing));
    right.push_back(echoDelay(out.r, k * kSpacing, (k + 1) * kSpacing));
  }
  const size_t perPeriod = kPeriod / kSpacing;
  const double depth = 108.0 / 512.0 * 2048.0 / 4194304.0 * 4194303.0;  // P2 54, doubled
  double lo = 1e9, hi = 0.0;
  for (size_t k = 0; k < kClicks; ++k) {
    lo = std::min(lo, left[k]);
    hi = std::max(hi, left[k]);
    if (k + perPeriod < kClicks) {
      EXPECT_NEAR(left[k + perPeriod], left[k], 0.05) << k;
    }
    // The right tap runs half a cycle behind: its delay mirrors the left one.
    if (k >= perPeriod / 2) {
      EXPECT_NEAR(right[k], left[k - perPeriod / 2], 0.05) << k;
    }
  }
  // Sixteen clicks a period sample the triangle's turns up to 1/16 period late.
  EXPECT_LE(hi - lo, depth + 2.0);
  // The depth is about 432 samples, swept in 8 clicks, so the delay moves 54 from click to click.
  // At worst the clicks straddle the turns and lose one step in all, leaving 378 or 0.875 of the
  // depth.
  EXPECT_GE(hi - lo, depth * 0.85);
  // The sweep only adds to the base delay, so even the shortest echo comes later than the table's
  // value.
  EXPECT_GT(lo, p->cal_dly10(weff::rk30::upTables().dly50[106]));
}

}  // namespace
