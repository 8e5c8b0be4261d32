#pragma once

// A small voice image built in code: synthesized waves, two melodic voices and one
// kit, enough to drive the voice-data lookups and the channel drivers.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "synth/tg/utg.h"
#include "synth/tg/vdWriter.h"
#include "tests/synth/synthFixture.h"

namespace synthtest {

struct VoiceImage {
  // Numbers the tests look for.
  static constexpr uint8_t kPianoProgram = 0;    // bank 0/0: two elements
  static constexpr uint8_t kLayeredProgram = 1;  // bank 0/0: a conditional bank
  static constexpr uint8_t kSingleProgram = 2;   // bank 0/0: one plain element
  static constexpr uint8_t kKeyOffProgram = 3;   // bank 0/0: a note and a key-off sound
  static constexpr uint8_t kKeyOffTicks = 5;     // how long the key-off sound is held
  static constexpr uint8_t kDamperProgram = 4;   // bank 0/0: a natural piano with dampers
  static constexpr uint8_t kShortPress = 5;      // its short-press limit in ticks
  static constexpr uint8_t kKitProgram = 0;      // bank 127/0: the kit
  static constexpr uint32_t kSineLoop = 100;     // samples of the looped cycle
  static constexpr uint32_t kSineAttack = 20;    // samples before the loop start
  static constexpr uint8_t kKitLevelNote = 38;   // its set-up level differs
  // bank 0/0: a looped saw (100 samples, key 69) with its own blocks for the
  // modulation drivers, neutral until a test writes them; as a plain and a GS voice.
  static constexpr uint8_t kModProgram = 10;
  static constexpr uint8_t kGsModProgram = 11;

  VdImageWriter writer;
  uint32_t sinePosition = 0;  // data position of the attack + loop wave
  uint32_t clickPosition = 0, sawPosition = 0;
  uint16_t sineWave = 0, clickWave = 0, sawWave = 0;
  // Offset tables for the drivers' scalings: every entry +64, every entry -64
  // (two's complement), entry i = i, and all zero.
  uint16_t plusTable = 0, minusTable = 0, rampTable = 0, zeroTable = 0;

  VoiceImage() {
    std::vector<int16_t> sine;
    for (uint32_t i = 0; i < kSineAttack + kSineLoop + 1; ++i) {
      const uint32_t phase = i < kSineAttack ? 0 : (i - kSineAttack) % kSineLoop;
      sine.push_back(static_cast<int16_t>(
          std::lround(16000.0 * std::sin(2.0 * 3.14159265358979323846 * phase / kSineLoop))));
    }
    sinePosition = writer.AddSamples16(sine.data(), sine.size());
    std::vector<int16_t> saw;
    for (uint32_t i = 0; i <= kSineLoop; ++i)
      saw.push_back(static_cast<int16_t>(-12000 + 24000 * static_cast<int>(i % kSineLoop) /
                                                      static_cast<int>(kSineLoop)));
    sawPosition = writer.AddSamples16(saw.data(), saw.size());
    std::vector<int16_t> click(64);
    for (size_t i = 0; i < click.size(); ++i) click[i] = static_cast<int16_t>(i % 2 ? 9000 : -9000);
    clickPosition = writer.AddSamples16(click.data(), click.size());

    // The sine in two velocity layers: indices 0..63 and 64..127.
    WAVE_PRM soft = vd_Wave16(sinePosition, kSineAttack, kSineAttack + kSineLoop, true, 44100, 69);
    le_Put32(soft.start, 0);
    soft.highVel = 63;
    WAVE_PRM loud = soft;
    loud.lowVel = 64;
    loud.highVel = 127;
    loud.level = 6;
    sineWave = writer.AddWave({{soft, {}}, {loud, {}}});
    clickWave = writer.AddWave({{vd_Wave16(clickPosition, 0, 63, false, 44100, 60), {}}});

    // Program 0: a plain element, one an octave up and one shifted down 20 that
    // sounds only at shifted note 0.
    const uint16_t plainNo = writer.AddElement(vd_PlainElement(sineWave, 1));
    VCE_ELE_ASGN up = vd_OpenAssignment(plainNo);
    up.noteShift = 12;
    VCE_ELE_ASGN down = vd_OpenAssignment(plainNo);
    down.noteShift = 108;
    down.highNote = 0;
    VCE_COMMON piano{};
    le_Put16(piano.setup, kVdNone);
    le_Put16(piano.absVelTable, kVdNone);
    le_Put16(piano.svsNumber, kVdNone);
    const uint16_t pianoNo = writer.AddVoice(piano, {vd_OpenAssignment(plainNo), up, down});

    // Program 1: an element whose only bank asks for condition bit 0.
    VdElement conditional = vd_PlainElement(sineWave, 1);
    conditional.banks[0].head.conditionLow = 1;
    const uint16_t condNo = writer.AddElement(conditional);
    VCE_COMMON layered = piano;
    layered.type = 4;
    const uint16_t layeredNo = writer.AddVoice(layered, {vd_OpenAssignment(condNo)});

    // The kit: one element of clicks; set-ups from the through values, note 38 quieter.
    std::vector<uint8_t> setup;
    static constexpr uint8_t kThrough[24] = {64, 64, 64, 64, 64, 64, 64, 127, 0,  0, 1, 64,
                                             64, 64, 64, 64, 64, 64, 12, 54,  64, 0, 0, 0};
    for (uint32_t n = kDrumFirstNote; n <= kDrumLastNote; ++n) {
      setup.insert(setup.end(), kThrough, kThrough + 24);
      if (n == kKitLevelNote) setup[setup.size() - 22] = 100;
    }
    VCE_COMMON kit = piano;
    kit.flags = 1;
    le_Put16(kit.setup, writer.AddSetup(setup));
    const uint16_t kitNo =
        writer.AddVoice(kit, {vd_OpenAssignment(writer.AddElement(vd_PlainElement(clickWave, 1)))});

    const uint16_t singleNo = writer.AddVoice(piano, {vd_OpenAssignment(plainNo)});
    VdElement keyOff = vd_PlainElement(clickWave, 1);
    keyOff.banks[0].head.conditionLow = 1;
    keyOff.banks[0].head.reserved9 = kKeyOffTicks;
    const uint16_t keyOffNo = writer.AddVoice(
        piano, {vd_OpenAssignment(plainNo), vd_OpenAssignment(writer.AddElement(keyOff))});

    std::array<uint8_t, 128> table;
    table.fill(64);
    plusTable = writer.AddOffsetTable(table);
    table.fill(0xC0);
    minusTable = writer.AddOffsetTable(table);
    for (int i = 0; i < 128; ++i) table[i] = static_cast<uint8_t>(i);
    rampTable = writer.AddOffsetTable(table);
    table.fill(0);
    zeroTable = writer.AddOffsetTable(table);
    WAVE_PRM sawPrm = vd_Wave16(sawPosition, 0, kSineLoop, true, 44100, 69);
    sawWave = writer.AddWave({{sawPrm, {}}});
    VdElement modulated = vd_PlainElement(sawWave, 1);
    modulated.head.placement = kVdPlaceLfo | kVdPlacePit | kVdPlaceAeg | kVdPlaceFlt;
    const uint16_t modElement = writer.AddElement(modulated);
    const uint16_t modNo = writer.AddVoice(piano, {vd_OpenAssignment(modElement)});
    VCE_COMMON gsVoice = piano;
    gsVoice.type = 6;
    const uint16_t gsModNo = writer.AddVoice(gsVoice, {vd_OpenAssignment(modElement)});

    const uint16_t damperNo = AddDamperPiano(piano);

    const uint8_t gm = writer.AddBank();
    writer.SetProgram(gm, kDamperProgram, damperNo);
    writer.SetProgram(gm, kModProgram, modNo);
    writer.SetProgram(gm, kGsModProgram, gsModNo);
    writer.SetProgram(gm, kSingleProgram, singleNo);
    writer.SetProgram(gm, kKeyOffProgram, keyOffNo);
    writer.SetProgram(gm, kPianoProgram, pianoNo);
    writer.SetProgram(gm, kLayeredProgram, layeredNo);
    writer.MapBank(0, 0, gm);
    const uint8_t variations = writer.AddBank();  // 96/3: only the piano
    writer.SetProgram(variations, kPianoProgram, pianoNo);
    writer.MapBank(96, 3, variations);
    const uint8_t kits = writer.AddBank();
    writer.SetProgram(kits, kKitProgram, kitNo);
    writer.MapBank(127, 0, kits);
    writer.MapBank(119, 0, gm);    // where a GS reset puts the melodic parts
    writer.MapBank(118, 0, kits);  // and the rhythm part
  }

