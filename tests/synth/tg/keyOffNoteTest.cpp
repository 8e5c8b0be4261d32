// Key-off note keys: the voice's key-off banks sound at key off and are keyed off
// again by their tick count.

#include <gtest/gtest.h>

#include "synth/tg/internal/nkey.h"
#include "synth/voice/vtg.h"
#include "tests/synth/voiceImage.h"

namespace synthtest {
namespace {

class KeyOffNote : public ToneGeneratorTest {
 protected:
  void SetUp() override { part(0).RcvMessage(0, 0xC0, VoiceImage::kKeyOffProgram, 0); }
  // At 44100 Hz, 441 frames are 10 ms, one tick of the key-off count.
  void tick() {
    std::vector<float> l, r;
    model.render(441, l, r);
  }
};

TEST_F(KeyOffNote, KeyOffSoundStartsAtReleaseAndStopsAfterItsTicks) {
  part(0).RcvMessage(0, 0x90, 60, 100);
  ASSERT_EQ(tg().asgn.GetPolyNum(), 1u);
  NKEY_C* key = part(0).curVkey->GetFirstNkey();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->kind, 1);
  tick();
  part(0).RcvMessage(0, 0x80, 60, 64);
  ASSERT_EQ(tg().asgn.GetPolyNum(), 2u);
  CKEY_C* sound = key->ckeys[1];
  ASSERT_NE(sound, nullptr);
  // The element key is marked keyed off from the start, yet its channel keeps status 1 through
  // kKeyOffTicks ticks; only the tick after that brings the real key off, seen as status 2.
  EXPECT_EQ(sound->flags & (CKEY_C::kKeyedOff | CKEY_C::kLogical),
            CKEY_C::kKeyedOff | CKEY_C::kLogical);
  for (int t = 1; t <= VoiceImage::kKeyOffTicks; ++t) {
    tick();
    EXPECT_EQ(vtg_GetStatus(sound->driver.chnl), 1) << "tick " << t;
  }
  tick();
  EXPECT_EQ(vtg_GetStatus(sound->driver.chnl), 2);
}

TEST_F(KeyOffNote, NoKeyOffSoundWhileHoldKeepsTheNote) {
  VKEY_C* vkey = part(0).curVkey;
  vkey->flags |= VKEY_C::kHoldKeeps;
  part(0).RcvMessage(0, 0x90, 60, 100);
  // While the pedal is down the key off is put off and polyphony stays 1; the key-off sound starts
  // when the pedal comes up, not when the key does.
  part(0).RcvMessage(1, 64, 127, 0);
  part(0).RcvMessage(0, 0x80, 60, 64);
  EXPECT_EQ(tg().asgn.GetPolyNum(), 1u);
  part(0).RcvMessage(1, 64, 0, 0);
  EXPECT_EQ(tg().asgn.GetPolyNum(), 2u);
}

}  // namespace
}  // namespace synthtest
