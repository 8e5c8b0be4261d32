#include "tools/wvdgen/sf2Convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "synth/image/wvdFormat.h"
#include "synth/tg/utg.h"
#include "synth/voice/svtgCmn.h"
#include "synth/voice/vtg.h"
#include "tests/synth/synthFixture.h"
#include "tests/tools/wvdgen/sf2Builder.h"
#include "tools/wvdgen/wvdImage.h"

namespace {

using sf2test::Gen;
using sf2test::range;
using sf2test::s16;

// Three instruments over four samples: a lead with two key splits and a zone layered
// over both, a kit of three drums (one fixed pitch) and a linked stereo pair.
sf2test::Builder tinyFont() {
  sf2test::Builder b;
  std::vector<int16_t> sine(260);
  for (size_t i = 0; i < sine.size(); ++i)
    sine[i] = static_cast<int16_t>(std::lround(12000 * std::sin(i * 2 * M_PI / 200)));
  std::vector<int16_t> click(100);
  for (size_t i = 0; i < click.size(); ++i) click[i] = static_cast<int16_t>(i % 2 ? 700 : -700);
  b.samples = {{"sine", sine, 20, 220, 44100, 69},
               {"click", click, 0, 0, 22050, 60},
               {"left", sine, 20, 220, 44100, 60, 0, 3, 4},
               {"right", sine, 20, 220, 44100, 60, 0, 2, 2}};
  b.instruments = {
      {"lead",
       {{{{kGenAttackVolEnv, s16(0)}, {kGenReleaseVolEnv, s16(-1200)}}},  // global: 1 s, 0.5 s
        {{{kGenKeyRange, range(0, 63)}, {kGenSampleModes, 1}, {kGenSampleId, 0}}},
        {{{kGenKeyRange, range(64, 127)},
          {kGenCoarseTune, 1},
          {kGenSampleModes, 1},
          {kGenSampleId, 0}}},
        {{{kGenKeyRange, range(60, 70)},
          {kGenSustainVolEnv, 150},
          {kGenInitialFilterFc, 6000},
          {kGenInitialFilterQ, 120},
          {kGenModEnvToFilterFc, 2400},
          {kGenModEnvToPitch, 100},
          {kGenSustainModEnv, 500},
          {kGenVibLfoToPitch, s16(-50)},
          {kGenFreqVibLfo, s16(-1200)},
          {kGenSampleId, 1}}}}},
      {"kit",
       {{{{kGenKeyRange, range(36, 38)}, {kGenExclusiveClass, 1}, {kGenSampleId, 1}}},
        {{{kGenKeyRange, range(42, 42)},
          {kGenScaleTuning, 0},
          {kGenExclusiveClass, 2},
          {kGenSampleId, 1}}},
        {{{kGenKeyRange, range(46, 46)}, {kGenExclusiveClass, 2}, {kGenSampleId, 1}}}}},
      {"stereo",
       {{{{kGenPan, s16(-500)}, {kGenSampleModes, 1}, {kGenSampleId, 2}}},
        {{{kGenPan, s16(500)}, {kGenSampleModes, 1}, {kGenSampleId, 3}}}}}};
  b.presets = {{"Lead", 0, 0, {{{{kGenAttenuation, 30}, {kGenInstrument, 0}}}}},
               {"Pad", 1, 0, {{{{kGenInstrument, 2}}}}},
               {"Variation", 0, 8, {{{{kGenInstrument, 2}}}}},
               {"Kit", 0, 128, {{{{kGenInstrument, 1}}}}}};
  return b;
}

class TinyFont : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(wvdgen_BuildImage(tinyFont().Bytes(), &stored, &report, &error)) << error;
    model = std::make_unique<synthtest::Model>(synthtest::StoredImage{stored});
    ASSERT_NE(model->synth, nullptr);
  }
  VD_M& vd() { return model->model().toneGenerator->vd; }
  // The selected elements at a velocity and note.
  std::vector<GET_ELE> select(VCE_COMMON* voice, int velocity, int note) {
    std::vector<GET_ELE> out(kMaxSelectedElements);
    out.resize(vd().GetEleBnk(voice, static_cast<uint8_t>(velocity - 1), static_cast<uint8_t>(note),
                              nullptr, out.data()));
    return out;
  }
  int16_t sampleAt(const WAVE_PRM* w, uint32_t position) {
    const unsigned char* p = model->wvd.waveData + 2 * (le_U32(w->dataPos) + position);
    return static_cast<int16_t>((p[0] | p[1] << 8) ^ kWvdMask16);
  }

  std::vector<uint8_t> stored;
  Sf2ConvertReport report;
  std::unique_ptr<synthtest::Model> model;
};

