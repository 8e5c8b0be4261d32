#include "synth/effect/internal/varEarlyRef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "synth/effect/internal/upTables.h"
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

// Tap i's address and gain registers, even taps on the left (group B).
constexpr uint8_t kTapAddress[14] = {59, 50, 58, 49, 57, 48, 56, 47, 55, 39, 54, 38, 53, 37};
constexpr uint8_t kTapGain[14] = {186, 159, 185, 158, 184, 157, 183,
                                  156, 182, 155, 181, 154, 180, 153};

std::unique_ptr<CVar> reflections(uint8_t msb, uint8_t lsb = 0) {
  return effecttest::variation(msb, lsb);
}

uint16_t gIndex(int i) {
  return weff::rk30::upTables().g[std::clamp(i, 0, 191)].first;
}

TEST(VariationEarlyRef, FarTapsAreSilencedAndParked) {
  auto p = reflections(9);
  setParameter(*p, 0, 2);    // the long hall pattern
  setParameter(*p, 1, 127);  // twenty times the room
  setParameter(*p, 3, 63);   // the longest pre-delay
  EXPECT_EQ(p->adrs(37), 32767);
  EXPECT_EQ(p->coef(153), 0);
  const int base = p->adrs(45) + p->cal_dly10(weff::rk30::upTables().dly200[63]);
  EXPECT_EQ(p->adrs(59), base);  // the first tap, at delay 0, stays
  EXPECT_NE(p->coef(186), 0);
}

TEST(VariationEarlyRef, LivenessMovesEveryGainIndex) {
  auto p = reflections(9);
  setParameter(*p, 0, 0);
  setParameter(*p, 10, 0);                               // -40
  EXPECT_EQ(p->coef(159), gIndex(122 - 40));             // tap 1: gain 122
  EXPECT_EQ(p->coef(184), (-gIndex(-40 + 95)) & 0x3FF);  // tap 4: -95, inverted
  EXPECT_EQ(p->coef(186), gIndex(191));                  // 255 - 40 clamps at 191
  setParameter(*p, 10, 10);                              // +60
  EXPECT_EQ(p->coef(159), gIndex(122 + 60));
  EXPECT_EQ(p->coef(184), (-gIndex(60 + 95)) & 0x3FF);
  EXPECT_EQ(p->coef(109), 256);  // the input mixed to mono
  EXPECT_EQ(p->coef(110), 256);
}

// The pattern a variant reads, told by the delay of its fourteenth tap.
TEST(VariationEarlyRef, GatesReadTheirOwnPatterns) {
  const struct {
    uint8_t msb;
    int16_t p1;
    uint16_t lastDelay;  // 10 us
  } cases[] = {{10, 0, 9380}, {10, 1, 10220}, {11, 0, 8484}, {11, 1, 7697}, {9, 4, 610}};
  for (const auto& c : cases) {
    auto p = reflections(c.msb);
    setParameter(*p, 0, c.p1);
    setParameter(*p, 1, 9);  // room factor 1 + 199 x 9 / 127 = 15 tenths
    setParameter(*p, 3, 0);
    const int base = p->adrs(45) + 4;
    EXPECT_EQ(p->adrs(37), base + p->cal_dly100(c.lastDelay) * 15 / 10) << int(c.msb);
  }
}

// With no diffusion stage, no feedback and no cross-feed the left output is the
// even taps of the pattern: a click comes back at each of their delays.
TEST(VariationEarlyRef, ClickComesBackAtThePatternsTaps) {
  auto p = reflections(9);
  setParameter(*p, 9, 127);
  setParameter(*p, 4, 64);
  setParameter(*p, 11, 0);
  setParameter(*p, 5, 0);   // low cut at 20 Hz
  setParameter(*p, 6, 60);  // high cut at the top: no cut
  const Stereo out = render(*p, effecttest::impulse(8192));
  const int write = p->adrs(45);
  int found = 0;
  for (int i = 0; i < 14; i += 2) {
    if (p->coef(kTapGain[i]) == 0) continue;
    const int at = p->adrs(kTapAddress[i]) - write;
    EXPECT_GT(effecttest::peak(out.l, at, at + 3), 0.01f) << i;
    ++found;
  }
  EXPECT_GE(found, 5);
  EXPECT_EQ(effecttest::peak(out.l, 0, p->adrs(59) - write), 0.0f);
  EXPECT_GT(effecttest::peak(out.r), 0.01f);  // the odd taps, on the right
}

}  // namespace
