// The General MIDI image played from MIDI: a real song window, and single notes
// compared with the same SoundFont rendered by the fluidsynth command.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "synth/tg/utg.h"
#include "tests/synth/synthFixture.h"
#include "tests/tools/referenceRender.h"
#include "tests/tools/songRender.h"

namespace {

using synthtest::kRate;

// Returns null when the image file is absent, so callers test the pointer before its synth. Each
// call builds a new model, which keeps tests from sharing state.
std::unique_ptr<synthtest::Model> gmModel() {
  if (!std::filesystem::exists(SF_GM_IMAGE)) return nullptr;
  return std::make_unique<synthtest::Model>(
      synthtest::StoredImage{synthtest::readFile(SF_GM_IMAGE)});
}

std::string outputPath(const std::string& name) {
  std::filesystem::create_directories(SF_TEST_OUTPUT_DIR);
  return std::string(SF_TEST_OUTPUT_DIR) + "/" + name;
}

TEST(GmSong, TheFirstThirtySecondsSoundWhereTheSongPlays) {
  const std::string song = "/usr/share/planetblupi/music/music002.mid";
  if (!std::filesystem::exists(song)) GTEST_SKIP() << song << " missing (planetblupi-music-midi)";
  auto model = gmModel();
  ASSERT_TRUE(model && model->synth) << SF_GM_IMAGE << " missing (timgm6mb-soundfont)";
  const auto messages = synthtest::songMessages(song, kRate, 30.0);
  ASSERT_FALSE(messages.empty());
  std::vector<float> left, right;
  synthtest::renderSong(*model->synth, messages, static_cast<uint64_t>(30 * kRate), left, right);
  synthtest::writeWav(outputPath("gmSong.wav"), left, right, 44100);
  for (size_t i = 0; i < left.size(); ++i)
    for (float s : {left[i], right[i]}) {
      ASSERT_TRUE(std::isfinite(s)) << "frame " << i;
      ASSERT_GE(s, -1.0f);
      ASSERT_LE(s, 32767.0f / 32768.0f);
    }
  // 220500 frames, so thirty seconds divide into six full windows and dividing by `window` below
  // is right for the last one too.
  const size_t window = static_cast<size_t>(5 * kRate);
  for (size_t from = 0; from < left.size(); from += window) {
    bool notes = false;
    // A note-on with velocity zero is a note-off and does not count. A window in which no note
    // starts is skipped, even if earlier notes still sound.
    for (const auto& m : messages)
      notes |= m.frame >= from && m.frame < from + window && (m.bytes[0] & 0xF0) == 0x90 &&
               m.bytes.size() > 2 && m.bytes[2] > 0;
    if (!notes) continue;
    double energy = 0;
    for (size_t i = from; i < std::min(left.size(), from + window); ++i)
      energy += left[i] * left[i] + right[i] * right[i];
    EXPECT_GT(std::sqrt(energy / window), 1e-3) << "window at " << from / kRate << " s";
  }
}

// The same song opened by a GS reset: its program changes now pass the GS
// converter, whose banks the image maps to the same voices.
TEST(GmSong, AfterAGsResetTheSongStillSounds) {
  const std::string song = "/usr/share/planetblupi/music/music002.mid";
  if (!std::filesystem::exists(song)) GTEST_SKIP() << song << " missing (planetblupi-music-midi)";
  auto model = gmModel();
  ASSERT_TRUE(model && model->synth) << SF_GM_IMAGE << " missing (timgm6mb-soundfont)";
  auto messages = synthtest::songMessages(song, kRate, 10.0);
  ASSERT_FALSE(messages.empty());
  // Placed first at frame 0, so renderSong sends it ahead of the song's controllers and programs.
  // songMessages returns channel messages only, so a reset cannot come from the file. The checksum
  // 0x41 covers the four bytes before it: 0x40 + 0x00 + 0x7F + 0x00 = 0xBF, low seven bits 0x3F,
  // and 0x80 - 0x3F = 0x41.
  messages.insert(messages.begin(),
                  {0, {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}});
  std::vector<float> left, right;
  synthtest::renderSong(*model->synth, messages, static_cast<uint64_t>(10 * kRate), left, right);
  double energy = 0;
  for (size_t i = 0; i < left.size(); ++i) energy += left[i] * left[i] + right[i] * right[i];
  EXPECT_GT(std::sqrt(energy / left.size()), 1e-3);
  // Sound alone could also come from a song played without the reset, so the state of the first
  // part is checked as well.
  EXPECT_EQ(model->model().toneGenerator->groups[0].parts[0]->GetPartPrm(11), 119);
}

// A one-note song at 384 ticks a quarter and 120 bpm: program change, volume at
// 0.125 s, note 60 from 0.25 s to 0.875 s.
std::vector<unsigned char> oneNoteSong(uint8_t program) {
  // Each single 0x60 is a delta of 96 ticks, or 0.125 s. 0x83 0x60 is one two-byte delta, 3 * 128
  // + 96 = 480 ticks, the 0.625 s the note is held. With no tempo event the default of 120 bpm
  // applies.
  const std::vector<unsigned char> track = {0x00, 0xC0, program, 0x60, 0xB0, 0x07, 100,
                                            0x60, 0x90, 60,      100,  0x83, 0x60, 0x80,
                                            60,   64,   0x00,    0xFF, 0x2F, 0x00};
  // The division 0x01 0x80 is 384. Only the low byte of the track length is filled in, so the
  // track, now 20 bytes, must stay under 256.
  std::vector<unsigned char> smf = {
      'M', 'T',  'h',  'd', 0,   0,   0,   6, 0, 0, 0,
      1,   0x01, 0x80, 'M', 'T', 'r', 'k', 0, 0, 0, static_cast<unsigned char>(track.size())};
  smf.insert(smf.end(), track.begin(), track.end());
  return smf;
}

std::vector<float> readWavMono(const std::string& path) {
  std::vector<float> left, right, out;
  synthtest::readWav(path, left, right);
  for (size_t i = 0; i < left.size(); ++i) out.push_back((left[i] + right[i]) / 2);
  return out;
}

// First frame within 40 dB of the peak.
size_t onset(const std::vector<float>& x) {
  float peak = 0;
  for (float s : x) peak = std::max(peak, std::fabs(s));
  // Silence has no sample above its zero peak and returns x.size(), for which pitch() then gives
  // 0.
  for (size_t i = 0; i < x.size(); ++i)
    if (std::fabs(x[i]) > peak / 100) return i;
  return x.size();
}

// Pitch by the normalised autocorrelation peak near the expected period.
double pitch(const std::vector<float>& x, size_t from, double expected) {
  const size_t n = 8192;
  // The 400 spare frames cover the longest lag read, hi + 1. For 261.63 Hz the lags run from 129
  // to 219; an expected pitch below about 144 Hz would need more room.
  if (from + n + 400 > x.size()) return 0;
  const int lo = static_cast<int>(kRate / expected / 1.3),
            hi = static_cast<int>(kRate / expected * 1.3);
  std::vector<double> r(hi + 2, 0.0);
  // One lag beyond each end is computed so that the best lag has both neighbours for the
  // interpolation.
  for (int lag = lo - 1; lag <= hi + 1; ++lag) {
    double xy = 0, xx = 0, yy = 0;
    for (size_t i = from; i < from + n; ++i) {
      xy += x[i] * x[i + lag];
      xx += x[i] * x[i];
      yy += x[i + lag] * x[i + lag];
    }
    // Dividing by the energy of both stretches keeps a decaying note from favouring short lags;
    // the tiny term turns silence into 0 instead of 0/0.
    r[lag] = xy / std::sqrt(xx * yy + 1e-30);
  }
  int best = lo;
  for (int lag = lo; lag <= hi; ++lag)
    if (r[lag] > r[best]) best = lag;
  // A parabola through the three points places the peak between whole lags, which near 168 frames
  // lie about 10 cents apart, wider than the test's tolerance. With 0.8, 1.0 and 0.9 the shift is
  // 0.5 * -0.1 / -0.3, about 0.17 towards the higher side.
  const double a = r[best - 1], b = r[best], c = r[best + 1];
  const double shift = (a - 2 * b + c) != 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0;
  return kRate / (best + shift);
}

class GmNote : public ::testing::TestWithParam<int> {};

TEST_P(GmNote, MatchesTheSoundFontRenderedByFluidsynth) {
  if (!synthtest::commandAvailable("fluidsynth")) GTEST_SKIP() << "fluidsynth missing";
  const uint8_t program = static_cast<uint8_t>(GetParam());
  const std::string mid = outputPath("note" + std::to_string(program) + ".mid");
  const std::string reference = outputPath("note" + std::to_string(program) + "-fluidsynth.wav");
  {
    const std::vector<unsigned char> smf = oneNoteSong(program);
    std::FILE* f = std::fopen(mid.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(smf.data(), 1, smf.size(), f);
    // Closed before fluidsynth runs, so that the command finds the whole file on disk.
    std::fclose(f);
  }
  ASSERT_TRUE(synthtest::fluidsynthRender(mid, reference, false));
  const std::vector<float> theirs = readWavMono(reference);
  ASSERT_GT(theirs.size(), 44100u);

  auto model = gmModel();
  ASSERT_TRUE(model && model->synth);
  std::vector<float> left, right;
  synthtest::renderSong(*model->synth, synthtest::songMessages(mid, kRate, 10.0), theirs.size(),
                        left, right);
  std::vector<float> ours(left.size());
  for (size_t i = 0; i < ours.size(); ++i) ours[i] = (left[i] + right[i]) / 2;
  synthtest::writeWav(outputPath("note" + std::to_string(program) + ".wav"), left, right, 44100);

  const size_t a = onset(ours), b = onset(theirs);
  // The casts come before the subtraction because unsigned frame numbers would wrap when ours
  // starts first.
  EXPECT_NEAR((double(a) - double(b)) / kRate, 0.0, 0.020) << "onsets " << a << " and " << b;
  const double expected = 440.0 * std::pow(2.0, (60 - 69) / 12.0);
  // Measured from 0.1 s after each onset, past the attack, for 0.19 s, while the key is still
  // held. `expected` only centres the search; the two renders are judged against each other.
  const double mine = pitch(ours, a + 4410, expected), other = pitch(theirs, b + 4410, expected);
  ASSERT_GT(mine, 0);
  ASSERT_GT(other, 0);
  EXPECT_NEAR(1200.0 * std::log2(mine / other), 0.0, 5.0)
      << mine << " Hz against " << other << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Programs, GmNote, ::testing::Values(0, 24, 33, 48, 73));

}  // namespace
