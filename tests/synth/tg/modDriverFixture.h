/*
 * Lets tests edit a voice's pitch, filter or LFO block and see what the channel driver makes of
 * it, without going through the note and key layers. The block accessors look the element up and
 * return references into the image, so writes must come before the key on that should use them.
 * keyOn() and keyOnKit() build a key-on record, pass it to PrepareKeyOnMono() and return the
 * driver for inspection. They do not trigger the channel; a test that wants sound must do so
 * itself.
 */
#pragma once

// Key ons of the small image's modulation voice straight into a channel driver,
// with the voice's blocks writable in the prepared image.

#include <gtest/gtest.h>

#include "synth/tg/internal/drvCh.h"
#include "synth/tg/internal/part.h"
#include "synth/voice/vtg.h"
#include "tests/synth/voiceImage.h"

namespace synthtest {

class ModDriverTest : public ToneGeneratorTest {
 protected:
  DRV_CH_C& driver(int n = 0) { return tg().ckeys[n].driver; }
  VCE_COMMON* voice(uint8_t program) { return vd().GetVce(0, 0, program); }
  GET_ELE element(uint8_t program = VoiceImage::kModProgram) {
    GET_ELE e[kMaxSelectedElements];
    EXPECT_GE(vd().GetEleBnk(voice(program), 99, 60, nullptr, e), 1);
    return e[0];
  }
  VCE_PIT& pit() {
    const GET_ELE e = element();
    return *vd().GetRgnPit(voice(VoiceImage::kModProgram), e.cmn, e.bnk);
  }
  VCE_FLT& flt() {
    const GET_ELE e = element();
    return *vd().GetRgnFlt(voice(VoiceImage::kModProgram), e.cmn, e.bnk);
  }
  VCE_LFO& lfo() {
    const GET_ELE e = element();
    return *vd().GetRgnLfo(voice(VoiceImage::kModProgram), e.cmn, e.bnk);
  }
  void prm(int number, uint8_t value) { part(0).SetPartPrm(number, value); }

  // A key on record of the program's first element on part 0 (velocity as the
  // key layer hands it on: 1..127 plus one).
  KEY_ON_INFO info(uint8_t note = 60, uint8_t velocity = 100,
                   uint8_t program = VoiceImage::kModProgram, uint8_t msb = 0) {
    KEY_ON_INFO k{};
    k.note = k.selectNote = k.soundingNote = k.targetNote = k.elementNote = note;
    k.velocity = velocity;
    // Velocity travels in three forms: a played 100 is kept as 100, becomes 101 as the effective
    // value, and goes to the bank lookup below as 99.
    k.effectiveVelocity = static_cast<uint8_t>(velocity + 1);
    k.sourceNote = 255;
    k.part = tg().groups[0].parts[0];
    k.voice = vd().GetVce(msb, 0, program);
    EXPECT_GE(
        vd().GetEleBnk(k.voice, static_cast<uint8_t>(velocity - 1), note, nullptr, k.elements), 1);
    k.asgn = k.elements[0].asgn;
    k.cmn = k.elements[0].cmn;
    k.bnk = k.elements[0].bnk;
    k.wave = k.elements[0].wave;
    k.partnerWave = k.elements[0].partner;
    return k;
  }
  DRV_CH_C& keyOn(uint8_t program = VoiceImage::kModProgram, int channel = 0, uint8_t note = 60,
                  uint8_t velocity = 100) {
    KEY_ON_INFO k = info(note, velocity, program);
    driver(channel).PrepareKeyOnMono(&k);
    return driver(channel);
  }
  DRV_CH_C& keyOnKit(int channel = 0, uint8_t note = 40) {
    KEY_ON_INFO k = info(note, 100, VoiceImage::kKitProgram, 127);
    driver(channel).PrepareKeyOnMono(&k);
    return driver(channel);
  }
};

inline void put16(uint8_t* p, int v) {
  // The cast keeps the low 16 bits, so negative levels go in as two's complement: -1200 as 64336.
  le_Put16(p, static_cast<uint16_t>(v));
}

}  // namespace synthtest