TEST_F(TinyFont, MapsBanksToTheGeneralMidiTableAndTheKits) {
  EXPECT_EQ(report.voices, 3);
  EXPECT_EQ(report.kits, 1);
  VCE_COMMON* lead = vd().GetVce(0, 0, 0);
  ASSERT_NE(lead, nullptr);
  for (auto [msb, lsb] : {std::pair{121, 0}, {119, 0}, {0, 5}, {96, 3}})
    EXPECT_EQ(vd().GetVce(msb, lsb, 0), lead) << msb << "/" << lsb;
  EXPECT_EQ(vd().GetVce(1, 0, 0), nullptr);
  VCE_COMMON* kit = vd().GetVce(127, 0, 0);
  ASSERT_NE(kit, nullptr);
  EXPECT_EQ(kit->flags & 1, 1);
  EXPECT_EQ(vd().GetVce(120, 0, 0), kit);
  // A melodic bank of its own, the General MIDI voice where it has no program.
  EXPECT_NE(vd().GetVce(8, 0, 0), lead);
  EXPECT_EQ(vd().GetVce(0, 8, 0), vd().GetVce(8, 0, 0));
  EXPECT_EQ(vd().GetVce(8, 0, 1), vd().GetVce(0, 0, 1));
}

TEST_F(TinyFont, OverlappingZonesBecomeLayers) {
  VCE_COMMON* lead = vd().GetVce(0, 0, 0);
  ASSERT_EQ(lead->elementCount, 2);
  EXPECT_EQ(vd_EleAsgn(lead, 0)->level, 3);  // 30 cB taken at 0.4: 12 cB
  const auto low = select(lead, 100, 10);
  ASSERT_EQ(low.size(), 1u);
  EXPECT_EQ(low[0].wave->coarse, 0);
  const auto both = select(lead, 100, 65);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].wave->coarse, 1);
  EXPECT_EQ(both[0].wave->rootKey, 69);
  EXPECT_EQ(both[1].wave->loopMode, 1);  // the click is not looped
  EXPECT_EQ(le_U32(both[1].wave->rate), 22050u);
}

TEST_F(TinyFont, WavesAreSixteenBitWithAGuardSample) {
  const WAVE_PRM* w = select(vd().GetVce(0, 0, 0), 100, 10)[0].wave;
  EXPECT_EQ(w->format, kWaveFormat16);
  EXPECT_EQ(w->loopMode, 0);
  EXPECT_EQ(w->channels, 1);
  EXPECT_EQ(le_U32(w->start), 0u);
  EXPECT_EQ(le_U32(w->loopStart), 20u);
  EXPECT_EQ(le_U32(w->end), 220u);
  EXPECT_EQ(sampleAt(w, 20), std::lround(12000 * std::sin(20 * 2 * M_PI / 200)));
  EXPECT_EQ(sampleAt(w, 220), sampleAt(w, 20));  // the guard repeats the loop start
  EXPECT_EQ(report.sampleCopies, 4);             // sine, click, left and right
}

TEST_F(TinyFont, EnvelopeAndVelocityFromTheZone) {
  const auto sel = select(vd().GetVce(0, 0, 0), 100, 65);
  const VCE_AEG* lead = vd().GetRgnAeg(vd().GetVce(0, 0, 0), sel[0].cmn, sel[0].bnk);
  EXPECT_EQ(lead->attack, sf2_AttackRate(1.0));
  EXPECT_EQ(lead->releaseUp, sf2_ReleaseRate(0.5));
  EXPECT_LE(lead->releaseDown, lead->releaseUp);
  EXPECT_EQ(lead->initialLevel, 255);
  EXPECT_EQ(lead->level3, 0);
  EXPECT_EQ(lead->depthVelAttackLevel >> 4, 15);
  const VCE_AEG* layered = vd().GetRgnAeg(vd().GetVce(0, 0, 0), sel[1].cmn, sel[1].bnk);
  EXPECT_EQ(layered->level3, 40);  // 150 cB sustain
  const uint8_t* table = vd().GetOfsTable(vd().GetVce(0, 0, 0), le_U16(lead->velLevel));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table[127], 0);
}

