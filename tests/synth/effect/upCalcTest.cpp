/*
 * Drives the frame shared by the effect processors through a fake that logs its callbacks in
 * calls. A type change loads the raw defaults at once but leaves the processor dirty; Process then
 * fades currentLevel to 0, switches type, applies the raw values as effective parameters and fades
 * back in. Once clean, a parameter set is clamped and computed immediately. The remaining tests
 * cover range checks with controller offsets, conversion of words to floats, sending, sample
 * rates, waking from silence and refused arguments. Many steps rely on a block having been run
 * first, because that is what clears the dirty state.
 */
#include "synth/effect/internal/upCalc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/synth/effect/fakeProcessor.h"

namespace {

using effecttest::FakePrm;
using effecttest::FakeProcessor;
using weff::rk30::CUpCalc;
using weff::rk30::kWeffBadArgument;
using weff::rk30::kWeffOk;

// Stereo blocks of a constant input; the processor scales its input in place, so
// each block starts from fresh input.
struct Blocks {
  // The frame count is fixed here, and run takes it from inL.size(), so the four buffers must keep
  // equal lengths.
  explicit Blocks(int frames) : inL(frames), inR(frames), outL(frames), outR(frames) {}
  uint32_t run(CUpCalc& p, float level) {
    std::fill(inL.begin(), inL.end(), level);
    std::fill(inR.begin(), inR.end(), level);
    // Cleared so that a block whose signal half is skipped cannot show samples of the block
    // before.
    std::fill(outL.begin(), outL.end(), 0.0f);
    std::fill(outR.begin(), outR.end(), 0.0f);
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    return p.Process(in, out, static_cast<int>(inL.size()));
  }
  std::vector<float> inL, inR, outL, outR;
};

// Compares whole log entries, so "calc 2" does not count "calc 12".
int countOf(const std::vector<std::string>& calls, const std::string& call) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// The block sizes test a ramp that ends inside a block: 1896.3 samples need 30 blocks of 64 or 19
// blocks of 100. For 64, 29 blocks cover 1856 samples and the last 40 fall into the 30th.
TEST(EffectFrame, TypeChangeFadesOutSwitchesWhileSilentAndFadesIn) {
  for (int block : {64, 100}) {
    SCOPED_TRACE(block);
    FakeProcessor p;
    Blocks b(block);
    // 0.043 s at 44.1 kHz is 1896.3 samples: the ramp needs this many blocks.
    const int rampBlocks = static_cast<int>(std::ceil(1896.3 / block));
    p.SetDmiParameter(kWeffTypeMsb, 0, 1);
    b.run(p, 1.0f);  // the level stood at 0, so the switch happens at once
    EXPECT_EQ(countOf(p.calls, "typeSef 1"), 1);
    // Starts at 1 because the block that made the switch already carried the first part of the
    // fade-in.
    for (int i = 1; i < rampBlocks; ++i) b.run(p, 1.0f);
    EXPECT_EQ(p.currentLevel, 1.0f);
    EXPECT_LT(b.outL.front(), 1.0f);  // still ramping inside the last block

    // The level is now 1, so this request has to wait for a complete fade-out.
    p.SetDmiParameter(kWeffTypeMsb, 0, 2);
    for (int i = 0; i < rampBlocks; ++i) {
      b.run(p, 1.0f);
      EXPECT_EQ(countOf(p.calls, "typeSef 2"), 0) << i;  // never switched while audible
    }
    // The level reaches 0 inside the last ramp block, yet that block still began audibly with the
    // old type. The switch belongs to the start of the next block.
    EXPECT_EQ(p.currentLevel, 0.0f);
    EXPECT_GT(b.outL.front(), 0.0f);
    b.run(p, 1.0f);
    EXPECT_EQ(countOf(p.calls, "typeSef 2"), 1);
    EXPECT_EQ(countOf(p.calls, "typeUpc 2"), 1);
    EXPECT_EQ(b.outL.front(), 0.0f);  // fading back in from silence
    EXPECT_GT(b.outL.back(), 0.0f);
    for (int i = 1; i < rampBlocks; ++i) b.run(p, 1.0f);
    EXPECT_EQ(p.currentLevel, 1.0f);
  }
}

// Keeps raw and effective values apart. While a type change is pending, a set value goes to
// rawParameters only, because the switch loads the new type's defaults and would otherwise
// overwrite it.
TEST(EffectFrame, ParameterSetWhileDirtyStoresOnlyTheRawValue) {
  FakeProcessor p;
  Blocks b(64);
  p.SetDmiParameter(kWeffTypeMsb, 0, 1);
  EXPECT_EQ(p.rawParameters[2], 12);  // the new type's defaults, at once
  p.SetDmiParameter(kWeffParameter, 2, 50);
  EXPECT_EQ(p.rawParameters[2], 50);
  EXPECT_EQ(p.parameters[2], 0);
  EXPECT_EQ(countOf(p.calls, "calc 2"), 0);
  // Silent input is enough here: the switch depends on the fade level, which is still 0, and not
  // on the signal.
  b.run(p, 0.0f);
  EXPECT_EQ(p.parameters[2], 50);  // applied at the switch, after the type's defaults
  EXPECT_EQ(p.parameters[4], 14);
  EXPECT_EQ(countOf(p.calls, "calc 2"), 1);
  p.SetDmiParameter(kWeffParameter, 2, 300);  // clean now: clamped and computed at once
  EXPECT_EQ(p.parameters[2], 127);
  EXPECT_EQ(countOf(p.calls, "calc 2"), 2);
}

// The type in use has no parameter 5. Setting it still returns success, but the raw value becomes
// 0, the effective one is untouched and no callback runs.
TEST(EffectFrame, MissingParametersStoreZeroAndComputeNothing) {
  FakeProcessor p;
  Blocks b(64);
  p.SetDmiParameter(kWeffTypeMsb, 0, 2);
  b.run(p, 0.0f);
  const size_t before = p.calls.size();
  EXPECT_EQ(p.SetDmiParameter(kWeffParameter, 5, 77), kWeffOk);
  EXPECT_EQ(p.rawParameters[5], 0);
  EXPECT_EQ(p.parameters[5], 15);  // the effective value keeps the type's default
  EXPECT_EQ(p.calls.size(), before);
}

// Offsets act on the effective value only; the raw value stays as set, so the parameter can move
// again from there.
TEST(EffectFrame, ControllerOffsetsMoveOnlyTheControllableParameter) {
  FakeProcessor p;
  Blocks b(64);
  p.SetDmiParameter(kWeffTypeMsb, 0, 1);
  b.run(p, 0.0f);
  p.SetDmiParameter(kWeffParameter, 3, 10);
  p.SetDmiParameter(kWeffControllerOffset, 3, 127);  // +128 x 127 / 128 = +127
  // 10 + 127 = 137 is clamped to the maximum, and below 10 - 127 = -117 is clamped to 0.
  EXPECT_EQ(p.parameters[3], 127);
  EXPECT_EQ(p.rawParameters[3], 10);
  p.SetDmiParameter(kWeffControllerOffset, 3, -127);
  EXPECT_EQ(p.parameters[3], 0);
  // Parameter 4 is not the controllable one, so its offset leaves the default of 14 in place.
  p.SetDmiParameter(kWeffControllerOffset, 4, 127);
  EXPECT_EQ(p.parameters[4], 14);
  int16_t controllable = 0;
  EXPECT_EQ(p.GetDmiParameter(kWeffControllable, 3, &controllable), kWeffOk);
  EXPECT_EQ(controllable, 1);
  EXPECT_EQ(p.GetDmiParameter(kWeffControllable, 4, &controllable), kWeffOk);
  EXPECT_EQ(controllable, 0);
  p.SetDmiParameter(kWeffTypeLsb, 0, 9);  // a new type pair clears the offsets
  EXPECT_EQ(p.controllerOffsets[3], 0);
}

// The field expect is the value after the call, also when exists is false; then it must equal the
// input. A range with min and max both 0 marks a parameter that does not exist.
struct CheckCase {
  const char* name;
  int16_t min, max;
  uint16_t value;
  int16_t offset;
  uint8_t index;
  bool exists;
  uint16_t expect;
};

class DescriptorCheck : public ::testing::TestWithParam<CheckCase> {};

// The offset is scaled by the size of the range, (max - min + 1) x offset / 128, then added and
// clamped. For wideRange that is 7150 x 64 / 128 = 3575, and 100 + 3575 = 3675. For fullUp it is
// 64, and 64 + 64 = 128 is clamped to 127.
TEST_P(DescriptorCheck, ClampsAndScalesTheOffsetToTheRange) {
  // Gives all 16 entries the same range, so between indices 2 and 3 only the controllable setting
  // makes a difference.
  struct Prm : weff::rk30::CUpPrm {
    Prm(const CheckCase& c) {
      for (auto& r : table) r = {c.min, c.max};
      ranges = table;
      hasControllable = true;
      controllable = 3;
    }
    weff::rk30::UpRange table[16];
  };
  const CheckCase& c = GetParam();
  // Check writes its result through the pointer, and the test parameter is const, so it works on a
  // copy.
  uint16_t v = c.value;
  EXPECT_EQ(Prm(c).Check(c.index, &v, c.offset), c.exists);
  EXPECT_EQ(v, c.expect);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DescriptorCheck,
    ::testing::Values(
        CheckCase{"fullUp", 0, 127, 64, 64, 3, true, 127},
        CheckCase{"halfDown", 0, 127, 64, -64, 3, true, 0},
        // (127 x 1) / 128 truncates to 0: a small offset on a narrow range does nothing.
        CheckCase{"truncated", 1, 127, 50, 1, 3, true, 50},
        CheckCase{"wideRange", 1, 7150, 100, 64, 3, true, 3675},
        CheckCase{"notControllable", 0, 127, 64, 64, 2, true, 64},
        // Values compare as signed words: 65535 is -1, below the minimum.
        CheckCase{"signedCompare", 0, 127, 65535, 0, 2, true, 0},
        CheckCase{"noSuchParameter", 0, 0, 40, 0, 2, false, 40},
        CheckCase{"indexPast15", 0, 127, 40, 0, 16, false, 40}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EffectFrame, DescriptorWithoutTablesHasNothing) {
  FakePrm none(0);
  uint16_t v = 5;
  EXPECT_FALSE(none.Check(0, &v, 0));
  EXPECT_EQ(none.GetDef(0), 0);
  uint8_t c = 9;
  EXPECT_FALSE(none.GetCtrNum(&c));
  EXPECT_EQ(FakePrm(1).GetDef(16), 0);
}

struct CoefCase {
  const char* name;
  int row, reg;
  uint16_t word;
  float value;
};

class CoefficientWords : public ::testing::TestWithParam<CoefCase> {};

// Ten bits count, and 512 is read as positive full scale instead of the most negative value. In
// the plain format 513 is (513 - 1024) / 512 = -511 / 512; in the format with four times the range
// it is -511 / 128 = -3.9921875. The expected values are exact in float, so plain equality works.
// The row picks the register layout, and a row or register out of range gives 0.
TEST_P(CoefficientWords, ConvertByTheRegistersFormat) {
  const CoefCase& c = GetParam();
  EXPECT_EQ(CUpCalc::ConvertCoef(c.row, c.reg, c.word), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoefficientWords,
    ::testing::Values(CoefCase{"fixedPlusOne", 0, 10, 512, 1.0f},
                      CoefCase{"fixedMinus", 0, 10, 513, -511.0f / 512.0f},
                      CoefCase{"fixedIgnoresHighBits", 0, 10, 0x0401, 1.0f / 512.0f},
                      CoefCase{"fixed4PlusFour", 0, 1, 512, 4.0f},
                      CoefCase{"fixed4Minus", 0, 1, 513, -3.9921875f},
                      CoefCase{"shortFloat", 0, 9, 192, 128.0f / 4194304.0f},
                      CoefCase{"shortFloatFraction", 0, 9, 0x3FF, 127.0f / 128.0f},
                      CoefCase{"none", 0, 0, 512, 0.0f},
                      CoefCase{"layout1ShortFloat", 1, 121, 192, 128.0f / 4194304.0f},
                      CoefCase{"layout1None", 1, 136, 512, 0.0f},
                      CoefCase{"layout2Fixed4", 2, 111, 128, 1.0f},
                      CoefCase{"layout3ShortFloat", 3, 126, 8, 8.0f / 4194304.0f},
                      CoefCase{"layout3KeepsLayout0Below109", 3, 1, 512, 4.0f},
                      CoefCase{"rowOutOfRange", 4, 10, 512, 0.0f},
                      CoefCase{"registerOutOfRange", 0, 192, 512, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EffectFrame, SendsFollowTheListAndStopWhileSuppressed) {
  FakeProcessor p;
  p.coef(1) = 512;
  p.coef(10) = 256;
  p.adrs(3) = 77;
  const uint8_t coefs[2] = {10, 1};
  const uint8_t addresses[1] = {3};
  p.SendCoef(2, coefs);
  p.SendAdrs(1, addresses);
  ASSERT_EQ(p.sentCoefs.size(), 2u);
  EXPECT_EQ(p.sentCoefs[0].reg, 10);
  EXPECT_EQ(p.sentCoefs[0].value, 0.5f);
  EXPECT_EQ(p.sentCoefs[1].value, 4.0f);
  ASSERT_EQ(p.sentAdrs.size(), 1u);
  EXPECT_EQ(p.sentAdrs[0].value, 77.0f);
  p.sendSuppressed = true;
  p.SendCoef(2, coefs);
  p.SendAdrs(1, addresses);
  EXPECT_EQ(p.sentCoefs.size(), 2u);
  EXPECT_EQ(p.sentAdrs.size(), 1u);
}

// A refused rate must leave sampleRate and levelStep alone and trigger no callback. 33075 is
// refused here although the delay builders can convert it.
TEST(EffectFrame, OnlyTheListedRatesAreAccepted) {
  FakeProcessor p;
  const float step = p.levelStep;
  for (float bad : {33075.0f, 32000.0f, 0.0f, -44100.0f, NAN, INFINITY}) {
    EXPECT_EQ(p.SetSampleRate(bad), kWeffBadArgument) << bad;
  }
  EXPECT_EQ(p.sampleRate, 44100);
  EXPECT_EQ(p.levelStep, step);
  EXPECT_TRUE(p.calls.empty());
  EXPECT_EQ(p.SetSampleRate(48000.5f), kWeffOk);  // truncated to a listed rate
  EXPECT_EQ(p.sampleRate, 48000);
  EXPECT_FLOAT_EQ(p.levelStep, 1.0f / (48000.0f * 0.043f));
  // The indexing below needs exactly two entries. Their order matters too: the rate is announced
  // before the reset.
  ASSERT_EQ(p.calls.size(), 2u);
  EXPECT_EQ(p.calls[0], "rate 48000");
  EXPECT_EQ(p.calls[1], "resetUpc");
}

// 40 blocks of 64 are 2560 samples, more than the 1896.3 of the fade, so no ramp is left to
// interfere. The threshold 1 / 32768 itself counts as loud; just below it, the processor stays
// asleep.
TEST(EffectFrame, SilentProcessorWakesOnTheThreshold) {
  FakeProcessor p;
  Blocks b(64);
  p.SetDmiParameter(kWeffTypeMsb, 0, 1);
  for (int i = 0; i < 40; ++i) b.run(p, 1.0f);  // fully faded in
  p.sounding = false;
  b.run(p, 0.0f);
  EXPECT_FALSE(p.aloud);
  const int calls = p.processCalls;
  b.run(p, 0.99f / 32768.0f);
  EXPECT_EQ(p.processCalls, calls);  // quiet input: the signal half is skipped
  EXPECT_EQ(b.outL[0], 0.0f);
  p.sounding = true;
  b.run(p, 1.0f / 32768.0f);
  EXPECT_EQ(p.processCalls, calls + 1);
  EXPECT_TRUE(p.aloud);
  EXPECT_TRUE(p.ringing);
}

// Valid indices are 0 to 15, and the mode can't be read back. GetVersion fills in its four numbers
// even though it reports that it is not supported. A block of zero frames is accepted, a negative
// count is not.
TEST(EffectFrame, InterfaceRefusesBadKindsIndicesAndBuffers) {
  FakeProcessor p;
  int16_t out = 0;
  EXPECT_EQ(p.SetDmiParameter(4, 0, 1), kWeffBadArgument);
  EXPECT_EQ(p.SetDmiParameter(kWeffParameter, 16, 1), kWeffBadArgument);
  EXPECT_EQ(p.SetDmiParameter(kWeffControllerOffset, -1, 1), kWeffBadArgument);
  EXPECT_EQ(p.GetDmiParameter(kWeffParameter, 16, &out), kWeffBadArgument);
  EXPECT_EQ(p.GetDmiParameter(kWeffMode, 0, &out), kWeffBadArgument);
  EXPECT_EQ(p.GetDmiParameter(kWeffTypeMsb, 0, nullptr), kWeffBadArgument);
  uint32_t v[4] = {};
  EXPECT_EQ(p.GetVersion(&v[0], &v[1], &v[2], &v[3]), weff::rk30::kWeffNotSupported);
  EXPECT_EQ(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], 1211u);
  EXPECT_EQ(p.Reset(), weff::rk30::kWeffNotSupported);
  float buffer[4] = {};
  float* pair[2] = {buffer, buffer + 2};
  float* half[2] = {buffer, nullptr};
  EXPECT_EQ(p.Process(nullptr, pair, 2), kWeffBadArgument);
  EXPECT_EQ(p.Process(pair, half, 2), kWeffBadArgument);
  EXPECT_EQ(p.Process(pair, pair, -1), kWeffBadArgument);
  EXPECT_EQ(p.Process(pair, pair, 0), kWeffOk);
}

TEST(EffectFrame, LevelInterpolationAndPeakHelpers) {
  float level = 0.5f;
  EXPECT_FALSE(CUpCalc::InterpolateLevel(&level, 1.0f, 0.25f));
  EXPECT_EQ(level, 0.75f);
  // A full step would give 1.0 and overshoot, so the level lands exactly on the target and the
  // call reports arrival.
  EXPECT_TRUE(CUpCalc::InterpolateLevel(&level, 0.8f, 0.25f));
  EXPECT_EQ(level, 0.8f);
  EXPECT_TRUE(CUpCalc::InterpolateLevel(&level, 0.8f, 0.0f));
  float l[3] = {0.0f, -0.5f, 0.0f}, r[3] = {0.25f, 0.0f, 0.0f};
  float* both[2] = {l, r};
  // The peak is taken over both channels by magnitude: -0.5 on the left meets a threshold of 0.5.
  EXPECT_TRUE(CUpCalc::CheckAloud(both, 0.5f, 3));
  EXPECT_FALSE(CUpCalc::CheckAloud(both, 0.5001f, 3));
  alignas(16) unsigned char bytes[64];
  // Rounds up to the next multiple and leaves an aligned pointer alone; alignas makes bytes + 16
  // the exact answer.
  EXPECT_EQ(CUpCalc::AlignMemory(bytes + 1, 16), bytes + 16);
  EXPECT_EQ(CUpCalc::AlignMemory(bytes, 16), bytes);
}

}  // namespace