  // A natural piano: one element per bank condition (main, damper resonance, total
  // damper, string resonance, key-off and short-press key-off) and a damper set
  // whose resonance sounds at the lifted key's own pitch, except that an interval of
  // 24 lands an octave up, on the key an interval of 12 would give.
  uint16_t AddDamperPiano(VCE_COMMON voice) {
    std::vector<VCE_ELE_ASGN> elements;
    for (uint8_t condition : {0x04, 0x10, 0x80, 0x08, 0x02, 0x20}) {
      VdElement e = vd_PlainElement(condition == 0x80 ? clickWave : sineWave, 1);
      e.banks[0].head.conditionLow = condition;
      elements.push_back(vd_OpenAssignment(writer.AddElement(e)));
    }
    std::array<uint8_t, 128> noteOffset{}, level{}, zero{};
    for (int d = -63; d <= 63; ++d) {
      noteOffset[d + 64] = static_cast<uint8_t>(d == 24 ? -12 : -d);
      level[d + 64] = 100;
    }
    const uint16_t noteNo = writer.AddOffsetTable(noteOffset);
    const uint16_t levelNo = writer.AddOffsetTable(level);
    const uint16_t zeroNo = writer.AddOffsetTable(zero);
    std::vector<uint8_t> set(32, 0);
    auto put = [&](int byte, uint16_t number) { le_Put16(&set[byte], number); };
    put(0, noteNo);
    put(2, levelNo);
    for (int byte : {4, 6, 8, 10, 12, 14}) put(byte, zeroNo);
    set[21] = set[22] = 1;
    set[23] = kShortPress;
    voice.type = 2;
    le_Put16(voice.svsNumber, writer.AddSetup(set));
    return writer.AddVoice(voice, elements);
  }

  StoredImage Stored() const { return {writer.StoredImage()}; }
};

// A synthesizer model on the small image, with its tone generator at hand.
class ToneGeneratorTest : public ::testing::Test {
 protected:
  VoiceImage image;
  Model model{image.Stored()};
  UTG_C& tg() { return *model.model().toneGenerator; }
  VD_M& vd() { return tg().vd; }
  PART_C& part(int i) { return *tg().groups[0].parts[i]; }
};

}  // namespace synthtest