// A filtered zone: its cutoff and pitch raised by the modulation envelope (its
// attack in two segments through a knee), down to the sustain half-way, and a
// vibrato of its own; the other zone stays open.
TEST_F(TinyFont, FilterEnvelopeAndVibratoOfAZone) {
  VCE_COMMON* lead = vd().GetVce(0, 0, 0);
  const auto sel = select(lead, 100, 65);
  ASSERT_EQ(sel.size(), 2u);
  const VCE_FLT* open = vd().GetRgnFlt(lead, sel[0].cmn, sel[0].bnk);
  const VCE_FLT* f = vd().GetRgnFlt(lead, sel[1].cmn, sel[1].bnk);
  EXPECT_EQ(le_U16(open->b + 0x2E), 19200);
  EXPECT_EQ(open->b[0x2C] & 0x40, 0);
  EXPECT_EQ(le_U16(f->b + 0x2E), 6000 + 7505);
  EXPECT_GT(f->b[0x2D], 32);  // a resonant peak
  EXPECT_EQ(f->b[0x2C] & 0x40, 0x40);
  const int16_t start = static_cast<int16_t>(le_U16(f->b + 10));
  const int16_t knee = static_cast<int16_t>(le_U16(f->b + 12));
  EXPECT_GE(start, 0);
  EXPECT_LE(start, knee);
  EXPECT_LE(knee, 2400);
  EXPECT_EQ(static_cast<int16_t>(le_U16(f->b + 14)), 2400);
  EXPECT_EQ(static_cast<int16_t>(le_U16(f->b + 16)), 1200);
  const VCE_LFO* l = vd().GetRgnLfo(lead, sel[1].cmn, sel[1].bnk);
  EXPECT_EQ(le_U16(l->b + 4), 50);
  EXPECT_EQ(l->b[15] & 0x80, 0x80);  // downward first
  EXPECT_EQ(l->b[1], 71);            // 4.088 Hz asked: index 71, 3.97 Hz
  // Without vibrato the LFO waits for the wheel at the 8.176 Hz default rate.
  const VCE_LFO* plain = vd().GetRgnLfo(lead, sel[0].cmn, sel[0].bnk);
  EXPECT_EQ(le_U16(plain->b + 4), 0);
  EXPECT_EQ(plain->b[0], 0x41);
  EXPECT_EQ(plain->b[1], 86);
  // Heard: the filtered note's channel gets the lowered cutoff and the envelope.
  const unsigned char note[] = {0x90, 65, 100};
  ASSERT_EQ(model->synth->ProcessMidiMessage(note, 3), 0u);
  int filtered = 0;
  for (auto& key : model->model().toneGenerator->ckeys)
    if (key.driver.GetChStatus() != 3 && key.driver.chnl->cegOn) {
      ++filtered;
      EXPECT_EQ(key.driver.chnl->dcfUnit[0].cutoff, 13505);
      EXPECT_EQ(key.driver.chnl->cegLevel2, 2400);
      EXPECT_EQ(key.driver.chnl->lfoUnit[0].egPmDepth, 50);
      EXPECT_EQ(key.driver.chnl->pegLevel2, 100);
      EXPECT_EQ(key.driver.chnl->pegLevel3, 50);
    }
  EXPECT_EQ(filtered, 1);
}

TEST_F(TinyFont, KitNotesKeepTheirPitchAtNoteSixty) {
  VCE_COMMON* kit = vd().GetVce(127, 0, 0);
  const auto tom = select(kit, 100, 37);
  ASSERT_EQ(tom.size(), 1u);
  // 23 semitones below the root: a root of 83 played at note 60.
  EXPECT_EQ(tom[0].wave->rootKey, 83);
  EXPECT_EQ(tom[0].wave->lowNote, 37);
  EXPECT_EQ(tom[0].wave->highNote, 37);
  const auto fixed = select(kit, 100, 42);
  ASSERT_EQ(fixed.size(), 1u);
  EXPECT_EQ(fixed[0].wave->flags & 1, 1);
  EXPECT_TRUE(select(kit, 100, 40).empty());
  EXPECT_EQ(vd().GetDrumSetup(127, 0, 0, 36)->b[3], 1);  // exclusive class as alternate group
  EXPECT_EQ(vd().GetDrumSetup(127, 0, 0, 46)->b[3], 2);
  EXPECT_EQ(vd().GetDrumSetup(127, 0, 0, 40)->b[3], 0);
  EXPECT_EQ(vd().GetDrumSetup(127, 0, 0, 40)->b[2], 127);
}

