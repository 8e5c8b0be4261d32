/*
 * Exercises what the variation types share: mapping an msb/lsb pair to an internal type, loading
 * defaults and registers on a type change, the parameter table, the wet and volume curves,
 * insertion against system connection, silence detection, block splitting and delay scaling. Type
 * and mode messages are stored first and take effect while audio is rendered, so the tests render
 * a stretch of silence before they look at the new state. Most cases then read the processor's
 * fields directly instead of judging the sound.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "synth/effect/internal/var.h"
#include "synth/effect/internal/varTypes.h"
#include "synth/effect/internal/varUpPrm.h"
#include "synth/effect/internal/weffFactory.h"
#include "tests/synth/effect/effectRender.h"

namespace {

using effecttest::render;
using effecttest::selectType;
using effecttest::setParameter;
using effecttest::Stereo;
using weff::rk30::CVar;

// Leaves the type unselected, so that a test can watch the switch itself or choose the type and
// mode in its own order.
std::unique_ptr<CVar> makeVariation() {
  return effecttest::make<CVar>(&weff_rk30_CreateVar);
}

struct VarTypeCase {
  uint8_t msb, lsb;
  uint16_t type;
};

class VariationTypes : public ::testing::TestWithParam<VarTypeCase> {};

TEST_P(VariationTypes, PairSelectsTheInternalType) {
  const VarTypeCase& c = GetParam();
  EXPECT_EQ(weff::rk30::varConvertMsbAndLsbToType(c.msb, c.lsb), c.type);
}

// An lsb without a type of its own may fall back to the msb's basic type (65, 9 gives 2) or to
// type 0 (69, 1), depending on the msb. For 75, lsb 1, 8, 16 and 23 give 0, while 24 and 127 give
// 30 again.
INSTANTIATE_TEST_SUITE_P(
    Pairs, VariationTypes,
    ::testing::Values(VarTypeCase{64, 0, 0}, VarTypeCase{0, 0, 0}, VarTypeCase{12, 0, 0},
                      VarTypeCase{79, 0, 0}, VarTypeCase{1, 0, 32}, VarTypeCase{1, 1, 33},
                      VarTypeCase{2, 2, 36}, VarTypeCase{3, 1, 38}, VarTypeCase{4, 9, 39},
                      VarTypeCase{5, 0, 14}, VarTypeCase{8, 0, 17}, VarTypeCase{9, 1, 25},
                      VarTypeCase{11, 0, 27}, VarTypeCase{20, 2, 43}, VarTypeCase{20, 5, 41},
                      VarTypeCase{65, 8, 19}, VarTypeCase{65, 9, 2}, VarTypeCase{66, 2, 7},
                      VarTypeCase{67, 8, 21}, VarTypeCase{68, 0, 10}, VarTypeCase{69, 0, 11},
                      VarTypeCase{69, 1, 0}, VarTypeCase{69, 3, 0}, VarTypeCase{69, 4, 11},
                      VarTypeCase{72, 8, 23}, VarTypeCase{73, 1, 0}, VarTypeCase{73, 8, 0},
                      VarTypeCase{73, 16, 0}, VarTypeCase{73, 2, 28}, VarTypeCase{74, 8, 0},
                      VarTypeCase{74, 0, 29}, VarTypeCase{75, 0, 30}, VarTypeCase{75, 1, 0},
                      VarTypeCase{75, 8, 0}, VarTypeCase{75, 16, 0}, VarTypeCase{75, 23, 0},
                      VarTypeCase{75, 24, 30}, VarTypeCase{75, 127, 30}, VarTypeCase{76, 0, 31},
                      VarTypeCase{77, 0, 18}, VarTypeCase{78, 0, 40}, VarTypeCase{78, 17, 0},
                      VarTypeCase{78, 2, 0}),
    [](const auto& info) {
      // The pair makes up the test name, which gtest requires to be unique, so a pair may be
      // listed only once.
      return "msb" + std::to_string(info.param.msb) + "lsb" + std::to_string(info.param.lsb);
    });

TEST(VariationFrame, LayoutConversionsAreInverse) {
  for (uint16_t type = 0; type <= 45; ++type) {
    uint8_t vsel = 9, vtyp = 9;
    weff::rk30::ConvertVariationTypeToVselAndVtyp(type, &vsel, &vtyp);
    const uint16_t back = weff::rk30::ConvertVselAndVtypToVariationType(vsel, vtyp);
    // Types 1 to 43 survive the round trip; 0, 44 and 45 come back as 0.
    EXPECT_EQ(back, type >= 1 && type <= 43 ? type : 0) << type;
  }
  // Pairs outside the layout read as type 0, and 3, 12 is the pair of the highest type, 43.
  EXPECT_EQ(weff::rk30::ConvertVselAndVtypToVariationType(0, 22), 0);
  EXPECT_EQ(weff::rk30::ConvertVselAndVtypToVariationType(3, 12), 43);
  EXPECT_EQ(weff::rk30::ConvertVselAndVtypToVariationType(4, 1), 0);
}

TEST(VariationFrame, TypeChangeLoadsTheNewDefaultsAndRegisterSet) {
  auto p = makeVariation();
  // The message fills rawParameters straight away, but internalType and the working parameters are
  // checked only after the render below has let the switch finish.
  p->SetDmiParameter(kWeffTypeMsb, 0, 5);  // delay L,C,R
  EXPECT_EQ(p->rawParameters[0], 3333);    // at once, before the switch
  render(*p, Stereo(2048));
  EXPECT_EQ(p->internalType, 14);
  const std::vector<uint16_t> expected = {3333, 1667, 5000, 5000, 74, 100, 10, 0,
                                          0,    32,   0,    0,    28, 64,  46, 64};
  EXPECT_EQ(std::vector<uint16_t>(p->parameters, p->parameters + 16), expected);
  // Moves parameter 0 off its default, so the 63 read after the next switch shows that an edited
  // value is replaced too.
  setParameter(*p, 0, 100);
  selectType(*p, 20, 0);  // karaoke 1: its register set and defaults replace the delay's
  EXPECT_EQ(p->parameters[0], 63);
  EXPECT_EQ(p->rawParameters[0], 63);
  EXPECT_EQ(p->adrs(36), 4616);
  EXPECT_EQ(p->adrs(54), 3551);
  EXPECT_EQ(p->coefLayout, 3);
}

TEST(VariationFrame, ParameterTableEdgeCases) {
  // Type 18 has a default for parameter 10 but no range for it.
  weff::rk30::CVarUpPrm eq(18);
  // Indices count from 0, so 9 is parameter 10.
  EXPECT_EQ(eq.GetDef(9), 127);
  uint16_t v = 5;
  EXPECT_FALSE(eq.Check(9, &v, 0));
  // Karaoke parameter 11 keeps its defaults, refusing messages.
  auto p = makeVariation();
  for (uint8_t lsb : {0, 1, 2}) {
    selectType(*p, 20, lsb);
    EXPECT_EQ(p->parameters[10], 2 - lsb);
    setParameter(*p, 10, 99);
    // The refused message still leaves its mark: the raw value reads 0, while the working value
    // stays at the default of 2, 1 or 0.
    EXPECT_EQ(p->rawParameters[10], 0);
    EXPECT_EQ(p->parameters[10], 2 - lsb);
  }
  // Above 43 a type reads as type 0, without ranges or a controllable parameter.
  weff::rk30::CVarUpPrm past(44);
  uint8_t c = 0;
  EXPECT_FALSE(past.GetCtrNum(&c));
  EXPECT_EQ(past.GetDef(0), 0);
  weff::rk30::CVarUpPrm rotary(11);
  ASSERT_TRUE(rotary.GetCtrNum(&c));
  // The result is an index as well: the controllable parameter of type 11 is its first.
  EXPECT_EQ(c, 0);
}

TEST(VariationFrame, WetAndVolumeCurves) {
  const auto& t = weff::rk30::varTables();
  EXPECT_EQ(t.wet[0], 0);
  EXPECT_EQ(t.wet[1], 0);
  EXPECT_EQ(t.wet[63], 358);
  // 362 / 512 is about 0.707, the equal-power point: two such gains together carry the power of
  // one full gain, 2 x 362^2 being close to 512^2.
  EXPECT_EQ(t.wet[64], 362);
  EXPECT_EQ(t.wet[90], 459);
  EXPECT_EQ(t.wet[119], 510);
  EXPECT_EQ(t.wet[127], 512);
  EXPECT_EQ(t.wet[128], 512);
  EXPECT_EQ(t.vol[0], 0.0f);
  // 0.001953125 is 1 / 512.
  EXPECT_EQ(t.vol[5], 0.001953125f);
  EXPECT_EQ(t.vol[127], 1.0f);
}

TEST(VariationFrame, SystemConnectionTakesTheFullWetIndex) {
  auto p = makeVariation();
  selectType(*p, 5, 0);
  setParameter(*p, 9, 20);
  EXPECT_EQ(p->dryWetIndex(), 20);
  // As an insertion the index followed parameter 9. Once the mode change has been rendered in, the
  // 20 set above no longer counts.
  p->SetDmiParameter(kWeffMode, 0, 1);
  render(*p, Stereo(4096));
  EXPECT_EQ(p->connection, 1);
  EXPECT_EQ(p->dryWetIndex(), 127);  // dry tb_wet[1] = 0, wet tb_wet[127] = 512
}

TEST(VariationFrame, TypeZeroPassesAsInsertionAndMutesAsSystemEffect) {
  auto p = makeVariation();
  selectType(*p, 64, 0);
  const Stereo in = effecttest::sine(1024, 1000.0);
  Stereo out = render(*p, in);
  // Exact comparison: the insertion path may not alter a single bit.
  EXPECT_EQ(out.l, in.l);
  p->SetDmiParameter(kWeffMode, 0, 1);
  // Silence gives the mode change time to complete, so the next render shows only the new
  // connection.
  render(*p, Stereo(4096));
  out = render(*p, in);
  EXPECT_EQ(effecttest::peak(out.l), 0.0f);
}

TEST(VariationFrame, SilenceAfterTheQuietStretchAndRestartOnOneSample) {
  auto p = makeVariation();
  selectType(*p, 64, 0);  // pass-through: output equals input
  render(*p, effecttest::sine(1024, 1000.0));
  render(*p, Stereo(131072));
  // The limit must be exceeded, not just reached: exactly 131072 quiet samples keep the effect
  // running, and the next 256 switch it off.
  EXPECT_TRUE(p->aloud);  // 131072 quiet samples counted, not yet past them
  render(*p, Stereo(256));
  EXPECT_FALSE(p->aloud);
  Stereo one(256);
  // One 16-bit step is enough to wake the effect, and the sample that wakes it must itself come
  // through.
  one.l[100] = 1.0f / 32768.0f;
  const Stereo out = render(*p, one);
  EXPECT_TRUE(p->aloud);
  EXPECT_EQ(out.l[100], one.l[100]);
  // The 155 quiet samples after the click are not counted; sound anywhere in the stretch holds the
  // count at 0.
  EXPECT_EQ(p->silenceCount, 0);
}

// Records the block sizes the input stage is handed.
std::vector<int> g_blocks;

// Stands in for the real input stage, so it must keep that signature; it leaves the audio
// untouched.
void recordBlock(CVar&, float**, float**, int, int frames) {
  g_blocks.push_back(frames);
}

TEST(VariationFrame, LongCallsRenderInBlocksOf256) {
  auto p = makeVariation();
  selectType(*p, 64, 0);
  p->inputStage = &recordBlock;
  // The vector is global and would otherwise keep entries from earlier renders.
  g_blocks.clear();
  // The last argument hands over all 600 samples in one call, which must split as 256 + 256 + 88.
  render(*p, effecttest::sine(600, 1000.0), 600);
  EXPECT_EQ(g_blocks, (std::vector<int>{256, 256, 88}));
}

TEST(VariationFrame, DelayOffsetsScaleOnlyAbove44k) {
  auto p = makeVariation();
  selectType(*p, 9, 0);  // early reflections: layout 2 reads every address register
  ASSERT_EQ(p->SetSampleRate(22050.0f), 0u);
  p->SetAdrsSef(44, 1000);
  EXPECT_EQ(p->offsetOf(44), 1000);  // not shortened
  ASSERT_EQ(p->SetSampleRate(96000.0f), 0u);
  p->SetAdrsSef(44, 1000);
  // 1000 x 96000 / 44100 = 2176.9, cut to 2176. The offset is written again after the rate change,
  // so this tests the scaling in SetAdrsSef itself.
  EXPECT_EQ(p->offsetOf(44), 2176);
  // An unsupported rate is refused with an error code, where success returns 0.
  EXPECT_EQ(p->SetSampleRate(33075.0f), 0x80000002u);
}

}  // namespace
