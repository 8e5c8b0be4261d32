// Headroom of the General MIDI image: dense songs stay under full scale, with their
// peaks near those of the same messages rendered by the fluidsynth command on the
// same SoundFont (without its reverb and chorus: this synthesizer mixes neither).
// sox measures both files.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/synth/synthFixture.h"
#include "tests/tools/referenceRender.h"
#include "tests/tools/songRender.h"

namespace {

using synthtest::kRate;
constexpr double kSeconds = 6.0;

using Messages = std::vector<synthtest::TimedMessage>;

// The bundled songs' busiest stretch, 660 notes in ten seconds of this one.
const char* const kBusiestSong = "/usr/share/planetblupi/music/music005.mid";

// That stretch as a song of its own: the controllers and programs before it sent
// at its start, its notes moved there.
Messages busiestStretch() {
  const std::string song = kBusiestSong;
  constexpr double kFrom = 255.0;
  const uint64_t from = static_cast<uint64_t>(kFrom * kRate);
  Messages out;
  for (synthtest::TimedMessage& m : synthtest::songMessages(song, kRate, kFrom + kSeconds)) {
    const uint8_t kind = m.bytes[0] & 0xF0;
    if (m.frame >= from) {
      m.frame -= from;
      out.push_back(std::move(m));
    } else if (kind == 0xB0 || kind == 0xC0 || kind == 0xE0) {
      m.frame = 0;
      out.push_back(std::move(m));
    }
  }
  return out;
}

// Sixteen channels at full volume and expression: a three-note chord at velocity
// 127 on every melodic channel each second, held, and a loud kit each half second.
Messages sixteenChannelsFortissimo() {
  const unsigned char programs[16] = {0, 48, 33, 30, 61, 19, 81, 52, 89, 0, 25, 56, 73, 65, 16, 40};
  Messages out;
  for (unsigned char ch = 0; ch < 16; ++ch) {
    out.push_back({0, {static_cast<unsigned char>(0xC0 | ch), programs[ch]}});
    out.push_back({0, {static_cast<unsigned char>(0xB0 | ch), 7, 127}});
    out.push_back({0, {static_cast<unsigned char>(0xB0 | ch), 11, 127}});
  }
  for (int beat = 0; beat < 2 * kSeconds - 1; ++beat) {
    const uint64_t at = static_cast<uint64_t>((0.1 + beat * 0.5) * kRate);
    for (unsigned char key : {36, 38, 42, 49}) out.push_back({at, {0x99, key, 127}});
    if (beat % 2) continue;
    for (unsigned char ch = 0; ch < 16; ++ch) {
      if (ch == 9) continue;
      const unsigned char root = static_cast<unsigned char>(36 + 3 * ch + beat % 4);
      for (unsigned char note :
           {root, static_cast<unsigned char>(root + 4), static_cast<unsigned char>(root + 7)}) {
        if (beat > 0)
          out.push_back(
              {at,
               {static_cast<unsigned char>(0x80 | ch), static_cast<unsigned char>(note - 2), 64}});
        out.push_back({at, {static_cast<unsigned char>(0x90 | ch), note, 127}});
      }
    }
  }
  return out;
}

struct Song {
  const char* name;
  Messages (*messages)();
  const char* source;  // the file the messages come from, if any
};

class GmPeak : public ::testing::TestWithParam<Song> {};

TEST_P(GmPeak, StaysUnderFullScaleNearTheReferencePeak) {
  if (!synthtest::commandAvailable("fluidsynth") || !synthtest::commandAvailable("sox"))
    GTEST_SKIP() << "fluidsynth or sox missing";
  if (GetParam().source && !std::filesystem::exists(GetParam().source))
    GTEST_SKIP() << GetParam().source << " missing (planetblupi-music-midi)";
  ASSERT_TRUE(std::filesystem::exists(SF_GM_IMAGE)) << SF_GM_IMAGE << " missing";
  const Messages messages = GetParam().messages();
  ASSERT_FALSE(messages.empty());
  std::filesystem::create_directories(SF_TEST_OUTPUT_DIR);
  const std::string base = std::string(SF_TEST_OUTPUT_DIR) + "/" + GetParam().name;
  const uint64_t frames = static_cast<uint64_t>(kSeconds * kRate);
  ASSERT_TRUE(synthtest::writeSmf(base + ".mid", messages, kRate, frames));
  ASSERT_TRUE(synthtest::fluidsynthRender(base + ".mid", base + "-fluidsynth.wav", false));

  synthtest::Model model{synthtest::StoredImage{synthtest::readFile(SF_GM_IMAGE)}};
  ASSERT_NE(model.synth, nullptr);
  std::vector<float> left, right;
  synthtest::renderSong(*model.synth, messages, frames, left, right);
  synthtest::writeWav(base + ".wav", left, right, 44100);
  float peak = 0;
  for (size_t i = 0; i < left.size(); ++i)
    peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
  EXPECT_LT(peak, 32767.0f / 32768.0f) << "a sample reached full scale";

  const double ours = synthtest::soxPeakDb(base + ".wav");
  const double theirs = synthtest::soxPeakDb(base + "-fluidsynth.wav");
  ASSERT_LT(theirs, 100) << "sox could not read the reference";
  EXPECT_NEAR(ours, theirs, 6.0);
  RecordProperty("peak_dbfs", std::to_string(ours));
  RecordProperty("reference_peak_dbfs", std::to_string(theirs));
}

INSTANTIATE_TEST_SUITE_P(Songs, GmPeak,
                         ::testing::Values(Song{"busiestSong", busiestStretch, kBusiestSong},
                                           Song{"sixteenChannelsFortissimo",
                                                sixteenChannelsFortissimo, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sixteen times louder, the same song's sum passes full scale by far: the output
// then sits at the rail on the side the sum took, and where the sum stays within
// range it is the quiet render scaled. A wrapped sample would change side.
TEST(GmOverdrive, ASumPastFullScaleSaturates) {
  ASSERT_TRUE(std::filesystem::exists(SF_GM_IMAGE)) << SF_GM_IMAGE << " missing";
  const std::vector<unsigned char> image = synthtest::readFile(SF_GM_IMAGE);
  const Messages messages = sixteenChannelsFortissimo();
  const uint64_t frames = static_cast<uint64_t>(2.5 * kRate);
  synthtest::Model quiet{synthtest::StoredImage{image}}, loud{synthtest::StoredImage{image}};
  ASSERT_TRUE(quiet.synth && loud.synth);
  const float gain = 16.0f;
  ASSERT_EQ(loud.synth->SetAdditionalData(3, &gain, 4), 0u);
  std::vector<float> ql, qr, ll, lr;
  synthtest::renderSong(*quiet.synth, messages, frames, ql, qr);
  synthtest::renderSong(*loud.synth, messages, frames, ll, lr);
  constexpr float kHigh = 32767.0f / 32768.0f;
  int pinned = 0;
  // From one second on, when the adjust level has ramped all the way up.
  for (size_t i = static_cast<size_t>(kRate); i < frames; ++i)
    for (auto [q, l] : {std::pair{ql[i], ll[i]}, {qr[i], lr[i]}}) {
      if (std::fabs(q) * gain > 1.001f) {
        ASSERT_EQ(l, q > 0 ? kHigh : -1.0f)
            << "frame " << i << ": " << q << " overdriven gave " << l;
        ++pinned;
      } else if (std::fabs(q) * gain < 0.999f) {
        ASSERT_NEAR(l, q * gain, 1e-3f) << "frame " << i;
      }
    }
  EXPECT_GT(pinned, 1000);
}

}  // namespace