// A hard hit keeps the kit's open filter: the set-up leaves velocity out of it.
TEST_F(TinyFont, HardDrumHitsKeepTheFilterOpen) {
  const unsigned char hit[] = {0x99, 36, 127};
  ASSERT_EQ(model->synth->ProcessMidiMessage(hit, 3), 0u);
  int sounding = 0;
  for (auto& key : model->model().toneGenerator->ckeys)
    if (key.driver.GetChStatus() != 3) {
      ++sounding;
      EXPECT_EQ(key.driver.chnl->dcfUnit[0].cutoff, 19200);
    }
  EXPECT_EQ(sounding, 1);
}

TEST_F(TinyFont, LinkedStereoZonesShareOneRecord) {
  const auto pad = select(vd().GetVce(0, 0, 1), 100, 60);
  ASSERT_EQ(pad.size(), 1u);
  EXPECT_EQ(pad[0].wave->channels, 2);
  EXPECT_NE(le_U32(pad[0].wave->dataPos2), le_U32(pad[0].wave->dataPos));
  EXPECT_EQ(pad[0].bnk->pan, 64);
}

// One zone whose modulation envelope opens the filter from 4000 cents by `depth`
// over two seconds, after `delay` timecents.
std::vector<uint8_t> slowSweepFont(int delay, int depth = 7200) {
  sf2test::Builder b;
  std::vector<int16_t> sine(260);
  for (size_t i = 0; i < sine.size(); ++i)
    sine[i] = static_cast<int16_t>(std::lround(12000 * std::sin(i * 2 * M_PI / 200)));
  b.samples = {{"sine", sine, 20, 220, 44100, 60}};
  b.instruments = {{"sweep",
                    {{{{kGenInitialFilterFc, 4000},
                       {kGenModEnvToFilterFc, s16(depth)},
                       {kGenDelayModEnv, s16(delay)},
                       {kGenAttackModEnv, 1200},
                       {kGenSampleModes, 1},
                       {kGenSampleId, 0}}}}}};
  b.presets = {{"Sweep", 0, 0, {{{{kGenInstrument, 0}}}}}};
  std::vector<uint8_t> stored;
  Sf2ConvertReport report;
  std::string error;
  EXPECT_TRUE(wvdgen_BuildImage(b.Bytes(), &stored, &report, &error)) << error;
  return stored;
}

// The cutoff envelope's level in cents after `seconds` of a note.
int cutoffSweepAfter(const std::vector<uint8_t>& image, double seconds) {
  synthtest::Model model{synthtest::StoredImage{image}};
  const unsigned char note[] = {0x90, 60, 127};
  model.synth->ProcessMidiMessage(note, 3);
  std::vector<float> l, r;
  model.render(static_cast<int>(seconds * 44100), l, r);
  for (auto& key : model.model().toneGenerator->ckeys)
    if (key.driver.GetChStatus() != 3) return vtg_GetCegLevel(key.driver.chnl);
  return -1;
}

// The attack is convex: an eighth into it the cutoff has risen by 7200 (1 + 40/96
// log10 1/8) = 4491 cents and a quarter into it by 5394, where a straight line in
// cents gives 900 and 1800.
TEST(Sf2ModEnvelope, ASlowSweepOpensTheFilterAsFastAsTheSoundFontSays) {
  const std::vector<uint8_t> image = slowSweepFont(-12000);
  EXPECT_NEAR(cutoffSweepAfter(image, 0.25), 4491, 600);
  EXPECT_NEAR(cutoffSweepAfter(image, 0.5), 5394, 600);
  EXPECT_EQ(cutoffSweepAfter(image, 2.2), 7200);
  // After a delay of half a second the envelope starts from nothing.
  const std::vector<uint8_t> delayed = slowSweepFont(-1200);
  EXPECT_EQ(cutoffSweepAfter(delayed, 0.45), 0);
  EXPECT_NEAR(cutoffSweepAfter(delayed, 0.75), 4491, 600);
}

