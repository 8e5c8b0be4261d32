// Instrument balance of the General MIDI image: one note of every program and of
// every drum key, each against the same note of the same SoundFont rendered by the
// fluidsynth command without reverb and chorus (this synthesizer mixes neither).

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/synth/synthFixture.h"
#include "tests/tools/referenceRender.h"
#include "tests/tools/songRender.h"

namespace {

using synthtest::kRate;
constexpr double kSlot = 0.6;    // seconds a note has: all sound off, then the note
constexpr double kOnAt = 0.02;   // note on, into the slot
constexpr double kOffAt = 0.42;  // note off
constexpr double kSilent = -70;  // dB: a window this quiet has no note in it

struct Slot {
  int program;  // -1: a drum key on channel 10
  int note;
};

std::vector<Slot> everyProgramAndDrumKey() {
  std::vector<Slot> slotList;
  for (int program = 0; program < 128; ++program) slotList.push_back({program, 60});
  for (int key = 35; key <= 81; ++key) slotList.push_back({-1, key});
  return slotList;
}

std::vector<synthtest::TimedMessage> slotMessages(const std::vector<Slot>& slotList) {
  std::vector<synthtest::TimedMessage> m;
  auto at = [](size_t slot, double s) { return static_cast<uint64_t>((slot * kSlot + s) * kRate); };
  for (size_t i = 0; i < slotList.size(); ++i) {
    const unsigned char ch = slotList[i].program < 0 ? 9 : 0;
    const unsigned char note = static_cast<unsigned char>(slotList[i].note);
    m.push_back({at(i, 0), {static_cast<unsigned char>(0xB0 | ch), 0x78, 0}});
    if (slotList[i].program >= 0) {
      m.push_back({at(i, 0), {0xC0, static_cast<unsigned char>(slotList[i].program)}});
    }
    m.push_back({at(i, kOnAt), {static_cast<unsigned char>(0x90 | ch), note, 100}});
    m.push_back({at(i, kOffAt), {static_cast<unsigned char>(0x80 | ch), note, 64}});
  }
  return m;
}

// Mean power of both sides over a slot's note, in dB.
double levelDb(const std::vector<float>& left, const std::vector<float>& right, size_t slot) {
  const size_t from = static_cast<size_t>((slot * kSlot + kOnAt) * kRate);
  const size_t to = std::min(left.size(), static_cast<size_t>((slot + 1) * kSlot * kRate));
  double power = 0;
  for (size_t i = from; i < to; ++i) power += left[i] * left[i] + right[i] * right[i];
  return 10 * std::log10(power / std::max<size_t>(to - from, 1) + 1e-20);
}

TEST(GmLevel, EveryProgramAndDrumKeyWithinSixDecibelsOfTheReference) {
  if (!synthtest::commandAvailable("fluidsynth")) GTEST_SKIP() << "fluidsynth missing";
  ASSERT_TRUE(std::filesystem::exists(SF_GM_IMAGE)) << SF_GM_IMAGE << " missing";
  std::filesystem::create_directories(SF_TEST_OUTPUT_DIR);
  const std::string mid = std::string(SF_TEST_OUTPUT_DIR) + "/levels.mid";
  const std::string reference = std::string(SF_TEST_OUTPUT_DIR) + "/levels-fluidsynth.wav";
  const std::vector<Slot> slotList = everyProgramAndDrumKey();
  const auto messages = slotMessages(slotList);
  const uint64_t frames = static_cast<uint64_t>(slotList.size() * kSlot * kRate);
  ASSERT_TRUE(synthtest::writeSmf(mid, messages, kRate, frames));
  ASSERT_TRUE(synthtest::fluidsynthRender(mid, reference, false));
  std::vector<float> theirLeft, theirRight;
  ASSERT_TRUE(synthtest::readWav(reference, theirLeft, theirRight));

  synthtest::Model model{synthtest::StoredImage{synthtest::readFile(SF_GM_IMAGE)}};
  ASSERT_NE(model.synth, nullptr);
  std::vector<float> left, right;
  synthtest::renderSong(*model.synth, messages, frames, left, right);
  synthtest::writeWav(std::string(SF_TEST_OUTPUT_DIR) + "/levels.wav", left, right, 44100);

  for (size_t i = 0; i < slotList.size(); ++i) {
    const double theirs = levelDb(theirLeft, theirRight, i), ours = levelDb(left, right, i);
    const std::string what = slotList[i].program < 0
                                 ? "drum key " + std::to_string(slotList[i].note)
                                 : "program " + std::to_string(slotList[i].program);
    if (theirs < kSilent) {
      EXPECT_LT(ours, kSilent + 10) << what << " sounds where the reference is silent";
      continue;
    }
    EXPECT_NEAR(ours, theirs, 6.0) << what;
  }
}

}  // namespace
