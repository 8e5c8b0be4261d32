// The piano voice key: per-key dampers, the pedal's total-damper noise, string
// resonance and key-off sounds, on the small image's natural piano.

#include <gtest/gtest.h>

#include <vector>

#include "synth/tg/internal/nkey.h"
#include "synth/tg/internal/part.h"
#include "synth/tg/internal/vkpc.h"
#include "tests/synth/voiceImage.h"

namespace synthtest {
namespace {

class PianoKey : public ToneGeneratorTest {
 protected:
  void SetUp() override {
    part(0).RcvMessage(0, 0xC0, VoiceImage::kDamperProgram, 0);
    ASSERT_EQ(part(0).curVkey, &piano());
    ASSERT_NE(piano().dmpSet, nullptr);
  }
  VKPC_C& piano() { return part(0).pianoKey; }
  void on(uint8_t note, uint8_t velocity = 100) { part(0).RcvMessage(0, 0x90, note, velocity); }
  void off(uint8_t note, uint8_t release = 64) { part(0).RcvMessage(0, 0x80, note, release); }
  void hold(uint8_t value) { part(0).RcvMessage(1, 64, value, 0); }
  void ticks(int n) {
    // The timer is stepped directly, with no audio rendered, so press times and damper steps count
    // in exact ticks.
    for (int i = 0; i < n; ++i) tg().TimerSystem();
  }
  // Keys pressed with string resonance off, so that only a later strike resonates.
  void pressQuietly(std::initializer_list<uint8_t> notes) {
    part(0).ChkSpCommand(99, 0, 0);
    for (uint8_t n : notes) on(n);
    part(0).ChkSpCommand(99, 0, 64);
  }
  // Height of a key's damper: 0 is at rest, 127 fully lifted, and a half-pressed pedal leaves it
  // in between.
  uint8_t felt(uint8_t note) { return piano().vf.keys[note].felt; }
  // Keyed-on note keys of a voice key, by note.
  static std::vector<NKEY_C*> sounding(VKEY_BASE_C& vkey) {
    std::vector<NKEY_C*> keys;
    // A released note key can stay linked in the list, so the flag has to tell it from one still
    // held.
    for (NKEY_C* n = vkey.firstNkey; n; n = n->next)
      if (!(n->flags & NKEY_C::kKeyedOff)) keys.push_back(n);
    return keys;
  }
  static std::vector<uint8_t> sources(const NKEY_C* n) {
    std::vector<uint8_t> s;
    // 255 marks an unused source slot.
    for (uint8_t v : n->sources)
      if (v != 255) s.push_back(v);
    return s;
  }
};

TEST_F(PianoKey, ReleaseVelocityDecidesHowFastTheDamperFalls) {
  on(60);
  EXPECT_EQ(felt(60), 127);
  off(60, 40);  // a firm release: the damper rests at once
  EXPECT_EQ(felt(60), 0);

  on(62);
  off(62, 0);  // a gentle one: 90, then 45 and 0 on the next two 20-tick steps
  EXPECT_EQ(felt(62), 90);
  ticks(20);
  EXPECT_EQ(felt(62), 45);
  ticks(20);
  EXPECT_EQ(felt(62), 0);
}

TEST_F(PianoKey, HalfPedalAndSecondStrokesHoldTheDamperUp) {
  hold(70);
  on(60);
  off(60, 40);
  EXPECT_EQ(felt(60), 70);

  // Assign mode 1 lets strokes of the same note pile up. The first key off leaves one stroke down,
  // so the damper stays at 127; after the second it falls only as far as the pedal's 70.
  part(0).SetPartPrm(part_prm::kAssignMode, 1);
  on(64);
  on(64);
  off(64, 40);
  EXPECT_EQ(felt(64), 127);
  off(64, 40);
  EXPECT_EQ(felt(64), 70);
}

struct PedalCase {
  uint8_t first;
  int ticksBetween;
  uint8_t second;    // 255: none
  uint8_t velocity;  // of the total-damper noise, 0 none
  uint8_t command;
};

class PianoPedal : public PianoKey, public ::testing::WithParamInterface<PedalCase> {};

TEST_P(PianoPedal, PressSpeedGivesNoiseAndCommand) {
  const PedalCase& c = GetParam();
  ticks(1);
  hold(c.first);
  ticks(c.ticksBetween);
  if (c.second != 255) hold(c.second);
  // The pedal noise is a note key under note 0 in the piano key's own list.
  NKEY_C* noise = piano().SearchKonNkey(0, 0);
  if (c.velocity) {
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(noise->velocity, c.velocity);
    EXPECT_EQ(noise->effectiveVelocity, c.velocity + 1);
  } else {
    EXPECT_EQ(noise, nullptr);
  }
  EXPECT_EQ(piano().lastSusCmd, c.command);
}

// Pressed down at once, the pedal gives the full velocity 127; reaching 127 only 16 ticks after 50
// gives 8. Resting at 50, or falling back to 10, makes no noise, and the last command is then the
// pedal value itself.
INSTANTIATE_TEST_SUITE_P(Speeds, PianoPedal,
                         ::testing::Values(PedalCase{127, 0, 255, 127, 127},
                                           PedalCase{50, 16, 127, 8, 104},
                                           PedalCase{50, 31, 255, 0, 50},
                                           PedalCase{50, 3, 10, 0, 10}));

TEST_F(PianoKey, PedalReleaseEndsTheNoiseWithAKeyOffSound) {
  hold(127);
  ASSERT_NE(piano().SearchKonNkey(0, 0), nullptr);
  hold(0);
  EXPECT_EQ(piano().SearchKonNkey(0, 0), nullptr);
  ASSERT_EQ(sounding(piano().kof).size(), 1u);
  // The key-off sound takes over the velocity of the noise it ends, and within two ticks it is
  // keyed off in turn.
  EXPECT_EQ(sounding(piano().kof)[0]->velocity, 127);
  ticks(2);
  EXPECT_TRUE(sounding(piano().kof).empty());
}

TEST_F(PianoKey, DamperResonanceOffLeavesOnlyTheMainBanks) {
  on(60);
  ASSERT_EQ(sounding(piano()).size(), 1u);
  EXPECT_EQ(sounding(piano())[0]->eleCount, 2);  // main and damper resonance
  off(60);

  // Item 1 is the damper resonance, while item 0, used by pressQuietly(), is the string resonance.
  // Switching it off drops the second element of new notes and the pedal noise with it.
  part(0).ChkSpCommand(99, 1, 0);
  EXPECT_EQ(piano().dmpRevVol, VKPC_C::kOff);
  on(62);
  EXPECT_EQ(sounding(piano()).back()->eleCount, 1);
  hold(127);
  EXPECT_EQ(piano().SearchKonNkey(0, 0), nullptr);
}

TEST_F(PianoKey, LiftedDampersResonateAtTheirIntervals) {
  pressQuietly({48, 55});
  on(60);
  // Resonances live in their own voice key, sr, apart from the struck notes and from the key-off
  // sounds in kof.
  std::vector<NKEY_C*> res = sounding(piano().sr);
  ASSERT_EQ(res.size(), 2u);
  EXPECT_EQ(res[0]->note, 48);  // interval 12
  EXPECT_EQ(sources(res[0]), std::vector<uint8_t>{48});
  EXPECT_EQ(res[1]->note, 55);  // interval 5
  EXPECT_EQ(sources(res[1]), std::vector<uint8_t>{55});

  off(55);  // its damper falls: that resonance ends, the other goes on
  res = sounding(piano().sr);
  ASSERT_EQ(res.size(), 1u);
  EXPECT_EQ(res[0]->note, 48);
}

TEST_F(PianoKey, TenLiftedDampersGiveNoResonance) {
  pressQuietly({30, 31, 32, 33, 34, 35, 36, 37, 38, 39});
  on(80);
  EXPECT_TRUE(sounding(piano().sr).empty());
  off(39, 40);  // with nine lifted they all resonate
  // Key 80 has to be released too: left down, its lifted damper would be the tenth beside 30 to 38
  // and silence them all again.
  off(80, 40);
  on(81);
  EXPECT_EQ(sounding(piano().sr).size(), 9u);
}

TEST_F(PianoKey, SharedResonanceEndsWithItsLastSource) {
  pressQuietly({36, 48});
  on(60);  // 24 and 12 below both land on 48
  std::vector<NKEY_C*> res = sounding(piano().sr);
  ASSERT_EQ(res.size(), 1u);
  EXPECT_EQ(res[0]->note, 48);
  EXPECT_EQ(sources(res[0]), (std::vector<uint8_t>{36, 48}));
  // One resonance key serves both sources, so it must outlive the first damper that falls and end
  // with the second.
  off(36);
  EXPECT_EQ(sounding(piano().sr).size(), 1u);
  off(48);
  EXPECT_TRUE(sounding(piano().sr).empty());
}

TEST_F(PianoKey, HeldPedalLeavesResonanceToTheDamperResonance) {
  hold(127);
  pressQuietly({48});
  on(60);
  EXPECT_TRUE(sounding(piano().sr).empty());
}

TEST_F(PianoKey, KeyOffSoundsChooseTheirBanksByPressTime) {
  on(60);
  // One tick under kShortPress still counts as short and picks the bank with volume bits 0x20;
  // exactly kShortPress, as for key 62 below, gives 0x02.
  ticks(VoiceImage::kShortPress - 1);
  off(60);  // a short press
  NKEY_C* main = piano().firstNkey;
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->shortPressVel, 100);
  std::vector<NKEY_C*> sounds = sounding(piano().kof);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0]->ele[0].volumeBits, 0x20);
  ticks(2);
  EXPECT_TRUE(sounding(piano().kof).empty());

  on(62);
  ticks(VoiceImage::kShortPress);
  off(62);
  sounds = sounding(piano().kof);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0]->ele[0].volumeBits, 0x02);
}