// A filter that opens past the flat resonance's ceiling (11076 cents) takes the open
// filter's resonance, whose ceiling is higher; one that stays below keeps it flat.
TEST(Sf2ModEnvelope, ABrightSweepTakesTheOpenFiltersResonance) {
  for (auto [depth, resonance] : {std::pair{7200, 32}, {2400, 19}}) {
    synthtest::Model model{synthtest::StoredImage{slowSweepFont(-12000, depth)}};
    VD_M& vd = model.model().toneGenerator->vd;
    VCE_COMMON* voice = vd.GetVce(0, 0, 0);
    ASSERT_NE(voice, nullptr);
    GET_ELE out[kMaxSelectedElements];
    ASSERT_EQ(vd.GetEleBnk(voice, 99, 60, nullptr, out), 1);
    EXPECT_EQ(vd.GetRgnFlt(voice, out[0].cmn, out[0].bnk)->b[0x2D], resonance) << depth;
  }
}

TEST(Sf2Rates, NearestDurations) {
  using wsyn::sopw::svtg::CSvtgCmn;
  EXPECT_EQ(sf2_AttackRate(0.001), 127);
  EXPECT_EQ(sf2_AttackRate(100.0), 0);
  for (int r : {10, 40, 64, 80}) {
    EXPECT_EQ(sf2_AttackRate(CSvtgCmn::kAttackCycles[r] / 44100.0), r);
    EXPECT_EQ(sf2_DecayRate(CSvtgCmn::kDecayCycles[r] / 44100.0), r);
    EXPECT_EQ(sf2_ReleaseRate(CSvtgCmn::kReleaseCycles[r] / 44100.0), r);
    // A hold is a flat stretch: about half the decay table's full sweep.
    EXPECT_EQ(sf2_HoldRate(CSvtgCmn::kDecayCycles[r] * 524288.0 / 1044480.0 / 44100.0), r);
  }
  EXPECT_GE(sf2_ReleaseRate(0.0001), 1);
}

TEST(Sf2Rates, VelocityCurveHalvesTheAttenuation) {
  const auto t = sf2_VelocityToLevelTable();
  EXPECT_EQ(t[127], 0);
  EXPECT_EQ(t[64], 256 - 16);  // 40 log10(127/64) dB = 31.7 units, halved
  EXPECT_EQ(t[1], 256 - 112);
  for (int v = 2; v < 128; ++v)
    EXPECT_GE(static_cast<int8_t>(t[v]), static_cast<int8_t>(t[v - 1])) << v;
}

// One instrument of `zones` zones over one long sample, each on a key and
// velocity band of its own, starting `startStep` samples after the one before
// and ending `endStep` samples before it.
sf2test::Builder oneSampleFont(int zones, int startStep, int endStep) {
  sf2test::Builder b;
  std::vector<int16_t> ramp(40000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i % 2000);
  b.samples = {{"long", ramp, 0, 0, 44100, 60}};
  sf2test::Instrument many{"many", {}};
  for (int k = 0; k < zones; ++k) {
    const int band = (k / 128) % 8;
    many.zones.push_back({{{kGenKeyRange, range(k % 128, k % 128)},
                           {kGenVelRange, range(band * 16, band * 16 + 15)},
                           {kGenStartOffset, s16(k * startStep)},
                           {kGenEndOffset, s16(-k * endStep)},
                           {kGenSampleId, 0}}});
  }
  b.instruments = {many};
  b.presets = {{"Many", 0, 0, {{{{kGenInstrument, 0}}}}}};
  return b;
}

struct Oversized {
  const char* name;
  int zones, startStep, endStep;
  uint64_t waveBudget;
  const char* error;  // empty when the font converts
  int sampleCopies;   // of a font that converts
};

class HugeFont : public ::testing::TestWithParam<Oversized> {};

