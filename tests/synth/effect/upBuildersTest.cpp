/*
 * Calls the coefficient builders directly on a FakeProcessor and compares the integer words they
 * leave in its registers with fixed numbers. A builder takes table indices or settings and a list
 * of register numbers; it writes through coef or adrs, and the list decides where the words land.
 * The filter and FIR builders also send what they wrote, recorded in sentCoefs, while the comb and
 * all-pass builders only store, and the tests check both outcomes. Delay words depend on
 * sampleRate, so the tests set it on the object before the call. Signed coefficients are ten-bit
 * two's complement: 963 stands for -61.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "synth/effect/internal/upCalc.h"
#include "synth/effect/internal/upTables.h"
#include "tests/synth/effect/fakeProcessor.h"

// Golden words of the coefficient builders. The set_iir and comb words were
// computed by a separate implementation of the design formulas and rounding
// rules over the same table rules; the delay conversions by hand.
namespace {

using effecttest::FakeProcessor;
using enum weff::rk30::UpFilter;

// The length of words sets how many registers are compared and how many sends are expected, so it
// must match the order: three words for order 1, five for order 2. In the numerator words 128 is
// unity: gain 64 gives 128 in zeroFrequency, and gain 58 gives 64, one half, in gainCut.
struct IirCase {
  const char* name;
  int order, filter;
  uint16_t freq, gain, q = 0;  // q only for second order
  std::vector<uint16_t> words;
};

class IirDesign : public ::testing::TestWithParam<IirCase> {};

// Worked check for lowPassCut, {3, 3, 465}: at 0 Hz the gain is (3 + 3) / (512 - 465) = 0.128, and
// with numerators at a quarter of full scale that is 0.51, the -6 dB asked for. In highPassCut,
// {61, 963, 465}, the first two words are 61 and -61, so they cancel at 0 Hz.
TEST_P(IirDesign, WordsMatchTheReference) {
  const IirCase& c = GetParam();
  FakeProcessor p;
  // Five registers are offered whatever the order; a first-order design uses only the first three,
  // which the send count below confirms.
  const uint8_t list[5] = {60, 61, 62, 63, 64};
  p.set_iir(c.order, c.filter, c.freq, c.gain, c.q, list);
  std::vector<uint16_t> words;
  for (size_t i = 0; i < c.words.size(); ++i) words.push_back(p.coef(list[i]));
  EXPECT_EQ(words, c.words);
  // Has to stop the test on a mismatch, because back() on an empty vector would be undefined.
  ASSERT_EQ(p.sentCoefs.size(), c.words.size());  // the design sends its words
  // The words go out in list order, so the last one sent belongs to register 62 for order 1 and to
  // 64 for order 2.
  EXPECT_EQ(p.sentCoefs.back().reg, list[c.words.size() - 1]);
}

// Frequency index 30 is 672 Hz; gain 58 is -6 dB (cut side), 70 is +6 dB.
const IirCase kIirCases[] = {
    {.name = "lowPassCut",
     .order = 1,
     .filter = kUpLowPass1,
     .freq = 30,
     .gain = 58,
     .words = {3, 3, 465}},
    {.name = "lowPassBoostNumeratorLowered",
     .order = 1,
     .filter = kUpLowPass1,
     .freq = 30,
     .gain = 70,
     .words = {12, 11, 465}},
    {.name = "highPassCut",
     .order = 1,
     .filter = kUpHighPass1,
     .freq = 30,
     .gain = 58,
     .words = {61, 963, 465}},
    {.name = "highPassBoost",
     .order = 1,
     .filter = kUpHighPass1,
     .freq = 30,
     .gain = 70,
     .words = {244, 780, 465}},
    {.name = "lowShelfCut",
     .order = 1,
     .filter = kUpLowShelf1,
     .freq = 30,
     .gain = 58,
     .words = {122, 913, 423}},
    {.name = "lowShelfBoost",
     .order = 1,
     .filter = kUpLowShelf1,
     .freq = 30,
     .gain = 70,
     .words = {134, 913, 465}},
    {.name = "highShelfCut",
     .order = 1,
     .filter = kUpHighShelf1,
     .freq = 30,
     .gain = 58,
     .words = {66, 964, 488}},
    {.name = "highShelfBoost",
     .order = 1,
     .filter = kUpHighShelf1,
     .freq = 30,
     .gain = 70,
     .words = {250, 786, 465}},
    {.name = "scaledLowShelfCut",
     .order = 1,
     .filter = kUpLowShelf1Raised,
     .freq = 30,
     .gain = 58,
     .words = {173, 867, 423}},
    {.name = "scaledLowShelfBoost",
     .order = 1,
     .filter = kUpLowShelf1Raised,
     .freq = 30,
     .gain = 70,
     .words = {189, 868, 465}},
    {.name = "lowPass2CutNumeratorRaised",
     .order = 2,
     .filter = kUpLowPass2,
     .freq = 30,
     .gain = 58,
     .q = 20,
     .words = {0, 1, 0, 249, 902}},
    {.name = "lowPass2Boost",
     .order = 2,
     .filter = kUpLowPass2,
     .freq = 30,
     .gain = 70,
     .q = 20,
     .words = {1, 1, 0, 249, 902}},
    {.name = "highPass2Cut",
     .order = 2,
     .filter = kUpHighPass2,
     .freq = 30,
     .gain = 58,
     .q = 20,
     .words = {63, 899, 62, 249, 902}},
    {.name = "highPass2Boost",
     .order = 2,
     .filter = kUpHighPass2,
     .freq = 30,
     .gain = 70,
     .q = 20,
     .words = {249, 526, 249, 249, 902}},
    {.name = "lowShelf2Cut",
     .order = 2,
     .filter = kUpLowShelf2,
     .freq = 30,
     .gain = 58,
     .q = 20,
     .words = {123, 800, 102, 224, 926}},
    {.name = "lowShelf2Boost",
     .order = 2,
     .filter = kUpLowShelf2,
     .freq = 30,
     .gain = 70,
     .q = 20,
     .words = {133, 792, 101, 233, 918}},
    {.name = "highShelf2Cut",
     .order = 2,
     .filter = kUpHighShelf2,
     .freq = 30,
     .gain = 58,
     .q = 20,
     .words = {66, 904, 55, 239, 912}},
    {.name = "highShelf2Boost",
     .order = 2,
     .filter = kUpHighShelf2,
     .freq = 30,
     .gain = 70,
     .q = 20,
     .words = {249, 559, 217, 233, 918}},
    {.name = "bandPass",
     .order = 2,
     .filter = kUpBandPass2,
     .freq = 30,
     .gain = 58,
     .q = 20,
     .words = {3, 0, 1021, 249, 902}},
    {.name = "notch",
     .order = 2,
     .filter = kUpNotch2,
     .freq = 30,
     .gain = 70,
     .q = 20,
     .words = {125, 775, 125, 249, 902}},
    {.name = "peakCut",
     .order = 2,
     .filter = kUpPeak2,
     .freq = 30,
     .gain = 58,
     .q = 20,
     .words = {125, 781, 119, 243, 908}},
    {.name = "peakBoost",
     .order = 2,
     .filter = kUpPeak2,
     .freq = 30,
     .gain = 70,
     .q = 20,
     .words = {131, 775, 119, 249, 902}},
    {.name = "gainCut",
     .order = 2,
     .filter = kUpGainOnly,
     .freq = 30,
     .gain = 58,
     .q = 20,
     .words = {64, 0, 0, 0, 0}},
    {.name = "gainBoost",
     .order = 2,
     .filter = kUpGainOnly,
     .freq = 30,
     .gain = 70,
     .q = 20,
     .words = {255, 0, 0, 0, 0}},
    {.name = "off",
     .order = 2,
     .filter = kUpNoFilter,
     .freq = 30,
     .gain = 70,
     .q = 20,
     .words = {0, 0, 0, 0, 0}},
    {.name = "offAbove19",
     .order = 2,
     .filter = 40,
     .freq = 30,
     .gain = 70,
     .q = 20,
     .words = {0, 0, 0, 0, 0}},
    // Rounding errors that need balancing, on each side.
    {.name = "feedbackRaised",
     .order = 2,
     .filter = kUpLowPass2,
     .freq = 18,
     .gain = 52,
     .q = 20,
     .words = {0, 0, 0, 254, 898}},
    {.name = "feedbackLowered",
     .order = 2,
     .filter = kUpLowPass2,
     .freq = 27,
     .gain = 52,
     .q = 50,
     .words = {0, 0, 0, 254, 897}},
    {.name = "firstOrderRaised",
     .order = 1,
     .filter = kUpLowPass1,
     .freq = 0,
     .gain = 70,
     .words = {1, 0, 511}},
    {.name = "firstOrderLowered",
     .order = 1,
     .filter = kUpLowPass1,
     .freq = 0,
     .gain = 76,
     .words = {1, 0, 511}},
    // Frequency entries 60..63 are zero: a high-pass passes its gain unchanged.
    {.name = "zeroFrequency",
     .order = 1,
     .filter = kUpHighPass1,
     .freq = 62,
     .gain = 64,
     .words = {128, 896, 512}},
    // A low-pass past the top passes its gain rather than cutting all.
    {.name = "lowPassPastTheTop",
     .order = 1,
     .filter = kUpLowPass1,
     .freq = 60,
     .gain = 70,
     .words = {255, 0, 0}},
    {.name = "lowPass2PastTheTop",
     .order = 2,
     .filter = kUpLowPass2,
     .freq = 60,
     .gain = 64,
     .q = 10,
     .words = {128, 0, 0, 0, 0}},
};

// The case names become part of the gtest names, so a new case needs a unique name made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Types, IirDesign, ::testing::ValuesIn(kIirCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EffectBuilders, DesignWithAZeroPaddingGainGivesWordsNotATrap) {
  FakeProcessor p;
  const uint8_t list[5] = {60, 61, 62, 63, 64};
  // Gain 40 mirrors past the table into its zero padding; frequency 62 is 0 Hz, so
  // the high-shelf cut divides by zero.
  p.set_iir(2, kUpHighShelf2, 62, 40, 10, list);
  // Only the range is pinned: a word must fit ten bits, and its exact value is left open.
  for (uint8_t r : list) EXPECT_LE(p.coef(r), 0x3FF);
}

// Index 64 is the centre without feedback, and the ends are uneven because 64 steps lie below it
// but only 63 above. For cal_fb 63 x 500 / 64 = 492.2 gives 492; for cal_fb_cho 63 x 376 / 64 =
// 370.1 gives 370. Negative values wrap into ten bits: 1024 - 500 = 524 and 1024 - 376 = 648.
TEST(EffectBuilders, FeedbackWords) {
  EXPECT_EQ(FakeProcessor::cal_fb(0), 524);  // -500: -0.977
  EXPECT_EQ(FakeProcessor::cal_fb(64), 0);
  EXPECT_EQ(FakeProcessor::cal_fb(127), 492);
  EXPECT_EQ(FakeProcessor::cal_fb_cho(0), 648);  // -376
  EXPECT_EQ(FakeProcessor::cal_fb_cho(64), 0);
  EXPECT_EQ(FakeProcessor::cal_fb_cho(127), 370);
}

// The same x counts 0.1 ms steps for dly10 and 0.01 ms steps for dly100. At 44100 Hz, x = 1000 is
// therefore 100 ms or 10 ms, exactly 4410 or 441 samples; the expected 4409 and 440 are one lower
// because the scaling falls slightly short before it truncates.
struct DelayCase {
  int rate;
  uint32_t x;
  uint16_t dly10, dly100;
};

class DelayConversion : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DelayConversion, ScalesToSamplesOfTheRate) {
  const DelayCase& c = GetParam();
  FakeProcessor p;
  p.sampleRate = c.rate;
  EXPECT_EQ(p.cal_dly10(c.x), c.dly10);
  EXPECT_EQ(p.cal_dly100(c.x), c.dly100);
}

// The rates 48000 and 96000 give the same words as 44100, and 32000 has no conversion and gives 0.
// In the last case the 0.1 ms form comes to 289003 samples and wraps: 289003 - 4 x 65536 = 26859.
// The 0.01 ms form, 28900, still fits.
INSTANTIATE_TEST_SUITE_P(
    Rates, DelayConversion,
    ::testing::Values(DelayCase{11025, 1000, 1102, 110}, DelayCase{22050, 1000, 2204, 220},
                      DelayCase{33075, 1000, 3307, 330}, DelayCase{44100, 1000, 4409, 440},
                      DelayCase{48000, 1000, 4409, 440}, DelayCase{96000, 1000, 4409, 440},
                      DelayCase{32000, 1000, 0, 0}, DelayCase{44100, 1, 4, 0},
                      // The 0.1 ms form is kept in 16 bits.
                      DelayCase{44100, 65535, 26859, 28900}),
    [](const auto& info) {
      // The rate alone would not do as a name: 44100 appears with three values of x, and gtest
      // needs unique names.
      return "at" + std::to_string(info.param.rate) + "x" + std::to_string(info.param.x);
    });

// The addresses are three words for each of four delay lines, in the order in which the test reads
// the registers back.
struct CombCase {
  const char* name;
  int rate;
  uint16_t spread, row;
  // Addresses 12, 0, 4, 28, 1, 5, 30, 2, 6, 32, 3, 7.
  std::vector<uint16_t> addresses;
};

class CombDelays : public ::testing::TestWithParam<CombCase> {};

// Within a row the first word of a group follows the rate and not the spread: above the start
// address 3744, register 12 holds 4101 at 44100 Hz, 2050 at 22050 Hz and 1025 at 11025 Hz,
// although the spreads are 10, 4 and 10. The other two words are the spread taps, which lie
// between the start and that address.
TEST_P(CombDelays, ReadAddressesAndSpreadTaps) {
  const CombCase& c = GetParam();
  FakeProcessor p;
  p.sampleRate = c.rate;
  // Registers 31, 33, 34 and 35 lead the groups of four in list and hold the start of each line.
  // They must be set before the call, since the results are counted from them.
  p.adrs(31) = 3744;
  p.adrs(33) = 8315;
  p.adrs(34) = 12236;
  p.adrs(35) = 15532;
  const uint8_t list[16] = {31, 12, 0, 4, 33, 28, 1, 5, 34, 30, 2, 6, 35, 32, 3, 7};
  p.set_combd(c.spread, c.row, list);
  std::vector<uint16_t> got;
  for (int r : {12, 0, 4, 28, 1, 5, 30, 2, 6, 32, 3, 7}) got.push_back(p.adrs(r));
  EXPECT_EQ(got, c.addresses);
  EXPECT_TRUE(p.sentAdrs.empty());  // its caller sends
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CombDelays,
    ::testing::Values(
        CombCase{"hallAt44k",
                 44100,
                 10,
                 0,
                 {7845, 6389, 6746, 12063, 11049, 10608, 15411, 14132, 14249, 18310, 17411, 17251}},
        CombCase{"hallAt22k",
                 22050,
                 4,
                 0,
                 {5794, 5066, 5101, 10189, 9505, 9461, 13823, 13184, 13195, 16921, 16407, 16391}},
        CombCase{"roomAt33k",
                 33075,
                 10,
                 1,
                 {5430, 4769, 5037, 9770, 9539, 9208, 13525, 12996, 13083, 16623, 16313, 16193}},
        CombCase{"hallAt11k",
                 11025,
                 10,
                 0,
                 {4769, 4405, 4494, 9252, 8998, 8888, 13029, 12710, 12739, 16226, 16001, 15961}}),
    [](const auto& info) { return std::string(info.param.name); });

// The list holds three registers per line: the input gain, then two loop gains. A table pair is
// stored the other way round, with the loop gain first and the input gain second.
TEST(EffectBuilders, CombGainsFollowTheTimeOffsetWithWrapping) {
  const auto& t = weff::rk30::upTables();
  FakeProcessor p;
  const uint8_t list[12] = {91, 90, 89, 94, 93, 92, 100, 99, 98, 103, 102, 101};
  p.set_combg(0, 0, list);
  EXPECT_EQ(p.coef(91), 105);  // tb_g entry 0: input gain 105, loop gains 1
  EXPECT_EQ(p.coef(90), 1);
  EXPECT_EQ(p.coef(89), 1);
  // In row 0 the fourth line sits 11 entries above the first.
  EXPECT_EQ(p.coef(103), t.g[11].second);
  EXPECT_EQ(p.coef(101), t.g[11].first);
  p.set_combg(68, 3, list);  // offset -127 on base 36 wraps to entry 165
  EXPECT_EQ(p.coef(103), t.g[(36 - 127) & 0xFF].second);
  EXPECT_EQ(p.coef(102), t.g[165].first);
  // The first line of row 3 wraps as well: 19 - 127 = -108, which masks to entry 148.
  EXPECT_EQ(p.coef(91), t.g[(19 - 127) & 0xFF].second);
  EXPECT_TRUE(p.sentCoefs.empty());
}

// Runs the four-stage chain at falling densities: 3 has all stages working, 1 only the last two, 0
// none. The same object is reused, so the start addresses seeded at the top stay valid for the
// later calls.
TEST(EffectBuilders, AllPassChainWordsAndDelays) {
  FakeProcessor p;
  // Four coefficient registers per stage in stage order; the address list below pairs the start of
  // a stage's line with its read address.
  const uint8_t coefs[16] = {44, 43, 42, 41, 59, 58, 57, 56, 72, 71, 70, 69, 84, 83, 82, 81};
  const uint8_t addresses[8] = {16, 11, 21, 13, 24, 18, 29, 23};
  p.adrs(21) = 1256;
  p.adrs(24) = 2233;
  p.adrs(29) = 2914;
  p.set_apf(3, 1, 0, 12, coefs, addresses);
  std::vector<uint16_t> words;
  for (uint8_t r : coefs) words.push_back(p.coef(r));
  // Gains 337, 358, 363, 360; stages 3 and 4 double their first two words.
  const std::vector<uint16_t> expected = {939, 213, 175, 337, 934, 218, 154, 358,
                                          842, 438, 149, 363, 844, 436, 152, 360};
  // The words of a stage hang together. The third is 512 minus the gain, 512 - 337 = 175. The
  // first two add up to 128: 939 is -85, and -85 + 213 = 128. In a doubled stage they add up to
  // 256: 842 is -182, and -182 + 438 = 256.
  EXPECT_EQ(words, expected);
  // Register 16 is not seeded, so this line counts from 0: 28.48 x 44.1 = 1255.97, cut to 1255.
  EXPECT_EQ(p.adrs(11), 1255);  // 28.48 ms
  EXPECT_EQ(p.adrs(13), 1256 + 976);
  EXPECT_EQ(p.adrs(18), 2233 + 680);
  EXPECT_EQ(p.adrs(23), 2914 + 694);
  EXPECT_TRUE(p.sentCoefs.empty());

  p.set_apf(1, 0, 0, 12, coefs, addresses);  // density 1: only the output stages
  // An idle stage keeps just its first word, the unity value 128, and so hands its input on.
  EXPECT_EQ(p.coef(44), 128);
  EXPECT_EQ(p.coef(43), 0);
  EXPECT_EQ(p.coef(42), 0);
  EXPECT_EQ(p.coef(41), 0);
  // Still minus half the gain, -363 / 2 rounded down to -182, so this stage keeps working at
  // density 1.
  EXPECT_EQ(p.coef(72), 842);
  // With the second argument at 1 this offset was 694; at 0 it is the 680 that register 18 uses.
  EXPECT_EQ(p.adrs(23), 2914 + 680);  // the right stage reuses the left delay
  p.set_apf(0, 0, 0, 12, coefs, addresses);
  EXPECT_EQ(p.coef(72), 256);  // an idle doubled stage passes twice its input
  EXPECT_EQ(p.coef(69), 0);

  p.sampleRate = 32000;  // no conversion: every stage still delays one sample
  p.set_apf(3, 1, 0, 0, coefs, addresses);
  EXPECT_EQ(p.adrs(11), 1);
  EXPECT_EQ(p.adrs(13), 1257);
  EXPECT_EQ(p.adrs(23), 2915);
}

TEST(EffectBuilders, FirLfoAndPhaseWords) {
  FakeProcessor p;
  const uint8_t pair[2] = {60, 61};
  p.set_fir(0, 10, 64, pair);  // k = 1
  EXPECT_EQ(p.coef(60), 512);
  EXPECT_EQ(p.coef(61), 0);
  // 768 is -256, so the taps are 1/2 and -1/2.
  p.set_fir(1, 1, 64, pair);  // k = 1/2, second tap negated
  EXPECT_EQ(p.coef(60), 256);
  EXPECT_EQ(p.coef(61), 768);
  p.set_fir(2, 0, 70, pair);  // +6 dB: 1.995 x 512
  EXPECT_EQ(p.coef(60), 1022);
  p.set_fir(3, 1, 64, pair);
  EXPECT_EQ(p.coef(60), 0);
  p.sampleRate = 48000;  // only 44.1 kHz has the two-tap form
  p.set_fir(1, 1, 64, pair);
  EXPECT_EQ(p.coef(60), 512);
  EXPECT_EQ(p.coef(61), 0);
  // Five calls above, two words each.
  EXPECT_EQ(p.sentCoefs.size(), 10u);

  const uint8_t one[1] = {9};
  p.set_lfo(16, one);
  EXPECT_EQ(p.coef(9), 192);
  // An index past the table is held at 127 instead of reading beyond it.
  p.set_lfo(500, one);
  EXPECT_EQ(p.coef(9), weff::rk30::upTables().lfo[127]);
  // The phase word fits (64 - x) x 512 / 60 in ten bits: x = 4 gives 512, and x = 127 gives -537,
  // stored as 1024 - 537 = 487. The depth equals x in these rows except at the top, where 127
  // becomes 128 to reach the full value.
  struct {
    uint16_t x, phase, depth;
  } const rows[] = {{0, 546, 0}, {4, 512, 4}, {64, 0, 64}, {124, 512, 124}, {127, 487, 128}};
  for (const auto& r : rows) {
    p.set_lfoph(r.x, one);
    EXPECT_EQ(p.coef(9), r.phase) << r.x;
    p.set_lfopd(r.x, one);
    EXPECT_EQ(p.coef(9), r.depth) << r.x;
  }
}

}  // namespace