// Both values count as attenuation, so higher means quieter. With loudElement one element key is
// at full loudness while the others keep the stroke's values.
struct Stroke {
  int16_t fixedAttenuation = 0;
  uint16_t stealLevel = 0;
  bool loudElement = false;  // one element key at attenuation 0, level 0
  bool held = false;
};

struct QuietestCase {
  const char* name;
  Stroke strokes[3];
  int quietest;  // index of the stroke whose element keys get marked
};

class PianoQuietest : public PianoKey, public ::testing::WithParamInterface<QuietestCase> {};

// The table's three strokes of one note, oldest first, and a held fourth: the next
// stroke marks the element keys of the quietest released one.
TEST_P(PianoQuietest, FifthStrokeMarksTheQuietestReleasedOne) {
  const QuietestCase& c = GetParam();
  part(0).SetPartPrm(part_prm::kAssignMode, 1);
  // The held fourth stroke has the highest level of all, 1000, and still must not be the one
  // marked.
  const Stroke strokes[4] = {
      c.strokes[0], c.strokes[1], c.strokes[2], {.stealLevel = 1000, .held = true}};
  NKEY_C* keys[4];
  for (int i = 0; i < 4; ++i) {
    on(60);
    keys[i] = piano().lastNkey;
    if (!strokes[i].held) off(60, 40);
  }
  for (int i = 0; i < 4; ++i) {
    int last = -1;
    for (int k = 0; k < NKEY_C::kSlots; ++k) {
      CKEY_C* key = keys[i]->ckeys[k];
      if (!key) continue;
      ASSERT_NE(key->entry, nullptr);
      key->driver.amp->fixedAmp = strokes[i].fixedAttenuation;
      key->entry->level = strokes[i].stealLevel;
      // Earlier strokes in the loop above may have marked keys already; clearing the flag leaves
      // only the fifth stroke's mark to be seen.
      key->flags &= static_cast<uint8_t>(~CKEY_C::kPiano);
      last = k;
    }
    // With a single element key, loudElement would overwrite the stroke's only values and leave
    // nothing to compare.
    ASSERT_GT(last, 0) << "a stroke needs two element keys";
    if (strokes[i].loudElement) {
      keys[i]->ckeys[last]->driver.amp->fixedAmp = 0;
      keys[i]->ckeys[last]->entry->level = 0;
    }
  }
  on(60);
  for (int i = 0; i < 4; ++i) {
    for (CKEY_C* key : keys[i]->ckeys) {
      if (key) {
        EXPECT_EQ((key->flags & CKEY_C::kPiano) != 0, i == c.quietest) << "stroke " << i;
      }
    }
  }
}

