// Filter driver: cutoff and resonance from the voice's filter block with their
// key, velocity, soft-pedal, drum and part offsets; the part's cutoff heard.

#include "synth/tg/internal/drvDcf.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/synth/tg/modDriverFixture.h"

namespace synthtest {
namespace {

constexpr int kPrmResonance = 35, kPrmHighPass = 121, kPrmSoftPedal = 138;
// Offset of the filter settings inside the voice's filter block: the type byte, the resonance,
// then the cutoff as a 16-bit word.
constexpr int kFilter = 0x2C;

class DcfDriver : public ModDriverTest {
 protected:
  void filter(uint8_t typeByte, int cutoff, uint8_t resonance = 32) {
    flt().b[kFilter] = typeByte;
    flt().b[kFilter + 1] = resonance;
    put16(flt().b + kFilter + 2, cutoff);
  }
};

struct CutoffCase {
  uint8_t typeByte;  // raw type, bit 6 envelope, bit 7 modulation
  int cutoff;
  bool keyScaling;  // every entry +64 at depth 15: +4800 cents
  uint8_t highPass;
  int type, sent, resonance, cegEnable;
};

class DcfCutoff : public DcfDriver, public ::testing::WithParamInterface<CutoffCase> {};

// Cutoff is held to 9600..19200 before the offsets are added, and the sum is limited again at the
// top. So 100 with key scaling gives 9600 + 4800 = 14400, not 4900.
TEST_P(DcfCutoff, ClampedBeforeAndAfterTheOffsets) {
  const CutoffCase& c = GetParam();
  filter(c.typeByte, c.cutoff, 60);
  flt().b[kFilter + 4] = 40;  // gain 48 - 40
  if (c.keyScaling) {
    // The word at 0x36 selects the key table, and the high nibble of byte 0x3E is its depth, here
    // 15.
    put16(flt().b + 0x36, image.plusTable);
    flt().b[0x3E] = 0xF0;
  }
  prm(kPrmHighPass, c.highPass);
  const VTG_VR_DCF_UNIT& u = keyOn().chnl->dcfUnit[0];
  EXPECT_EQ(u.type, c.type);
  EXPECT_EQ(u.cutoff, c.sent);
  EXPECT_EQ(u.resonance, c.resonance);
  EXPECT_EQ(u.cegEnable, c.cegEnable);
  // Type byte 0x02 is sent as type 2 as well but keeps its gain, so the test needs the whole byte
  // to single out 0xCA.
  EXPECT_EQ(u.gain, c.type == 2 && c.typeByte == 0xCA ? 0 : 8);
  EXPECT_EQ(u.cutoffRate, 68);
}

// The high-pass value moves the cutoff by 150 cents a step from 64. At 96 the 9000 is first raised
// to 9600 and then becomes 14400; at 32 the 12000 drops to 7200, as the lower limit does not apply
// after the offsets. At 64 the 0xCA filter stays at 9600, under its threshold, and is sent as -1.
INSTANTIATE_TEST_SUITE_P(Table, DcfCutoff,
                         ::testing::Values(CutoffCase{0x40, 25000, false, 64, 0, 19200, 32 - 60, 1},
                                           CutoffCase{0x40, 100, false, 64, 0, 9600, 32 - 60, 1},
                                           CutoffCase{0x00, 100, true, 64, 0, 14400, 32 - 60, 0},
                                           CutoffCase{0x08, 12000, false, 64, 8, 12000, 32 - 60, 0},
                                           // The high-pass without resonance: shut below 9601, no
                                           // resonance, gain or envelope.
                                           CutoffCase{0xCA, 9000, false, 64, 2, -1, 0, 0},
                                           CutoffCase{0xCA, 9000, false, 96, 2, 14400, 0, 0},
                                           CutoffCase{0xCA, 19000, false, 127, 2, 19200, 0, 0},
                                           CutoffCase{0x02, 12000, false, 32, 2, 7200, 32 - 60,
                                                      0}));

struct ResonanceCase {
  uint8_t prm35;
  int resonance, sent;
};

class DcfResonance : public DcfDriver, public ::testing::WithParamInterface<ResonanceCase> {};

// The part offset is not a plain sum: at 96 a voice value of 40 rises to 78 while 100 stays as it
// is. At 64 the outer limits show, 200 becoming 140 and 0 becoming 16.
TEST_P(DcfResonance, PartOffsetLiftsOrLowers) {
  const ResonanceCase& c = GetParam();
  filter(0, 19200, static_cast<uint8_t>(c.resonance));
  prm(kPrmResonance, c.prm35);
  // The record holds 32 minus the resonance, so a stronger resonance is a lower number: 78 is sent
  // as -46.
  EXPECT_EQ(keyOn().chnl->dcfUnit[0].resonance, 32 - c.sent);
}

INSTANTIATE_TEST_SUITE_P(Table, DcfResonance,
                         ::testing::Values(ResonanceCase{96, 40, 78}, ResonanceCase{96, 100, 100},
                                           ResonanceCase{32, 100, 38}, ResonanceCase{32, 40, 16},
                                           ResonanceCase{64, 200, 140}, ResonanceCase{64, 0, 16}));

TEST_F(DcfDriver, ResonanceChangeReachesTheSoundingChannel) {
  filter(0, 19200, 40);
  DRV_CH_C& d = keyOn();
  prm(kPrmResonance, 96);
  d.ChgChResonance();
  EXPECT_EQ(d.chnl->dcfUnit[0].resonance, 32 - 78);
}

TEST_F(DcfDriver, SoftPedalActsOnlyAtKeyOn) {
  filter(0, 10000);
  put16(flt().b + 0x3A, image.plusTable);
  // The pedal's depth is the high nibble of this byte. At 15, with table entries of +64, the pedal
  // adds 4800 cents.
  flt().b[0x3F] = 0xF0;
  DRV_CH_C& d = keyOn();
  EXPECT_EQ(d.chnl->dcfUnit[0].cutoff, 10000);
  prm(kPrmSoftPedal, 127);
  // The cutoff is worked out afresh with the pedal down, yet the note keeps the pedal state of its
  // key-on. The next key-on rises from 10000 to 14800.
  d.ChgChCutoffFrequency();
  EXPECT_EQ(d.chnl->dcfUnit[0].cutoff, 10000);
  EXPECT_EQ(keyOn().chnl->dcfUnit[0].cutoff, 14800);
}

TEST_F(DcfDriver, VelocityMovesTheCutoffByItsCurve) {
  filter(0, 10000);
  put16(flt().b + 0x38, image.rampTable);
  // Velocity depth is the low nibble of the byte whose high nibble is the key depth, so this value
  // also switches key scaling off.
  flt().b[0x3E] = 0x0F;
  // Entry (velocity - 1) x 16 x 75 / 16.
  EXPECT_EQ(keyOn(VoiceImage::kModProgram, 0, 60, 40).chnl->dcfUnit[0].cutoff, 10000 + 40 * 75);
  // Velocity 100 adds 100 x 75 = 7500 cents.
  EXPECT_EQ(keyOn(VoiceImage::kModProgram, 0, 60, 100).chnl->dcfUnit[0].cutoff, 17500);
}

// The part's cutoff reaches a note already sounding.
TEST_F(DcfDriver, LowerPartCutoffDullsASawNote) {
  filter(0, 19200, 16);
  const unsigned char program[] = {0xC0, VoiceImage::kModProgram};
  const unsigned char note[] = {0x90, 57, 100};
  // Controller 74 is the MIDI brightness control; 0 is its lowest setting.
  const unsigned char darker[] = {0xB0, 74, 0};
  model.synth->ProcessMidiMessage(program, 2);
  model.synth->ProcessMidiMessage(note, 3);
  // Energy of the sample-to-sample differences over the total energy. The ratio grows with
  // high-frequency content and does not depend on loudness, so a quieter note cannot pass for a
  // duller one.
  auto brightness = [&] {
    std::vector<float> l, r;
    model.render(8820, l, r);
    double total = 0, edges = 0;
    // The first half of the rendering is skipped, which keeps the note's onset or the change of
    // cutoff out of the sums.
    for (size_t i = 4410; i < l.size(); ++i) {
      total += double(l[i]) * l[i];
      edges += double(l[i] - l[i - 1]) * (l[i] - l[i - 1]);
    }
    return edges / total;
  };
  const double open = brightness();
  model.synth->ProcessMidiMessage(darker, 3);
  // One rendering is thrown away so that the lower cutoff has settled before the next is measured.
  brightness();
  const double closed = brightness();
  EXPECT_LT(tg().ckeys[0].driver.chnl->dcfUnit[0].cutoff, 19200);
  EXPECT_LT(closed, open / 4);
}

}  // namespace
}  // namespace synthtest
