/*
 * Drives the tone generator as a whole: its timer list, the conditions under which MessageHandler
 * takes a word, and the mapping from part bytes to parts. A word is dropped until initMark is set,
 * and while the off flag is up only the word that clears it has an effect. Accepted words travel
 * on to the effect unit, whose settings serve as the visible result.
 */
#include "synth/tg/utg.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "synth/effect/suef.h"
#include "tests/synth/synthFixture.h"

namespace {

struct Fired {
  std::vector<int> ticks;
  int tick = 0;
};

TEST(ToneGenerator, TimersFireEveryNthJobAndMayDetachThemselves) {
  auto tg = std::make_unique<UTG_C>();
  Fired repeating, once, selfDetaching;
  CTimer a, b, c;
  for (CTimer* t : {&a, &b, &c}) t->Init(tg.get());
  auto record = [](void* f) {
    auto* fired = static_cast<Fired*>(f);
    fired->ticks.push_back(fired->tick);
  };
  a.Attach(record, &repeating, 3);
  // With 0 as its last argument AttachR fires once, at tick 3, and the timer then leaves the list.
  // That is why a is both head and tail at the end.
  b.AttachR(record, &once, 3, 0);
  // Detaching inside the callback unlinks the very entry TimerSystem is visiting, so the walk must
  // not depend on that entry afterwards.
  c.Attach([](void* self) { static_cast<CTimer*>(self)->Detach(); }, &c, 1);
  b.Attach(record, &once, 0);  // a zero period changes nothing
  for (int tick = 1; tick <= 9; ++tick) {
    repeating.tick = once.tick = tick;
    tg->TimerSystem();
  }
  EXPECT_EQ(repeating.ticks, (std::vector<int>{3, 6, 9}));
  EXPECT_EQ(once.ticks, (std::vector<int>{3}));
  EXPECT_EQ(tg->timerHead, &a);
  EXPECT_EQ(tg->timerTail, &a);
  a.Detach();
  EXPECT_EQ(tg->timerHead, nullptr);
}

TEST(ToneGenerator, WordsNeedSetUpAndAGeneratorThatIsOn) {
  synthtest::Model m(std::vector<unsigned char>(64, 0));
  UTG_C& tg = *m.model().toneGenerator;
  auto& unit = static_cast<wsyn::sopw::suef::STQ032::CSuef&>(*m.model().effectUnit);
  const unsigned char varReturn[4] = {0x02, 0x01, 0x56, 100};
  tg.initMark = 0;
  tg.MessageHandler(varReturn, 4);
  EXPECT_EQ(unit.settings[unit.kVarReturn], 64);  // dropped before set-up

  tg.initMark = UTG_C::kInitMark;
  tg.tgFlags |= UTG_C::kFlagOff;
  // A third byte of 1 leaves the generator off. The later word with 0 there switches it on, even
  // though its part byte is 5.
  const unsigned char notOn[4] = {0x7F, 0x00, 0x01, 0x00};
  tg.MessageHandler(notOn, 4);
  EXPECT_TRUE(tg.tgFlags & UTG_C::kFlagOff);
  tg.MessageHandler(varReturn, 4);
  EXPECT_EQ(unit.settings[unit.kVarReturn], 64);
  const unsigned char on[4] = {0x7F, 0x00, 0x00, 0x05};
  tg.MessageHandler(on, 4);
  EXPECT_FALSE(tg.tgFlags & UTG_C::kFlagOff);

  tg.MessageHandler(varReturn, 4);  // reaches the effect unit after its receiver
  EXPECT_EQ(unit.settings[unit.kVarReturn], 100);
  // Same address as varReturn, but with another type and value 0, so the 100 set before must
  // stand.
  const unsigned char unrouted[4] = {0x64, 0x01, 0x56, 0};
  tg.MessageHandler(unrouted, 4);  // no receiver, still passed on (not an effect word)
  EXPECT_EQ(unit.settings[unit.kVarReturn], 100);
}

TEST(ToneGenerator, PartBytesAddressGroupsAndTheAudioInputPart) {
  synthtest::Model m(std::vector<unsigned char>(64, 0));
  UTG_C& tg = *m.model().toneGenerator;
  EXPECT_EQ(tg.GetPart(0xE0), &tg.adPart);
  EXPECT_EQ(tg.GetTgPart(0xE0), nullptr);
  EXPECT_EQ(tg.GetPart(0x00), &tg.parts[0]);
  EXPECT_EQ(tg.GetPart(0x0F), &tg.parts[15]);
  EXPECT_EQ(tg.GetPart(0x10), nullptr);
  // The part byte is not a plain index: 0x40 is the first part of group 1, stored right behind
  // group 0's sixteen.
  EXPECT_EQ(tg.GetPart(0x40), &tg.parts[16]);
  EXPECT_EQ(tg.GetPart(0x41), nullptr);
  EXPECT_EQ(tg.GetPart(0x7F), nullptr);
  EXPECT_EQ(tg.GetPart(0xFF), nullptr);
  EXPECT_EQ(tg.groups[0].drums[1], &tg.drums[1]);
  EXPECT_EQ(tg.groups[0].drums[2], &tg.drums[2]);  // spare of group 0
  EXPECT_EQ(tg.groups[1].drums[0], &tg.drums[3]);  // spare of group 1
  const unsigned char address[4] = {0x10, 0x00, 0x00, 0x05};
  EXPECT_EQ(tg.GetTgParameter(address), 0xFF);
  const unsigned char noDrums[4] = {0x34, 0x24, 0x00, 0x00};  // group 1 has no set-up
  EXPECT_EQ(tg.GetTgParameter(noDrums), 0xFF);
}

}  // namespace