// A stroke's measure is its level plus three quarters of its fixed attenuation, taken from its
// loudest element key and halved before comparing; the highest wins and a tie goes to the older
// stroke. In the third row 40 x 3 / 4 + 10 = 40 loses to 44, while the full 40 would make 50 and
// win. With -3 the sum is 10 - 3 = 7, a tie with the first stroke; rounding to -2 would make 8,
// which halves to 4 against 3. Levels 600 and 900 compare as equal, so the older is marked.
INSTANTIATE_TEST_SUITE_P(
    Strokes, PianoQuietest,
    ::testing::Values(
        QuietestCase{"Newest", {{.stealLevel = 10}, {.stealLevel = 20}, {.stealLevel = 300}}, 2},
        QuietestCase{"Oldest", {{.stealLevel = 300}, {.stealLevel = 20}, {.stealLevel = 10}}, 0},
        // 3/4 of 40 plus 10 is quieter than 44 only with the full attenuation.
        QuietestCase{
            "AttenuationCountsThreeQuarters",
            {{.fixedAttenuation = 40, .stealLevel = 10}, {.stealLevel = 44}, {.stealLevel = 2}},
            1},
        // 101 and 100 halve to the same value.
        QuietestCase{"TieAfterHalvingGoesToTheOlder",
                     {{.stealLevel = 20}, {.stealLevel = 101}, {.stealLevel = 100}},
                     1},
        // -9/4 rounds to -3, not -2.
        QuietestCase{
            "NegativeAttenuationRoundsDown",
            {{.stealLevel = 7}, {.fixedAttenuation = -3, .stealLevel = 10}, {.stealLevel = 1}},
            0},
        QuietestCase{
            "LoudestElementSpeaksForItsStroke",
            {{.stealLevel = 300, .loudElement = true}, {.stealLevel = 100}, {.stealLevel = 50}},
            1},
        QuietestCase{"HeldStrokeIsPassedOver",
                     {{.stealLevel = 10}, {.stealLevel = 20}, {.stealLevel = 300, .held = true}},
                     1},
        QuietestCase{"VeryQuietStrokesAreEqual",
                     {{.stealLevel = 600}, {.stealLevel = 900}, {.stealLevel = 10}},
                     0}),
    [](const ::testing::TestParamInfo<QuietestCase>& info) { return info.param.name; });