TEST_P(HugeFont, SharesSamplesAndRefusesPastTheBudgets) {
  const Oversized& c = GetParam();
  const std::vector<uint8_t> bytes = oneSampleFont(c.zones, c.startStep, c.endStep).Bytes();
  Sf2File sf2;
  std::string error;
  ASSERT_TRUE(sf2_Read(bytes.data(), bytes.size(), &sf2, &error)) << error;
  VdImageWriter writer;
  Sf2ConvertReport report;
  EXPECT_EQ(sf2_Convert(sf2, &writer, &report, &error, c.waveBudget), *c.error == '\0') << error;
  EXPECT_EQ(error, c.error);
  EXPECT_LE(writer.WaveArea().size(), c.waveBudget);
  if (*c.error == '\0') {
    EXPECT_EQ(report.sampleCopies, c.sampleCopies);
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, HugeFont,
                         ::testing::Values(
                             // Each zone used to copy the sample from its own start: 1,000 copies.
                             Oversized{.name = "zonesStartingAlongOneSampleShareItsCopy",
                                       .zones = 1000,
                                       .startStep = 30,
                                       .endStep = 0,
                                       .waveBudget = kSf2MaxWaveBytes,
                                       .error = "",
                                       .sampleCopies = 1},
                             Oversized{.name = "copiesPastTheWaveBudgetAreRefusedBeforeTheyAreMade",
                                       .zones = 40,
                                       .startStep = 0,
                                       .endStep = 10,
                                       .waveBudget = uint64_t{1} << 20,
                                       .error = "the samples need more than 1 MiB of image",
                                       .sampleCopies = 0},
                             Oversized{.name = "anInstrumentPastTheZoneLimitIsRefusedByName",
                                       .zones = kSf2MaxZones + 1,
                                       .startStep = 0,
                                       .endStep = 0,
                                       .waveBudget = kSf2MaxWaveBytes,
                                       .error = "instrument \"many\" has more than 4096 zones",
                                       .sampleCopies = 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StoredImageCase {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> damage;
  bool usable;
};

class ImageCheck : public ::testing::TestWithParam<StoredImageCase> {};

// The check prepares the image where it lies; what is written afterwards must
// still be the stored form, whether the check passed or not.
TEST_P(ImageCheck, LeavesTheStoredImageAsItFoundIt) {
  std::vector<uint8_t> stored;
  Sf2ConvertReport report;
  std::string error;
  ASSERT_TRUE(wvdgen_BuildImage(tinyFont().Bytes(), &stored, &report, &error)) << error;
  GetParam().damage(stored);
  const std::vector<uint8_t> before = stored;
  EXPECT_EQ(wvdgen_ImageIsUsable(stored), GetParam().usable);
  EXPECT_TRUE(stored == before);
}

INSTANTIATE_TEST_SUITE_P(
    Images, ImageCheck,
    ::testing::Values(StoredImageCase{"asBuilt", [](auto&) {}, true},
                      StoredImageCase{"waveAreaPastTheEnd",
                                      [](auto& b) { b[kWvdSizePos + 3] ^= 0x40; }, false},
                      StoredImageCase{"headerCutShort", [](auto& b) { b.resize(10); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct Broken {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> apply;
};

class ReaderRefuses : public ::testing::TestWithParam<Broken> {};

size_t find(const std::vector<uint8_t>& b, const char* id) {
  for (size_t i = 0; i + 4 <= b.size(); ++i)
    if (std::equal(id, id + 4, b.begin() + static_cast<long>(i))) return i;
  return 0;
}

TEST_P(ReaderRefuses, BrokenFiles) {
  std::vector<uint8_t> bytes = tinyFont().Bytes();
  GetParam().apply(bytes);
  Sf2File sf2;
  std::string error;
  EXPECT_FALSE(sf2_Read(bytes.data(), bytes.size(), &sf2, &error));
  EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReaderRefuses,
    ::testing::Values(Broken{"empty", [](auto& b) { b.clear(); }},
                      Broken{"notRiff", [](auto& b) { b[0] = 'X'; }},
                      Broken{"riffPastEnd", [](auto& b) { b.resize(b.size() - 100); }},
                      Broken{"chunkPastList", [](auto& b) { b[find(b, "smpl") + 7] = 0x7F; }},
                      Broken{"partialRecord", [](auto& b) { b[find(b, "pbag") + 4] += 2; }},
                      Broken{"noSamples", [](auto& b) { b[find(b, "smpl")] = 'x'; }},
                      Broken{"zonesOutOfOrder",
                             [](auto& b) {
                               const size_t bag = find(b, "ibag") + 8;
                               b[bag + 4] = 0x40;  // the second zone starts past the generator list
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
