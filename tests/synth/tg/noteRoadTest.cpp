// MIDI messages through the synthesizer's front door to sound: receivers, voice,
// note and element keys, channel assignment and the element drivers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "synth/voice/vtg.h"
#include "tests/synth/voiceImage.h"

namespace synthtest {
namespace {

class NoteRoad : public ToneGeneratorTest {
 protected:
  void send(std::initializer_list<unsigned char> bytes) {
    const std::vector<unsigned char> b(bytes);
    ASSERT_EQ(model.synth->ProcessMidiMessage(b.data(), b.size()), 0u);
  }
  // Renders and returns the left channel.
  std::vector<float> render(int frames) {
    std::vector<float> left, right;
    model.render(frames, left, right);
    lastRight = right;
    return left;
  }
  static float peak(const std::vector<float>& x, size_t from = 0) {
    float p = 0;
    for (size_t i = from; i < x.size(); ++i) p = std::max(p, std::fabs(x[i]));
    return p;
  }
  std::vector<float> lastRight;
};

TEST_F(NoteRoad, MiddleCSoundsAtTheImagePitchAndReleases) {
  send({0xC0, VoiceImage::kSingleProgram});
  send({0x90, 0x3C, 0x64});
  const std::vector<float> held = render(8820);
  EXPECT_GT(peak(held, 4410), 0.01f);
  // The wave is a 441 Hz cycle recorded at key 69: key 60 sounds nine semitones lower.
  const std::vector<float> tail(held.begin() + 2205, held.end());
  const double expected = 441.0 * std::pow(2.0, -9.0 / 12.0);
  EXPECT_NEAR(1200.0 * std::log2(measureFrequency(tail, 44100.0) / expected), 0.0, 1.0);
  // The wave's peak (16000) through volume, pan and dry attenuations (0.375 dB
  // each) and the output stage's gain of 4.
  const _VTG_CHNL& r = *tg().ckeys[0].driver.chnl;
  const double db = -0.375 * (r.volume + r.panLeft + r.dryLevel);
  EXPECT_NEAR(20.0 * std::log10(peak(held, 4410) / (4.0 * 16000.0 / 32768.0)), db, 0.5);
  EXPECT_EQ(r.panLeft, 24);  // centre
  EXPECT_EQ(r.dryLevel, 8);
  send({0x80, 0x3C, 0x40});
  std::vector<float> released;
  for (int block = 0; block < 10; ++block) released = render(4410);
  EXPECT_LT(peak(released), peak(held, 4410) / 100);
  EXPECT_EQ(tg().asgn.GetPolyNum(), 0u);
}

double cents(double measured, double reference) {
  return 1200.0 * std::log2(measured / reference);
}

TEST_F(NoteRoad, VolumeFollowsTheSquaredLevelAndPanOneSilencesTheRight) {
  send({0xC0, VoiceImage::kSingleProgram});
  send({0x90, 0x45, 0x64});
  const float full = peak(render(4410), 2205);
  send({0xB0, 0x07, 0x40});
  const float half = peak(render(4410), 2205);
  EXPECT_NEAR(20.0 * std::log10(half / full), 40.0 * std::log10(64.0 / 100.0), 1.0);
  send({0xB0, 0x0A, 0x00});  // clamps to 1: hard left
  const DRV_CH_C& d = tg().ckeys[0].driver;
  EXPECT_EQ(d.chnl->panLeft, 16);
  EXPECT_EQ(d.chnl->panRight, 255);
  render(4410);
  render(4410);  // the voice generator ramps the pan change over these pages
  EXPECT_GT(peak(render(4410)), 0.01f);
  EXPECT_EQ(peak(lastRight), 0.0f);
}

TEST_F(NoteRoad, BendRangeOfTwelveRaisesAnOctave) {
  send({0xC0, VoiceImage::kSingleProgram});
  send({0xB0, 101, 0});
  send({0xB0, 100, 0});
  send({0xB0, 6, 12});
  send({0x90, 0x45, 0x64});
  std::vector<float> x = render(8820);
  EXPECT_NEAR(cents(measureFrequency({x.begin() + 2205, x.end()}, 44100.0), 441.0), 0.0, 1.0);
  send({0xE0, 0x7F, 0x7F});
  render(4410);
  x = render(8820);
  EXPECT_NEAR(cents(measureFrequency(x, 44100.0), 441.0), 1200.0, 1.0);
}

TEST_F(NoteRoad, MonoPortamentoContinuesTheEnvelopeFromTheSourceChannel) {
  send({0xC0, VoiceImage::kSingleProgram});
  send({0xB0, 126, 1});   // mono
  send({0xB0, 65, 127});  // portamento on
  send({0xB0, 5, 20});    // portamento time
  send({0x90, 60, 100});
  render(8820);
  CKEY_C& source = tg().ckeys[0];
  EXPECT_GE(source.driver.aegDrv->CalcSegment(), 4);
  send({0x90, 64, 100});
  CKEY_C& glide = tg().ckeys[1];
  ASSERT_EQ(glide.owner, part(0).curVkey->lastNkey);
  const _VTG_CHNL& r = *glide.driver.chnl;
  EXPECT_EQ(r.aegAttackRate, 112);
  EXPECT_EQ(r.aegDecay1Rate, 127);
  EXPECT_EQ(r.aegDecay2Rate, 127);
  EXPECT_EQ(r.aegInitialLevel, 255);
  EXPECT_EQ(glide.driver.aegDrv->holdFlags, 0xE0);
  EXPECT_EQ(r.portaSourceLevel, -400);  // starts at the sounding note 60
  EXPECT_EQ(r.portaRate, 127 - 20);
  EXPECT_EQ(source.owner, nullptr);  // the source channel was handed back
}

}  // namespace
}  // namespace synthtest