// The rate depends on where the key's damper stands at key off: the pedal held at 127 keeps it up
// and gives 1, a resting damper gives 96. A press of 0 ticks counts as short, so the last case
// expects 96 + 3 + 1 = 100.
TEST_F(PianoKey, ReleaseRateFollowsTheKeysOwnDamper) {
  struct Case {
    int pressTicks;
    uint8_t pedal;
    int rate;  // of the neutral envelope: damper up 1, resting 96
  } const cases[] = {
      {VoiceImage::kShortPress, 0, 96},
      {VoiceImage::kShortPress, 127, 1},  // the pedal keeps the damper up
      {0, 0, 96 + 100 / 32 + 1},          // a short press falls slower by its velocity
  };
  uint8_t note = 60;
  for (const Case& c : cases) {
    hold(c.pedal);
    on(note, 100);
    // The struck key is taken from the back, because with the pedal down the damper noise on note
    // 0 sounds in the same list.
    NKEY_C* key = sounding(piano()).back();
    ticks(c.pressTicks);
    off(note, 40);
    ASSERT_NE(key->ckeys[0], nullptr);
    EXPECT_EQ(key->ckeys[0]->driver.chnl->aegReleaseRate, c.rate) << int(note);
    // The pedal comes up and the note moves on by two, so that no case meets the damper or the key
    // of the one before.
    hold(0);
    note = static_cast<uint8_t>(note + 2);
  }
}

}  // namespace
}  // namespace synthtest
