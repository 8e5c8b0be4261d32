// The General MIDI image that the build converts from Debian's SoundFont.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "synth/tg/utg.h"
#include "tests/synth/synthFixture.h"
#include "tools/wvdgen/wvdImage.h"

namespace {

// Rebuilds the whole model from the image for each test, so one test leaves no state behind for
// the next. A failed assertion in SetUp keeps the test body from running, so vd() is not reached
// with an empty model.
class GmImage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(SF_GM_IMAGE))
        << SF_GM_IMAGE << " was not built: install the Debian package timgm6mb-soundfont "
        << "(scripts/setup.sh) and build again";
    std::ifstream in(SF_GM_IMAGE, std::ios::binary);
    // The extra parentheses around the first iterator keep this line from being parsed as a
    // function declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    model = std::make_unique<synthtest::Model>(synthtest::StoredImage{bytes});
    ASSERT_NE(model->synth, nullptr);
  }
  VD_M& vd() { return model->model().toneGenerator->vd; }

  std::unique_ptr<synthtest::Model> model;
};

// Every selected wave is 16-bit and covers the note it was chosen for.
void expectSounds(VD_M& vd, VCE_COMMON* voice, uint8_t note, const char* what) {
  GET_ELE out[kMaxSelectedElements];
  const int n = vd.GetEleBnk(voice, 99, note, nullptr, out);
  EXPECT_GE(n, 1) << what << " note " << int{note};
  // With nothing selected the loop is skipped, and the count above is the one failure reported.
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(out[i].wave->format, kWaveFormat16) << what;
    EXPECT_LE(out[i].wave->lowNote, out[i].note) << what;
    EXPECT_GE(out[i].wave->highNote, out[i].note) << what;
  }
}

TEST_F(GmImage, EveryProgramSoundsInItsKeyRange) {
  for (auto [msb, lsb] : {std::pair{0, 0}, {121, 0}, {119, 0}})
    for (int program = 0; program < 128; ++program) {
      VCE_COMMON* voice = vd().GetVce(static_cast<uint8_t>(msb), static_cast<uint8_t>(lsb),
                                      static_cast<uint8_t>(program));
      ASSERT_NE(voice, nullptr) << msb << "/" << lsb << " program " << program;
      // The notes the preset's zones cover: the ends and the middle of their span.
      int lo = 127, hi = 0;
      // The bounds start crossed, so a voice without any bank keeps lo at 127 and hi at 0 and
      // fails the assertion below.
      for (int e = 0; e < voice->elementCount; ++e) {
        VCE_ELE_CMN* cmn = vd().presets[0].GetEleCmn(le_U16(vd_EleAsgn(voice, e)->element));
        for (int b = 0; b < cmn->bankCount; ++b) {
          lo = std::min<int>(lo, vd().presets[0].GetBnk(cmn, b)->lowNote);
          hi = std::max<int>(hi, vd().presets[0].GetBnk(cmn, b)->highNote);
        }
      }
      ASSERT_LE(lo, hi) << "program " << program;
      // A span of 36 to 96 is tried at 36, 66 and 96. The middle note must lie in a zone too, so a
      // preset with a gap there would fail.
      for (int note : {lo, (lo + hi) / 2, hi})
        expectSounds(vd(), voice, static_cast<uint8_t>(note), "program");
    }
}

TEST_F(GmImage, TheStandardKitCoversThePercussionNotes) {
  VCE_COMMON* kit = vd().GetVce(127, 0, 0);
  ASSERT_NE(kit, nullptr);
  EXPECT_EQ(kit->flags & 1, 1);
  for (uint8_t note = 35; note <= 81; ++note) expectSounds(vd(), kit, note, "kit");
  // Checks only that key 42 has a setup, not what is in it.
  EXPECT_NE(vd().GetDrumSetup(127, 0, 0, 42), nullptr);
}

}  // namespace
