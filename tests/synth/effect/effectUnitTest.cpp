/*
 * Drives the effect unit with packed message words and direct calls, then reads the result from
 * its three processors, its settings, its ramps or the buses. Further tests check the lookup
 * tables by a few fixed rows plus a rising order between them. The last test sends raw MIDI bytes
 * through the whole synthesizer, to show that they reach the same setting as a word passed to the
 * unit directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "synth/effect/internal/suefTables.h"
#include "synth/effect/internal/upCalc.h"
#include "synth/effect/suef.h"
#include "synth/effect/uef.h"
#include "tests/synth/synthFixture.h"

namespace {

using weff::rk30::CUpCalc;
using wsyn::sopw::suef::STQ032::CSuef;

struct Unit {
  std::vector<float> buses = std::vector<float>(8 * 64, 0.0f);
  // The unit is handed a raw pointer into buses, so that vector must not be resized. Declared
  // first, it is built before the unit and destroyed after it.
  std::unique_ptr<CSuef> unit{
      static_cast<CSuef*>(wsyn::sopw::suef::STQ032::suef_Create(buses.data()))};
  CUpCalc& reverb() { return static_cast<CUpCalc&>(*unit->reverb); }
  CUpCalc& chorus() { return static_cast<CUpCalc&>(*unit->chorus); }
  CUpCalc& variation() { return static_cast<CUpCalc&>(*unit->variation); }
  // A TQ effect parameter word as the tone generator passes it (type in the top byte).
  void tq(uint8_t address, uint8_t value) {
    // The address fills bits 8 to 15 and the value the low byte: tq(0x40, 0x05) sends 0x02014005.
    uef_RcvMessage(unit.get(), 0x02000000u | 0x010000u | address << 8 | value);
  }
};

TEST(EffectUnit, ResetSendsTheDefaultTypes) {
  Unit u;
  EXPECT_EQ(u.reverb().typeMsb, 1);
  EXPECT_EQ(u.chorus().typeMsb, 0x41);
  EXPECT_EQ(u.variation().typeMsb, 5);
  EXPECT_EQ(u.variation().mode, 0);  // insertion
  EXPECT_EQ(u.unit->settings[CSuef::kVarReturn], 64);
}

TEST(EffectUnit, VariationParametersJoinTheirHalves) {
  Unit u;
  u.tq(0x40, 0x05);                                 // delay L,C,R: parameter 1 spans 14 bits
  EXPECT_EQ(u.variation().rawParameters[0], 3333);  // a new type starts at its defaults
  u.tq(0x43, 5);                                    // parameter 1, LSB only
  // The default 3333 is 26 * 128 + 5, so a result of 5 shows that the default's upper half is not
  // kept when only the LSB arrives. The LSB is remembered, though: the MSB then gives 1 * 128 + 5
  // = 133.
  EXPECT_EQ(u.variation().rawParameters[0], 5);
  u.tq(0x42, 1);  // and its MSB
  EXPECT_EQ(u.variation().rawParameters[0], 133);
  u.tq(0x40, 0x48);  // phaser: parameter 11 ranges 6..10
  u.tq(0x70, 9);     // parameter 11 arrives as one byte
  EXPECT_EQ(u.variation().rawParameters[10], 9);
  u.tq(0x56, 127);  // variation return: stored, no processor state changes
  EXPECT_EQ(u.unit->settings[CSuef::kVarReturn], 127);
  EXPECT_EQ(u.variation().typeMsb, 0x48);
  u.tq(0x0E, 1);                                               // not an effect address
  uef_RcvMessage(u.unit.get(), 0x02400000u | 0x00u << 8 | 3);  // insertion block: ignored
  EXPECT_EQ(u.reverb().rawParameters[0], 18);                  // hall 1 default stays
}

TEST(EffectUnit, Gm2ControlsUseTheirOwnTypeMemory) {
  Unit u;
  uef_RcvMessage(u.unit.get(), 0x71010006u);  // GM2 reverb type 6: large hall
  EXPECT_EQ(u.reverb().typeMsb, 1);
  EXPECT_EQ(u.reverb().typeLsb, 7);
  u.tq(0x00, 0x02);                           // a TQ type does not change the GM2 memory
  uef_RcvMessage(u.unit.get(), 0x71010140u);  // reverb time 64
  EXPECT_EQ(u.reverb().rawParameters[0], 18);
  uef_RcvMessage(u.unit.get(), 0x71020005u);  // GM2 chorus type 5: flanger
  EXPECT_EQ(u.chorus().typeMsb, 0x43);
  uef_RcvMessage(u.unit.get(), 0x71020200u);  // depth 0 from the flanger table
  // A depth of 0 maps to 3 here, so the controller value goes through a table and is not copied
  // into the parameter.
  EXPECT_EQ(u.chorus().rawParameters[1], 3);
}

TEST(EffectUnit, Gm2TablesPassTheirListedRowsAndRise) {
  const auto& t = wsyn::sopw::suef::uef_Gm2Tables();
  EXPECT_EQ(t.reverbTime[32], 8);
  EXPECT_EQ(t.reverbTime[96], 41);
  EXPECT_EQ(t.reverbTime[127], 58);
  EXPECT_EQ(t.chorusRate[22], 64);
  EXPECT_EQ(t.chorusRate[127], 109);
  // Row 112 must be the first to reach 127. Together with the rising order checked below, this
  // fixes where the curve saturates.
  EXPECT_EQ(t.chorusDepth41[111] < 127 && t.chorusDepth41[112] == 127, true);
  EXPECT_EQ(t.chorusFeedback43[125] < 127 && t.chorusFeedback43[126] == 127, true);
  for (const uint8_t* table : {t.reverbTime, t.chorusRate, t.chorusDepth41, t.chorusDepth43,
                               t.chorusFeedback41, t.chorusFeedback43})
    for (int i = 1; i < 128; ++i) EXPECT_GE(table[i], table[i - 1]) << i;
}

TEST(EffectUnit, LevelTableSetsPassTheirListedRows) {
  const auto& s0 = wsyn::sopw::suef::uef_LevelTables(0);
  const auto& s1 = wsyn::sopw::suef::uef_LevelTables(1);
  EXPECT_EQ(s0.pan[64], -32);
  EXPECT_EQ(s0.pan[119], 0);
  EXPECT_EQ(s0.attenuation[126], -576);
  const int firstPan[8] = {-1024, -1024, -408, -344, -304, -276, -256, -240};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s1.pan[i], firstPan[i]);
  EXPECT_EQ(s1.pan[64], -32);
  EXPECT_LT(s1.pan[110], 0);
  EXPECT_EQ(s1.pan[111], 0);
  const int firstReturn[8] = {-1024, -448, -384, -348, -320, -300, -284, -268};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s1.ret[i], firstReturn[i]);
  EXPECT_EQ(s1.ret[64], -64);
  EXPECT_LT(s1.ret[124], 0);
  EXPECT_EQ(s1.ret[125], 0);
  for (int i = 1; i < 128; ++i) {
    EXPECT_GE(s1.pan[i], s1.pan[i - 1]);
    EXPECT_GE(s1.ret[i], s1.ret[i - 1]);
    EXPECT_EQ(s1.pan[i] % 4, 0);
  }
  // Going down 64 units halves the level. By that rule -1024 would still give 2^-16, but it has to
  // be exactly zero, so the bottom of the scale means silence.
  EXPECT_FLOAT_EQ(wsyn::sopw::suef::uef_LevelToLinear(s0, -64), 0.5f);
  EXPECT_EQ(wsyn::sopw::suef::uef_LevelToLinear(s0, -1024), 0.0f);
}

struct DepthCase {
  const char* name;
  uint8_t depth[5];
  int16_t values[5];
  int expected;
};

class ControlDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(ControlDepth, OffsetOfTheControllableParameter) {
  const DepthCase& c = GetParam();
  Unit u;
  // The callback is a plain function pointer, so its lambda cannot capture c. A static needs no
  // capture, and it is overwritten for each case before the callback can run.
  static DepthCase current;
  current = c;
  u.unit->AttachPartCtrlPrmFunc(nullptr, [](void*, int, int16_t* values) {
    for (int k = 0; k < 5; ++k) values[k] = current.values[k];
  });
  u.tq(0x40, 69);  // rotary speaker: the effect controllers move its parameter 1
  ASSERT_TRUE(u.unit->ctrlParamOn);
  ASSERT_EQ(u.unit->ctrlParamIndex, 0);
  for (int k = 0; k < 5; ++k) u.unit->ctrlDepth[1 + k] = c.depth[k];
  u.unit->EffectCtrlDepth();
  EXPECT_EQ(u.variation().controllerOffsets[0], c.expected);
}

// Depth 64 is neutral whatever the controller's value. The wheel case matches (127 - 64) * 127 /
// 64 = 125, rounded down, and a negative depth with a downward bend gives (0 - 64) * -8192 / 8192
// = +64. In the last case the wheel alone would give 125, so the sum passes the top and is held at
// 127.
INSTANTIATE_TEST_SUITE_P(
    Depths, ControlDepth,
    ::testing::Values(DepthCase{"allCentred", {64, 64, 64, 64, 64}, {127, 8191, 127, 127, 127}, 0},
                      DepthCase{"wheel", {127, 64, 64, 64, 64}, {127, 0, 0, 0, 0}, 125},
                      DepthCase{"bendDown", {64, 0, 64, 64, 64}, {0, -8192, 0, 0, 0}, 64},
                      DepthCase{"clamped", {127, 127, 127, 64, 64}, {127, 8191, 127, 0, 0}, 127}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EffectUnit, InsertionSettingsActOnKindZeroUnitZero) {
  Unit u;
  const float before = u.unit->ramps[CSuef::kVarToRevRamp].target[0];
  u.unit->SetInsSend(0, 0, 0, 0);  // dry target: nothing
  u.unit->SetInsSend(1, 0, 1, 0);  // other kind: nothing
  EXPECT_EQ(u.unit->ramps[CSuef::kVarToRevRamp].target[0], before);
  u.unit->SetInsSend(0, 0, 1, 0);
  EXPECT_GT(u.unit->ramps[CSuef::kVarToRevRamp].target[0], before);
  EXPECT_EQ(u.unit->insLevel.offsets[0], -96);
  EXPECT_EQ(u.unit->insLevel.offsets[1], -64);
  EXPECT_EQ(u.unit->revLevel.offset, 0);
}

TEST(EffectUnit, PageStepRaisesTheMainPairOnly) {
  Unit u;
  u.buses[0] = 0.25f;
  u.buses[2 * 64] = 0.25f;
  u.unit->GeneratePage();
  // Each bus holds 64 samples, so index 2 * 64 is the start of the third bus. The first is raised
  // by a factor of 4, and the third must stay as it was.
  EXPECT_EQ(u.buses[0], 1.0f);
  EXPECT_EQ(u.buses[2 * 64], 0.25f);
}

TEST(EffectUnit, VariationReturnArrivesThroughTheWholeSynthesizer) {
  synthtest::Model m(std::vector<unsigned char>(64, 0));
  // The bytes 02 01 56 carry the same address as tq(0x56), followed by the value 127.
  const unsigned char message[9] = {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x56, 0x7F, 0xF7};
  EXPECT_EQ(m.synth->ProcessMidiMessage(message, 9), 0u);
  auto& unit = static_cast<CSuef&>(*m.model().effectUnit);
  EXPECT_EQ(unit.settings[CSuef::kVarReturn], 127);
}

}  // namespace
